/*
 * Gives scripts direct access to three native components through one name-to-function table,
 * kBindings, which the two functions at the end hand out or register. A call either copies fields
 * straight to or from the script's buffer, or passes through a helper of the component's own
 * module. Setters store the new value before they notify, so a receiver that reads the component
 * back sees the new state. Several setters compare first and return early, which spares listeners
 * and rebuilds a change that is none.
 */
#include "bindings/components/grid/cell_layout_bindings.h"

#include <cmath>
#include <cstring>

#include "components/grid/cell_layout.h"
#include "objects/identity/change_notification.h"
#include "services/frame/time_service.h"

namespace orrery {
namespace {

// ---- CellLayout ----------------------------------------------------------------------

CellVector4 Widen(const float* v) { return {v[0], v[1], v[2], 0.0f}; }

bool VectorOperationA(CellLayout* layout, const float* v) {
    // The script supplies three floats while the native call takes a pointer to four, so a widened
    // local copy with 0 in the fourth place is passed instead of the script's own buffer.
    const CellVector4 copy = Widen(v);
    return CellLayout_VectorOperationA(layout, &copy);
}
bool VectorOperationB(CellLayout* layout, const float* v) {
    const CellVector4 copy = Widen(v);
    return CellLayout_VectorOperationB(layout, &copy);
}
void VectorQuery(CellLayout* layout, float* out) {
    CellVector4 result;
    // The query returns a pointer to its answer, so the result is read through r and not assumed
    // to lie in the local. The fourth component is dropped.
    const CellVector4* r = CellLayout_VectorQuery(layout, &result);
    out[0] = r->v[0];
    out[1] = r->v[1];
    out[2] = r->v[2];
}
// The copy length comes from the native field, so the script's buffer must have room for the whole
// field.
void GetCellSize(CellLayout* layout, float* out) { std::memcpy(out, layout->cellSize, sizeof(layout->cellSize)); }
void GetCellGap(CellLayout* layout, float* out) { std::memcpy(out, layout->cellGap, sizeof(layout->cellGap)); }

// A gap within epsilon of the stored one is dropped without being stored. Slow drift is therefore
// measured from the last accepted gap and gets through once the total exceeds epsilon.
void SetCellGap(CellLayout* layout, const float* v) {
    const float dx = v[0] - layout->cellGap[0], dy = v[1] - layout->cellGap[1], dz = v[2] - layout->cellGap[2];
    // Comparing squares avoids a square root. With epsilon e, a move of exactly (e, 0, 0) still
    // counts as equal.
    if (dx * dx + dy * dy + dz * dz <= kCellLayoutGapEpsilon * kCellLayoutGapEpsilon) return;
    std::memcpy(layout->cellGap, v, sizeof(layout->cellGap));
    ChangeNotify_Fire(layout);
    CellLayout_SendChanged(layout, kCellLayoutGapChanged);
}

// The mode is stored as it comes, negative values included.
void SetLayoutMode(CellLayout* layout, int32_t mode) {
    if (layout->layoutMode == mode) return;
    layout->layoutMode = mode;
    ChangeNotify_Fire(layout);
    CellLayout_SendChanged(layout, kCellLayoutModeChanged);
}

// A negative mode reads the own block, as mode 6 does.
void GetLayoutBlock(CellLayout* layout, CellLayoutBlock* out) { *out = *CellLayout_ActiveBlock(layout); }

// The comparison is with the own block, whichever mode is active. One element that differs by more
// than epsilon is enough to store all sixteen and derive the vector again.
void SetLayoutBlock(CellLayout* layout, const CellLayoutBlock* block) {
    bool same = true;
    for (int i = 0; i < 16 && same; ++i) same = std::fabs(block->m[i] - layout->ownBlock.m[i]) <= kCellLayoutBlockEpsilon;
    if (same) return;
    layout->ownBlock = *block;
    CellVector4 derived;
    layout->derived = *CellLayout_DeriveFromBlock(&layout->ownBlock, &derived);
    ChangeNotify_Fire(layout);
    // In another mode the new block is only kept, together with its derived vector; the layout in
    // use does not change until the own-block mode is applied.
    if (layout->layoutMode == kCellLayoutOwnBlockMode) CellLayout_ApplyMode(layout, kCellLayoutOwnBlockMode);
}

// ---- CellGridSettingsComponent ---------------------------------------------------------

using Settings = CellGridSettingsComponent;

// Keeps the low 32 bits of the frame counter, so a count of 0x100000005 gives a stamp of 5.
uint32_t FrameStamp() { return static_cast<uint32_t>(TimeService_Get()->frameCounter); }

void GetCellCounts(Settings* s, int32_t* out) { std::memcpy(out, s->cellCounts, sizeof(s->cellCounts)); }
void GetScale(Settings* s, float* out) { std::memcpy(out, s->scale, sizeof(s->scale)); }
void SetScale(Settings* s, const float* v) {
    // One NaN or infinite component rejects the whole vector silently, and the stored scale stays
    // as it was.
    if (!std::isfinite(v[0]) || !std::isfinite(v[1]) || !std::isfinite(v[2])) return;
    if (v[0] == s->scale[0] && v[1] == s->scale[1] && v[2] == s->scale[2]) return;
    std::memcpy(s->scale, v, sizeof(s->scale));
    // The changed mark is set before SettingsChanged runs, so that code called from there can
    // already see it. The stamp and the notification follow once the component has reacted.
    s->changed = 1;
    s->SettingsChanged();
    s->frameStamp = FrameStamp();
    ChangeNotify_Fire(s);
}
template <int I>
int32_t GetSetting(Settings* s) {
    return s->settings[I];
}
template <int I>
void SetSetting(Settings* s, int32_t value) {
    // There is no comparison here: writing the value already held still fires the notification.
    s->settings[I] = value;
    ChangeNotify_Fire(s);
}
// The third setting alone is compared and stamped.
void SetThirdSetting(Settings* s, int32_t value) {
    if (s->settings[2] == value) return;
    s->settings[2] = value;
    s->frameStamp = FrameStamp();
    ChangeNotify_Fire(s);
}

// ---- CellShapeComponent ---------------------------------------------------------------

void SetSides(CellShapeComponent* shape, int32_t value) {
    shape->sides = value;
    ChangeNotify_Fire(shape);
}
float GetRoundness(CellShapeComponent* shape) { return shape->roundness; }
void SetRoundness(CellShapeComponent* shape, float value) {
    if (shape->roundness == value) return;
    shape->roundness = value;
    ChangeNotify_Fire(shape);
    // Both records are invalidated before Rebuild runs, so the rebuild does not start from records
    // made with the old roundness.
    ShapeRecord_Invalidate(&shape->outline);
    ShapeRecord_Invalidate(&shape->fill);
    shape->Rebuild(0);
}
void SetShapeFlag(CellShapeComponent* shape, uint8_t flag) {
    // Normalising comes before the comparison, so passing 2 while 1 is stored is no change and
    // causes no rebuild.
    const uint8_t normalised = flag != 0 ? 1 : 0;
    if (shape->flag == normalised) return;
    shape->flag = normalised;
    ChangeNotify_Fire(shape);
    ShapeRecord_Invalidate(&shape->fill);
    shape->Rebuild(0);
}
bool HasContent(CellShapeComponent* shape) { return shape->elementCount > 0 || shape->extraContent != 0; }

// The settings are numbered from one in the script names and from zero in the template argument:
// the fourth setting is SetSetting<3>. The third has its own setter and must not be bound to
// SetSetting<2>, which would skip the comparison and the stamp.
const BindingEntry kBindings[] = {
    Binding("CellLayout_VectorOperationA", &VectorOperationA),
    Binding("CellLayout_VectorOperationB", &VectorOperationB),
    Binding("CellLayout_VectorQuery", &VectorQuery),
    Binding("CellLayout_GetCellSize", &GetCellSize),
    Binding("CellLayout_GetCellGap", &GetCellGap),
    Binding("CellLayout_SetCellGap", &SetCellGap),
    Binding("CellLayout_SetLayoutMode", &SetLayoutMode),
    Binding("CellLayout_GetLayoutBlock", &GetLayoutBlock),
    Binding("CellLayout_SetLayoutBlock", &SetLayoutBlock),
    Binding("CellGridSettings_GetCellCounts", &GetCellCounts),
    Binding("CellGridSettings_GetScale", &GetScale),
    Binding("CellGridSettings_SetScale", &SetScale),
    Binding("CellGridSettings_GetFirstSetting", &GetSetting<0>),
    Binding("CellGridSettings_SetFirstSetting", &SetSetting<0>),
    Binding("CellGridSettings_GetSecondSetting", &GetSetting<1>),
    Binding("CellGridSettings_SetSecondSetting", &SetSetting<1>),
    Binding("CellGridSettings_SetThirdSetting", &SetThirdSetting),
    Binding("CellGridSettings_SetFourthSetting", &SetSetting<3>),
    Binding("CellGridSettings_SetFifthSetting", &SetSetting<4>),
    Binding("CellGridSettings_ResetToDefaults", &CellGridSettings_ResetToDefaults),
    Binding("CellGridSettings_ClearChanged", &CellGridSettings_ClearChanged),
    Binding("CellShape_SetSides", &SetSides),
    Binding("CellShape_GetRoundness", &GetRoundness),
    Binding("CellShape_SetRoundness", &SetRoundness),
    Binding("CellShape_SetFlag", &SetShapeFlag),
    Binding("CellShape_HasContent", &HasContent),
    Binding("CellShape_Rebuild", &CellShape_Rebuild),
};

}  // namespace

BindingTable CellLayoutBindings_Bindings() { return kBindings; }

void CellLayoutBindings_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
