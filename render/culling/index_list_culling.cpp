/*
 * Narrows lists of renderer indices in place against a sphere, a frustum or a set of planes, and
 * offers the bounds and range tests that go with them. An index selects the same renderer in the
 * records and bounds arrays; survivors move to the front in their old order and the count shrinks.
 * The frustum path calls LayerCullHeader_TestRecord, while the sphere loop carries the same layer
 * rules in branch-free form, so a change to one must be made in the other too.
 */
#include "render/culling/index_list_culling.h"

#include <algorithm>
#include <cmath>

#include "render/loop/draw_item.h"  // RenderNodeSource
#include "gfx/render_settings.h"

namespace orrery {
namespace {

AABB ToAABB(const CenterExtentBox& b) {
    return AABB{{b.center[0], b.center[1], b.center[2]}, {b.extent[0], b.extent[1], b.extent[2]}};
}

bool OutsidePlane(const Plane& p, const float c[3], const float e[3]) {
    const float distance = p.a * c[0] + p.b * c[1] + p.c * c[2] + p.d;
    const float radius = std::fabs(p.a) * e[0] + std::fabs(p.b) * e[1] + std::fabs(p.c) * e[2];
    return distance + radius < 0.0f;
}

// Compacts the entries that `keep` accepts to the front, in order.
template <typename Keep>
void Compact(IndexList* list, Keep keep) {
    // The kept count never passes k, so a write cannot overwrite an entry that is still to be
    // read.
    int32_t kept = 0;
    for (int32_t k = 0; k < list->count; ++k) {
        const int32_t i = list->indices[k];
        if (keep(i)) list->indices[kept++] = i;
    }
    list->count = kept;
}

}  // namespace

// Reads the renderer without a null check, so the caller must pass a record that has one.
const RenderNodeData& CullingRecord_Node(const CullingRecord& record) {
    return static_cast<const RenderNodeSource*>(record.renderer)->nodeData;
}

float CenterExtentBox_SquaredDistance(const CenterExtentBox& box, const float point[3]) {
    float sum = 0.0f;
    for (int a = 0; a < 3; ++a) {
        // Gives 0 on an axis where the point lies within the box, otherwise the gap to the nearest
        // face. For extent 1 and a point 4 from the centre on one axis, the gap is 3 and adds 9.
        const float outside = std::max(std::fabs(point[a] - box.center[a]), box.extent[a]) - box.extent[a];
        sum += outside * outside;
    }
    return sum;
}

bool LayerCullHeader_TestRecord(const LayerCullHeader& header, const CullingRecord& record,
                                const CenterExtentBox& bounds) {
    // This test comes first so that the renderer is not read for a record with both top state bits
    // clear.
    if (record.state < kCullingVisibleMin) return false;
    if (header.requireUnindexed) {
        const RenderNodeData& node = CullingRecord_Node(record);
        if (node.lightingIndexFirst != 0xFFFF || node.lightingIndexSecond != 0xFFFF) return false;
    }
    if ((header.layerMask & (1u << (record.layer & 31u))) == 0) return false;
    const float d = header.layerCullDistances[record.layer & 31u];
    // A distance of 0 means the layer has no limit of its own.
    if (d == 0.0f) return true;
    const CullingContext& context = *header.context;
    if (context.sphericalLayerCull) {
        const float dx = bounds.center[0] - context.cullPosition[0];
        const float dy = bounds.center[1] - context.cullPosition[1];
        const float dz = bounds.center[2] - context.cullPosition[2];
        // Only the centre is measured here, and the limit itself still passes: an offset of (6, 8,
        // 0) with d = 10 compares 100 with 100 and is kept.
        return !(dx * dx + dy * dy + dz * dz > d * d);
    }
    const Plane& far = context.shadowPlanes[kCullingFarPlane];
    // Takes the direction of the shadow far plane but the layer's own distance, added to the same
    // base that the context's far planes use. Unlike the spherical mode, the whole box counts.
    const Plane layerPlane{far.a, far.b, far.c, d + context.layerPlaneBase};
    return !OutsidePlane(layerPlane, bounds.center, bounds.extent);
}

namespace {

// The sphere loop without branches on the data: every index is written and
// the kept count advances by the test's outcome, so random survivors cost no
// mispredictions. The layer mode and the unindexed rule are per call.
template <bool kSpherical, bool kUnindexed>
void SphereCompact(IndexList* list, const CullingRecord* records, const CenterExtentBox* bounds,
                   const SphereCullHeader& header) {
    const LayerCullHeader& layer = header.layer;
    const CullingContext& context = *layer.context;
    const float radiusSquared = header.sphereRadius * header.sphereRadius;
    const float* c = header.sphereCenter;
    const Plane& far = context.shadowPlanes[kCullingFarPlane];
    int32_t kept = 0;
    for (int32_t k = 0; k < list->count; ++k) {
        const int32_t i = list->indices[k];
        const CullingRecord& record = records[i];
        const CenterExtentBox& b = bounds[i];
        bool pass = record.state >= kCullingVisibleMin;
        if constexpr (kUnindexed) {
            // Only a visible record's renderer is read.
            if (pass) {
                const RenderNodeData& node = CullingRecord_Node(record);
                pass = node.lightingIndexFirst == 0xFFFF && node.lightingIndexSecond == 0xFFFF;
            }
        }
        const uint32_t slot = record.layer & 31u;
        pass &= (layer.layerMask >> slot) & 1u;
        const float d = layer.layerCullDistances[slot];
        bool inLayer;
        if constexpr (kSpherical) {
            const float dx = b.center[0] - context.cullPosition[0];
            const float dy = b.center[1] - context.cullPosition[1];
            const float dz = b.center[2] - context.cullPosition[2];
            inLayer = !(dx * dx + dy * dy + dz * dz > d * d);
        } else {
            const Plane plane{far.a, far.b, far.c, d + context.layerPlaneBase};
            inLayer = !OutsidePlane(plane, b.center, b.extent);
        }
        // The layer test above runs even for a distance of 0, where it would reject nearly
        // everything, so this term has to override it. The single bar evaluates both sides without
        // a branch.
        pass &= (d == 0.0f) | inLayer;
        float sum = 0.0f;
        for (int a = 0; a < 3; ++a) {
            const float outside = std::max(std::fabs(c[a] - b.center[a]), b.extent[a]) - b.extent[a];
            sum += outside * outside;
        }
        // The comparison is strict, so a box that just touches the sphere is dropped and a radius
        // of 0 keeps nothing.
        pass &= sum < radiusSquared;
        // A rejected index is overwritten by the next one or left beyond the final count. From 5,
        // 8, 9 with 8 rejected, slot 1 first takes 8, then 9, and the count ends at 2.
        list->indices[kept] = i;
        kept += pass ? 1 : 0;
    }
    list->count = kept;
}

}  // namespace

void CullIndexList_BySphere(IndexList* list, const CullingRecord* records, const CenterExtentBox* bounds,
                            const SphereCullHeader& header) {
    // Choosing the loop once per call keeps both settings out of the per-entry work.
    const bool spherical = header.layer.context->sphericalLayerCull != 0;
    if (header.layer.requireUnindexed) {
        spherical ? SphereCompact<true, true>(list, records, bounds, header)
                  : SphereCompact<false, true>(list, records, bounds, header);
    } else {
        spherical ? SphereCompact<true, false>(list, records, bounds, header)
                  : SphereCompact<false, false>(list, records, bounds, header);
    }
}

void CullIndexList_ByFrustum(IndexList* list, const CullingRecord* records, const CenterExtentBox* bounds,
                             const FrustumCullHeader& header) {
    PackedPlanes4 packed[2];
    PackPlanesSoA(header.planes, 6, packed);
    float origin[3] = {0.0f, 0.0f, 0.0f};
    if (RenderSettings_Current().relativeCulling) {
        // With relative culling the boxes are moved by the camera origin, so the header's planes
        // must be relative to that origin too.
        for (int a = 0; a < 3; ++a) origin[a] = header.layer.context->origin[a];
    }
    Compact(list, [&](int32_t i) {
        // Tests run from cheap to costly: layer rules, then the world box, and only for survivors
        // the renderer's matrix and local box.
        if (!LayerCullHeader_TestRecord(header.layer, records[i], bounds[i])) return false;
        const CenterExtentBox& b = bounds[i];
        const AABB world{{b.center[0] - origin[0], b.center[1] - origin[1], b.center[2] - origin[2]},
                         {b.extent[0], b.extent[1], b.extent[2]}};
        if (!AABB_InsidePackedPlanes(world, packed, 6)) return false;
        // The oriented box: the local centre moved by the matrix, half-axes
        // the matrix's axis columns scaled by the local extent.
        const RenderNodeData& node = CullingRecord_Node(records[i]);
        const float* m = node.worldMatrix.m;
        const CenterExtentBox& local = node.localBox;
        float c[3];
        for (int r = 0; r < 3; ++r)
            c[r] = m[r] * local.center[0] + m[4 + r] * local.center[1] + m[8 + r] * local.center[2] +
                   m[12 + r] - origin[r];
        for (const Plane& p : header.planes) {
            float reach = 0.0f;
            for (int axis = 0; axis < 3; ++axis) {
                const float* col = m + 4 * axis;
                // Each column is a world-space axis with its scale, and the absolute value covers
                // both directions. A column (2, 0, 0) with local extent 0.5 reaches 1 along x. A
                // rotated renderer's world box is larger than its oriented box, so this test can
                // reject what the world box let through.
                reach += std::fabs((p.a * col[0] + p.b * col[1] + p.c * col[2]) * local.extent[axis]);
            }
            if (p.a * c[0] + p.b * c[1] + p.c * c[2] + p.d + reach < 0.0f) return false;
        }
        return true;
    });
}

void CullIndexList_ByPlanes(const CullingParameters& parameters, const CenterExtentBox* bounds,
                            IndexList* list) {
    PackedPlanes4 packed[3];
    // Three packs of four hold up to twelve planes, enough for the limit of ten that the count is
    // cut to.
    const int32_t count = std::min(parameters.planeCount, kCullingMaxPlanes);
    PackPlanesSoA(parameters.planes, count, packed);
    Compact(list, [&](int32_t i) { return AABB_InsidePackedPlanes(ToAABB(bounds[i]), packed, count); });
}

MinMaxBox* CullIndexList_Bounds(MinMaxBox* out, const CenterExtentBox* bounds, const IndexList& list) {
    // An empty list returns this starting box unchanged, so callers must be ready for the invalid
    // bounds.
    MinMaxBox box{{kInvalidBoxMin[0], kInvalidBoxMin[1], kInvalidBoxMin[2]},
                  {kInvalidBoxMax[0], kInvalidBoxMax[1], kInvalidBoxMax[2]}};
    for (int32_t k = 0; k < list.count; ++k) {
        const CenterExtentBox& b = bounds[list.indices[k]];
        box.min = {std::min(b.center[0] - b.extent[0], box.min.x),
                   std::min(b.center[1] - b.extent[1], box.min.y),
                   std::min(b.center[2] - b.extent[2], box.min.z)};
        box.max = {std::max(b.center[0] + b.extent[0], box.max.x),
                   std::max(b.center[1] + b.extent[1], box.max.y),
                   std::max(b.center[2] + b.extent[2], box.max.z)};
    }
    *out = box;
    return out;
}

bool RangeCullVolume_TestBounds(const CullingContext& context, const CenterExtentBox& box) {
    if (context.spherical) {
        const float dx = box.center[0] - context.rangeCenter[0];
        const float dy = box.center[1] - context.rangeCenter[1];
        const float dz = box.center[2] - context.rangeCenter[2];
        // A centre inside the sphere settles the question without measuring the box. Otherwise the
        // box may still reach in: with radius 30, a centre 32 away and extent 5 along that axis,
        // the gap is 27 and the box passes.
        if (context.innerRadiusSquared > dx * dx + dy * dy + dz * dz) return true;
        return CenterExtentBox_SquaredDistance(box, context.rangeCenter) <
               context.rangeRadius * context.rangeRadius;
    }
    // Without a computed sphere the far shadow plane alone bounds the range, and the placeholder
    // sphere is not consulted.
    return !OutsidePlane(context.shadowPlanes[kCullingFarPlane], box.center, box.extent);
}

}  // namespace orrery
