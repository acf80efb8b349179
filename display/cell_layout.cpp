/*
 * Converts between integer cells and positions on an axis-aligned grid, using one stride per axis.
 * Local and world space coincide, so the world variants go through identity transforms and reuse
 * the local ones. The free setters store first, then notify, then call the virtual Apply. The
 * inverse stride is worked out separately, from a fast SSE estimate that is then refined.
 */
#include "display/cell_layout.h"

#include <immintrin.h>

#include <bit>
#include <cmath>

#include "objects/identity/change_notification.h"
#include "objects/types/class_declaration.h"

namespace orrery {

ORRERY_ENGINE_CLASS(CellLayout, BaseComponent_Class(), 5902, kClassPlain)

namespace {

float Stride(const CellLayout* layout, int axis) { return layout->vectorA.v[axis] + layout->vectorB.v[axis]; }

// A float with all exponent bits set is an infinity or a NaN, so one mask test rejects both.
bool IsFinite(float value) { return (std::bit_cast<uint32_t>(value) & FiniteMask) != FiniteMask; }

}  // namespace

CellVector4 CellLayout::GetVectorA() const { return vectorA; }
CellVector4 CellLayout::GetVectorB() const { return vectorB; }
int32_t CellLayout::GetMode1() const { return mode; }
int32_t CellLayout::GetMode2() const { return 0; }

CellVector4 CellLayout::CellToLocal(CellInt4 cell) const {
    CellVector4 out{};
    for (int i = 0; i < 3; ++i) out.v[i] = static_cast<float>(cell.v[i]) * Stride(this, i);
    return out;
}
CellVector4 CellLayout::CellToWorld(CellInt4 cell) const { return LocalToWorld(CellToLocal(cell)); }

CellInt4 CellLayout::LocalToCell(CellVector4 position) const {
    CellInt4 out{};
    for (int i = 0; i < 3; ++i) {
        const float stride = Stride(this, i);
        // floor, unlike truncation, keeps negative positions in the right cell: with stride 2,
        // position -0.5 gives -0.25 and so cell -1. A zero stride yields cell 0 instead of a
        // division by zero.
        const float cell = stride != 0.0f ? std::floor(position.v[i] / stride) : 0.0f;
        // Casting a float outside the int32_t range is undefined, so NaN, infinities and
        // magnitudes from 2.0e9 up become cell 0; they are not clamped to the nearest end.
        out.v[i] = std::isfinite(cell) && std::fabs(cell) < 2.0e9f ? static_cast<int32_t>(cell) : 0;
    }
    return out;
}
CellInt4 CellLayout::WorldToCell(CellVector4 position) const { return LocalToCell(WorldToLocal(position)); }
// The layout sits at the origin of its space, unrotated.
CellVector4 CellLayout::LocalToWorld(CellVector4 position) const { return position; }
CellVector4 CellLayout::WorldToLocal(CellVector4 position) const { return position; }
CellVector4 CellLayout::LocalToInterpolated(CellVector4 position) const {
    CellVector4 out{};
    for (int i = 0; i < 3; ++i) {
        const float stride = Stride(this, i);
        out.v[i] = stride != 0.0f ? position.v[i] / stride : 0.0f;
    }
    return out;
}
CellVector4 CellLayout::InterpolatedToLocal(CellVector4 position) const {
    CellVector4 out{};
    for (int i = 0; i < 3; ++i) out.v[i] = position.v[i] * Stride(this, i);
    return out;
}
CellBounds CellLayout::RangeBounds(CellVector4 from, CellVector4 to) const {
    CellBounds bounds{};
    for (int i = 0; i < 3; ++i) {
        bounds.center.v[i] = 0.5f * (from.v[i] + to.v[i]);
        // fabs lets from and to come in either order: 4 and 1 give center 2.5 and half-size 1.5.
        bounds.extent.v[i] = 0.5f * std::fabs(to.v[i] - from.v[i]);
    }
    return bounds;
}
CellBounds CellLayout::CellBoundsOf(CellInt4 cell) const {
    const CellVector4 corner = CellToLocal(cell);
    CellVector4 far = corner;
    // Only vectorA is added, which leaves the gap out: with size 1 and gap 0.5, cell 2 starts at 3
    // and its bounds end at 4, not 4.5.
    for (int i = 0; i < 3; ++i) far.v[i] += vectorA.v[i];
    return RangeBounds(corner, far);
}
CellVector4 CellLayout::GetVectorD() const { return CellVector4{{vectorC[0], vectorC[1], vectorC[2], 0.0f}}; }
void CellLayout::Apply() { ++applies; }

void CellLayout_SetVectorC(CellLayout* layout, const float value[3]) {
    if (!IsFinite(value[0]) || !IsFinite(value[1]) || !IsFinite(value[2])) return;
    for (int i = 0; i < 3; ++i) layout->vectorC[i] = value[i] < 0.0f ? 0.0f : value[i];
    ChangeNotify_Fire(layout);
    layout->Apply();
}

void CellLayout_SetMode(CellLayout* layout, int32_t mode) {
    layout->mode = mode;
    ChangeNotify_Fire(layout);
    layout->Apply();
}

void CellLayout_GetInverseStride(const CellLayout* layout, float out[3]) {
    const CellVector4 a = layout->GetVectorA();
    const CellVector4 b = layout->GetVectorB();
    (void)layout->GetMode1();
    (void)layout->GetMode2();
    alignas(16) float s[4] = {a.v[0] + b.v[0], a.v[1] + b.v[1], a.v[2] + b.v[2], 1.0f};
    alignas(16) float estimate[4];
    _mm_store_ps(estimate, _mm_rcp_ps(_mm_load_ps(s)));
    for (int i = 0; i < 3; ++i) {
        float r = estimate[i];
        // A Newton step roughly squares the relative error: for s = 4 and an estimate of 0.24, r
        // becomes 0.2496, then 0.24999936.
        r = r * (kReciprocalStepA - s[i] * r);
        r = r * (kReciprocalStepB - s[i] * r);
        // An infinite sum has the estimate 0, and infinity times 0 is NaN, so the plain estimate
        // is restored. A zero sum arrives here too, with an infinite estimate, and the next line
        // turns it into 0.
        if (std::isnan(r)) r = estimate[i];
        out[i] = std::fabs(s[i]) < ReciprocalEpsilon ? 0.0f : r;
    }
}

}  // namespace orrery
