/*
 * Turns handle ids into tagged 64-bit words and back, and keeps the slot table and free list
 * behind them. Allocate reuses the most recently freed index before it grows slots_. Free bumps
 * the generation at once, so copies of the old id fail IsValid from then on.
 */
#include "scripting/runtime/managed_handle_pool.h"

namespace orrery {

ManagedHandle ManagedHandleId_Pack(ManagedHandleId id) {
    // Index 0 with generation 1 packs to 0x100000003: 1 in the high half, then 0 + 1 shifted left
    // once, then the tag bit.
    return static_cast<ManagedHandle>((uint64_t{id.generation} << 32) | (uint64_t{id.index + 1} << 1) | 1);
}

std::optional<ManagedHandleId> ManagedHandleId_Unpack(ManagedHandle handle) {
    if ((handle & 1) == 0) return std::nullopt;
    const auto biasedIndex = static_cast<uint32_t>((handle >> 1) & 0x7FFFFFFF);
    const auto generation = static_cast<uint32_t>(uint64_t{handle} >> 32);
    if (biasedIndex == 0 || generation == 0) return std::nullopt;
    return ManagedHandleId{biasedIndex - 1, generation};
}

std::optional<ManagedHandleId> ManagedHandlePool::Allocate() {
    if (!free_.empty()) {
        const uint32_t index = free_.back();
        free_.pop_back();
        slots_[index].inUse = true;
        return ManagedHandleId{index, slots_[index].generation};
    }
    if (slots_.size() >= kManagedHandleMaxSlots) return std::nullopt;
    const auto index = static_cast<uint32_t>(slots_.size());
    slots_.push_back({1, true});
    return ManagedHandleId{index, 1};
}

bool ManagedHandlePool::IsValid(ManagedHandleId id) const {
    return id.index < slots_.size() && slots_[id.index].inUse && slots_[id.index].generation == id.generation;
}

bool ManagedHandlePool::Free(ManagedHandleId id) {
    if (!IsValid(id)) return false;
    Slot& slot = slots_[id.index];
    slot.inUse = false;
    // Generation 0 is never issued; an index that has used up its generations
    // stays out of circulation rather than repeat one.
    if (++slot.generation != 0) free_.push_back(id.index);
    return true;
}

}  // namespace orrery
