#include "scripting/live_object_set.h"

#include <new>

namespace orrery {

namespace {
constexpr unsigned kFirstLog2 = 6;
}  // namespace

void LiveObjectSet::FreeSlots::operator()(std::atomic<uintptr_t>* slots) const {
    ::operator delete[](slots, std::align_val_t{kSlotAlignment});
}

LiveObjectSet::Slots LiveObjectSet::NewSlots(size_t count) {
    void* block = ::operator new[](count * sizeof(std::atomic<uintptr_t>), std::align_val_t{kSlotAlignment});
    auto* slots = static_cast<std::atomic<uintptr_t>*>(block);
    for (size_t i = 0; i < count; ++i) new (&slots[i]) std::atomic<uintptr_t>(kEmpty);
    return Slots(slots);
}

LiveObjectSet::LiveObjectSet() { Rebuild(kFirstLog2); }

LiveObjectSet::~LiveObjectSet() = default;

void LiveObjectSet::Rebuild(unsigned log2) {
    Slots table = NewSlots(size_t{1} << log2);
    const size_t mask = (size_t{1} << log2) - 1;
    if (slots_ != nullptr) {
        for (size_t i = 0; i <= Mask(); ++i) {
            const uintptr_t key = slots_[i].load(std::memory_order_relaxed);
            if (key <= kTombstone) continue;
            size_t at = Home(key, ShiftOf(log2));
            while (table[at].load(std::memory_order_relaxed) != kEmpty) at = (at + 1) & mask;
            table[at].store(key, std::memory_order_relaxed);
        }
    }
    used_ = live_;
    slots_ = table.get();
    log2_ = log2;
    tables_.push_back(std::move(table));
    // Published whole: a reader that sees the new slots sees what they hold.
    published_.store(reinterpret_cast<uintptr_t>(slots_) | ShiftOf(log2), std::memory_order_release);
}

void LiveObjectSet::Insert(const void* address) {
    const uintptr_t key = reinterpret_cast<uintptr_t>(address);
    if (key <= kTombstone) return;
    // At most three quarters of the slots in use, so every probe ends; a
    // rebuild leaves the live addresses at most half of the new table.
    if ((used_ + 1) * 4 > (Mask() + 1) * 3) {
        unsigned log2 = log2_;
        while ((live_ + 1) * 2 > (size_t{1} << log2)) ++log2;
        Rebuild(log2);
    }
    const size_t mask = Mask();
    size_t reuse = SIZE_MAX;
    size_t i = Home(key, ShiftOf(log2_));
    for (;; i = (i + 1) & mask) {
        const uintptr_t slot = slots_[i].load(std::memory_order_relaxed);
        if (slot == key) return;
        if (slot == kEmpty) break;
        if (slot == kTombstone && reuse == SIZE_MAX) reuse = i;
    }
    if (reuse == SIZE_MAX) {
        reuse = i;
        ++used_;
    }
    // Release: a reader that finds the address also sees the object's header
    // written before it was inserted.
    slots_[reuse].store(key, std::memory_order_release);
    ++live_;
}

void LiveObjectSet::Erase(const void* address) {
    const uintptr_t key = reinterpret_cast<uintptr_t>(address);
    if (key <= kTombstone) return;
    const size_t mask = Mask();
    size_t i = Home(key, ShiftOf(log2_));
    for (;; i = (i + 1) & mask) {
        const uintptr_t slot = slots_[i].load(std::memory_order_relaxed);
        if (slot == key) break;
        if (slot == kEmpty) return;
    }
    slots_[i].store(kTombstone, std::memory_order_release);
    --live_;
    // A tombstone followed by an empty slot lies on no key's probe path, so
    // it may become empty; walking back, so may the tombstones before it.
    if (slots_[(i + 1) & mask].load(std::memory_order_relaxed) != kEmpty) return;
    while (slots_[i].load(std::memory_order_relaxed) == kTombstone) {
        slots_[i].store(kEmpty, std::memory_order_release);
        --used_;
        i = (i - 1) & mask;
    }
}

const LiveObjectSet* g_scriptLiveObjects = nullptr;

int32_t ScriptLiveObjects_Contains(const void* address) { return ScriptLiveObjects_ContainsInline(address) ? 1 : 0; }

}  // namespace orrery
