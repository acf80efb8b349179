// Instantiating an object hierarchy many times: the ids of the copies come
// from one reserved block, and references read while the copies are filled go
// through a CloneIdRemapper, so a reference inside the hierarchy points to
// the same copy's object and any other reference stays as it was.
#pragma once

#include <cstdint>

#include "core/labeled_array.h"
#include "objects/instance_id_block.h"
#include "serialize/object_reference.h"

namespace orrery {

class EngineObject;

inline constexpr uint16_t kInstantiationLabel = 44;

// A source item (object or component) by id: its index in the request.
struct CloneSourcePair {
    int32_t sourceId;
    uint32_t sourceIndex;
};
static_assert(sizeof(CloneSourcePair) == 8);

// Refuses (false) copy counts below 1, object counts below 1, and requests
// whose copies x items do not fit 32 bits, before anything is scheduled.
bool InstantiationRequest_CheckCounts(int64_t copies, int64_t objectsPerCopy, int64_t componentCount);

class CloneIdRemapper final : public InstanceIdRemapper {
public:
    // pairs sorted by source id; cloneTable holds copy c of item k at
    // k x range.tableStride + c.
    CloneIdRemapper(const InstanceIdBlockRange& range, const CloneSourcePair* pairs, uint32_t pairCount,
                    EngineObject* const* cloneTable);
    void SetCopy(int32_t copy) {
        copy_ = copy;
        cachedId_ = 0;  // the cached answer was the previous copy's
        cachedObject_ = nullptr;
    }
    // The copy's id of a source id in the request; any other id unchanged.
    int32_t RemapId(int32_t id) const;
    // The copy's object of a source id in the request (null where its clone
    // is missing); the live object of any other id.
    EngineObject* RemapObject(int32_t id);
    const int32_t* Remap(int32_t* scratch, int32_t instanceId, uint32_t) override {
        *scratch = RemapId(instanceId);
        return scratch;
    }

private:
    const CloneSourcePair* Find(int32_t id) const;

    int32_t lowest_, highest_;
    const CloneSourcePair* pairs_;
    uint32_t pairCount_;
    EngineObject* const* cloneTable_;
    InstanceIdBlockRange range_;
    int32_t copy_ = 0;
    int32_t cachedId_ = 0;  // the last id RemapObject was asked, and its answer
    EngineObject* cachedObject_ = nullptr;
};

inline int32_t CloneIdRemapper_RemapId(const CloneIdRemapper& remapper, int32_t id) {
    return remapper.RemapId(id);
}
inline EngineObject* CloneIdRemapper_RemapObject(CloneIdRemapper& remapper, int32_t id) {
    return remapper.RemapObject(id);
}

}  // namespace orrery
