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
#include <memory>

namespace orrery {

struct HandleSlot {
    uint32_t index;
    uint32_t generation;
};

class HandlePool {
public:
    // Owned in place by its device: a copy or a moved-from pool would share or
    // lose the storage its counters describe.
    HandlePool() = default;
    HandlePool(const HandlePool&) = delete;
    HandlePool& operator=(const HandlePool&) = delete;

    HandleSlot Allocate() {
        if (head_ != reusableEnd_) {
            const uint32_t index = freed_[head_++ & ringMask_];
            uint32_t& word = words_[index];
            word |= kLive;
            return {index, word >> 1};
        }
        if (slotCount_ == capacity_) Grow();
        const auto index = static_cast<uint32_t>(slotCount_++);
        words_[index] = (1u << 1) | kLive;
        return {index, 1};
    }

    bool IsLive(uint32_t index, uint32_t generation) const {
        // Compared in 64 bits: a forged generation above 31 bits never matches.
        return index < slotCount_ && uint64_t(words_[index]) == ((uint64_t(generation) << 1) | kLive);
    }

    // Retires the slot; false (nothing changed) for a stale or never-issued one.
    bool Free(uint32_t index, uint32_t generation) {
        if (!IsLive(index, generation)) return false;
        const uint32_t next = generation == kMaxGeneration ? 1 : generation + 1;  // 0 stays never issued
        words_[index] = next << 1;
        freed_[tail_++ & ringMask_] = index;
        return true;
    }

    // Slots retired since the last call become reusable.
    void EndFrame() { reusableEnd_ = tail_; }

    uint32_t SlotCount() const { return static_cast<uint32_t>(slotCount_); }
    uint32_t LiveCount() const;

private:
    static constexpr uint32_t kLive = 1;
    static constexpr uint32_t kMaxGeneration = 0x7FFFFFFFu;

    // Twice the room for slots and for freed ones. The storage is handed to
    // the out-of-line part by value, never the pool itself, so the compiler
    // knows the counters are not touched there and keeps them in registers
    // through a run of calls.
    void Grow() {
        const uint64_t capacity = capacity_ == 0 ? 64 : capacity_ * 2;
        words_ = GrownWords(words_.get(), slotCount_, capacity);
        freed_ = GrownRing(freed_.get(), head_ & ringMask_, tail_ - head_, ringMask_, capacity);
        reusableEnd_ -= head_;
        tail_ -= head_;
        head_ = 0;
        capacity_ = capacity;
        ringMask_ = capacity - 1;
    }
    static std::unique_ptr<uint32_t[]> GrownWords(const uint32_t* words, uint64_t count, uint64_t capacity);
    static std::unique_ptr<uint32_t[]> GrownRing(const uint32_t* ring, uint64_t first, uint64_t count,
                                                 uint64_t mask, uint64_t capacity);

    // Per slot: generation << 1, bit 0 set while live; a freed slot holds the
    // generation it takes next.
    std::unique_ptr<uint32_t[]> words_;
    // Freed slots oldest first, in a ring indexed by running counters:
    // [head_, reusableEnd_) were freed before the last EndFrame and may be
    // taken, [reusableEnd_, tail_) since. A slot is in the ring at most once,
    // so a ring as large as the slot storage never overflows. Taking a slot
    // reads the next index at a counter, not from the slot taken before, and
    // neither frees nor frame ends move anything.
    std::unique_ptr<uint32_t[]> freed_;
    uint64_t slotCount_ = 0;
    uint64_t capacity_ = 0;  // of both, a power of two
    uint64_t ringMask_ = 0;
    uint64_t head_ = 0;
    uint64_t reusableEnd_ = 0;
    uint64_t tail_ = 0;
};

}  // namespace orrery
