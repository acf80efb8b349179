/*
 * Owns the one global id set: creating it again returns the same set, destroying it twice is
 * harmless, and a null set contains nothing.
 */
#include "render/probes/transform_id_set.h"

namespace orrery {

namespace {
TransformIdSet* g_set = nullptr;
}

TransformIdSet* TransformIdSet_Get() { return g_set; }

TransformIdSet* TransformIdSet_Create() {
    if (g_set == nullptr) g_set = new TransformIdSet();
    return g_set;
}

void TransformIdSet_Destroy() {
    delete g_set;
    g_set = nullptr;
}

bool TransformIdSet_Contains(const TransformIdSet* set, int32_t id) {
    return set != nullptr && set->ids.count(id) != 0;
}

}  // namespace orrery
