/*
 * Converts integer cell coordinates to positions and back with a per-axis stride of cell size plus
 * gap, and keeps state for grid settings and shapes. World conversions go through the virtual
 * LocalToWorld and WorldToLocal, which here return their input. SetVectorC and SetMode store, then
 * notify, then call Apply, which derives a vector from the block that layoutMode selects. Shape
 * records are built on demand: a cleared valid byte makes the next Rebuild handle that record.
 */
#include "components/grid/cell_layout.h"

#include <immintrin.h>

#include <bit>
#include <cmath>

#include "objects/identity/change_notification.h"
#include "objects/types/class_declaration.h"

namespace orrery {

// No stored form yet: copies start from their defaults.
ORRERY_ENGINE_CLASS(CellLayout, Component_Class(), 3673, kClassStored)
ORRERY_ENGINE_CLASS(CellGridSettingsComponent, Component_Class(), 3674, kClassStored)
ORRERY_ENGINE_CLASS(CellShapeComponent, Component_Class(), 3675, kClassStored)

const GameMessage CellLayoutChangedMessage{0x6703, "OnCellLayoutChanged"};

namespace {

// The block whose columns take the unit axes in the order given.
constexpr CellLayoutBlock Axes(int a, int b, int c) {
    // Elements lie column by column: Axes(0, 2, 1) sets m[0], m[6] and m[9], plus m[15]. The
    // translation in m[12] to m[14] stays zero.
    CellLayoutBlock block{};
    const int order[3] = {a, b, c};
    for (int column = 0; column < 3; ++column) block.m[column * 4 + order[column]] = 1.0f;
    block.m[15] = 1.0f;
    return block;
}

float Stride(const CellLayout* layout, int axis) { return layout->cellSize[axis] + layout->cellGap[axis]; }

bool IsFinite(float value) { return (std::bit_cast<uint32_t>(value) & FiniteMask) != FiniteMask; }

CellVector4 Lanes(const float v[3]) { return CellVector4{{v[0], v[1], v[2], 0.0f}}; }

}  // namespace

const std::array<CellLayoutBlock, 6> CellLayoutTable = {
    Axes(0, 1, 2), Axes(0, 2, 1), Axes(1, 0, 2), Axes(1, 2, 0), Axes(2, 0, 1), Axes(2, 1, 0),
};

void CellLayout_SendChanged(Component* component, uint32_t value) {
    if (component->owner == nullptr) return;
    const CellLayoutMessageRecord record{kCellLayoutMessageType, value, 0};
    GameEntity_SendMessage(component->owner, CellLayoutChangedMessage, &record);
}

// ownBlock starts as a copy of table entry 0, which layoutMode 0 selects, so derived is already
// right without an Apply and modeApplications stays 0.
CellLayout::CellLayout(uint16_t label) : Component(label) {
    CellLayout_DeriveFromBlock(&ownBlock, &derived);
}

CellVector4 CellLayout::GetVectorA() const { return Lanes(cellSize); }
CellVector4 CellLayout::GetVectorB() const { return Lanes(cellGap); }
int32_t CellLayout::GetMode1() const { return layoutMode; }
int32_t CellLayout::GetMode2() const { return mode; }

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
        // Floor keeps negative positions in the right cell: with stride 1.5, -0.3 gives -0.2 and
        // so cell -1, where a cast alone would give 0. A position in the gap belongs to the cell
        // before it.
        const float cell = stride != 0.0f ? std::floor(position.v[i] / stride) : 0.0f;
        // Converting a float outside the int32_t range is undefined, so NaN, infinities and
        // magnitudes from 2.0e9 up become cell 0.
        out.v[i] = std::isfinite(cell) && std::fabs(cell) < 2.0e9f ? static_cast<int32_t>(cell) : 0;
    }
    return out;
}
CellInt4 CellLayout::WorldToCell(CellVector4 position) const { return LocalToCell(WorldToLocal(position)); }
CellVector4 CellLayout::LocalToWorld(CellVector4 position) const { return position; }
CellVector4 CellLayout::WorldToLocal(CellVector4 position) const { return position; }
// Keeps the fraction that LocalToCell drops: at stride 1.5, position 2.25 gives 1.5.
// InterpolatedToLocal reverses this except on an axis of stride 0, where the position is lost.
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
        bounds.extent.v[i] = 0.5f * std::fabs(to.v[i] - from.v[i]);
    }
    return bounds;
}
CellBounds CellLayout::CellBoundsOf(CellInt4 cell) const {
    const CellVector4 corner = CellToLocal(cell);
    CellVector4 far = corner;
    // Only the cell size is added, so the gap stays outside the box: size 1 and gap 0.5 put cell 2
    // at 3 to 4, centre 3.5.
    for (int i = 0; i < 3; ++i) far.v[i] += cellSize[i];
    return RangeBounds(corner, far);
}
CellVector4 CellLayout::GetVectorD() const { return Lanes(vectorC); }
void CellLayout::Apply() { CellLayout_ApplyMode(this, layoutMode); }

void CellLayout_SetVectorC(CellLayout* layout, const float value[3]) {
    // All three are tested before any is written, so a rejected vector leaves the old one whole
    // and notifies nobody. The clamp below would let NaN through, since NaN < 0 is false.
    if (!IsFinite(value[0]) || !IsFinite(value[1]) || !IsFinite(value[2])) return;
    for (int i = 0; i < 3; ++i) layout->vectorC[i] = value[i] < 0.0f ? 0.0f : value[i];
    ChangeNotify_Fire(layout);
    layout->Apply();
}

void CellLayout_SetMode(CellLayout* layout, int32_t mode) {
    // This mode takes no part in choosing the block; layoutMode does, so the base Apply derives
    // from the same block as before.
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
        // Each step roughly squares the relative error: for s = 4, an estimate of 0.2499 becomes
        // 0.24999996 after the first.
        r = r * (kReciprocalStepA - s[i] * r);
        r = r * (kReciprocalStepB - s[i] * r);
        // An infinite stride has estimate 0, and 0 times infinity is NaN, so the plain 0 is used.
        // A stride of 0 also ends in NaN; its infinite estimate then becomes 0 on the next line.
        if (std::isnan(r)) r = estimate[i];
        out[i] = std::fabs(s[i]) < ReciprocalEpsilon ? 0.0f : r;
    }
}

bool CellLayout_VectorOperationA(CellLayout* layout, const CellVector4* size) {
    bool changed = false;
    for (int i = 0; i < 3; ++i) {
        // Every lane is stored even after a difference is found. Nothing is notified or applied
        // here; the caller has the result to act on.
        changed |= layout->cellSize[i] != size->v[i];
        layout->cellSize[i] = size->v[i];
    }
    return changed;
}

bool CellLayout_VectorOperationB(CellLayout* layout, const CellVector4* scale) {
    const CellVector4 scaled = {{layout->cellSize[0] * scale->v[0], layout->cellSize[1] * scale->v[1],
                                 layout->cellSize[2] * scale->v[2], 0}};
    return CellLayout_VectorOperationA(layout, &scaled);
}

CellVector4* CellLayout_VectorQuery(const CellLayout* layout, CellVector4* result) {
    *result = {{Stride(layout, 0), Stride(layout, 1), Stride(layout, 2), 0}};
    return result;
}

CellVector4* CellLayout_DeriveFromBlock(const CellLayoutBlock* block, CellVector4* result) {
    *result = {{block->m[12], block->m[13], block->m[14], block->m[15]}};
    return result;
}

const CellLayoutBlock* CellLayout_ActiveBlock(const CellLayout* layout) {
    const int32_t mode = layout->layoutMode;
    return mode >= 0 && mode < static_cast<int32_t>(CellLayoutTable.size()) ? &CellLayoutTable[mode]
                                                                            : &layout->ownBlock;
}

// The mode argument is ignored: the block comes from layout->layoutMode, so a new mode must be
// stored there before this call.
void CellLayout_ApplyMode(CellLayout* layout, int32_t) {
    CellLayout_DeriveFromBlock(CellLayout_ActiveBlock(layout), &layout->derived);
    ++layout->modeApplications;
}

CellGridSettingsComponent::CellGridSettingsComponent(uint16_t label) : Component(label) {}

void CellGridSettings_ResetToDefaults(CellGridSettingsComponent* s) {
    for (int i = 0; i < 3; ++i) {
        s->cellCounts[i] = 1;
        s->scale[i] = 1.0f;
    }
    for (int32_t& setting : s->settings) setting = 0;
    s->changed = 1;
}

void CellGridSettings_ClearChanged(CellGridSettingsComponent* s) { s->changed = 0; }

void ShapeRecord_Invalidate(CellShapeRecord* record) { record->valid = 0; }

CellShapeComponent::CellShapeComponent(uint16_t label) : Component(label) {}

void CellShapeComponent::Rebuild(int32_t) {
    // Both records start invalid, so the first call builds both; a repeat without
    // ShapeRecord_Invalidate in between does nothing.
    for (CellShapeRecord* record : {&outline, &fill})
        if (record->valid == 0) {
            record->valid = 1;
            ++record->builds;
        }
}

void CellShape_Rebuild(CellShapeComponent* shape, int32_t mode) { shape->Rebuild(mode); }

}  // namespace orrery
