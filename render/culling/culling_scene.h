// A camera's culling scene: its culling parameters, its renderer groups and
// what its visibility culling found. Filled by the camera's culling set-up
// and read-only while the caster and sphere-group jobs run.
#pragma once

#include <cstdint>

#include "render/culling/culling_record.h"

namespace orrery {

// Element i of both arrays describes renderer i of the group.
struct RendererGroup {
    const CenterExtentBox* bounds;
    const CullingRecord* records;
    uint64_t count;
};

// One group's visible renderers; capacity is the group's renderer count.
struct VisibleIndexList {
    int32_t* indices;
    int32_t count;
    int32_t capacity;
};
static_assert(sizeof(VisibleIndexList) == 16);

// The camera's visibility result.
struct SceneVisibility {
    VisibleIndexList* groupLists;
    int32_t groupListCount;
    uint8_t occlusionReady;  // the occlusion data can answer caster and sphere queries
    void* occlusionData;
};

struct CullingScene;
// May drop entries from the list; called from many workers at once.
using RendererFilterFunction = void (*)(const CullingRecord* records, const CenterExtentBox* bounds,
                                        IndexList* list, const CullingScene* scene);

struct CullingScene {
    CullingParameters parameters;
    const RendererGroup* groups;
    int32_t groupCount;
    VisibilityGroupTables visibilityTables;
    uint8_t requireUnindexedDefault;
    uint8_t dualMatricesWanted;
    uint8_t gatherCasterBounds;
    int32_t casterCullingEnabled;  // 0: caster culling schedules nothing
    const SceneVisibility* visibility;
    RendererFilterFunction rendererFilter;
};

}  // namespace orrery
