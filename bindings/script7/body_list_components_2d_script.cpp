/*
 * Exposes setters, and a few getters, of the 2D body-list components and the two-vector component
 * to scripts. Each function in the entry namespace takes the component and a plain value, converts
 * the value where script and engine types differ, and forwards to the engine function of the same
 * name. A macro then pairs each wrapper with its name in the table. The wrappers keep no state and
 * make no checks of their own, so limits and side effects belong to the functions they call.
 */
#include "bindings/script7/body_list_components_2d_script.h"

#include <cstdint>

#include "physics2d/body_list_components_2d.h"
#include "scripting/entry_point_shapes.h"

namespace orrery {
namespace {
namespace entry {

// Bools arrive as a byte; the setters clamp, store and apply as their kind
// says (plain, apply to the listed bodies, engine apply, or wake them).
void BodyListComponentA2D_SetValueA1(BodyListComponentA2D* c, float value) {
    // The orrery:: prefix is needed in every wrapper here. The wrapper has the same name as its
    // target, so an unqualified call would find the wrapper too and either be ambiguous or call
    // itself.
    orrery::BodyListComponentA2D_SetValueA1(c, value);
}
void BodyListComponentA2D_SetFlagA(BodyListComponentA2D* c, uint8_t value) {
    // Each flag setter of this group converts its byte with this helper before forwarding. The
    // flag getters need no such step and hand back the engine's bool as it is.
    orrery::BodyListComponentA2D_SetFlagA(c, Script_BoolArgument(value));
}
void BodyListComponentA2D_SetValueA2(BodyListComponentA2D* c, float value) {
    orrery::BodyListComponentA2D_SetValueA2(c, value);
}
void BodyListComponentA2D_SetValueA3(BodyListComponentA2D* c, float value) {
    orrery::BodyListComponentA2D_SetValueA3(c, value);
}
void BodyListComponentA2D_SetValueA4(BodyListComponentA2D* c, float value) {
    orrery::BodyListComponentA2D_SetValueA4(c, value);
}
void BodyListComponentA2D_SetValueA5(BodyListComponentA2D* c, float value) {
    orrery::BodyListComponentA2D_SetValueA5(c, value);
}
void BodyListComponentA2D_SetModeA(BodyListComponentA2D* c, int32_t value) {
    // The mode is passed on as the plain 32-bit integer, with no range check at this level.
    orrery::BodyListComponentA2D_SetModeA(c, value);
}
void BodyListComponentB2D_SetValueB1(BodyListComponentB2D* c, float value) {
    orrery::BodyListComponentB2D_SetValueB1(c, value);
}
void BodyListComponentB2D_SetWakingValue(BodyListComponentB2D* c, float value) {
    orrery::BodyListComponentB2D_SetWakingValue(c, value);
}
void BodyListComponentB2D_SetValueB3(BodyListComponentB2D* c, float value) {
    orrery::BodyListComponentB2D_SetValueB3(c, value);
}
void BodyListComponentB2D_SetValueB5(BodyListComponentB2D* c, float value) {
    orrery::BodyListComponentB2D_SetValueB5(c, value);
}
// B6 and B7 are the only values of component B that this table lets scripts read; its other
// entries are setters.
float BodyListComponentB2D_GetValueB6(BodyListComponentB2D* c) {
    return orrery::BodyListComponentB2D_GetValueB6(c);
}
void BodyListComponentB2D_SetValueB6(BodyListComponentB2D* c, float value) {
    orrery::BodyListComponentB2D_SetValueB6(c, value);
}
float BodyListComponentB2D_GetValueB7(BodyListComponentB2D* c) {
    return orrery::BodyListComponentB2D_GetValueB7(c);
}
void BodyListComponentB2D_SetValueB7(BodyListComponentB2D* c, float value) {
    orrery::BodyListComponentB2D_SetValueB7(c, value);
}
void BodyListComponentC2D_SetValueC1(BodyListComponentC2D* c, float value) {
    orrery::BodyListComponentC2D_SetValueC1(c, value);
}
// Both modes of component C can be read and written through this table, while its value C1 can
// only be written.
int32_t BodyListComponentC2D_GetModeC1(BodyListComponentC2D* c) {
    return orrery::BodyListComponentC2D_GetModeC1(c);
}
void BodyListComponentC2D_SetModeC1(BodyListComponentC2D* c, int32_t value) {
    orrery::BodyListComponentC2D_SetModeC1(c, value);
}
int32_t BodyListComponentC2D_GetModeC2(BodyListComponentC2D* c) {
    return orrery::BodyListComponentC2D_GetModeC2(c);
}
void BodyListComponentC2D_SetModeC2(BodyListComponentC2D* c, int32_t value) {
    orrery::BodyListComponentC2D_SetModeC2(c, value);
}
void BodyListComponentD2D_SetFlagD1(BodyListComponentD2D* c, uint8_t value) {
    orrery::BodyListComponentD2D_SetFlagD1(c, Script_BoolArgument(value));
}
void BodyListComponentD2D_SetFlagD2(BodyListComponentD2D* c, uint8_t value) {
    orrery::BodyListComponentD2D_SetFlagD2(c, Script_BoolArgument(value));
}
void BodyListComponentD2D_SetFlagD3(BodyListComponentD2D* c, uint8_t value) {
    orrery::BodyListComponentD2D_SetFlagD3(c, Script_BoolArgument(value));
}
// The one getter bound here for component D. Flags D1 to D3 and the three values have setters
// only.
bool BodyListComponentD2D_GetFlagD4(BodyListComponentD2D* c) {
    return orrery::BodyListComponentD2D_GetFlagD4(c);
}
void BodyListComponentD2D_SetFlagD4(BodyListComponentD2D* c, uint8_t value) {
    orrery::BodyListComponentD2D_SetFlagD4(c, Script_BoolArgument(value));
}
void BodyListComponentD2D_SetValueD1(BodyListComponentD2D* c, float value) {
    orrery::BodyListComponentD2D_SetValueD1(c, value);
}
void BodyListComponentD2D_SetValueD2(BodyListComponentD2D* c, float value) {
    orrery::BodyListComponentD2D_SetValueD2(c, value);
}
void BodyListComponentD2D_SetValueD3(BodyListComponentD2D* c, float value) {
    orrery::BodyListComponentD2D_SetValueD3(c, value);
}
void BodyListComponentE2D_SetValueE1(BodyListComponentE2D* c, float value) {
    orrery::BodyListComponentE2D_SetValueE1(c, value);
}
void BodyListComponentE2D_SetFlagE2(BodyListComponentE2D* c, uint8_t value) {
    orrery::BodyListComponentE2D_SetFlagE2(c, Script_BoolArgument(value));
}
// The one getter bound here for component E, matching the setter below; E1 and E2 are write-only
// in this table.
bool BodyListComponentE2D_GetFlagE3(BodyListComponentE2D* c) {
    return orrery::BodyListComponentE2D_GetFlagE3(c);
}
void BodyListComponentE2D_SetFlagE3(BodyListComponentE2D* c, uint8_t value) {
    orrery::BodyListComponentE2D_SetFlagE3(c, Script_BoolArgument(value));
}
// The pointer is handed on without being dereferenced, so what a null vector does is decided by
// the engine function. The same holds for the second vector.
void TwoVectorComponent2D_SetVectorA(TwoVectorComponent2D* c, const b2Vec2* value) {
    orrery::TwoVectorComponent2D_SetVectorA(c, value);
}
void TwoVectorComponent2D_SetVectorB(TwoVectorComponent2D* c, const b2Vec2* value) {
    orrery::TwoVectorComponent2D_SetVectorB(c, value);
}

}  // namespace entry

// Name and function come from one token, so the script name cannot drift from the C++ name.
// BodyListComponentA2D_SetFlagA becomes that text paired with
// &entry::BodyListComponentA2D_SetFlagA. The entry:: part stays out of the text but is needed in
// the address: it picks the wrapper, and without it the byte conversion of the flags could be
// bypassed.
#define ORRERY_LOCAL_ENTRY_POINT(function) ::orrery::Binding(#function, &entry::function)

// The wrappers sit in an unnamed namespace, so this table is what makes them reachable from
// outside. A new wrapper has no effect for scripts until it gets a line here.
const BindingEntry kBindings[] = {
    ORRERY_LOCAL_ENTRY_POINT(BodyListComponentA2D_SetValueA1),
    ORRERY_LOCAL_ENTRY_POINT(BodyListComponentA2D_SetFlagA),
    ORRERY_LOCAL_ENTRY_POINT(BodyListComponentA2D_SetValueA2),
    ORRERY_LOCAL_ENTRY_POINT(BodyListComponentA2D_SetValueA3),
    ORRERY_LOCAL_ENTRY_POINT(BodyListComponentA2D_SetValueA4),
    ORRERY_LOCAL_ENTRY_POINT(BodyListComponentA2D_SetValueA5),
    ORRERY_LOCAL_ENTRY_POINT(BodyListComponentA2D_SetModeA),
    ORRERY_LOCAL_ENTRY_POINT(BodyListComponentB2D_SetValueB1),
    ORRERY_LOCAL_ENTRY_POINT(BodyListComponentB2D_SetWakingValue),
    ORRERY_LOCAL_ENTRY_POINT(BodyListComponentB2D_SetValueB3),
    ORRERY_LOCAL_ENTRY_POINT(BodyListComponentB2D_SetValueB5),
    ORRERY_LOCAL_ENTRY_POINT(BodyListComponentB2D_GetValueB6),
    ORRERY_LOCAL_ENTRY_POINT(BodyListComponentB2D_SetValueB6),
    ORRERY_LOCAL_ENTRY_POINT(BodyListComponentB2D_GetValueB7),
    ORRERY_LOCAL_ENTRY_POINT(BodyListComponentB2D_SetValueB7),
    ORRERY_LOCAL_ENTRY_POINT(BodyListComponentC2D_SetValueC1),
    ORRERY_LOCAL_ENTRY_POINT(BodyListComponentC2D_GetModeC1),
    ORRERY_LOCAL_ENTRY_POINT(BodyListComponentC2D_SetModeC1),
    ORRERY_LOCAL_ENTRY_POINT(BodyListComponentC2D_GetModeC2),
    ORRERY_LOCAL_ENTRY_POINT(BodyListComponentC2D_SetModeC2),
    ORRERY_LOCAL_ENTRY_POINT(BodyListComponentD2D_SetFlagD1),
    ORRERY_LOCAL_ENTRY_POINT(BodyListComponentD2D_SetFlagD2),
    ORRERY_LOCAL_ENTRY_POINT(BodyListComponentD2D_SetFlagD3),
    ORRERY_LOCAL_ENTRY_POINT(BodyListComponentD2D_GetFlagD4),
    ORRERY_LOCAL_ENTRY_POINT(BodyListComponentD2D_SetFlagD4),
    ORRERY_LOCAL_ENTRY_POINT(BodyListComponentD2D_SetValueD1),
    ORRERY_LOCAL_ENTRY_POINT(BodyListComponentD2D_SetValueD2),
    ORRERY_LOCAL_ENTRY_POINT(BodyListComponentD2D_SetValueD3),
    ORRERY_LOCAL_ENTRY_POINT(BodyListComponentE2D_SetValueE1),
    ORRERY_LOCAL_ENTRY_POINT(BodyListComponentE2D_SetFlagE2),
    ORRERY_LOCAL_ENTRY_POINT(BodyListComponentE2D_GetFlagE3),
    ORRERY_LOCAL_ENTRY_POINT(BodyListComponentE2D_SetFlagE3),
    ORRERY_LOCAL_ENTRY_POINT(TwoVectorComponent2D_SetVectorA),
    ORRERY_LOCAL_ENTRY_POINT(TwoVectorComponent2D_SetVectorB),
};

}  // namespace

// Gives out the table without registering it. The array has static storage, so it remains valid
// for as long as the program runs.
BindingTable BodyListComponents2DScript_Bindings() { return kBindings; }

void BodyListComponents2DScript_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
