// The addresses of a runtime's live objects, asked on every object a script
// passes to the engine. Any thread may ask without a lock; one writer at a
// time (the owner serialises them under its own lock) inserts and erases.
// It sits beside the bridge rather than in the stand-in runtime so that the
// call path can probe a published set in place (g_scriptLiveObjects).
//
// An open-addressing table with linear probing. A reader loads the current
// table and probes it; a writer changes one slot per atomic store, keeping
// the probe invariant (no empty slot between a key's home and the key) at
// every step, so a reader never misses an address that stays live while it
// looks. An erased address leaves a tombstone, turned back into an empty slot
// as soon as the slot after it is empty. A table a rebuild replaces is kept
// until the set is destroyed, so a reader that loaded it never reads freed
// memory.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace orrery {

class LiveObjectSet {
public:
    LiveObjectSet();
    ~LiveObjectSet();
    LiveObjectSet(const LiveObjectSet&) = delete;
    LiveObjectSet& operator=(const LiveObjectSet&) = delete;

    // Lock-free; any thread.
    [[gnu::always_inline]] bool Contains(const void* address) const {
        const uintptr_t key = reinterpret_cast<uintptr_t>(address);
        if (key <= kTombstone) return false;
        // The slots and their count in one word: one load before the probe.
        const uintptr_t published = published_.load(std::memory_order_acquire);
        const auto* slots = reinterpret_cast<const std::atomic<uintptr_t>*>(published & ~kShiftBits);
        const unsigned shift = static_cast<unsigned>(published & kShiftBits);
        size_t i = Home(key, shift);
        // The home slot settles most asks, so the walk past it (and its
        // mask) is worked out only when it does not.
        uintptr_t slot = slots[i].load(std::memory_order_acquire);
        if (slot == key) return true;
        if (slot == kEmpty) return false;
        const size_t mask = ~size_t{0} >> shift;
        for (;;) {
            i = (i + 1) & mask;
            slot = slots[i].load(std::memory_order_acquire);
            if (slot == key) return true;
            if (slot == kEmpty) return false;
        }
    }

    // Writers, one at a time. Insert of a present address and Erase of an
    // absent one change nothing; null is never a member.
    void Insert(const void* address);
    void Erase(const void* address);
    // Writer side.
    size_t Size() const { return live_; }

private:
    static constexpr uintptr_t kEmpty = 0;
    // Objects are at least 8-aligned, so no address is 1.
    static constexpr uintptr_t kTombstone = 1;
    // Slot arrays are aligned to 64 bytes, which leaves the low six bits of
    // their address for the shift that takes a hash to a slot (64 less the
    // log2 of their count: the readers' hashing needs no subtraction).
    static constexpr uintptr_t kShiftBits = 63;
    static constexpr size_t kSlotAlignment = 64;

    static size_t Home(uintptr_t key, unsigned shift) {
        // Fibonacci hashing of the address without its alignment bits.
        return static_cast<size_t>(((key >> 4) * 0x9E3779B97F4A7C15ull) >> shift);
    }
    static unsigned ShiftOf(unsigned log2) { return 64 - log2; }
    struct FreeSlots {
        void operator()(std::atomic<uintptr_t>* slots) const;
    };
    using Slots = std::unique_ptr<std::atomic<uintptr_t>[], FreeSlots>;
    static Slots NewSlots(size_t count);
    void Rebuild(unsigned log2);
    size_t Mask() const { return (size_t{1} << log2_) - 1; }

    std::atomic<uintptr_t> published_{0};
    // The writer's view of what is published.
    std::atomic<uintptr_t>* slots_ = nullptr;
    unsigned log2_ = 0;
    std::vector<Slots> tables_;  // current last; earlier ones retired
    size_t live_ = 0;
    size_t used_ = 0;  // live plus tombstones
};

// The set of the runtime attached, when that runtime is the library's own:
// it publishes its set, then names ScriptLiveObjects_Contains as its table's
// liveness answer, and takes both back in the reverse order. Seeing that
// routine in the table, the call path probes the set inline instead of
// calling it (ScriptRuntimeApi_IsLiveObject); a host's runtime, or a table a
// test fills, is asked through its own entry. Written on the main thread
// while no script runs.
extern const LiveObjectSet* g_scriptLiveObjects;
// Non-zero when the published set holds the address; zero with none published.
int32_t ScriptLiveObjects_Contains(const void* address);
[[gnu::always_inline]] inline bool ScriptLiveObjects_ContainsInline(const void* address) {
    const LiveObjectSet* set = g_scriptLiveObjects;
    return set != nullptr && set->Contains(address);
}

}  // namespace orrery
