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
        if (reusableHead_ != kNone) {
            const uint32_t index = reusableHead_;
            Entry& e = slots_[index];
            reusableHead_ = e.next;
            e.word |= kLive;
            return {index, e.word >> 1};
        }
        const auto index = static_cast<uint32_t>(slots_.size());
        slots_.push_back({(1u << 1) | kLive, kNone});
        return {index, 1};
    }

    bool IsLive(uint32_t index, uint32_t generation) const {
        // Compared in 64 bits: a forged generation above 31 bits never matches.
        return index < slots_.size() && uint64_t(slots_[index].word) == ((uint64_t(generation) << 1) | kLive);
    }

    // Retires the slot; false (nothing changed) for a stale or never-issued one.
    bool Free(uint32_t index, uint32_t generation) {
        if (!IsLive(index, generation)) return false;
        const uint32_t next = generation == kMaxGeneration ? 1 : generation + 1;  // 0 stays never issued
        slots_[index] = {next << 1, kNone};
        if (retiredHead_ == kNone) {
            retiredHead_ = index;
        } else {
            slots_[retiredTail_].next = index;
        }
        retiredTail_ = index;
        return true;
    }

    // Slots retired since the last call become reusable.
    void EndFrame() {
        if (retiredHead_ == kNone) return;
        if (reusableHead_ == kNone) {
            reusableHead_ = retiredHead_;
        } else {
            slots_[reusableTail_].next = retiredHead_;
        }
        reusableTail_ = retiredTail_;
        retiredHead_ = kNone;
    }

    uint32_t SlotCount() const { return static_cast<uint32_t>(slots_.size()); }
    uint32_t LiveCount() const;

private:
    static constexpr uint32_t kLive = 1;
    static constexpr uint32_t kMaxGeneration = 0x7FFFFFFFu;
    static constexpr uint32_t kNone = 0xFFFFFFFFu;
    struct Entry {
        uint32_t word;  // generation << 1, bit 0 set while live; a freed slot holds the generation it takes next
        uint32_t next;  // a freed slot's successor in its list
    };
    std::vector<Entry> slots_;
    // Freed slots in two lists threaded through the slots, oldest first, so
    // neither frees nor frame ends move anything: the reusable ones (freed
    // before the last EndFrame) and the retired ones (freed since). A list's
    // tail is meaningful only while its head is set.
    uint32_t reusableHead_ = kNone;
    uint32_t reusableTail_ = kNone;
    uint32_t retiredHead_ = kNone;
    uint32_t retiredTail_ = kNone;
};

}  // namespace orrery
