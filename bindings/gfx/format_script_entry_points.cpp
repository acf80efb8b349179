/*
 * Script-facing functions that read and change native objects and device settings and turn bad
 * arguments into script errors. Accessors and identity tests on a managed self go through
 * ScriptSelf_Validate and SelfObject, calls on a versioned handle through HandleObject, and both
 * end at a WrappedNative. The device value accessors and hook activation share Device(), which
 * raises without a graphics device. RenderMode turns a script's wish into the 0 or 1 that the
 * table lookup and one forwarder use. Activation keeps its state in two globals, the current
 * object and the callback flag.
 */
#include "bindings/gfx/format_script_entry_points.h"

#include <cstring>

#include "gfx/device/graphics_device.h"
#include "render/device/render_device_state.h"
#include "objects/identity/instance_id_map.h"
#include "scripting/managed_strings.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/script_errors.h"
#include "scripting/utf16_text.h"
#include "render/camera/camera_list.h"
#include "services/settings/global_record.h"
#include "services/logging/log_report.h"

namespace orrery {

uint8_t g_deviceScriptSwitch = 0;
ORRERY_HOOK_SLOT(LightSideQueryHooks, LightSideQuery, LightSideQuery,
                 ORRERY_HOST_HOOK_FIELD(LightSideQueryHooks, query,
                                        "a host light side's answer for a device-table entry of 0 in mode 1; without it the entry, 0, is the answer"))
DeviceHookObject* g_currentDeviceHookObject = nullptr;
// Tied to the contents of the device settings' callback list: whoever empties that list must clear
// this too, or the next activation appends nothing.
uint8_t g_deviceHookCallbackAdded = 0;
// Borrowed, not owned; while it is null, activation leaves an object's name as it is.
const ShortString* g_deviceHookCurrentName = nullptr;
DeviceHookProvider* g_deviceHookProvider = nullptr;
ORRERY_HOOK_SLOT(ScriptForwardTarget, g_scriptForwardTarget, ScriptForwardTarget,
                 ORRERY_HOST_HOOK_FIELD(ScriptForwardTarget, selfFirst,
                                        "a host's operation behind WrappedObject_ForwardFirst; without it the call answers 0 and raises nothing"),
                 ORRERY_HOST_HOOK_FIELD(ScriptForwardTarget, selfSecond,
                                        "a host's operation behind WrappedObject_ForwardSecond; without it the call answers 0 and raises nothing"),
                 ORRERY_HOST_HOOK_FIELD(ScriptForwardTarget, selfThird,
                                        "a host's operation behind WrappedObject_ForwardThird; without it the call answers 0 and raises nothing"),
                 ORRERY_HOST_HOOK_FIELD(ScriptForwardTarget, text,
                                        "a host's operation behind WrappedObject_ForwardText; without it the text is dropped"),
                 ORRERY_HOST_HOOK_FIELD(ScriptForwardTarget, withMode,
                                        "a host's operation behind DeviceSetting_ForwardWithMode; without it nothing happens"),
                 ORRERY_HOST_HOOK_FIELD(ScriptForwardTarget, plainFirst,
                                        "a host's operation behind DeviceSetting_ForwardFirst; without it the call answers 0"),
                 ORRERY_HOST_HOOK_FIELD(ScriptForwardTarget, plainSecond,
                                        "a host's operation behind DeviceSetting_ForwardSecond; without it the call answers 0"))
const HookSlot<ScriptForwardTarget>& ScriptForwardTarget::Installed() { return g_scriptForwardTarget; }

namespace {

const ScriptArgDescriptor kSelf = {"self", nullptr, nullptr, nullptr};
constexpr char kNoProviderText[] = "No device hook provider is registered.";
constexpr char kStaleHandleFormat[] = "The %s handle is no longer valid.";

// Entry [index][mode]; a 0 in the second column falls back to the light-side query.
constexpr int32_t kDeviceTable[kDeviceTableRows][2] = {{1, 0}, {2, 5}, {4, 0}, {8, 9}};

// Does nothing when called; activation needs its address as the entry it appends to the callback
// list.
void DeviceCallback() {}

// Checks before it reads, in this order: the managed object must have room for a pointer in its
// first field, and that pointer must be entered as a live wrapped record before it is followed.
// Null means either check failed or the record no longer has an object. The caller must have ruled
// out a null self.
WrappedNative* SelfObject(ScriptObject* self) {
    if (!ManagedObject_HasFirstField(self, sizeof(WrappedRecord*))) return nullptr;
    auto* record = static_cast<WrappedRecord*>(*static_cast<void**>(ScriptObject_FirstField(self)));
    return HeldObjects_IsLive(record, &kWrappedRecordHeld) ? record->object : nullptr;
}

// A live slot whose object has gone counts as stale as well.
WrappedNative* HandleObject(VersionedHandle handle) {
    ScriptErrorRecord error{};
    if (VersionedHandle_Check(&handle, &error)) {
        if (handle.record->object != nullptr) return static_cast<WrappedNative*>(handle.record->object);
        Script_MakeArgumentError(&error, kStaleHandleFormat, "object");
    }
    // Does not return, which is why no value follows; the record holds either the handle check's
    // error or the stale-object one made above.
    FatalError(&error);
}

// The result doubles as a column index into kDeviceTable, so it must stay 0 or 1. A settings
// record with mode 2, a missing record or a false wish all give 0.
int32_t RenderMode(bool wish) {
    return wish && g_globalRenderSettings != nullptr && g_globalRenderSettings->mode == 1 ? 1 : 0;
}

// Takes the global record's field as a member pointer so that both identity tests share one body.
// A null identity object answers false before its first word would be read.
bool IsIdentity(ScriptObject* self, const void* const GlobalRecord::*pointer) {
    return Script_CallWithErrorPair([&](ScriptErrorRecord* error) {
        if (!ScriptSelf_Validate(self, error)) return false;
        const void* identity = SelfObject(self)->IdentityObject();
        return identity != nullptr &&
               *static_cast<const void* const*>(identity) == GlobalRecordAccessor()->*pointer;
    });
}

// The engine's settings of the device; raises when there is no device.
DeviceScriptSettings* Device() {
    // Must come first: the settings are held by the render device state, not the device, so
    // reading them would not itself notice a missing device.
    Script_RequireObject(GetGraphicsDevice(), "device");
    return &RenderDeviceState_Get()->script;
}

}  // namespace

// The null test has to precede SelfObject, which reads the object. A null self and a self without
// a live native object get the same null-reference error.
bool ScriptSelf_Validate(ScriptObject* self, ScriptErrorRecord* error) {
    if (self != nullptr && SelfObject(self) != nullptr) return true;
    Script_MakeNullReferenceError(error, &kSelf);
    return false;
}

// The reference is kept as an instance id rather than a pointer, and the wrapper is looked up on
// each read; id 0 reads back as null.
ScriptObject* WrappedObject_GetReferenced(ScriptObject* self) {
    return Script_CallWithErrorPair([&](ScriptErrorRecord* error) {
        return ScriptSelf_Validate(self, error) ? Script_ObjectFromId(SelfObject(self)->referencedId)
                                                : nullptr;
    });
}

void WrappedObject_SetReferenced(ScriptObject* self, ScriptObject* object) {
    Script_CallWithErrorPair([&](ScriptErrorRecord* error) {
        if (ScriptSelf_Validate(self, error))
            SelfObject(self)->referencedId = ManagedWrapper_ToInstanceId(object);
    });
}

int32_t WrappedObject_GetIntegerSetting(ScriptObject* self) {
    return Script_CallWithErrorPair([&](ScriptErrorRecord* error) {
        // The -1 merely completes the expression: an invalid self has filled the error, and the
        // call raises instead of returning.
        return ScriptSelf_Validate(self, error) ? SelfObject(self)->integerSetting : -1;
    });
}

void WrappedObject_SetIntegerSetting(ScriptObject* self, int32_t value) {
    Script_CallWithErrorPair([&](ScriptErrorRecord* error) {
        if (ScriptSelf_Validate(self, error)) SelfObject(self)->integerSetting = value;
    });
}

// Uses handleReferencedId, not referencedId, so a reference set through a managed self is not seen
// through a handle, or the reverse.
ScriptObject* VersionedObject_GetReferenced(VersionedHandle handle) {
    return InstanceId_ToManagedWrapper(HandleObject(handle)->handleReferencedId);
}

void VersionedObject_SetReferenced(VersionedHandle handle, ScriptObject* object) {
    // The right side is evaluated first, so the object becomes an id before the handle is checked;
    // a stale handle still raises before anything is written.
    HandleObject(handle)->handleReferencedId = ManagedWrapper_ToInstanceId(object);
}

bool WrappedObject_IsFirstIdentity(ScriptObject* self) {
    return IsIdentity(self, &GlobalRecord::firstIdentity);
}
bool WrappedObject_IsSecondIdentity(ScriptObject* self) {
    return IsIdentity(self, &GlobalRecord::secondIdentity);
}

// The self is handed on without ScriptSelf_Validate. With no operation installed the error stays
// empty and nothing is raised.
void WrappedObject_ForwardText(ScriptObject* self, ScriptStringView* text) {
    ScriptStringArg arg;
    ScriptStringArg_Init(&arg, text);
    ScriptStringArg_Marshal(&arg);
    ScriptErrorRecord error{};
    g_scriptForwardTarget.Call(&ScriptForwardTarget::text, self, arg.text, &error);
    // The temporary goes before the raise, which does not return.
    ShortString_Destroy(arg.text);
    Script_RaiseIfPending(error);
}

void DeviceSetting_RefreshCameraList() {
    CameraList* list = g_cameraList;
    if (list == nullptr) return;
    for (int32_t i = 0; i < list->count; ++i) {
        CameraListEntry& entry = list->entries[i];
        if (entry.modeA == 1 && entry.modeB == 1) {
            // Fresh for each entry, so one step's output never reaches the next; the value is then
            // dropped.
            int32_t out = 0;
            CameraList_EntryStep(&entry, entry.id, &out);
        }
    }
    // Runs even when no entry was stepped, and before the finish.
    ItemList_UpdateWithCullParams(list);
    CameraList_Finish(list);
}

void DeviceSetting_ForwardWithMode(int32_t value, bool wish) {
    g_scriptForwardTarget.Call(&ScriptForwardTarget::withMode, value, RenderMode(wish));
}

int32_t DeviceSetting_GetValueA() { return Device()->deviceValueA; }
void DeviceSetting_SetValueA(int32_t value) { Device()->deviceValueA = value; }
int32_t DeviceSetting_GetValueB() { return Device()->deviceValueB; }
void DeviceSetting_SetValueB(int32_t value) { Device()->deviceValueB = value; }
void DeviceSetting_SetSwitch() { g_deviceScriptSwitch = 1; }

// Index 1 gives 2 in mode 0 and 5 in mode 1. The range check raises, so the table is not read with
// a bad index.
int32_t DeviceTable_Lookup(int32_t index, bool wish) {
    if (index < 0 || index >= kDeviceTableRows) {
        Script_RaiseArgumentError("Table index %d is out of range", index);
    }
    const int mode = RenderMode(wish);
    const int32_t entry = kDeviceTable[index][mode];
    // Rows 0 and 2 hold 0 in the mode 1 column. The query is passed mode 0, not the current mode:
    // index 2 asks query(2, 0).
    if (entry == 0 && mode == 1 && LightSideQuery->query != nullptr) return LightSideQuery->query(index, 0);
    return entry;
}

// Returns true when the current object changes. The settings are applied again even to the object
// that is already current, and a missing device raises before the object is touched.
bool DeviceHookObject_Activate(DeviceHookObject* object) {
    Script_RequireObject(object, "self");
    DeviceScriptSettings* device = Device();
    object->settingA = device->hookDefaultValue;
    // The address test avoids copying a name onto itself when the current name is this object's
    // own.
    if (g_deviceHookCurrentName != nullptr && g_deviceHookCurrentName != &object->name) {
        ShortString_CopyFrom(object->name, *g_deviceHookCurrentName);
    }
    object->settingB = 2;
    object->enabled = 1;
    if (g_currentDeviceHookObject == object) return false;
    g_currentDeviceHookObject = object;
    // Kept apart from the current-object test: switching from one object to another must not
    // append the callback again.
    if (!g_deviceHookCallbackAdded) {
        LabeledArray_PushBack(device->callbacks, &DeviceCallback);
        g_deviceHookCallbackAdded = 1;
    }
    return true;
}

// The caller owns the characters put in out and releases them under memory label 1.
void DeviceHookObject_GetName(const DeviceHookObject* object, Utf16TextSpan* out) {
    Script_RequireObject(object, "self");
    Utf16Buffer_FromUtf8(out, ShortString_CStr(object->name), ShortString_Size(object->name));
}

void DeviceHookObject_SetName(DeviceHookObject* object, Utf16TextSpan* name) {
    Script_RequireObject(object, "self");
    ScriptString_AssignArgument(&object->name, name);
}

bool DeviceHookObject_QueryProvider(DeviceHookObject* object, Utf16TextSpan* text) {
    Script_RequireObject(object, "self");
    ScriptStringArg arg;
    ScriptStringArg_Init(&arg, text);
    ScriptStringArg_Marshal(&arg);
    bool result = false;
    if (g_deviceHookProvider == nullptr) {
        LogRecord record;
        record.message = kNoProviderText;
        record.file = __FILE__;
        record.line = __LINE__;
        LogReport(record);
    } else {
        // Cleared before the query so that the provider starts from zeros; without a provider the
        // words keep their earlier values.
        object->providerWords[0] = 0;
        object->providerWords[1] = 0;
        result = g_deviceHookProvider->Query(arg.text, object);
    }
    ShortString_Destroy(arg.text);
    return result;
}

}  // namespace orrery
