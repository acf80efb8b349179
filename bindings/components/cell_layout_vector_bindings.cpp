/*
 * Lets scripts read and change a cell layout and convert between its cell, local, world and
 * interpolated spaces. A call checks the layout, widens the three-lane script vector to four
 * lanes, calls the layout's member and narrows the result into the script's output. The
 * conversions are three function templates that take the member as a template argument, so the
 * table holds one instance per conversion. The swizzle entry points need no layout and work from a
 * rotation order alone.
 */
#include "bindings/components/cell_layout_vector_bindings.h"

#include "components/grid/cell_layout.h"
#include "math/rotation_order.h"
#include "scripting/script_errors.h"

namespace orrery {
namespace script {
namespace {

CellLayout* Require(CellLayout* layout) {
    // The layout is handed back so the check and the member call fit in one expression, with the
    // check evaluated before the layout is dereferenced.
    Script_RequireObject(layout, "layout");
    return layout;
}
// The fourth lane is filled with 0, so (1, 2, 3) becomes (1, 2, 3, 0). A null vector is converted
// as all zeros and does not raise an error.
CellVector4 Widen(const ScriptFloat3* v) {
    return v != nullptr ? CellVector4{{v->x, v->y, v->z, 0.0f}} : CellVector4{};
}
// A null cell therefore means cell (0, 0, 0).
CellInt4 Widen(const ScriptInt3* v) { return v != nullptr ? CellInt4{{v->x, v->y, v->z, 0}} : CellInt4{}; }
// The fourth lane is dropped. A null output discards the result, but the conversion has already
// run by then.
void Narrow(const CellVector4& v, ScriptFloat3* out) {
    if (out != nullptr) *out = ScriptFloat3{v.v[0], v.v[1], v.v[2]};
}
void Narrow(const CellInt4& v, ScriptInt3* out) {
    if (out != nullptr) *out = ScriptInt3{v.v[0], v.v[1], v.v[2]};
}
// Six floats in a fixed order, centre then extent: centre (1, 2, 3) with extent (4, 5, 6) is
// written as 1, 2, 3, 4, 5, 6.
void Narrow(const CellBounds& b, ScriptBounds6* out) {
    if (out != nullptr)
        *out = ScriptBounds6{{b.center.v[0], b.center.v[1], b.center.v[2], b.extent.v[0], b.extent.v[1], b.extent.v[2]}};
}

void CellLayout_SetVectorC(CellLayout* layout, const ScriptFloat3* value) {
    Require(layout);
    // A null value leaves the stored vector alone; going through Widen would have set it to zeros.
    if (value == nullptr) return;
    const float v[3] = {value->x, value->y, value->z};
    orrery::CellLayout_SetVectorC(layout, v);
}
void CellLayout_SetMode(CellLayout* layout, int32_t mode) { orrery::CellLayout_SetMode(Require(layout), mode); }
void CellLayout_GetVectorB(CellLayout* layout, ScriptFloat3* out) { Narrow(Require(layout)->GetVectorB(), out); }
void CellLayout_GetVectorD(CellLayout* layout, ScriptFloat3* out) { Narrow(Require(layout)->GetVectorD(), out); }
void CellLayout_GetInverseStride(CellLayout* layout, ScriptFloat3* out) {
    // The engine call fills a plain array of three floats, not a four-lane vector, so Narrow does
    // not apply and the null check is repeated here.
    float v[3];
    orrery::CellLayout_GetInverseStride(Require(layout), v);
    if (out != nullptr) *out = ScriptFloat3{v[0], v[1], v[2]};
}

// Having the member pointer as a template argument makes each instance an ordinary function the
// table can point to. Calling through ->* still dispatches virtually, so a derived layout's own
// conversion is used.
template <CellVector4 (CellLayout::*Convert)(CellInt4) const>
void CellToPosition(CellLayout* layout, const ScriptInt3* cell, ScriptFloat3* out) {
    Narrow((Require(layout)->*Convert)(Widen(cell)), out);
}
// The reverse direction: a float position goes in and whole cell indices come out.
template <CellInt4 (CellLayout::*Convert)(CellVector4) const>
void PositionToCell(CellLayout* layout, const ScriptFloat3* position, ScriptInt3* out) {
    Narrow((Require(layout)->*Convert)(Widen(position)), out);
}
template <CellVector4 (CellLayout::*Convert)(CellVector4) const>
void PositionToPosition(CellLayout* layout, const ScriptFloat3* position, ScriptFloat3* out) {
    Narrow((Require(layout)->*Convert)(Widen(position)), out);
}
void CellLayout_GetCellBounds(CellLayout* layout, const ScriptInt3* cell, ScriptBounds6* out) {
    Narrow(Require(layout)->CellBoundsOf(Widen(cell)), out);
}
void CellLayout_GetRangeBounds(CellLayout* layout, const ScriptFloat3* from, const ScriptFloat3* to,
                               ScriptBounds6* out) {
    // The two corners are passed on in the order given; nothing here sorts them.
    Narrow(Require(layout)->RangeBounds(Widen(from), Widen(to)), out);
}

void Swizzle(int32_t order, const ScriptFloat3* in, ScriptFloat3* out, bool back) {
    if (in == nullptr || out == nullptr) return;
    // The input is copied out and the result built in r before out is written, so in and out may
    // be the same vector.
    const float v[3] = {in->x, in->y, in->z};
    float r[3];
    if (back)
        RotationOrder_Unswizzle(order, v, r);
    else
        RotationOrder_Swizzle(order, v, r);
    *out = ScriptFloat3{r[0], r[1], r[2]};
}
// The direction is fixed by the wrapper, so scripts see two entry points and no flag.
void CellLayout_Swizzle(int32_t order, const ScriptFloat3* in, ScriptFloat3* out) { Swizzle(order, in, out, false); }
void CellLayout_Unswizzle(int32_t order, const ScriptFloat3* in, ScriptFloat3* out) { Swizzle(order, in, out, true); }

}  // namespace
}  // namespace script

namespace {

using namespace script;

// Template instances are listed through Binding with their script name spelled out, as that name
// differs from the C++ function's.
const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY(CellLayout_SetVectorC),
    ORRERY_SCRIPT_ENTRY(CellLayout_SetMode),
    ORRERY_SCRIPT_ENTRY(CellLayout_GetVectorB),
    ORRERY_SCRIPT_ENTRY(CellLayout_GetVectorD),
    ORRERY_SCRIPT_ENTRY(CellLayout_GetInverseStride),
    Binding("CellLayout_CellToLocal", &CellToPosition<&CellLayout::CellToLocal>),
    Binding("CellLayout_CellToWorld", &CellToPosition<&CellLayout::CellToWorld>),
    Binding("CellLayout_LocalToCell", &PositionToCell<&CellLayout::LocalToCell>),
    Binding("CellLayout_WorldToCell", &PositionToCell<&CellLayout::WorldToCell>),
    Binding("CellLayout_LocalToWorld", &PositionToPosition<&CellLayout::LocalToWorld>),
    Binding("CellLayout_WorldToLocal", &PositionToPosition<&CellLayout::WorldToLocal>),
    Binding("CellLayout_LocalToInterpolated", &PositionToPosition<&CellLayout::LocalToInterpolated>),
    Binding("CellLayout_InterpolatedToLocal", &PositionToPosition<&CellLayout::InterpolatedToLocal>),
    ORRERY_SCRIPT_ENTRY(CellLayout_GetCellBounds),
    ORRERY_SCRIPT_ENTRY(CellLayout_GetRangeBounds),
    ORRERY_SCRIPT_ENTRY(CellLayout_Swizzle),
    ORRERY_SCRIPT_ENTRY(CellLayout_Unswizzle),
};

}  // namespace

// The table refers to static storage and stays usable after the call.
BindingTable CellLayoutBindings_Table() { return kBindings; }

void CellLayoutBindings_Register() { BindingTable_Register(kBindings); }

}  // namespace orrery
