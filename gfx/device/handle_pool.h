// Slot recycling for device handles, apart from the storage the slots index.
// A freed slot retires: its generation moves on at once (so every handle to
// it goes stale), but it becomes reusable only after EndFrame, so work of the
// frame that still names the slot can never reach a new occupant.
//
//   HandlePool pool;
//   HandleSlot s = pool.Allocate();   // {index, generation}
//   pool.IsLive(s.index, s.generation);
//   pool.Free(s.index, s.generation);  // false: stale or never issued
//   pool.EndFrame();                   // retired slots may be taken again
#pragma once

#include <cstdint>
#include <vector>

namespace orrery {

struct HandleSlot {
    uint32_t index;
    uint32_t generation;
};

class HandlePool {
public:
    HandleSlot Allocate() {
        if (head_ < reusable_) {
            const HandleSlot s = queue_[head_++];
            slots_[s.index] = (s.generation << 1) | kLive;
            return s;
        }
        const auto index = static_cast<uint32_t>(slots_.size());
        slots_.push_back((1u << 1) | kLive);
        return {index, 1};
    }

    bool IsLive(uint32_t index, uint32_t generation) const {
        // Compared in 64 bits: a forged generation above 31 bits never matches.
        return index < slots_.size() && uint64_t(slots_[index]) == ((uint64_t(generation) << 1) | kLive);
    }

    // Retires the slot; false (nothing changed) for a stale or never-issued one.
    bool Free(uint32_t index, uint32_t generation) {
        if (!IsLive(index, generation)) return false;
        const uint32_t next = generation == kMaxGeneration ? 1 : generation + 1;  // 0 stays never issued
        slots_[index] = next << 1;
        queue_.push_back({index, next});
        return true;
    }

    // Slots retired since the last call become reusable.
    void EndFrame();

    uint32_t SlotCount() const { return static_cast<uint32_t>(slots_.size()); }
    uint32_t LiveCount() const;

private:
    static constexpr uint32_t kLive = 1;
    static constexpr uint32_t kMaxGeneration = 0x7FFFFFFFu;
    // Per slot: generation << 1, bit 0 set while live.
    std::vector<uint32_t> slots_;
    // Freed slots with the generation they take next, oldest first. Entries
    // before `head_` are taken; those from `head_` to `reusable_` were freed in
    // an earlier frame and may be taken again; the rest retire until the next
    // EndFrame. 64-bit positions, so stores into the slot words cannot alias
    // them.
    std::vector<HandleSlot> queue_;
    uint64_t head_ = 0;
    uint64_t reusable_ = 0;
};

}  // namespace orrery
