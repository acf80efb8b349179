// Narrowing an index list of a renderer group by a light's sphere or cone,
// by a plane set, and testing boxes against the camera's shadow range. Every
// loop compacts the surviving indices to the front of the same list, in their
// previous order, and rewrites the count; none allocates. Each call works on
// the list it is given, so jobs may narrow disjoint slices at once.
#pragma once

#include <cstdint>

#include "render/culling/culling_context.h"
#include "render/culling/culling_record.h"

namespace orrery {

// The layer tests for one light or pass.
struct LayerCullHeader {
    const CullingContext* context;
    const float* layerCullDistances;  // 32 entries, 0 = no distance test
    uint32_t layerMask;
    uint8_t requireUnindexed;  // only renderers with both lighting indices 0xFFFF pass
};

struct SphereCullHeader {
    LayerCullHeader layer;
    float sphereCenter[3];
    float sphereRadius;
};

struct FrustumCullHeader {
    LayerCullHeader layer;
    Plane planes[6];
};

// The renderer side of a record as these loops read it: the node record of
// the renderer the record points at.
struct RenderNodeData;
const RenderNodeData& CullingRecord_Node(const CullingRecord& record);

bool LayerCullHeader_TestRecord(const LayerCullHeader& header, const CullingRecord& record,
                                const CenterExtentBox& bounds);

// Keeps the entries whose box meets the sphere (touching is not meeting).
void CullIndexList_BySphere(IndexList* list, const CullingRecord* records, const CenterExtentBox* bounds,
                            const SphereCullHeader& header);
// Keeps the entries whose world box, and then whose renderer's oriented local
// box, lies inside the six planes; relative to the context's origin when the
// render settings ask for relative culling.
void CullIndexList_ByFrustum(IndexList* list, const CullingRecord* records, const CenterExtentBox* bounds,
                             const FrustumCullHeader& header);
// Keeps the entries whose box lies inside all of the parameters' planes.
void CullIndexList_ByPlanes(const CullingParameters& parameters, const CenterExtentBox* bounds,
                            IndexList* list);
// The union of the listed boxes; the empty box for an empty list.
MinMaxBox* CullIndexList_Bounds(MinMaxBox* out, const CenterExtentBox* bounds, const IndexList& list);

// Whether the box may lie within the camera's shadow range.
bool RangeCullVolume_TestBounds(const CullingContext& context, const CenterExtentBox& box);

// Squared distance from a point to a box (0 inside it).
float CenterExtentBox_SquaredDistance(const CenterExtentBox& box, const float point[3]);

}  // namespace orrery
