// The frustum culling loops. One body per (plane group count, layer mode)
// pair, generated from one template, so the inner loop branches on neither;
// the integer filters run before any floating-point work.
#include <immintrin.h>

#include <algorithm>
#include <cmath>

#include "core/expensive_checks.h"
#include "render/culling/culling_record.h"

namespace orrery {
namespace {

// The tests run from cheap to costly, and the group table is read last. That read relies on the
// checks below for its bounds, so the caller must pass the tables of the scene the record was
// built for.
inline bool PassesFilterSteps(const CullingRecord& r, const CullingParameters& p,
                              const VisibilityGroupTables& groups) {
    // The low five bits keep the shift in range; layer 36 therefore tests bit 4.
    if ((p.layerMask & (1u << (r.layer & 31u))) == 0) return false;
    if (r.renderer == nullptr) return false;
    if (r.state & kCullingExcludedBit) return false;
    if (r.flags & 2u) return false;
    if (r.flags & 4u) return false;
    const uint32_t slot = r.state & kCullingGroupSlotMask;
    // Slot 0 means no group: the table is not touched, so groupTable and groupMemberMask may hold
    // anything.
    if (slot != 0) {
        ORRERY_EXPENSIVE_CHECK(r.groupTable < groups.count,
                               "group table index past the scene's tables: the record was likely built "
                               "for another scene");
        const VisibilityGroupTable& table = groups.entries[r.groupTable];
        ORRERY_EXPENSIVE_CHECK(
            slot < table.byteCount,
            "group slot past its table: the group likely shrank after the record was made");
        // One shared bit is enough: table byte 0x0C admits member mask 0x04 and rejects 0x03.
        if ((table.bytes[slot] & r.groupMemberMask) == 0) return false;
    }
    return true;
}

// Planes point inwards, and the radius is the box's half size projected on the normal. For x <=
// 10, stored as (-1, 0, 0, 10), a box at 11 with extent 1 gives -1 + 1 = 0 and is kept, since the
// comparison is strict; at 11.5 it gives -0.5 and is outside.
inline bool OutsidePlane(const CenterExtentBox& b, float nx, float ny, float nz, float d) {
    const float dist = nx * b.center[0] + ny * b.center[1] + nz * b.center[2] + d;
    const float radius =
        std::fabs(nx) * b.extent[0] + std::fabs(ny) * b.extent[1] + std::fabs(nz) * b.extent[2];
    return dist + radius < 0.0f;
}

// PassesFilterSteps for a record whose visibility test gave `pass`, without
// branches on the cheap bits: only a record that passed them reads its group
// table.
inline bool PassesFiltersFlat(bool pass, const CullingRecord& r, const CullingParameters& p,
                              const VisibilityGroupTables& groups) {
    pass &= (p.layerMask >> (r.layer & 31u)) & 1u;
    pass &= r.renderer != nullptr;
    pass &= (r.state & kCullingExcludedBit) == 0;
    pass &= (r.flags & 6u) == 0;
    // PassesFilterSteps repeats the cheap tests, already known to pass here, so only its group
    // lookup can change the result.
    if (pass && (r.state & kCullingGroupSlotMask) != 0) pass = PassesFilterSteps(r, p, groups);
    return pass;
}

// The body tables name their modes as plain 0, 1 and 2, so the layer mode constants must keep
// matching those columns.
template <int Mode>
inline bool PassesLayerDistanceStep(const CullingRecord& r, const CenterExtentBox& b,
                                    const CullingParameters& p) {
    const float d = p.layerCullDistances[r.layer & 31u];
    if constexpr (Mode == kLayerCullPlanar) {
        // Keeps the far plane's normal but replaces its constant with the layer's distance. With
        // normal (0, 0, -1) and distance 20, a box at z = 21 with extent 2 gives -1 + 2 = 1 and
        // stays; at z = 25 it gives -3 and goes. Distance 0 is a real plane here, not a way to
        // turn the test off.
        const Plane& far = p.planes[kCullingFarPlane];
        return !OutsidePlane(b, far.a, far.b, far.c, d);
    } else if constexpr (Mode == kLayerCullSpherical) {
        const float dx = b.center[0] - p.cullPosition[0];
        const float dy = b.center[1] - p.cullPosition[1];
        const float dz = b.center[2] - p.cullPosition[2];
        // Squared lengths avoid a root, and the extent plays no part. Distance 0 turns the test
        // off for that layer; the bitwise or evaluates both sides without a branch.
        return (d == 0.0f) | (dx * dx + dy * dy + dz * dz <= d * d);
    } else {
        return true;
    }
}

// Planes negated once, with their absolute normals beside them.
struct NegatedGroup {
    __m128 nx, ny, nz, nd, ax, ay, az;
};

// Writes the count afresh, so it replaces the output's contents instead of appending. The loads
// from `packed` are aligned ones and need 16-byte alignment.
template <int Groups, int Mode>
void CullBody(IndexList* output, const CullingParameters& p, const VisibilityGroupTables& groups,
              const CullingRecord* records, const CenterExtentBox* bounds, size_t start, size_t end,
              const PackedPlanes4* packed) {
    NegatedGroup planes[Groups];
    // -0.0f has just the sign bit set: xor with it negates a lane, and andnot clears the sign to
    // give the absolute value.
    const __m128 sign = _mm_set1_ps(-0.0f);
    for (int g = 0; g < Groups; ++g) {
        const __m128 a = _mm_load_ps(packed[g].a), b = _mm_load_ps(packed[g].b);
        const __m128 c = _mm_load_ps(packed[g].c), d = _mm_load_ps(packed[g].d);
        planes[g] = {_mm_xor_ps(a, sign),   _mm_xor_ps(b, sign),    _mm_xor_ps(c, sign),
                     _mm_xor_ps(d, sign),   _mm_andnot_ps(sign, a), _mm_andnot_ps(sign, b),
                     _mm_andnot_ps(sign, c)};
    }
    int32_t* out = output->indices;
    int32_t count = 0;
    // Branch-free compaction: every index is written, and the count moves on
    // only for survivors (the output has room for the whole range).
    for (size_t i = start; i < end; ++i) {
        const CullingRecord& r = records[i];
        bool pass = PassesFiltersFlat(r.state >= kCullingVisibleMin, r, p, groups);
        const CenterExtentBox& b = bounds[i];
        pass &= PassesLayerDistanceStep<Mode>(r, b, p);
        const __m128 cx = _mm_set1_ps(b.center[0]), cy = _mm_set1_ps(b.center[1]),
                     cz = _mm_set1_ps(b.center[2]);
        const __m128 ex = _mm_set1_ps(b.extent[0]), ey = _mm_set1_ps(b.extent[1]),
                     ez = _mm_set1_ps(b.extent[2]);
        __m128 outside = _mm_setzero_ps();
        for (int g = 0; g < Groups; ++g) {
            const NegatedGroup& q = planes[g];
            // -(n·c + d) with the negated planes; the extent projection with |n|.
            const __m128 negDist = _mm_add_ps(_mm_add_ps(_mm_mul_ps(q.nx, cx), _mm_mul_ps(q.ny, cy)),
                                              _mm_add_ps(_mm_mul_ps(q.nz, cz), q.nd));
            const __m128 radius =
                _mm_add_ps(_mm_add_ps(_mm_mul_ps(q.ax, ex), _mm_mul_ps(q.ay, ey)), _mm_mul_ps(q.az, ez));
            // The same strict test as OutsidePlane with the sides rearranged, on four planes at
            // once. Comparisons with NaN are false, so a NaN box is not dropped by its planes.
            outside = _mm_or_ps(outside, _mm_cmplt_ps(radius, negDist));
        }
        pass &= _mm_movemask_ps(outside) == 0;
        // If 0 and 2 survive and 1 does not, slot 1 first receives 1 and is then overwritten with
        // 2. Slots past the final count may hold dropped indices.
        out[count] = static_cast<int32_t>(i);
        count += pass ? 1 : 0;
    }
    output->count = count;
}

// The record filter and frustum of the renderer culling jobs: a state word
// without both top bits, the planes in AABB_InsidePackedPlanes' arithmetic
// (Blocks of them, 0 for none) and the layer distance, compacted as CullBody
// does.
template <int Blocks, int Mode>
void JobSliceBody(IndexList* output, const CullingParameters& p, const VisibilityGroupTables& groups,
                  const CullingRecord* records, const CenterExtentBox* bounds, size_t start, size_t end,
                  const PackedPlanes4* packed) {
    int32_t* out = output->indices;
    int32_t count = 0;
    for (size_t i = start; i < end; ++i) {
        const CullingRecord& r = records[i];
        // This state rule differs from CullBody's: a word with both top bits set passes there and
        // fails here, while a zero word fails there and passes here. The two bodies are not
        // interchangeable.
        bool pass = PassesFiltersFlat((r.state & kCullingNeverVisible) != kCullingNeverVisible, r, p, groups);
        const CenterExtentBox& b = bounds[i];
        pass &= PassesLayerDistanceStep<Mode>(r, b, p);
        const AABB box{{b.center[0], b.center[1], b.center[2]}, {b.extent[0], b.extent[1], b.extent[2]}};
        int outside = 0;
        // With zero blocks the loop does nothing and `outside` stays 0, so the filters and the
        // layer distance alone decide.
        for (int k = 0; k < Blocks; ++k) outside |= AABB_OutsidePackedBlock(box, packed[k]);
        pass &= outside == 0;
        out[count] = static_cast<int32_t>(i);
        count += pass ? 1 : 0;
    }
    output->count = count;
}

using BodyFn = void (*)(IndexList*, const CullingParameters&, const VisibilityGroupTables&,
                        const CullingRecord*, const CenterExtentBox*, size_t, size_t, const PackedPlanes4*);

// Rows by plane groups (1..4, 5..8, 9..12 planes), columns by layer mode.
constexpr BodyFn kBodies[3][3] = {
    {CullBody<1, 0>, CullBody<1, 1>, CullBody<1, 2>},
    {CullBody<2, 0>, CullBody<2, 1>, CullBody<2, 2>},
    {CullBody<3, 0>, CullBody<3, 1>, CullBody<3, 2>},
};

// Rows by plane blocks (none, 1..4, 5..8, 9..10 planes), columns by layer
// mode (0 for every mode without a distance test).
constexpr BodyFn kJobSliceBodies[4][3] = {
    {JobSliceBody<0, 0>, JobSliceBody<0, 1>, JobSliceBody<0, 2>},
    {JobSliceBody<1, 0>, JobSliceBody<1, 1>, JobSliceBody<1, 2>},
    {JobSliceBody<2, 0>, JobSliceBody<2, 1>, JobSliceBody<2, 2>},
    {JobSliceBody<3, 0>, JobSliceBody<3, 1>, JobSliceBody<3, 2>},
};

}  // namespace

// Unlike CullRenderers_Run, this runs with zero planes and treats an unknown layer mode as having
// no distance test, so the output count is still written in those cases.
void CullRenderers_RunJobSlice(IndexList* output, const CullingParameters& parameters,
                               const VisibilityGroupTables& groups, const CullingRecord* records,
                               const CenterExtentBox* bounds, size_t start, size_t end) {
    const int32_t planeCount = std::min(parameters.planeCount, kCullingMaxPlanes);
    PackedPlanes4 packed[3];
    const int32_t blocks = PackPlanesSoA(parameters.planes, planeCount, packed) / 4;
    const int32_t mode = parameters.layerCullMode;
    const int32_t column = mode == kLayerCullPlanar || mode == kLayerCullSpherical ? mode : 0;
    kJobSliceBodies[blocks][column](output, parameters, groups, records, bounds, start, end, packed);
}

// With no planes or an unknown mode it returns before touching the output, so the caller sees the
// old count, not zero. An empty range with valid parameters does write zero.
void CullRenderers_Run(IndexList* output, const CullingParameters& parameters,
                       const VisibilityGroupTables& groups, const CullingRecord* records,
                       const CenterExtentBox* bounds, size_t start, size_t end) {
    const int32_t planeCount = parameters.planeCount;
    if (planeCount <= 0) return;
    const int32_t mode = parameters.layerCullMode;
    // The mode is also the table column, so an out-of-range value must be refused before the
    // lookup.
    if (mode < 0 || mode > 2) return;
    const int32_t used = planeCount > kCullingMaxPlanes ? kCullingMaxPlanes : planeCount;
    PackedPlanes4 packed[3];
    // Planes are packed in fours with the last group padded: six planes fill two groups and pick
    // row 1.
    const int32_t groupCount = PackPlanesSoA(parameters.planes, used, packed) / 4;
    kBodies[groupCount - 1][mode](output, parameters, groups, records, bounds, start, end, packed);
}

// Leaves the visibility code in the state word untested; a caller wanting CullBody's answer must
// compare it with kCullingVisibleMin as well.
bool CullingRecord_PassesFilters(const CullingRecord& record, const CullingParameters& parameters,
                                 const VisibilityGroupTables& groups) {
    return PassesFilterSteps(record, parameters, groups);
}

bool CullingRecord_PassesLayerDistance(const CullingRecord& record, const CenterExtentBox& bounds,
                                       const CullingParameters& parameters) {
    switch (parameters.layerCullMode) {
        case kLayerCullPlanar:
            return PassesLayerDistanceStep<kLayerCullPlanar>(record, bounds, parameters);
        case kLayerCullSpherical:
            return PassesLayerDistanceStep<kLayerCullSpherical>(record, bounds, parameters);
        default:
            // Unknown modes pass here, whereas CullRenderers_Run refuses to run with them.
            return true;
    }
}

}  // namespace orrery
