/*
 * Builds one byte of cascade or cube-face bits per caster box, then turns those bytes into one
 * index list per bit. For cascades, descriptions or caller-supplied splits first become cull
 * records. Each box is then run through them: an optional sphere test adds bits, and an optional
 * plane test clears them. Cube faces skip the records and test a box straight against the side
 * planes of each face. The light's axes tie the steps together, because their third row is both
 * the sweep direction and the depth axis of the sphere test. Splitting comes last and needs the
 * finished masks, with an index array that runs parallel to them.
 */
#include "render/culling/shadow_caster_masks.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/memory/memory_label.h"
#include "math/frustum_geometry.h"
#include "math/projection_services.h"

namespace orrery {
namespace {

// Index arrays are allocated and released under this same label, so the two calls must keep using
// one value.
constexpr MemoryLabel kCullingLabel = 2;
// Keeps the sweep formula finite where the ray starts on its exit plane.
constexpr float kSweepEpsilon = 1e-5f;
// Sizes the stack array of cull records and also decides when the heap takes over; both uses must
// change together.
constexpr size_t kStackScratchBytes = 2000;
// Positions of the near and far planes in a six-plane set; positions 0 to 3 are the sides.
constexpr int kNear = 4;
constexpr int kFar = 5;

float Dot(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

AABB ToAABB(const CenterExtentBox& b) {
    return AABB{{b.center[0], b.center[1], b.center[2]}, {b.extent[0], b.extent[1], b.extent[2]}};
}

// Gives coordinates along the light's axes with no translation, so out[2] is depth along the light
// and out[0], out[1] lie across it.
void Project(const LightAxes& axes, const float p[3], float out[3]) {
    for (int i = 0; i < 3; ++i) out[i] = Dot(axes.r[i], p);
}

float DistanceSquared(const float* a, const float* b) {
    const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return dx * dx + dy * dy + dz * dz;
}

}  // namespace

// Copies the first three floats of each group of four and ignores the translation. Nothing is
// normalized, so projected values are true distances only if the matrix has unit rows.
LightAxes LightAxes_FromMatrix(const Matrix4x4f& m) {
    LightAxes axes;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) axes.r[i][j] = m.m[4 * i + j];
    return axes;
}

// Packs the valid cascades to the front of out and returns how many were written. A record's
// position may therefore differ from its cascade number, and only its mask identifies the cascade:
// with cascades 0 and 2 valid, the two records carry masks 1 and 4. The caller must provide room
// for every cascade after clamping.
int32_t ShadowCascades_BuildCullRecords(CascadeCullRecord* out, const ShadowCascadeDesc* cascades,
                                        int32_t cascadeCount, const LightAxes& axes, CullingContext* context,
                                        uint8_t lightSpace) {
    const int32_t n = std::clamp(cascadeCount, 0, kMaxShadowCascades);
    int32_t written = 0;
    for (int32_t c = 0; c < n; ++c) {
        const ShadowCascadeDesc& desc = cascades[c];
        if (!desc.valid) continue;
        CascadeCullRecord& r = out[written++];
        r = CascadeCullRecord{};
        r.mask = static_cast<uint8_t>(1u << c);
        std::memcpy(r.sphereCenter, desc.sphereCenter, sizeof r.sphereCenter);
        r.sphereRadius = desc.sphereRadius;
        // The sphere test reads these two fields, so a caller that wants that test must ask for
        // them here; otherwise they stay zero.
        if (lightSpace) {
            Project(axes, desc.sphereCenter, r.lightSpaceCenter);
            r.lightSpaceRadius = desc.sphereRadius;
        }
        // A lone cascade gets no planes, and the context's plane sets are left as they were.
        if (n == 1) {
            r.planeCount = 0;
            continue;
        }
        // The shift is made on a local copy, since the context's planes are needed unchanged for
        // the next cascade.
        Plane planes[6];
        std::memcpy(planes, context->shadowPlanes, sizeof planes);
        planes[kNear].d += desc.splitNear - context->rangeNear;
        // Moves the far plane from the end of the shadow range to the end of this cascade. With
        // the plane -z + 10 >= 0, shadowDistance 10 and splitFar 5, d becomes 5 and the plane
        // keeps z <= 5.
        planes[kFar].d += desc.splitFar - context->shadowDistance;
        // The near entry is set just for the first cascade and the far entry just for the last.
        // First and last go by cascade number, whether or not that cascade is valid.
        const uint8_t skip[6] = {1, 1, 1, 1, static_cast<uint8_t>(c == 0), static_cast<uint8_t>(c == n - 1)};
        CasterPlaneSet set{};
        ShadowCasterPlanes_Build(planes, 1, axes.r[2], &set, skip);
        // The context slot is the cascade number c, not the record's position in out.
        context->casterPlaneCounts[c] = set.count;
        std::memcpy(context->casterPlaneSets[c], set.planes, sizeof(Plane) * static_cast<size_t>(set.count));
        PackPlanesSoA(set.planes, set.count, r.packedPlanes);
        r.planeCount = set.count;
    }
    return written;
}

// The sphere test starts from zero and adds bits, so initial matters only when that test is off.
// The plane test can only remove bits. Records must run from the nearest cascade to the farthest,
// because the sphere loop may stop early.
uint8_t ShadowCascades_CasterMask(uint8_t initial, const CenterExtentBox& box, uint8_t excluded,
                                  const CascadeCullRecord* records, int32_t recordCount,
                                  const LightAxes& axes, const Plane exitPlanes[6], uint8_t sphereTest,
                                  uint8_t planeTest) {
    uint8_t mask = initial;
    if (sphereTest) {
        mask = 0;
        const float* p = box.center;
        // Radius of the sphere around the box, half its diagonal: an extent of 0.5 on each axis
        // gives about 0.866.
        const float rho = std::sqrt(Dot(box.extent, box.extent));
        float lp[3];
        Project(axes, p, lp);
        // How far the caster's shadow reaches along the light before it leaves the range.
        int32_t exitPlane = -1;
        const Ray ray{{p[0], p[1], p[2]}, {axes.r[2][0], axes.r[2][1], axes.r[2][2]}};
        const float t = Ray_ExitDistanceFromPlanes(ray, exitPlanes, &exitPlane);
        // Stays zero if the ray leaves through no plane; the swept end is then the caster's own
        // centre.
        float sweep = 0.0f;
        if (exitPlane >= 0) {
            const Plane& plane = exitPlanes[exitPlane];
            // Distance to the exit plane over distance along the ray, the sine of the angle
            // between ray and plane for unit vectors. With t = 10 and a plane 6 away, q is 0.6 and
            // the tangent 0.6 / 0.8 = 0.75, so a sphere of radius 0.75 adds 1 and the sweep is 11.
            const float q =
                std::fabs(plane.a * p[0] + plane.b * p[1] + plane.c * p[2] + plane.d) / (t + kSweepEpsilon);
            // At q >= 1 the formula's tangent term has gone to zero: the sweep is t itself.
            sweep = q >= 1.0f ? t : t + rho / (q / std::sqrt(1.0f - q * q) + kSweepEpsilon);
        }
        const float end[3] = {p[0] + sweep * axes.r[2][0], p[1] + sweep * axes.r[2][1],
                              p[2] + sweep * axes.r[2][2]};
        for (int32_t k = 0; k < recordCount; ++k) {
            const CascadeCullRecord& r = records[k];
            // Skipping here, not just at the end, also keeps an excluded cascade from ending the
            // loop before a later one is reached.
            if (r.mask & excluded) continue;
            const float reach = rho + r.lightSpaceRadius;
            const float dx = lp[0] - r.lightSpaceCenter[0], dy = lp[1] - r.lightSpaceCenter[1];
            const float discSquared = dx * dx + dy * dy;
            // Across the light, the two spheres must overlap as discs. Passing this check also
            // keeps the square root below from getting a negative argument.
            if (reach * reach < discSquared) continue;
            // Light only travels forward, so a caster past the far side of the cascade sphere
            // cannot shadow it. There is no matching limit on the other side: a caster any
            // distance towards the light still counts.
            if (lp[2] > std::sqrt(reach * reach - discSquared) + r.lightSpaceCenter[2]) continue;
            mask |= r.mask;
            // Negative when the caster is larger than the cascade, and squaring would hide that,
            // hence the separate radius comparison first.
            const float inner = r.sphereRadius - rho;
            if (rho < r.sphereRadius && DistanceSquared(r.sphereCenter, p) < inner * inner &&
                DistanceSquared(r.sphereCenter, end) < inner * inner)
                break;  // caster and its swept end lie inside: later cascades cannot need it
        }
    }
    // A single record is never plane tested, even if it carries planes.
    if (recordCount > 1 && planeTest) {
        const AABB aabb = ToAABB(box);
        for (int32_t k = 0; k < recordCount; ++k) {
            const CascadeCullRecord& r = records[k];
            if ((mask & r.mask) == 0 || r.planeCount == 0) continue;
            if (!AABB_InsidePackedPlanes(aabb, r.packedPlanes, r.planeCount))
                mask &= static_cast<uint8_t>(~r.mask);
        }
    }
    // Needed even after the skip above, since initial may hold excluded bits when the sphere test
    // is off.
    return static_cast<uint8_t>(mask & ~excluded);
}

void ShadowCascades_CasterMasks(LabeledArray<uint8_t>* masks, const LabeledArray<CenterExtentBox>& boxes,
                                const ShadowCascadeDesc* cascades, int32_t cascadeCount,
                                const Matrix4x4f& localToWorld, CullingContext* context, int32_t fittingMode,
                                uint8_t planeTest) {
    // Returns without touching the masks, so in this case the caller's earlier values stand.
    if (fittingMode == 0 && cascadeCount == 1) return;
    const int32_t n = std::clamp(cascadeCount, 0, kMaxShadowCascades);
    const LightAxes axes = LightAxes_FromMatrix(localToWorld);
    CascadeCullRecord records[kMaxShadowCascades];
    // The same fittingMode == 1 condition must go to the record builder and the mask function, as
    // the second reads what the first fills in.
    const int32_t built =
        ShadowCascades_BuildCullRecords(records, cascades, n, axes, context, fittingMode == 1);
    // One bit per cascade: n = 2 gives 3, n = 4 gives 15.
    const uint8_t all = static_cast<uint8_t>((1u << n) - 1u);
    const uint64_t count = std::min(masks->count, boxes.count);
    for (uint64_t i = 0; i < count; ++i)
        (*masks)[i] = ShadowCascades_CasterMask(all, boxes[i], 0, records, built, axes, context->shadowPlanes,
                                                fittingMode == 1, planeTest);
}

// Fills only masks that are still zero. Record k always stands for bit k, as no record is dropped
// here.
void ShadowCascades_CasterMasksFromSplits(uint8_t* masks, const CenterExtentBox* boxes, uint64_t casterCount,
                                          const Matrix4x4f& light, uint8_t excluded,
                                          const CascadePlaneRecord* records, int32_t recordCount,
                                          const Plane exitPlanes[6], uint8_t planeTest) {
    // A byte holds eight cascades; more records could never be told apart.
    const int32_t n = std::clamp(recordCount, 0, 8);
    if (n == 0) return;
    const uint8_t all = static_cast<uint8_t>((1u << n) - 1u);
    // The first record decides for all of them whether spheres are tested.
    const bool sphereTest = records[0].sphereRadius > 0.0f;
    const LightAxes axes = LightAxes_FromMatrix(light);
    CascadeCullRecord stack[kStackScratchBytes / sizeof(CascadeCullRecord)];
    std::vector<CascadeCullRecord> heap;
    CascadeCullRecord* cull = stack;
    // Below this limit n records surely fit in the stack array; the heap vector must outlive the
    // loop that reads cull.
    if (sizeof(CascadeCullRecord) * static_cast<size_t>(n) + 15 >= kStackScratchBytes) {
        heap.resize(static_cast<size_t>(n));
        cull = heap.data();
    }
    for (int32_t k = 0; k < n; ++k) {
        const CascadePlaneRecord& in = records[k];
        CascadeCullRecord& r = cull[k];
        r = CascadeCullRecord{};
        r.mask = static_cast<uint8_t>(1u << k);
        // Clamped so that packing cannot read past the record's plane array.
        r.planeCount = std::clamp(in.planeCount, 0, kCasterPlaneCapacity);
        PackPlanesSoA(in.planes, r.planeCount, r.packedPlanes);
        if (sphereTest) {
            std::memcpy(r.sphereCenter, in.sphereCenter, sizeof r.sphereCenter);
            // The scaled radius serves only the early stop in the mask function; the overlap test
            // uses the unscaled one below.
            r.sphereRadius = in.sphereRadius * records[0].radiusScale;
            Project(axes, in.sphereCenter, r.lightSpaceCenter);
            r.lightSpaceRadius = in.sphereRadius;
        }
    }
    for (uint64_t i = 0; i < casterCount; ++i) {
        if (masks[i] != 0) continue;
        masks[i] = ShadowCascades_CasterMask(all, boxes[i], excluded, cull, n, axes, exitPlanes,
                                             sphereTest ? 1 : 0, planeTest);
    }
}

// Face f sets bit f, and a box across a border gets the bits of both faces.
void CubeShadowFaces_CasterMasks(LabeledArray<uint8_t>* masks, const LabeledArray<CenterExtentBox>& boxes,
                                 const Matrix4x4f first[6], const Matrix4x4f second[6],
                                 CullingContext* context) {
    Plane faces[6][6];
    for (int f = 0; f < 6; ++f) {
        Matrix4x4f face;
        Matrix4x4_Multiply(second[f].m, first[f].m, face.m);
        FrustumPlanesFromMatrix(face, faces[f]);
        // The context is optional here. All six planes are stored in it, though the mask below
        // uses only four.
        if (context != nullptr) {
            context->casterPlaneCounts[f] = 6;
            std::memcpy(context->casterPlaneSets[f], faces[f], sizeof faces[f]);
        }
    }
    const uint64_t count = std::min(masks->count, boxes.count);
    for (uint64_t i = 0; i < count; ++i) {
        uint8_t mask = 0;
        // The near and far planes of a face never remove a caster: only the sides count.
        for (int f = 0; f < 6; ++f)
            if (AABB_InsidePlanes(ToAABB(boxes[i]), faces[f], 4)) mask |= static_cast<uint8_t>(1u << f);
        (*masks)[i] = mask;
    }
}

// The indices array must have an entry for each mask. The pointers in out are overwritten without
// being released, so lists from an earlier call have to be freed first.
void CasterMasks_SplitLists(LabeledArray<CasterList>* out, const LabeledArray<uint8_t>& masks,
                            const int32_t* indices, int32_t listCount) {
    const int32_t m = std::max(listCount, 0);
    LabeledArray_Resize(*out, static_cast<uint64_t>(m), true);
    LabeledArray<int32_t> collected;
    LabeledArray_Init(collected, kMemoryLabelTemp);
    for (int32_t b = 0; b < m; ++b) {
        // A mask has eight bits, so lists from the ninth on get a zero bit and come out empty.
        const uint32_t bit = b < 8 ? 1u << b : 0u;
        // Resets the count but keeps the buffer for the next bit.
        collected.count = 0;
        for (uint64_t i = 0; i < masks.count; ++i)
            if (masks[i] & bit) LabeledArray_PushBack(collected, indices[i]);
        CasterList& list = (*out)[b];
        const int32_t n = static_cast<int32_t>(collected.count);
        // Sized exactly to the count; an empty list holds a null pointer, which the copy below and
        // the freeing function both check for.
        list.indices =
            n != 0 ? static_cast<int32_t*>(MemoryLabel_Allocate(sizeof(int32_t) * static_cast<size_t>(n), 16,
                                                                kCullingLabel, __FILE__, __LINE__))
                   : nullptr;
        if (n != 0) std::memcpy(list.indices, collected.data, sizeof(int32_t) * static_cast<size_t>(n));
        list.count = list.capacity = n;
    }
    LabeledArray_FreeAndReset(collected);
}

void CasterMasks_FreeLists(LabeledArray<CasterList>* lists) {
    // The index arrays go first, because their pointers live in the array freed afterwards.
    for (CasterList& list : *lists)
        if (list.indices != nullptr) MemoryLabel_Release(list.indices, kCullingLabel, __FILE__, __LINE__);
    LabeledArray_FreeAndReset(*lists);
}

}  // namespace orrery
