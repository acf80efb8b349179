/*
 * Exposes the stereo display functions to scripts through a static binding table. Each engine
 * function gets an alias in namespace script, either to a ScriptForwarder call or, for lookups
 * that return a native object, to WrapperOf, which converts the result to its managed wrapper. The
 * table then lists the aliases. Nothing reaches the binding system until
 * StereoDisplayBindings_RegisterBindings is called.
 */
#include "bindings/script7/stereo_display_bindings.h"

#include "display/stereo_display.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/native_object_wrapper.h"

namespace orrery {
namespace script {
namespace {

// Takes the engine function as a template argument, so every target has its own forwarder, chosen
// at compile time and with an address the table can store.
template <auto Function>
inline constexpr auto& Forward = ScriptForwarder<Function>::Call;

// The lookups answer the object's managed wrapper, made when it has none.
template <auto Find>
ScriptObject* WrapperOf(StereoDisplay* display, int32_t key) {
    // One instantiation exists per lookup, and all share this signature. A lookup can only be
    // bound this way if it can be called with a display and an int32_t key and returns something
    // convertible to an engine object pointer.
    ScriptObject* wrapper = nullptr;
    NativeToManagedObject(&wrapper, Find(display, key));
    return wrapper;
}

// The alias repeats the engine function's name, so the orrery:: qualifier is required:
// unqualified, the name in the initializer would find the alias being declared. The same holds for
// the aliases that follow.
inline constexpr auto& StereoDisplay_IsFlagAClear = Forward<&orrery::StereoDisplay_IsFlagAClear>;
inline constexpr auto& StereoDisplay_GetFlagB = Forward<&orrery::StereoDisplay_GetFlagB>;
inline constexpr auto& StereoDisplay_GetValueC = Forward<&orrery::StereoDisplay_GetValueC>;
inline constexpr auto& StereoDisplay_GetMode = Forward<&orrery::StereoDisplay_GetMode>;
inline constexpr auto& StereoDisplay_GetConstantValue = Forward<&orrery::StereoDisplay_GetConstantValue>;
inline constexpr auto& StereoDisplay_GetScalar1 = Forward<&orrery::StereoDisplay_GetScalar1>;
inline constexpr auto& StereoDisplay_SetScalar1 = Forward<&orrery::StereoDisplay_SetScalar1>;
inline constexpr auto& StereoDisplay_GetScalar2 = Forward<&orrery::StereoDisplay_GetScalar2>;
inline constexpr auto& StereoDisplay_SetScalar2 = Forward<&orrery::StereoDisplay_SetScalar2>;
inline constexpr auto& StereoDisplay_GetFlag1 = Forward<&orrery::StereoDisplay_GetFlag1>;
inline constexpr auto& StereoDisplay_SetFlag1 = Forward<&orrery::StereoDisplay_SetFlag1>;
inline constexpr auto& StereoDisplay_GetScalar3 = Forward<&orrery::StereoDisplay_GetScalar3>;
inline constexpr auto& StereoDisplay_SetScalar3 = Forward<&orrery::StereoDisplay_SetScalar3>;
// This setter and the next two, SetValue4 and SetVectors, have no matching getter in the table, so
// scripts cannot read those values back through it.
inline constexpr auto& StereoDisplay_SetFlag2 = Forward<&orrery::StereoDisplay_SetFlag2>;
inline constexpr auto& StereoDisplay_SetValue4 = Forward<&orrery::StereoDisplay_SetValue4>;
inline constexpr auto& StereoDisplay_SetVectors = Forward<&orrery::StereoDisplay_SetVectors>;
inline constexpr auto& StereoDisplay_GetScalar5 = Forward<&orrery::StereoDisplay_GetScalar5>;
inline constexpr auto& StereoDisplay_SetScalar5 = Forward<&orrery::StereoDisplay_SetScalar5>;
inline constexpr auto& StereoDisplay_GetValue6 = Forward<&orrery::StereoDisplay_GetValue6>;
inline constexpr auto& StereoDisplay_SetValue6 = Forward<&orrery::StereoDisplay_SetValue6>;
inline constexpr auto& StereoDisplay_GetDisplayValue = Forward<&orrery::StereoDisplay_GetDisplayValue>;
inline constexpr auto& StereoDisplay_GetSupportedModes = Forward<&orrery::StereoDisplay_GetSupportedModes>;
inline constexpr auto& StereoDisplay_GetPassCount = Forward<&orrery::StereoDisplay_GetPassCount>;
inline constexpr auto& StereoDisplay_GetTrackedValue = Forward<&orrery::StereoDisplay_GetTrackedValue>;
inline constexpr auto& StereoDisplay_SetTrackedTransform = Forward<&orrery::StereoDisplay_SetTrackedTransform>;
inline constexpr auto& StereoDisplay_SetConstantValue = Forward<&orrery::StereoDisplay_SetConstantValue>;
// Bound for reading only; the table has no setter of the matching name.
inline constexpr auto& StereoDisplay_GetOverrideFloat = Forward<&orrery::StereoDisplay_GetOverrideFloat>;
inline constexpr auto& StereoDisplay_SetTrackedValue = Forward<&orrery::StereoDisplay_SetTrackedValue>;
inline constexpr auto& StereoDisplay_SetMode = Forward<&orrery::StereoDisplay_SetMode>;
// Reading and overriding the mode count are separate entries with different names, so a script
// that sets the override uses this getter to see the count in effect.
inline constexpr auto& StereoDisplay_GetModeCount = Forward<&orrery::StereoDisplay_GetModeCount>;
inline constexpr auto& StereoDisplay_SetModeCountOverride = Forward<&orrery::StereoDisplay_SetModeCountOverride>;
inline constexpr auto& StereoDisplay_SetRegistrySlotCount = Forward<&orrery::StereoDisplay_SetRegistrySlotCount>;
inline constexpr auto& StereoDisplay_GetPassValue = Forward<&orrery::StereoDisplay_GetPassValue>;
// These two come from RenderTargetSize rather than StereoDisplay but are registered with this
// table, so they are available only once it is.
inline constexpr auto& RenderTargetSize_GetWidthOrOne = Forward<&orrery::RenderTargetSize_GetWidthOrOne>;
inline constexpr auto& RenderTargetSize_GetHeightOrOne = Forward<&orrery::RenderTargetSize_GetHeightOrOne>;
// These lookups return native objects, which scripts hold through wrappers, so they use WrapperOf
// where the aliases above use Forward.
inline constexpr auto& StereoDisplay_FindObject = WrapperOf<&orrery::StereoDisplay_FindObject>;
inline constexpr auto& StereoDisplay_GetPassObject = WrapperOf<&orrery::StereoDisplay_GetPassObject>;
inline constexpr auto& StereoDisplay_GetPassLinkedObject = WrapperOf<&orrery::StereoDisplay_GetPassLinkedObject>;

}  // namespace
}  // namespace script

namespace {

// Binding a new function takes two steps: an alias above and an entry here. An alias without an
// entry compiles but is never registered. The entries keep the order of the aliases, which makes a
// missing one easy to spot.
const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY(StereoDisplay_IsFlagAClear),
    ORRERY_SCRIPT_ENTRY(StereoDisplay_GetFlagB),
    ORRERY_SCRIPT_ENTRY(StereoDisplay_GetValueC),
    ORRERY_SCRIPT_ENTRY(StereoDisplay_GetMode),
    ORRERY_SCRIPT_ENTRY(StereoDisplay_GetConstantValue),
    ORRERY_SCRIPT_ENTRY(StereoDisplay_GetScalar1),
    ORRERY_SCRIPT_ENTRY(StereoDisplay_SetScalar1),
    ORRERY_SCRIPT_ENTRY(StereoDisplay_GetScalar2),
    ORRERY_SCRIPT_ENTRY(StereoDisplay_SetScalar2),
    ORRERY_SCRIPT_ENTRY(StereoDisplay_GetFlag1),
    ORRERY_SCRIPT_ENTRY(StereoDisplay_SetFlag1),
    ORRERY_SCRIPT_ENTRY(StereoDisplay_GetScalar3),
    ORRERY_SCRIPT_ENTRY(StereoDisplay_SetScalar3),
    ORRERY_SCRIPT_ENTRY(StereoDisplay_SetFlag2),
    ORRERY_SCRIPT_ENTRY(StereoDisplay_SetValue4),
    ORRERY_SCRIPT_ENTRY(StereoDisplay_SetVectors),
    ORRERY_SCRIPT_ENTRY(StereoDisplay_GetScalar5),
    ORRERY_SCRIPT_ENTRY(StereoDisplay_SetScalar5),
    ORRERY_SCRIPT_ENTRY(StereoDisplay_GetValue6),
    ORRERY_SCRIPT_ENTRY(StereoDisplay_SetValue6),
    ORRERY_SCRIPT_ENTRY(StereoDisplay_GetDisplayValue),
    ORRERY_SCRIPT_ENTRY(StereoDisplay_GetSupportedModes),
    ORRERY_SCRIPT_ENTRY(StereoDisplay_GetPassCount),
    ORRERY_SCRIPT_ENTRY(StereoDisplay_GetTrackedValue),
    ORRERY_SCRIPT_ENTRY(StereoDisplay_SetTrackedTransform),
    ORRERY_SCRIPT_ENTRY(StereoDisplay_SetConstantValue),
    ORRERY_SCRIPT_ENTRY(StereoDisplay_GetOverrideFloat),
    ORRERY_SCRIPT_ENTRY(StereoDisplay_SetTrackedValue),
    ORRERY_SCRIPT_ENTRY(StereoDisplay_SetMode),
    ORRERY_SCRIPT_ENTRY(StereoDisplay_GetModeCount),
    ORRERY_SCRIPT_ENTRY(StereoDisplay_SetModeCountOverride),
    ORRERY_SCRIPT_ENTRY(StereoDisplay_SetRegistrySlotCount),
    ORRERY_SCRIPT_ENTRY(StereoDisplay_GetPassValue),
    ORRERY_SCRIPT_ENTRY(RenderTargetSize_GetWidthOrOne),
    ORRERY_SCRIPT_ENTRY(RenderTargetSize_GetHeightOrOne),
    ORRERY_SCRIPT_ENTRY(StereoDisplay_FindObject),
    ORRERY_SCRIPT_ENTRY(StereoDisplay_GetPassObject),
    ORRERY_SCRIPT_ENTRY(StereoDisplay_GetPassLinkedObject),
};

}  // namespace

// The array has static storage, so a table that refers to it stays valid after the return. Its
// size comes from the entries, with no count to maintain by hand.
BindingTable StereoDisplayBindings_Table() { return kBindings; }

// Passes on the same array that StereoDisplayBindings_Table returns, so inspecting the table and
// registering it cannot drift apart.
void StereoDisplayBindings_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
