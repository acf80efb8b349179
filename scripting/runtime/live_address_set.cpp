#include "scripting/runtime/live_address_set.h"

#include "core/hashing/hash_functions.h"

namespace orrery {

namespace {

constexpr uintptr_t kEmpty = 0;
constexpr size_t kFirstCapacity = 1024;

size_t Home(uintptr_t key, size_t mask) { return static_cast<size_t>(Fmix64(key)) & mask; }

}  // namespace

LiveAddressSet::Table::Table(size_t capacity) : mask(capacity - 1), slots(new std::atomic<uintptr_t>[capacity]) {
    for (size_t i = 0; i < capacity; ++i) slots[i].store(kEmpty, std::memory_order_relaxed);
}

LiveAddressSet::LiveAddressSet() {
    tables_.push_back(std::make_unique<Table>(kFirstCapacity));
    current_.store(tables_.back().get(), std::memory_order_release);
}

bool LiveAddressSet::Contains(const void* address) const {
    const auto key = reinterpret_cast<uintptr_t>(address);
    if (key == kEmpty) return false;
    for (;;) {
        const uint64_t before = sequence_.load(std::memory_order_acquire);
        if ((before & 1) == 0) {
            const Table* table = current_.load(std::memory_order_acquire);
            bool found = false;
            size_t i = Home(key, table->mask);
            // A chain ends at an empty slot; the bound only keeps a reader
            // that raced a removal from going round the table. Acquire
            // loads: a slot a removal changed orders the removal's odd
            // sequence before the second read of it.
            for (size_t probes = 0; probes <= table->mask; ++probes, i = (i + 1) & table->mask) {
                const uintptr_t slot = table->slots[i].load(std::memory_order_acquire);
                if (slot == key) {
                    found = true;
                    break;
                }
                if (slot == kEmpty) break;
            }
            if (sequence_.load(std::memory_order_relaxed) == before) return found;
        }
        __builtin_ia32_pause();
    }
}

void LiveAddressSet::Add(const void* address) {
    const auto key = reinterpret_cast<uintptr_t>(address);
    if (key == kEmpty) return;
    if ((count_ + 1) * 2 > tables_.back()->mask + 1) Grow();
    Table& table = *tables_.back();
    size_t i = Home(key, table.mask);
    for (uintptr_t slot; (slot = table.slots[i].load(std::memory_order_relaxed)) != kEmpty; i = (i + 1) & table.mask)
        if (slot == key) return;
    table.slots[i].store(key, std::memory_order_release);
    ++count_;
}

void LiveAddressSet::Remove(const void* address) {
    const auto key = reinterpret_cast<uintptr_t>(address);
    if (key == kEmpty) return;
    Table& table = *tables_.back();
    size_t hole = Home(key, table.mask);
    for (uintptr_t slot; (slot = table.slots[hole].load(std::memory_order_relaxed)) != key;
         hole = (hole + 1) & table.mask)
        if (slot == kEmpty) return;
    const uint64_t sequence = sequence_.load(std::memory_order_relaxed);
    sequence_.store(sequence + 1, std::memory_order_relaxed);
    // Each later entry of the chain that may sit in the hole (the hole lies
    // between its home and where it is) moves back into it, so no chain has
    // a gap. Release stores: a reader that sees one of them sees the odd
    // sequence too.
    for (size_t j = (hole + 1) & table.mask;; j = (j + 1) & table.mask) {
        const uintptr_t slot = table.slots[j].load(std::memory_order_relaxed);
        if (slot == kEmpty) break;
        if (((j - hole) & table.mask) <= ((j - Home(slot, table.mask)) & table.mask)) {
            table.slots[hole].store(slot, std::memory_order_release);
            hole = j;
        }
    }
    table.slots[hole].store(kEmpty, std::memory_order_release);
    sequence_.store(sequence + 2, std::memory_order_release);
    --count_;
}

void LiveAddressSet::Grow() {
    const Table& old = *tables_.back();
    auto grown = std::make_unique<Table>((old.mask + 1) * 2);
    for (size_t i = 0; i <= old.mask; ++i) {
        const uintptr_t key = old.slots[i].load(std::memory_order_relaxed);
        if (key == kEmpty) continue;
        size_t j = Home(key, grown->mask);
        while (grown->slots[j].load(std::memory_order_relaxed) != kEmpty) j = (j + 1) & grown->mask;
        grown->slots[j].store(key, std::memory_order_relaxed);
    }
    // Readers still in the old table find what it held; none writes to it
    // again.
    current_.store(grown.get(), std::memory_order_release);
    tables_.push_back(std::move(grown));
}

}  // namespace orrery
