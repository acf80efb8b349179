/*
 * Exposes an animation controller component to scripts: clip lists, layer and speed calls, and
 * parameters addressed by name. Engine functions that can take the script call as it stands go
 * straight into the table, while the wrappers in namespace script first adapt arguments or
 * results. Clip queries fill a temporary native list, convert it to a managed array and free it
 * before returning. Parameter calls build a short-lived ParameterComponent from the component and
 * run one engine operation on it.
 */
#include "bindings/script3/controller_bindings.h"

#include <cstring>

#include "animation/controller_component.h"
#include "animation/named_parameters.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/native_object_wrapper.h"

namespace orrery {

// Nothing is cached here, so each call repeats the lookup by image, namespace and name.
ScriptClass* ClipInfo_Class() {
    return ManagedClass_Require(kAnimationClassImage, kAnimationClassNamespace, kClipInfoClassName);
}

// Builds an array whose elements lie inline, each a clip reference followed by its weight, in the
// order of the list. The class passed in is the element class, and its elements must be
// kManagedClipInfoBytes wide. An empty list still asks for an array, of length 0, so callers need
// no special case.
ScriptObject* ClipInfos_ToManaged(ScriptClass* klass, const LabeledArray<ClipInfoRecord>& clips) {
    // Checked before the count is narrowed to 32 bits below, where 4294967297 would turn into 1.
    if (clips.count > static_cast<uint64_t>(INT32_MAX))
        ManagedArray_RaiseBadLength("Clip info array", static_cast<int64_t>(clips.count), INT32_MAX);
    ScriptObject* array = nullptr;
    // References in this function, even those in locals, are written through ScriptSlot_Store;
    // keep to that when adding one.
    ScriptSlot_Store(&array, ScriptRuntimeApi_NewArray(ScriptRuntimeApi_CurrentContext(), klass,
                                                       static_cast<uint32_t>(clips.count)));
    // The length is read back from the array itself, and the loop stops at the shorter of the two,
    // so neither side is overrun.
    const uint32_t length = ManagedArray_CheckedLength(array, kManagedClipInfoBytes);
    for (uint32_t i = 0; i < length && i < clips.count; ++i) {
        ScriptObject* wrapper = nullptr;
        // The record names its clip by instance id, and the managed element needs the wrapper for
        // that id.
        ScriptSlot_Store(&wrapper, InstanceId_ToManagedWrapper(clips.data[i].clipInstanceId));
        // Widened to size_t before multiplying, so the offset is not computed in 32 bits. Were
        // elements 16 bytes wide, element 3 would start at byte 48.
        char* element = ScriptArray_Data(array) + static_cast<size_t>(kManagedClipInfoBytes) * i;
        ScriptSlot_Store(reinterpret_cast<ScriptObject**>(element), wrapper);
        // The weight sits directly behind the reference. Copying bytes avoids treating raw array
        // storage as a float object.
        std::memcpy(element + kScriptReferenceSize, &clips.data[i].weight, sizeof(float));
    }
    return array;
}

namespace script {
namespace {

// The engine's list (label 1) for the call, converted and freed.
template <class Fill>
ScriptObject* ClipInfoArray(Fill&& fill) {
    // Looked up before the list exists, so there is nothing to free if the lookup does not return.
    ScriptClass* klass = ClipInfo_Class();
    LabeledArray<ClipInfoRecord> clips;
    LabeledArray_Init(clips, kBindingTempLabel);
    fill(&clips);
    ScriptObject* array = nullptr;
    ScriptSlot_Store(&array, ClipInfos_ToManaged(klass, clips));
    // The managed array holds its own weights and references by now, so the native list is no
    // longer needed.
    LabeledArray_FreeAndReset(clips);
    return array;
}
// The false passed to the engine selects the current clips; the next function differs only in
// passing true.
ScriptObject* Controller_GetCurrentClipInfo(const ControllerComponent* component, int32_t layer) {
    return ClipInfoArray([&](LabeledArray<ClipInfoRecord>* out) { Controller_GetClipInfos(component, layer, false, out); });
}
ScriptObject* Controller_GetNextClipInfo(const ControllerComponent* component, int32_t layer) {
    return ClipInfoArray([&](LabeledArray<ClipInfoRecord>* out) { Controller_GetClipInfos(component, layer, true, out); });
}
// Here the script makes that choice itself, with a byte that is turned into a bool before the
// engine sees it.
ScriptObject* Controller_GetClipInfo(const ControllerComponent* component, int32_t layer, uint8_t next) {
    return ClipInfoArray([&](LabeledArray<ClipInfoRecord>* out) {
        Controller_GetClipInfos(component, layer, Script_BoolArgument(next), out);
    });
}

int32_t Controller_GetTransitionFlag(const ControllerComponent* component, int32_t layer, uint8_t next) {
    // The qualifier names the engine's function outright, because this wrapper has the same name.
    return orrery::Controller_GetTransitionFlag(component, layer, Script_BoolArgument(next));
}
void Controller_SetPlaybackFlag(ControllerComponent* component, int32_t selector, uint8_t value) {
    orrery::Controller_SetPlaybackFlag(component, selector, Script_BoolArgument(value));
}

// The named parameters of the component: its first controller handle and
// counts, with the name as the runtime passed it.
template <auto Operation, class... Args>
auto WithParameters(ControllerComponent* component, const ParameterName* name, Args... arguments) {
    // This value lives only for the one call, so an operation must not keep its address. The
    // operation is a template argument, and its result is returned unchanged, including none at
    // all for the setters.
    ParameterComponent parameters = ControllerComponent_Parameters(component);
    return Operation(&parameters, name, arguments...);
}
void Controller_SetFloat(ControllerComponent* c, const ParameterName* name, float value) {
    WithParameters<&Parameter_SetFloat>(c, name, value);
}
void Controller_SetFloatDamped(ControllerComponent* c, const ParameterName* name, float value, float dampTime,
                               float deltaTime) {
    // Both times are forwarded as given, with no range test at this level.
    WithParameters<&Parameter_SetFloatDamped>(c, name, value, dampTime, deltaTime);
}
void Controller_SetInteger(ControllerComponent* c, const ParameterName* name, int32_t value) {
    WithParameters<&Parameter_SetInteger>(c, name, value);
}
void Controller_SetBool(ControllerComponent* c, const ParameterName* name, uint8_t value) {
    // Scripts pass the value as a byte, so it is converted before it enters the template, which
    // forwards arguments with the types it receives.
    WithParameters<&Parameter_SetBool>(c, name, Script_BoolArgument(value));
}
void Controller_SetTrigger(ControllerComponent* c, const ParameterName* name) {
    WithParameters<&Parameter_SetTrigger>(c, name);
}
void Controller_ResetTrigger(ControllerComponent* c, const ParameterName* name) {
    WithParameters<&Parameter_ResetTrigger>(c, name);
}
float Controller_GetFloat(ControllerComponent* c, const ParameterName* name) {
    return WithParameters<&Parameter_GetFloat>(c, name);
}
int32_t Controller_GetInteger(ControllerComponent* c, const ParameterName* name) {
    return WithParameters<&Parameter_GetInteger>(c, name);
}
bool Controller_GetBool(ControllerComponent* c, const ParameterName* name) {
    return WithParameters<&Parameter_GetBool>(c, name);
}
// The answer is whatever Parameter_Query returns; no rule is added here.
bool Controller_IsParameterDriven(ControllerComponent* c, const ParameterName* name) {
    return WithParameters<&Parameter_Query>(c, name);
}

}  // namespace
}  // namespace script

namespace {

// Inline rules over the component the runtime hands over; none raises.
const BindingEntry kBindings[] = {
    ORRERY_ENTRY_POINT(Controller_GetLayerWeight),
    ORRERY_ENTRY_POINT(Controller_SetLayerWeight),
    ORRERY_ENTRY_POINT(Controller_GetStateInfo),
    ORRERY_ENTRY_POINT(Controller_GetNextStateInfo),
    ORRERY_ENTRY_POINT(Controller_GetTransitionInfo),
    ORRERY_SCRIPT_ENTRY(Controller_GetTransitionFlag),
    ORRERY_SCRIPT_ENTRY(Controller_GetCurrentClipInfo),
    ORRERY_SCRIPT_ENTRY(Controller_GetNextClipInfo),
    ORRERY_SCRIPT_ENTRY(Controller_GetClipInfo),
    ORRERY_ENTRY_POINT(Controller_SetSpeed),
    ORRERY_ENTRY_POINT(Controller_SetSpeedMode),
    ORRERY_ENTRY_POINT(Controller_SetSpeedModeUnsigned),
    ORRERY_ENTRY_POINT(Controller_GetTargetRotation),
    ORRERY_ENTRY_POINT(Controller_GetPendingTarget),
    ORRERY_SCRIPT_ENTRY(Controller_SetPlaybackFlag),
    ORRERY_SCRIPT_ENTRY(Controller_SetFloat),
    ORRERY_SCRIPT_ENTRY(Controller_SetFloatDamped),
    ORRERY_SCRIPT_ENTRY(Controller_SetInteger),
    ORRERY_SCRIPT_ENTRY(Controller_SetBool),
    ORRERY_SCRIPT_ENTRY(Controller_SetTrigger),
    ORRERY_SCRIPT_ENTRY(Controller_ResetTrigger),
    ORRERY_SCRIPT_ENTRY(Controller_GetFloat),
    ORRERY_SCRIPT_ENTRY(Controller_GetInteger),
    ORRERY_SCRIPT_ENTRY(Controller_GetBool),
    ORRERY_SCRIPT_ENTRY(Controller_IsParameterDriven),
};

}  // namespace

BindingTable ControllerBindings_Table() { return kBindings; }

// Registers the same array that ControllerBindings_Table returns, so the two cannot differ.
void ControllerBindings_Register() { BindingTable_Register(kBindings); }

}  // namespace orrery
