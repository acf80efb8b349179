#include "gfx/registry/instantiation_request.h"

#include <algorithm>
#include <limits>

#include "core/instance_id_lock.h"
#include "objects/engine_object.h"
#include "objects/instance_id_map.h"

namespace orrery {

bool InstantiationRequest_CheckCounts(int64_t copies, int64_t objectsPerCopy, int64_t componentCount) {
    if (copies < 1 || objectsPerCopy < 1 || componentCount < 0) return false;
    int64_t items = 0, ids = 0;
    if (__builtin_add_overflow(objectsPerCopy, componentCount, &items)) return false;
    if (__builtin_mul_overflow(copies, items, &ids)) return false;
    return ids <= std::numeric_limits<int32_t>::max();
}

CloneIdRemapper::CloneIdRemapper(const InstanceIdBlockRange& range, const CloneSourcePair* pairs,
                                 uint32_t pairCount, EngineObject* const* cloneTable)
    : lowest_(pairCount != 0 ? pairs[0].sourceId : 0),
      highest_(pairCount != 0 ? pairs[pairCount - 1].sourceId : -1),
      pairs_(pairs),
      pairCount_(pairCount),
      cloneTable_(cloneTable),
      range_(range) {}

const CloneSourcePair* CloneIdRemapper::Find(int32_t id) const {
    if (id == 0 || id < lowest_ || id > highest_) return nullptr;
    // Binary search of the sorted pairs.
    uint32_t low = 0, high = pairCount_;
    while (low < high) {
        const uint32_t mid = low + (high - low) / 2;
        if (pairs_[mid].sourceId < id)
            low = mid + 1;
        else
            high = mid;
    }
    return low < pairCount_ && pairs_[low].sourceId == id ? &pairs_[low] : nullptr;
}

int32_t CloneIdRemapper::RemapId(int32_t id) const {
    const CloneSourcePair* pair = Find(id);
    return pair == nullptr ? id : InstanceIdBlock_IdOf(range_, pair->sourceIndex, copy_);
}

EngineObject* CloneIdRemapper::RemapObject(int32_t id) {
    if (id == cachedId_ && id != 0) return cachedObject_;
    EngineObject* object;
    if (const CloneSourcePair* pair = Find(id); pair != nullptr) {
        object = cloneTable_ != nullptr
                     ? cloneTable_[static_cast<uint64_t>(pair->sourceIndex) * range_.tableStride + copy_]
                     : nullptr;
    } else {
        InstanceIdLock_ReadEnter();
        object = Object_FindByIdLocked(id);
        InstanceIdLock_ReadLeave();
    }
    cachedId_ = id;
    cachedObject_ = object;
    return object;
}

}  // namespace orrery
