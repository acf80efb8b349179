// The global set of transform instance ids whose world matrices the render
// side tracks from frame to frame; a probe record notes whether its owner's
// transform is one of them. Created with the probe manager. Main thread.
#pragma once

#include <cstdint>
#include <unordered_set>

namespace orrery {

struct TransformIdSet {
    std::unordered_set<int32_t> ids;
};

// Null until created.
TransformIdSet* TransformIdSet_Get();
TransformIdSet* TransformIdSet_Create();
void TransformIdSet_Destroy();
bool TransformIdSet_Contains(const TransformIdSet* set, int32_t id);

}  // namespace orrery
