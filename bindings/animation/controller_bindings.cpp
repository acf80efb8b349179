/*
 * Carries script calls to the animation controller component and brings results back in managed
 * form, with one table naming each entry point. The functions in the script namespace turn raw
 * arguments (wrappers, string views, bool bytes) into engine types, then either read a field
 * directly or pass the call to an engine function, often one of the same name. Lists come back
 * through a temporary engine list that is converted to a managed array and then freed. The table
 * also creates and destroys weighted lists, graph sources and controllers, tying each native
 * object to its managed wrapper. Nothing here keeps state between calls.
 */
#include "bindings/animation/controller_bindings.h"

#include <cstring>
#include <new>

#include "animation/controller_component.h"
#include "animation/graph_node.h"
#include "animation/named_parameters.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/native_object_wrapper.h"

namespace orrery {

ScriptClass* ClipInfo_Class() {
    return ManagedClass_Require(kAnimationClassImage, kAnimationClassNamespace, kClipInfoClassName);
}

// Builds one 16-byte managed element per clip: the wrapper reference first, the weight directly
// after it. The caller keeps ownership of clips and frees it after this returns.
ScriptObject* ClipInfos_ToManaged(ScriptClass* klass, const LabeledArray<ClipInfoRecord>& clips) {
    // The count is 64-bit but the runtime takes a 32-bit length, so the limit is tested before the
    // cast. Without it a count of 4294967297 would narrow to 1 and give a one-element array.
    if (clips.count > static_cast<uint64_t>(INT32_MAX))
        ManagedArray_RaiseBadLength("Clip info array", static_cast<int64_t>(clips.count), INT32_MAX);
    ScriptObject* array = nullptr;
    // Local references go through ScriptSlot_Store as well, so the new array is stored the same
    // way as a reference inside a managed object.
    ScriptSlot_Store(&array, ScriptRuntimeApi_NewArray(ScriptRuntimeApi_CurrentContext(), klass,
                                                       static_cast<uint32_t>(clips.count)));
    const uint32_t length = ManagedArray_CheckedLength(array, kManagedClipInfoBytes);
    // Bounded by both the array's checked length and the native count, so neither side is indexed
    // past its end if the two differ. An empty list gives an empty array, not null.
    for (uint32_t i = 0; i < length && i < clips.count; ++i) {
        ScriptObject* wrapper = nullptr;
        ScriptSlot_Store(&wrapper, InstanceId_ToManagedWrapper(clips.data[i].clipInstanceId));
        // The address is worked out after the wrapper has been obtained, so no pointer into the
        // array is held across that call. Element 3, for example, starts at byte 48.
        char* element = ScriptArray_Data(array) + static_cast<size_t>(kManagedClipInfoBytes) * i;
        ScriptSlot_Store(reinterpret_cast<ScriptObject**>(element), wrapper);
        // The weight is plain data, so it is copied as bytes with no barrier, just past the
        // reference slot.
        std::memcpy(element + kScriptReferenceSize, &clips.data[i].weight, sizeof(float));
    }
    return array;
}

namespace script {
namespace {

// The engine's parameter list (label 1) converted element by element: each
// name through the barrier, the values copied.
struct ManagedControllerParameter {
    ScriptObject* name;
    int32_t nameHash;
    int32_t type;
    float defaultFloat;
    int32_t defaultInt;
    uint8_t defaultBool;
};
// Eight bytes of reference, four 4-byte fields and one bool byte make 25, which 8-byte alignment
// pads to 32. The elements are written through this struct, so its size has to match the managed
// record's stride or each element after the first would land in the wrong place.
static_assert(sizeof(ManagedControllerParameter) == kManagedControllerParameterBytes);

// Looks up the class first, then fills a temporary record list, converts it and frees it. An
// oversized list is noted but not raised until the records are released, because raising earlier
// would skip the free.
ScriptObject* Controller_GetParameters(const ControllerComponent* component) {
    ScriptClass* klass =
        ManagedClass_Require(kAnimationClassImage, kAnimationClassNamespace, kControllerParameterClassName);
    LabeledArray<ControllerParameterRecord> records;
    LabeledArray_Init(records, kBindingTempLabel);
    Controller_GetParameterRecords(component, &records);
    ScriptObject* array = nullptr;
    // An oversized count leaves the array null here, and the error is raised at the end of the
    // function.
    if (records.count <= static_cast<uint64_t>(INT32_MAX)) {
        ScriptSlot_Store(&array, ScriptRuntimeApi_NewArray(ScriptRuntimeApi_CurrentContext(), klass,
                                                           static_cast<uint32_t>(records.count)));
        const uint32_t length = ManagedArray_CheckedLength(array, kManagedControllerParameterBytes);
        // Same double bound as for the clip records: the managed length and the native count both
        // limit the index.
        for (uint32_t i = 0; i < length && i < records.count; ++i) {
            const ControllerParameterRecord& record = records.data[i];
            ScriptObject* name = nullptr;
            ShortString_ToScriptString(&name, &record.name);
            // Taken after the name string is made, so no address inside the array is held while
            // the string is created. The pointer arithmetic steps 32 bytes per record, so record 2
            // starts at byte 64.
            auto* element = reinterpret_cast<ManagedControllerParameter*>(ScriptArray_Data(array)) + i;
            ScriptSlot_Store(&element->name, name);
            element->nameHash = record.nameHash;
            element->type = record.type;
            element->defaultFloat = record.defaultFloat;
            element->defaultInt = record.defaultInt;
            element->defaultBool = record.defaultBool;
        }
    }
    // Saved before the free, since the records must not be read afterwards and the limit test
    // still needs the number.
    const uint64_t count = records.count;
    ControllerParameters_Free(&records);
    if (count > static_cast<uint64_t>(INT32_MAX))
        ManagedArray_RaiseBadLength("Controller parameter array", static_cast<int64_t>(count), INT32_MAX);
    return array;
}

// Objects scripts create: allocated under label 58 at the size the engine
// gives each class, registered as a new instance and bound to the managed
// object being constructed.
constexpr MemoryLabel kScriptCreateLabel = 58;
constexpr MemoryLabel kScriptDestroyLabel = 30;
constexpr size_t kWeightedListBytes = 184;
constexpr size_t kGraphSourceBytes = 304;
constexpr size_t kControllerBytes = 312;
// Create allocates these fixed sizes rather than sizeof(T). A native type may be smaller than its
// size here but not larger, so a field that outgrows the block stops the build instead of writing
// past the allocation.
static_assert(sizeof(WeightedListComponent) <= kWeightedListBytes && sizeof(GraphSource) <= kGraphSourceBytes &&
              sizeof(ControllerComponent) <= kControllerBytes);

template <class T, size_t Bytes>
void Create(ScriptObject* managed) {
    ScriptObject* self = nullptr;
    ScriptSlot_Store(&self, managed);
    // Checked before anything is allocated, so a managed object that cannot be bound is refused
    // while there is still no native object to clean up.
    ManagedObject_RequireWrapperToBind(self, "self");
    void* memory = MemoryLabel_Allocate(Bytes, 8, kScriptCreateLabel, __FILE__, __LINE__);
    // Constructed in place in the labelled block, which is why AnimationObject_Destroy calls the
    // destructor and releases the memory as two separate steps.
    T* object = new (memory) T(kScriptCreateLabel);
    // The instance is registered before the wrapper is bound, so the managed object is never tied
    // to a native object that has yet to be registered.
    Object_RegisterNewInstance(object);
    ScriptObject* bound = nullptr;
    NativeObject_BindWrapper(&bound, self, object);
}

// The object leaves the instance map and its wrapper before its destructor
// runs, so neither the map nor the script can reach freed memory; then it
// is freed under label 30.
void AnimationObject_Destroy(ScriptObject* wrapper) {
    // Tears down in the reverse direction of Create: instance map, wrapper pointer, managed
    // handle, destructor, memory. The order matters because the later steps invalidate what the
    // earlier ones read.
    ScriptObject* self = nullptr;
    ScriptSlot_Store(&self, wrapper);
    EngineObject* object = ManagedToNativeObject(self);
    // A wrapper that resolves to no native object has nothing to release, so the call ends quietly
    // instead of raising.
    if (object == nullptr) return;
    Object_UnregisterInstance(object);
    *static_cast<EngineObject**>(ScriptObject_FirstField(self)) = nullptr;
    // Zero means no handle is held. The field is cleared after the release so that the destructor,
    // which runs next, does not see a handle that has already been given back.
    if (object->managedHandle != 0) {
        ScriptRuntimeApi_FreeHandle(object->managedHandle);
        object->managedHandle = 0;
    }
    object->~EngineObject();
    MemoryLabel_Release(object, kScriptDestroyLabel, __FILE__, __LINE__);
}

// The engine's name is copied into a temporary string, turned into a managed string and the
// temporary destroyed, so the result does not depend on the temporary.
ScriptObject* Controller_GetLayerName(const ControllerComponent* component, int32_t layer) {
    ShortString copy;
    ShortString_InitWithLabel(copy, kBindingTempLabel);
    ShortString_AssignCString(copy, orrery::Controller_LayerName(component, layer));
    ScriptObject* text = nullptr;
    StringResult(&text, copy);
    ShortString_Destroy(copy);
    return text;
}
int32_t Controller_GetLayerIndex(const ControllerComponent* component, const ScriptStringView* name) {
    // Stays in scope until the lookup returns, so the pointer and size passed on remain valid for
    // the whole call.
    ScriptTextArg text(name);
    return Controller_LayerIndex(component, text.c_str(), text.size());
}

// One field each: the speed and its mode, the root transform, the flag
// bytes, the controllers and the rig asset's id.
bool Controller_HasPlayable(const ControllerComponent* component) {
    Script_RequireObject(component, "self");
    return component->playable != 0;
}
// Masks flag byte 0 down to the bits in kControllerFlagBits, so any other bits stored there are
// not reported. Bytes 1 and 2 are reached through GetFlagByte and SetFlagByte instead.
uint8_t Controller_GetFlagBits(const ControllerComponent* component) {
    Script_RequireObject(component, "self");
    return component->flags[0] & kControllerFlagBits;
}
// One instantiation per flag byte, registered for index 1 as flag B and index 2 as flag C. Any
// nonzero byte reads as true.
template <int Index>
bool GetFlagByte(const ControllerComponent* component) {
    Script_RequireObject(component, "self");
    return component->flags[Index] != 0;
}
template <int Index>
void SetFlagByte(ControllerComponent* component, uint8_t value) {
    Script_RequireObject(component, "self");
    // Stores exactly 1 or 0, whatever nonzero byte the script side passed for true.
    component->flags[Index] = Script_BoolArgument(value) ? 1 : 0;
}
void Controller_GetRootRotation(const ControllerComponent* component, Quaternionf* out) {
    Script_RequireObject(component, "self");
    *out = component->rootRotation;
}
void Controller_SetRootRotation(ControllerComponent* component, const Quaternionf* value) {
    Script_RequireObject(component, "self");
    component->rootRotation = *value;
}
void Controller_GetRootPosition(const ControllerComponent* component, Vector3f* out) {
    Script_RequireObject(component, "self");
    *out = {component->rootPosition[0], component->rootPosition[1], component->rootPosition[2]};
}

bool Controller_HasTarget(const ControllerComponent* component, ScriptObject* target, uint8_t byEntry) {
    // The orrery:: qualifier is needed: inside this namespace the plain name would find this
    // wrapper rather than the engine function. The other wrappers that share an engine name do the
    // same.
    return orrery::Controller_HasTarget(component, ManagedToNativeObject(target), Script_BoolArgument(byEntry));
}
// The rig asset the component names, as its wrapper (null for none).
ScriptObject* Controller_GetAvatar(const ControllerComponent* component) {
    return Script_ObjectFromId(component->referencedAvatarId);
}
// The component refers to the asset by instance id, not by pointer, so the wrapper is reduced to
// its id here and resolved again in Controller_GetAvatar.
void Controller_SetAvatar(ControllerComponent* component, ScriptObject* avatar) {
    Controller_SetAvatarId(component, ManagedWrapper_ToInstanceId(avatar));
}
void WeightedList_SetName(WeightedListComponent* component, int32_t index, const ScriptStringView* name) {
    ScriptTextArg text(name);
    orrery::WeightedList_SetName(component, index, text.c_str(), text.size());
}

// The engine's list (label 1) for the call, converted and freed.
template <class Fill>
ScriptObject* ClipInfoArray(Fill&& fill) {
    // The class comes first, so a missing class is raised before the temporary list exists. The
    // callback then fills the list, and the list is freed once its records have been copied into
    // the managed array.
    ScriptClass* klass = ClipInfo_Class();
    LabeledArray<ClipInfoRecord> clips;
    LabeledArray_Init(clips, kBindingTempLabel);
    fill(&clips);
    ScriptObject* array = nullptr;
    ScriptSlot_Store(&array, ClipInfos_ToManaged(klass, clips));
    LabeledArray_FreeAndReset(clips);
    return array;
}
// The false passed on selects the current state's clips; Controller_GetNextClipInfo passes true
// for the next state's, and Controller_GetClipInfo lets the script choose.
ScriptObject* Controller_GetCurrentClipInfo(const ControllerComponent* component, int32_t layer) {
    return ClipInfoArray([&](LabeledArray<ClipInfoRecord>* out) { Controller_GetClipInfos(component, layer, false, out); });
}
ScriptObject* Controller_GetNextClipInfo(const ControllerComponent* component, int32_t layer) {
    return ClipInfoArray([&](LabeledArray<ClipInfoRecord>* out) { Controller_GetClipInfos(component, layer, true, out); });
}
ScriptObject* Controller_GetClipInfo(const ControllerComponent* component, int32_t layer, uint8_t next) {
    return ClipInfoArray([&](LabeledArray<ClipInfoRecord>* out) {
        Controller_GetClipInfos(component, layer, Script_BoolArgument(next), out);
    });
}

int32_t Controller_GetTransitionFlag(const ControllerComponent* component, int32_t layer, uint8_t next) {
    return orrery::Controller_GetTransitionFlag(component, layer, Script_BoolArgument(next));
}
void Controller_SetPlaybackFlag(ControllerComponent* component, int32_t selector, uint8_t value) {
    orrery::Controller_SetPlaybackFlag(component, selector, Script_BoolArgument(value));
}

// The named parameters of the component: its first controller handle and
// counts, with the name as the runtime passed it.
template <auto Operation, class... Args>
auto WithParameters(ControllerComponent* component, const ParameterName* name, Args... arguments) {
    // A local view built afresh for each call and passed by address, so it is valid only until the
    // operation returns.
    ParameterComponent parameters = ControllerComponent_Parameters(component);
    // The operation is a template argument, so its own return type passes through: the setters
    // yield void and the getters their value.
    return Operation(&parameters, name, arguments...);
}
void Controller_SetFloat(ControllerComponent* c, const ParameterName* name, float value) {
    WithParameters<&Parameter_SetFloat>(c, name, value);
}
void Controller_SetFloatDamped(ControllerComponent* c, const ParameterName* name, float value, float dampTime,
                               float deltaTime) {
    WithParameters<&Parameter_SetFloatDamped>(c, name, value, dampTime, deltaTime);
}
void Controller_SetInteger(ControllerComponent* c, const ParameterName* name, int32_t value) {
    WithParameters<&Parameter_SetInteger>(c, name, value);
}
// The bool arrives as a byte and is normalised before it reaches the parameter code, unlike the
// float and integer forms, which pass their value unchanged.
void Controller_SetBool(ControllerComponent* c, const ParameterName* name, uint8_t value) {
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
    ORRERY_SCRIPT_ENTRY(Controller_GetParameters),
    ORRERY_ENTRY_POINT(Controller_GetLayerCount),
    ORRERY_SCRIPT_ENTRY(Controller_GetLayerName),
    ORRERY_SCRIPT_ENTRY(Controller_GetLayerIndex),
    ORRERY_ENTRY_POINT(Controller_IsInTransition),
    Binding("Controller_GetSpeed", &Script_GetSelfField<&ControllerComponent::speed>),
    Binding("Controller_GetSpeedMode", &Script_GetSelfField<&ControllerComponent::speedMode>),
    ORRERY_SCRIPT_ENTRY(Controller_GetRootRotation),
    ORRERY_SCRIPT_ENTRY(Controller_SetRootRotation),
    Binding("Controller_GetControllerCount", &Script_GetSelfField<&ControllerComponent::controllerHandleCount>),
    Binding("Controller_GetAvatarId", &Script_GetSelfField<&ControllerComponent::referencedAvatarId>),
    ORRERY_SCRIPT_ENTRY(Controller_HasPlayable),
    ORRERY_SCRIPT_ENTRY(Controller_GetFlagBits),
    ORRERY_SCRIPT_ENTRY(Controller_GetRootPosition),
    Binding("Controller_GetFlagB", &script::GetFlagByte<1>),
    Binding("Controller_SetFlagB", &script::SetFlagByte<1>),
    Binding("Controller_GetFlagC", &script::GetFlagByte<2>),
    Binding("Controller_SetFlagC", &script::SetFlagByte<2>),
    ORRERY_SCRIPT_ENTRY(Controller_HasTarget),
    ORRERY_SCRIPT_ENTRY(Controller_GetAvatar),
    ORRERY_SCRIPT_ENTRY(Controller_SetAvatar),
    ORRERY_ENTRY_POINT(Controller_SetRootPosition),
    ORRERY_ENTRY_POINT(Controller_SetFlagBits),
    ORRERY_ENTRY_POINT(Controller_SetLayerCount),
    ORRERY_ENTRY_POINT(WeightedList_GetWeight),
    ORRERY_ENTRY_POINT(WeightedList_SetWeight),
    ORRERY_SCRIPT_ENTRY(WeightedList_SetName),
    Binding("WeightedList_Create", &script::Create<WeightedListComponent, script::kWeightedListBytes>),
    Binding("GraphSource_Create", &script::Create<GraphSource, script::kGraphSourceBytes>),
    Binding("Controller_Create", &script::Create<ControllerComponent, script::kControllerBytes>),
    ORRERY_SCRIPT_ENTRY(AnimationObject_Destroy),
};

}  // namespace

// Returns a view of the same static table that ControllerBindings_Register hands to the runtime,
// so the two cannot list different entries.
BindingTable ControllerBindings_Table() { return kBindings; }

void ControllerBindings_Register() { BindingTable_Register(kBindings); }

}  // namespace orrery
