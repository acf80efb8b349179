// What culling knows of each renderer: one CullingRecord and one world
// CenterExtentBox per renderer, in two parallel arrays of a renderer group,
// culled against the planes, masks and per-layer distances of one
// CullingParameters block into an IndexList. The loops read shared,
// unchanging inputs and write only their own output, so jobs may cull
// disjoint ranges of one group into disjoint slices of one buffer at once.
#pragma once

#include <cstddef>
#include <cstdint>

#include "math/culling.h"
#include "objects/value_operations.h"  // CenterExtentBox
#include "services/jobs/job_system.h"       // JobRange

namespace orrery {

struct CullingRecord {
    const void* renderer;  // null never passes
    uint32_t layer;        // only the low five bits select the mask bit
    uint32_t reserved;
    uint16_t groupTable;
    uint8_t groupMemberMask;
    uint8_t flags;   // bits 1 and 2 exclude the record
    uint32_t state;  // bits 30..31 visibility code, bit 29 excluded, bits 0..27 group slot
};
static_assert(sizeof(CullingRecord) == 24);
static_assert(offsetof(CullingRecord, state) == 20);

inline constexpr uint32_t kCullingVisibleMin = 0x40000000u;
inline constexpr uint32_t kCullingExcludedBit = 0x20000000u;
inline constexpr uint32_t kCullingGroupSlotMask = 0x0FFFFFFFu;
// Both top bits of the state word: a record that is never visible.
inline constexpr uint32_t kCullingNeverVisible = 0xC0000000u;

// Byte `slot` of `bytes` holds the member bits visible in that group now.
struct VisibilityGroupTable {
    const uint8_t* bytes;
    uint32_t byteCount;  // for the bounds check of debug builds
};

// The group tables of the scene the records belong to.
struct VisibilityGroupTables {
    const VisibilityGroupTable* entries;
    uint32_t count;
};

struct IndexList {
    int32_t* indices;  // room for the whole range; never allocated by culling
    int32_t count;
};

enum LayerCullMode : int32_t {
    kLayerCullNone = 0,
    kLayerCullPlanar = 1,
    kLayerCullSpherical = 2,
};

inline constexpr int32_t kCullingMaxPlanes = 10;
inline constexpr int32_t kCullingLayerCount = 32;
inline constexpr int32_t kCullingFarPlane = 5;

struct CullingParameters {
    uint32_t cameraOption;
    float position[3];
    float projectionDistance;
    float cameraValue;
    int32_t pixelExtent;
    Plane planes[kCullingMaxPlanes];
    int32_t planeCount;
    uint32_t layerMask;
    uint64_t sceneMask;
    uint64_t cameraInstanceId;
    float layerCullDistances[kCullingLayerCount];  // planar: plane offsets; spherical: distances, 0 none
    int32_t layerCullMode;
    float cullViewProjection[16];
    float cullPosition[3];
};

// Keeps in `output` the indices of [start, end) that pass every test, in
// ascending order. A plane count of 0 or less, or an unknown layer mode,
// leaves the output untouched.
void CullRenderers_Run(IndexList* output, const CullingParameters& parameters,
                       const VisibilityGroupTables& groups, const CullingRecord* records,
                       const CenterExtentBox* bounds, size_t start, size_t end);

// The filter and frustum of the renderer culling jobs in one pass: keeps in
// `output` the indices of [start, end) whose state word does not have both
// top bits set, that pass CullingRecord_PassesFilters, lie inside the planes
// as AABB_InsidePackedPlanes tests them (at most kCullingMaxPlanes; none
// with a plane count of 0 or less) and pass
// CullingRecord_PassesLayerDistance, in ascending order.
void CullRenderers_RunJobSlice(IndexList* output, const CullingParameters& parameters,
                               const VisibilityGroupTables& groups, const CullingRecord* records,
                               const CenterExtentBox* bounds, size_t start, size_t end);

// The integer filters (layer mask, renderer, exclusions, group visibility);
// the visibility code is the caller's to test.
bool CullingRecord_PassesFilters(const CullingRecord& record, const CullingParameters& parameters,
                                 const VisibilityGroupTables& groups);
// The layer-distance test of the parameters' mode; modes outside 1..2 pass.
bool CullingRecord_PassesLayerDistance(const CullingRecord& record, const CenterExtentBox& bounds,
                                       const CullingParameters& parameters);

}  // namespace orrery
