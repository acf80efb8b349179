/*
 * A table that binds engine functions directly, with no wrappers written by hand. Ordinary setters
 * and getters use the shared macro, while setters that take a bool use the local one, which builds
 * a ScriptEntry with an ArgFlag argument. The form chosen for a row decides how its argument is
 * read.
 */
#include "bindings/physics2d/body_list_components_2d_script.h"

#include <cstdint>

#include "physics2d/body_list_components_2d.h"
#include "scripting/entry_point_shapes.h"

namespace orrery {
namespace {

// Every entry point is the engine's own setter or getter, which clamps, stores
// and applies as its kind says (plain, apply to the listed bodies, engine
// apply, or wake them); bools arrive as a byte and are normalised first.
#define ORRERY_FLAG_ENTRY_POINT(function) \
    ::orrery::Binding(#function, &ScriptEntry<&function, TargetNative, ArgFlag>::Call)

// A new bool setter belongs under the flag macro, or its byte skips the normalising step. Flag
// getters such as BodyListComponentD2D_GetFlagD4 take no bool argument, so they use the ordinary
// macro, as the mode setters do. For example, the first row registers the name
// BodyListComponent2D_SetBaseFlag with the Call function of a ScriptEntry that reads a native
// target and then a flag.
const BindingEntry kBindings[] = {
    ORRERY_FLAG_ENTRY_POINT(BodyListComponent2D_SetBaseFlag),
    ORRERY_ENTRY_POINT(BodyListComponent2D_SetBaseValue),
    ORRERY_ENTRY_POINT(BodyListComponentA2D_SetValueA1),
    ORRERY_FLAG_ENTRY_POINT(BodyListComponentA2D_SetFlagA),
    ORRERY_ENTRY_POINT(BodyListComponentA2D_SetValueA2),
    ORRERY_ENTRY_POINT(BodyListComponentA2D_SetValueA3),
    ORRERY_ENTRY_POINT(BodyListComponentA2D_SetValueA4),
    ORRERY_ENTRY_POINT(BodyListComponentA2D_SetValueA5),
    ORRERY_ENTRY_POINT(BodyListComponentA2D_SetModeA),
    ORRERY_ENTRY_POINT(BodyListComponentB2D_SetValueB1),
    ORRERY_ENTRY_POINT(BodyListComponentB2D_SetWakingValue),
    ORRERY_ENTRY_POINT(BodyListComponentB2D_SetValueB3),
    ORRERY_ENTRY_POINT(BodyListComponentB2D_SetValueB5),
    ORRERY_ENTRY_POINT(BodyListComponentB2D_GetValueB6),
    ORRERY_ENTRY_POINT(BodyListComponentB2D_SetValueB6),
    ORRERY_ENTRY_POINT(BodyListComponentB2D_GetValueB7),
    ORRERY_ENTRY_POINT(BodyListComponentB2D_SetValueB7),
    ORRERY_ENTRY_POINT(BodyListComponentC2D_SetValueC1),
    ORRERY_ENTRY_POINT(BodyListComponentC2D_GetModeC1),
    ORRERY_ENTRY_POINT(BodyListComponentC2D_SetModeC1),
    ORRERY_ENTRY_POINT(BodyListComponentC2D_GetModeC2),
    ORRERY_ENTRY_POINT(BodyListComponentC2D_SetModeC2),
    ORRERY_FLAG_ENTRY_POINT(BodyListComponentD2D_SetFlagD1),
    ORRERY_FLAG_ENTRY_POINT(BodyListComponentD2D_SetFlagD2),
    ORRERY_FLAG_ENTRY_POINT(BodyListComponentD2D_SetFlagD3),
    ORRERY_ENTRY_POINT(BodyListComponentD2D_GetFlagD4),
    ORRERY_FLAG_ENTRY_POINT(BodyListComponentD2D_SetFlagD4),
    ORRERY_ENTRY_POINT(BodyListComponentD2D_SetValueD1),
    ORRERY_ENTRY_POINT(BodyListComponentD2D_SetValueD2),
    ORRERY_ENTRY_POINT(BodyListComponentD2D_SetValueD3),
    ORRERY_ENTRY_POINT(BodyListComponentE2D_SetValueE1),
    ORRERY_FLAG_ENTRY_POINT(BodyListComponentE2D_SetFlagE2),
    ORRERY_ENTRY_POINT(BodyListComponentE2D_GetFlagE3),
    ORRERY_FLAG_ENTRY_POINT(BodyListComponentE2D_SetFlagE3),
    ORRERY_ENTRY_POINT(TwoVectorComponent2D_SetVectorA),
    ORRERY_ENTRY_POINT(TwoVectorComponent2D_SetVectorB),
};
#undef ORRERY_FLAG_ENTRY_POINT

}  // namespace

// Returns the static array, so the table stays usable for as long as the program runs.
BindingTable BodyListComponents2DScript_Bindings() { return kBindings; }

void BodyListComponents2DScript_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
