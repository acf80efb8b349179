/*
 * Gives scripts native functions for stereo displays, the stereo bridge, the secondary display
 * device and the installed stereo device. Calls on a display mostly pass through small templates
 * that check its settings and state handles before the engine function runs. Bridge operations
 * read a global pointer at the time of the call and fall back to a neutral answer, or do nothing,
 * while it is null. Strings and lists travel through temporaries that are destroyed before the
 * function returns. The table at the end lists the functions, and the same rows are both
 * registered and handed out.
 */
#include "bindings/display/stereo_display_bindings.h"

#include <cstring>
#include <type_traits>

#include "display/stereo_display.h"
#include "display/stereo_facade.h"
#include "display/stereo_view_camera.h"
#include "gfx/commands/command_stream.h"
#include "math/transform_component.h"
#include "objects/entities/component.h"
#include "render/camera/camera.h"
#include "render/camera/camera_render_path.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/managed_strings.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/script_errors.h"

namespace orrery {
namespace script {
namespace {

// A display a script names is one the engine made, whose settings and
// state handles point at their blocks; any other record (a zeroed one) is
// the invalid-operation error before anything of it is read or written.
[[noreturn]] void RaiseNotMade() {
    // The error is built as a record first and then given to FatalError, which must not come back,
    // because this function is declared noreturn.
    ScriptError error{};
    Script_MakeInvalidOperationError(
        &error, "The stereo display has no settings or state: the engine did not make it");
    FatalError(&error);
}
// Settings and state are each a pointer to a pointer, so the handle is tested before it is
// followed, and then the block it points at. The order of the && terms matters: a zeroed record
// stops at the first test and nothing is dereferenced through its null handles. The display
// pointer itself is not tested, so callers must pass one that is not null.
void RequireMadeDisplay(const StereoDisplay* display) {
    if (display->settings != nullptr && *display->settings != nullptr && display->state != nullptr &&
        *display->state != nullptr) [[likely]]
        return;
    // Reached when any of the four pointers is null. Since it does not return, code after a
    // RequireMadeDisplay call can rely on both blocks being there.
    RaiseNotMade();
}

// The forwarder shape for an operation on a display the engine made.
template <auto Function>
struct MadeDisplayForwarder;
// Takes the function's type apart so that Call has the same arguments and result as the engine
// function it wraps. Only functions whose first parameter is exactly StereoDisplay* match; another
// signature, even one taking a const StereoDisplay*, falls to the primary template, which has no
// body, and does not compile.
template <class R, class... Args, R (*Function)(StereoDisplay*, Args...)>
struct MadeDisplayForwarder<Function> {
    // Arguments after the display are passed on as they come, with no check or conversion. The
    // return statement also compiles when R is void, so setters need no second version.
    static R Call(StereoDisplay* display, Args... arguments) {
        RequireMadeDisplay(display);
        return Function(display, arguments...);
    }
};
// A reference to the static Call, so a name bound to it below stands for an ordinary function
// whose address a table row can hold.
template <auto Function>
inline constexpr auto& OnDisplay = MadeDisplayForwarder<Function>::Call;

// The pass a script names reads its display's state.
// The record is the script's: a display it names that the engine has not
// made (or has destroyed) is refused before it is read.
int32_t StereoDisplay_GetPassValue(const StereoPassRef* pass) {
    // Null gets an error that names the field, distinct from the one for a display the engine did
    // not make.
    if (pass->display == nullptr) Script_RaiseNullObject("display");
    // This must come before RequireMadeDisplay, which follows the pointer and would read through a
    // display that is already destroyed.
    if (!HeldObject_IsLive<StereoDisplay>(pass->display)) RaiseNotMade();
    RequireMadeDisplay(pass->display);
    // The qualified name selects the engine's function instead of this one, which has the same
    // name and parameter.
    return orrery::StereoDisplay_GetPassValue(pass);
}

// The lookups answer the object's managed wrapper, made when it has none.
template <auto Find>
ScriptObject* WrapperOf(StereoDisplay* display, int32_t key) {
    // The check runs before Find, so the lookup may use the display's settings and state. The key
    // goes to Find as given, with no range check here.
    RequireMadeDisplay(display);
    ScriptObject* wrapper = nullptr;
    // Find answers a native object, so the result is exchanged for its managed wrapper through the
    // local slot before it goes back to the script.
    NativeToManagedObject(&wrapper, Find(display, key));
    return wrapper;
}

// Each alias repeats the engine function's name inside the script namespace. The orrery:: on the
// right is needed, because the unqualified name would already mean the alias being declared.
inline constexpr auto& StereoDisplay_IsFlagAClear = OnDisplay<&orrery::StereoDisplay_IsFlagAClear>;
inline constexpr auto& StereoDisplay_GetFlagB = OnDisplay<&orrery::StereoDisplay_GetFlagB>;
inline constexpr auto& StereoDisplay_GetValueC = OnDisplay<&orrery::StereoDisplay_GetValueC>;
inline constexpr auto& StereoDisplay_GetMode = OnDisplay<&orrery::StereoDisplay_GetMode>;
inline constexpr auto& StereoDisplay_GetConstantValue = OnDisplay<&orrery::StereoDisplay_GetConstantValue>;
inline constexpr auto& StereoDisplay_GetScalar1 = OnDisplay<&orrery::StereoDisplay_GetScalar1>;
inline constexpr auto& StereoDisplay_SetScalar1 = OnDisplay<&orrery::StereoDisplay_SetScalar1>;
inline constexpr auto& StereoDisplay_GetScalar2 = OnDisplay<&orrery::StereoDisplay_GetScalar2>;
inline constexpr auto& StereoDisplay_SetScalar2 = OnDisplay<&orrery::StereoDisplay_SetScalar2>;
inline constexpr auto& StereoDisplay_GetFlag1 = OnDisplay<&orrery::StereoDisplay_GetFlag1>;
inline constexpr auto& StereoDisplay_SetFlag1 = OnDisplay<&orrery::StereoDisplay_SetFlag1>;
inline constexpr auto& StereoDisplay_GetScalar3 = OnDisplay<&orrery::StereoDisplay_GetScalar3>;
inline constexpr auto& StereoDisplay_SetScalar3 = OnDisplay<&orrery::StereoDisplay_SetScalar3>;
inline constexpr auto& StereoDisplay_SetFlag2 = OnDisplay<&orrery::StereoDisplay_SetFlag2>;
inline constexpr auto& StereoDisplay_SetValue4 = OnDisplay<&orrery::StereoDisplay_SetValue4>;
inline constexpr auto& StereoDisplay_SetVectors = OnDisplay<&orrery::StereoDisplay_SetVectors>;
inline constexpr auto& StereoDisplay_GetScalar5 = OnDisplay<&orrery::StereoDisplay_GetScalar5>;
inline constexpr auto& StereoDisplay_SetScalar5 = OnDisplay<&orrery::StereoDisplay_SetScalar5>;
inline constexpr auto& StereoDisplay_GetValue6 = OnDisplay<&orrery::StereoDisplay_GetValue6>;
inline constexpr auto& StereoDisplay_SetValue6 = OnDisplay<&orrery::StereoDisplay_SetValue6>;
inline constexpr auto& StereoDisplay_GetDisplayValue = OnDisplay<&orrery::StereoDisplay_GetDisplayValue>;
inline constexpr auto& StereoDisplay_GetSupportedModes = OnDisplay<&orrery::StereoDisplay_GetSupportedModes>;
inline constexpr auto& StereoDisplay_GetPassCount = OnDisplay<&orrery::StereoDisplay_GetPassCount>;
inline constexpr auto& StereoDisplay_GetTrackedValue = OnDisplay<&orrery::StereoDisplay_GetTrackedValue>;
inline constexpr auto& StereoDisplay_SetTrackedTransform =
    OnDisplay<&orrery::StereoDisplay_SetTrackedTransform>;
inline constexpr auto& StereoDisplay_OnCameraEventA = OnDisplay<&orrery::StereoDisplay_OnCameraEventA>;
inline constexpr auto& StereoDisplay_OnCameraEventB = OnDisplay<&orrery::StereoDisplay_OnCameraEventB>;
inline constexpr auto& StereoDisplay_RecordRenderEvent = OnDisplay<&orrery::StereoDisplay_RecordRenderEvent>;
inline constexpr auto& StereoDisplay_SetupViewCamera = OnDisplay<&orrery::StereoDisplay_SetupViewCamera>;
inline constexpr auto& StereoDisplay_SetConstantValue = OnDisplay<&orrery::StereoDisplay_SetConstantValue>;
inline constexpr auto& StereoDisplay_GetOverrideFloat = OnDisplay<&orrery::StereoDisplay_GetOverrideFloat>;
inline constexpr auto& StereoDisplay_SetTrackedValue = OnDisplay<&orrery::StereoDisplay_SetTrackedValue>;
inline constexpr auto& StereoDisplay_SetMode = OnDisplay<&orrery::StereoDisplay_SetMode>;
inline constexpr auto& StereoDisplay_GetModeCount = OnDisplay<&orrery::StereoDisplay_GetModeCount>;
inline constexpr auto& StereoDisplay_SetModeCountOverride =
    OnDisplay<&orrery::StereoDisplay_SetModeCountOverride>;
inline constexpr auto& StereoDisplay_SetRegistrySlotCount =
    OnDisplay<&orrery::StereoDisplay_SetRegistrySlotCount>;
// These two go through Forward, so the settings and state check that OnDisplay adds is not part of
// the call.
inline constexpr auto& RenderTargetSize_GetWidthOrOne = Forward<&orrery::RenderTargetSize_GetWidthOrOne>;
inline constexpr auto& RenderTargetSize_GetHeightOrOne = Forward<&orrery::RenderTargetSize_GetHeightOrOne>;
// These answer objects and so use WrapperOf; OnDisplay would return the raw native pointer to the
// script.
inline constexpr auto& StereoDisplay_FindObject = WrapperOf<&orrery::StereoDisplay_FindObject>;
inline constexpr auto& StereoDisplay_GetPassObject = WrapperOf<&orrery::StereoDisplay_GetPassObject>;
inline constexpr auto& StereoDisplay_GetPassLinkedObject = WrapperOf<&orrery::StereoDisplay_GetPassLinkedObject>;

// The facade's forwarders: the operation of the object the global names,
// with the script's arguments (bools normalised first), or the row's answer
// while the global is null.
template <class T>
using ScriptArgument = std::conditional_t<std::is_same_v<T, bool>, uint8_t, T>;
// A script's bool arrives as a byte, and a byte such as 2 is not a valid C++ bool, so the
// parameter is a uint8_t and becomes a bool only through Script_BoolArgument. T cannot be deduced
// through ScriptArgument, so callers have to name it explicitly.
template <class T>
T FromScript(ScriptArgument<T> value) {
    if constexpr (std::is_same_v<T, bool>) return Script_BoolArgument(value);
    else return value;
}

// Only declared here. The specialisation below supplies the body when Operation is a non-const
// member function of the class that Global points to, so a mismatched pair fails to compile.
template <auto& Global, auto Operation, auto Fallback>
struct GlobalForward;
// Global is a reference to the pointer variable, not a copy of its value, so installing or
// clearing the object later takes effect on the next call without touching the table.
template <class Object, Object* (&Global), class R, class... Params, R (Object::*Operation)(Params...),
          auto Fallback>
struct GlobalForward<Global, Operation, Fallback> {
    static R Call(ScriptArgument<Params>... arguments) {
        // The global is read once into a local, so the null test and the call use the same
        // pointer. Each argument is converted by its own parameter type: for an operation taking
        // an int32_t and a bool, the first passes unchanged and the second is normalised.
        if (Object* object = Global) return (object->*Operation)(FromScript<Params>(arguments)...);
        // Reached only while the global is null. A Fallback of 0 becomes 0, false or 0.0f
        // according to R, and a void operation simply does nothing.
        if constexpr (!std::is_void_v<R>) return static_cast<R>(Fallback);
    }
};
// Fallback is 0 unless an alias names another value, so with the default a script cannot tell a
// null bridge from an operation that answered 0.
template <auto Operation, auto Fallback = 0>
inline constexpr auto& Bridge = GlobalForward<g_stereoDisplayBridge, Operation, Fallback>::Call;

// Operations 11 and 20 are left out of this run because they take a local to work with and answer
// through an out parameter; StereoFacade_GetTextureDescription and StereoFacade_GetDeviceName call
// them.
inline constexpr auto& StereoBridge_Operation1 = Bridge<&StereoDisplayBridge::Operation1>;
inline constexpr auto& StereoBridge_Operation2 = Bridge<&StereoDisplayBridge::Operation2>;
inline constexpr auto& StereoBridge_Operation3 = Bridge<&StereoDisplayBridge::Operation3>;
inline constexpr auto& StereoBridge_Operation4 = Bridge<&StereoDisplayBridge::Operation4>;
inline constexpr auto& StereoBridge_Operation5 = Bridge<&StereoDisplayBridge::Operation5>;
inline constexpr auto& StereoBridge_Operation6 = Bridge<&StereoDisplayBridge::Operation6>;
inline constexpr auto& StereoBridge_Operation7 = Bridge<&StereoDisplayBridge::Operation7>;
inline constexpr auto& StereoBridge_Operation8 = Bridge<&StereoDisplayBridge::Operation8>;
inline constexpr auto& StereoBridge_Operation9 = Bridge<&StereoDisplayBridge::Operation9>;
inline constexpr auto& StereoBridge_Operation10 = Bridge<&StereoDisplayBridge::Operation10>;
inline constexpr auto& StereoBridge_Operation12 = Bridge<&StereoDisplayBridge::Operation12>;
inline constexpr auto& StereoBridge_Operation13 = Bridge<&StereoDisplayBridge::Operation13>;
inline constexpr auto& StereoBridge_Operation14 = Bridge<&StereoDisplayBridge::Operation14>;
inline constexpr auto& StereoBridge_Operation15 = Bridge<&StereoDisplayBridge::Operation15>;
inline constexpr auto& StereoBridge_Operation16 = Bridge<&StereoDisplayBridge::Operation16>;
inline constexpr auto& StereoBridge_Operation17 = Bridge<&StereoDisplayBridge::Operation17>;
inline constexpr auto& StereoBridge_Operation18 = Bridge<&StereoDisplayBridge::Operation18>;
inline constexpr auto& StereoBridge_Operation19 = Bridge<&StereoDisplayBridge::Operation19>;
inline constexpr auto& StereoBridge_Operation21 = Bridge<&StereoDisplayBridge::Operation21>;
inline constexpr auto& StereoBridge_Operation22 = Bridge<&StereoDisplayBridge::Operation22>;
inline constexpr auto& StereoBridge_Operation23 = Bridge<&StereoDisplayBridge::Operation23>;
inline constexpr auto& StereoBridge_Operation24 = Bridge<&StereoDisplayBridge::Operation24>;
// The neutral value is 1: passed as an integer, since not every compiler takes a
// float as a template argument.
static_assert(kStereoNeutralValue == 1.0f);
// With no bridge, the integer 1 is cast to the operation's return type, giving 1.0f for a float.
// The 1 does not follow kStereoNeutralValue, so the static_assert stops the build if that constant
// changes.
inline constexpr auto& StereoBridge_Operation25 = Bridge<&StereoDisplayBridge::Operation25, 1>;
inline constexpr auto& StereoBridge_Operation26 = Bridge<&StereoDisplayBridge::Operation26>;
inline constexpr auto& StereoBridge_Operation27 = Bridge<&StereoDisplayBridge::Operation27>;
inline constexpr auto& StereoBridge_Operation28 = Bridge<&StereoDisplayBridge::Operation28>;
// The same forwarding over a different global: a null g_secondaryDisplayDevice gives 0 here
// whether or not the bridge is installed.
inline constexpr auto& StereoFacade_SecondaryOperation3 =
    GlobalForward<g_secondaryDisplayDevice, &SecondaryDisplayDevice::Operation3, 0>::Call;

// The device is a record with free operations, not a global of a class.
int32_t StereoFacade_DeviceOperation117() {
    // The installed device is looked up on each call and not kept, so a change of device is seen
    // the next time a script asks.
    StereoDevice* device = StereoDevice_Installed();
    return device != nullptr ? XrDevice_Query117(device) : 0;
}
bool StereoFacade_DeviceOperation118(int32_t value) {
    StereoDevice* device = StereoDevice_Installed();
    // False means either that no device is installed or that the device answered false; the caller
    // cannot tell which.
    return device != nullptr && XrDevice_Test118(device, value);
}
void StereoFacade_DeviceOperation119(uint64_t value, uint8_t flag) {
    // Without an installed device the value is dropped silently and no error is raised.
    if (StereoDevice* device = StereoDevice_Installed()) XrDevice_Set119(device, value, Script_BoolArgument(flag));
}

inline constexpr auto& StereoDevice_IsAbsent = Forward<&orrery::StereoDevice_IsAbsent>;
// Written by hand because the enable byte has to be normalised, while OnDisplay would pass it on
// unchanged.
void StereoDisplay_SetBridgeEnabled(StereoDisplay* display, uint8_t enable) {
    orrery::StereoDisplay_SetBridgeEnabled(display, Script_BoolArgument(enable));
}

void StereoFacade_GetTextureDescription(StereoTextureDescription* out) {
    if (StereoDisplayBridge* bridge = g_stereoDisplayBridge) {
        StereoTextureDescription local;
        // The description is copied from the pointer Operation11 returns, which need not be the
        // local. Passing out itself to the operation could make source and destination the same
        // memory, which memcpy does not allow.
        std::memcpy(out, bridge->Operation11(&local), sizeof *out);
        return;
    }
    *out = RenderTargetTextureDesc_Default();
}

inline constexpr MemoryLabel kDeviceNameLabel = 75;
inline constexpr MemoryLabel kCallLabel = 1;  // arrays built for one call

void StereoFacade_GetDeviceName(ScriptStringView* out) {
    ShortString name;
    ShortString_InitWithLabel(name, kDeviceNameLabel);
    // Without a bridge, text stays on the freshly initialised local, so the conversion below has a
    // string to read in both cases.
    const ShortString* text = &name;
    if (StereoDisplayBridge* bridge = g_stereoDisplayBridge) text = bridge->Operation20(&name);
    // The conversion has to come before the destroy, because text may still point at the local
    // name.
    Utf16Buffer_FromUtf8(out, ShortString_CStr(*text), ShortString_Size(*text));
    // Destroys the local and not whatever text points at, since the bridge may have answered a
    // string of its own.
    ShortString_Destroy(name);
}

// A fixed position logged beside __FILE__, so the message stays the same when code around it
// moves.
inline constexpr int32_t kDeviceFlagRefusedLine = 586;

// An installed hook takes over completely: the gate, the installed device and its right to refuse
// are then not consulted. Without a hook, the flag reaches the device only if the gate is set, a
// device is installed and it does not refuse.
void StereoFacade_SetDeviceFlag(uint8_t value) {
    const bool flag = Script_BoolArgument(value);
    if (StereoDeviceHook* hook = g_stereoDeviceHook) {
        hook->SetDeviceFlag(flag);
        return;
    }
    StereoDevice* device = StereoDevice_Installed();
    // The gate is tested only for being null. A missing gate or device ends the call silently,
    // unlike a refusal, which is logged.
    if (g_stereoDeviceGate == nullptr || device == nullptr) return;
    // The refusal is asked for before anything is changed, so a refused call leaves the flag as it
    // was.
    if (XrDevice_RefusesDeviceFlag(device)) {
        Binding_LogError(__FILE__, kDeviceFlagRefusedLine, kLogModePhysics, 0,
                         "The stereo device %s does not allow its device flag to change now.",
                         XrDevice_GetName(device));
        return;
    }
    XrDevice_SetDeviceFlag(device, flag);
}

void StereoFacade_SetNameList(ScriptObject* names) {
    ScriptObject* held = nullptr;
    // The conversion below takes the address of a reference slot, so the argument is first stored
    // in a local one.
    ScriptText_HoldReference(&held, names);
    LabeledArray<ShortString> list;
    LabeledArray_Init(list, kCallLabel);
    StringArrayFromManaged(&list, &held);
    StereoDevice* device = StereoDevice_Installed();
    // Read before the list is applied, so it is the device's setting from before this call; it is
    // false when no device is installed.
    const bool flag = device != nullptr && XrDevice_GetNameListFlag(device);
    // The hook replaces the engine's own handling and receives only the list, without the flag.
    if (StereoDeviceHook* hook = g_stereoDeviceHook)
        hook->ApplyNameList(&list);
    else
        StereoDevice_ApplyNameList(&list, flag, true);
    // The list lives only for this call, and both receivers get its address, so one that needs the
    // names afterwards must have copied them by now.
    ShortStringArray_Destroy(list);
}

// Unlike the setter, this does not consult the hook; the names come from StereoDevice_GetNameList
// in every case.
ScriptObject* StereoFacade_GetNameList() {
    LabeledArray<ShortString> list;
    LabeledArray_Init(list, kCallLabel);
    StereoDevice_GetNameList(&list);
    ScriptObject* result = nullptr;
    StringArrayToManaged(&result, &list);
    // Destroyed only after the managed array has been built from it, because the conversion reads
    // these strings.
    ShortStringArray_Destroy(list);
    return result;
}

}  // namespace
}  // namespace script

namespace {

// A new entry point needs both a function or alias above and a row here. Names must stay unique,
// which the table's test checks along with each row having a function. The array has static
// storage, so its rows last as long as the program.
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
    ORRERY_SCRIPT_ENTRY(StereoDisplay_OnCameraEventA),
    ORRERY_SCRIPT_ENTRY(StereoDisplay_OnCameraEventB),
    ORRERY_SCRIPT_ENTRY(StereoDisplay_RecordRenderEvent),
    ORRERY_SCRIPT_ENTRY(StereoDisplay_SetupViewCamera),
    ORRERY_SCRIPT_ENTRY(StereoDisplay_SetConstantValue),
    ORRERY_SCRIPT_ENTRY(StereoDisplay_GetOverrideFloat),
    ORRERY_SCRIPT_ENTRY(StereoDisplay_SetTrackedValue),
    ORRERY_SCRIPT_ENTRY(StereoDisplay_SetMode),
    ORRERY_SCRIPT_ENTRY(StereoDisplay_GetModeCount),
    ORRERY_SCRIPT_ENTRY(StereoDisplay_SetModeCountOverride),
    ORRERY_SCRIPT_ENTRY(StereoDisplay_SetRegistrySlotCount),
    ORRERY_SCRIPT_ENTRY(StereoDisplay_GetPassValue),
    ORRERY_SCRIPT_ENTRY_NULL_ADDRESS(RenderTargetSize_GetWidthOrOne, 0),
    ORRERY_SCRIPT_ENTRY(RenderTargetSize_GetHeightOrOne),
    ORRERY_SCRIPT_ENTRY(StereoDisplay_FindObject),
    ORRERY_SCRIPT_ENTRY(StereoDisplay_GetPassObject),
    ORRERY_SCRIPT_ENTRY(StereoDisplay_GetPassLinkedObject),
    ORRERY_SCRIPT_ENTRY(StereoDevice_IsAbsent),
    ORRERY_SCRIPT_ENTRY(StereoDisplay_SetBridgeEnabled),
    ORRERY_SCRIPT_ENTRY(StereoBridge_Operation1),
    ORRERY_SCRIPT_ENTRY(StereoBridge_Operation2),
    ORRERY_SCRIPT_ENTRY(StereoBridge_Operation3),
    ORRERY_SCRIPT_ENTRY(StereoBridge_Operation4),
    ORRERY_SCRIPT_ENTRY(StereoBridge_Operation5),
    ORRERY_SCRIPT_ENTRY(StereoBridge_Operation6),
    ORRERY_SCRIPT_ENTRY(StereoBridge_Operation7),
    ORRERY_SCRIPT_ENTRY(StereoBridge_Operation8),
    ORRERY_SCRIPT_ENTRY(StereoBridge_Operation9),
    ORRERY_SCRIPT_ENTRY(StereoBridge_Operation10),
    ORRERY_SCRIPT_ENTRY(StereoFacade_GetTextureDescription),
    ORRERY_SCRIPT_ENTRY(StereoBridge_Operation12),
    ORRERY_SCRIPT_ENTRY(StereoBridge_Operation13),
    ORRERY_SCRIPT_ENTRY(StereoBridge_Operation14),
    ORRERY_SCRIPT_ENTRY(StereoBridge_Operation15),
    ORRERY_SCRIPT_ENTRY(StereoBridge_Operation16),
    ORRERY_SCRIPT_ENTRY(StereoBridge_Operation17),
    ORRERY_SCRIPT_ENTRY(StereoBridge_Operation18),
    ORRERY_SCRIPT_ENTRY(StereoBridge_Operation19),
    ORRERY_SCRIPT_ENTRY(StereoFacade_GetDeviceName),
    ORRERY_SCRIPT_ENTRY(StereoBridge_Operation21),
    ORRERY_SCRIPT_ENTRY(StereoBridge_Operation22),
    ORRERY_SCRIPT_ENTRY(StereoBridge_Operation23),
    ORRERY_SCRIPT_ENTRY(StereoBridge_Operation24),
    ORRERY_SCRIPT_ENTRY(StereoBridge_Operation25),
    ORRERY_SCRIPT_ENTRY(StereoBridge_Operation26),
    ORRERY_SCRIPT_ENTRY(StereoBridge_Operation27),
    ORRERY_SCRIPT_ENTRY(StereoBridge_Operation28),
    ORRERY_SCRIPT_ENTRY(StereoFacade_SecondaryOperation3),
    ORRERY_SCRIPT_ENTRY(StereoFacade_DeviceOperation117),
    ORRERY_SCRIPT_ENTRY(StereoFacade_DeviceOperation118),
    ORRERY_SCRIPT_ENTRY(StereoFacade_DeviceOperation119),
    ORRERY_SCRIPT_ENTRY(StereoFacade_SetDeviceFlag),
    ORRERY_SCRIPT_ENTRY(StereoFacade_SetNameList),
    ORRERY_SCRIPT_ENTRY(StereoFacade_GetNameList),
};

}  // namespace

// Hands out the very rows that registration uses, so a check on this table covers what scripts are
// given.
BindingTable StereoDisplayBindings_Table() { return kBindings; }

// Only passes the rows on; it keeps no record of having run.
void StereoDisplayBindings_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
