// Script entry points beside the format utilities: accessors of wrapped
// native objects (by managed self or by versioned handle), graphics-device
// settings, a table lookup, and the methods of DeviceHookObject. Invalid
// selves and handles raise script errors; everything runs on the script
// thread.
#pragma once

#include <cstdint>

#include "core/strings/short_string.h"
#include "objects/identity/engine_object.h"
#include "objects/identity/held_objects.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/script_runtime_api.h"
#include "scripting/versioned_handle.h"
#include "gfx/render_settings.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

// The native object behind a wrapped self: the self's first word leads to a
// record whose pointer field holds it.
class WrappedNative {
public:
    WrappedNative(int32_t referencedId = 0, int32_t handleReferencedId = 0, int32_t integerSetting = 0)
        : referencedId(referencedId),
          handleReferencedId(handleReferencedId),
          integerSetting(integerSetting) {}
    virtual ~WrappedNative() = default;
    // The object whose first word the identity tests compare; null when none.
    virtual const void* IdentityObject() const { return nullptr; }

    int32_t referencedId;        // first accessor pair
    int32_t handleReferencedId;  // second accessor pair (versioned handles)
    int32_t integerSetting;
};
// Whoever makes a record a self's first word leads to enters it in this
// kind for as long as selves may lead to it (HeldObjects_Enter, _Leave): a
// script may pass any managed object as a self, and the word in its first
// field is taken as a record only while it names one that is entered.
inline constexpr HeldKind kWrappedRecordHeld{"wrapped record"};
struct WrappedRecord {
    WrappedNative* object;
};

// Versioned handles (scripting/versioned_handle.h) name a record whose
// object is the WrappedNative.

// True when the managed self wraps a live native object; fills error otherwise.
bool ScriptSelf_Validate(ScriptObject* self, ScriptErrorRecord* error);

ScriptObject* WrappedObject_GetReferenced(ScriptObject* self);
void WrappedObject_SetReferenced(ScriptObject* self, ScriptObject* object);
int32_t WrappedObject_GetIntegerSetting(ScriptObject* self);
void WrappedObject_SetIntegerSetting(ScriptObject* self, int32_t value);
ScriptObject* VersionedObject_GetReferenced(VersionedHandle handle);
void VersionedObject_SetReferenced(VersionedHandle handle, ScriptObject* object);

// True when the first word of the native object's identity object is the
// global record's first or second identity pointer.
bool WrappedObject_IsFirstIdentity(ScriptObject* self);
bool WrappedObject_IsSecondIdentity(ScriptObject* self);

// The engine operations the forwarding entry points hand their arguments to
// unchanged. The self forwarders pass their error record along and raise it
// when the operation filled it. The host's: the library has no operations
// of its own behind them, and an unset one answers zero.
struct ScriptForwardTarget {
    static const HookSlot<ScriptForwardTarget>& Installed();  // g_scriptForwardTarget
    int32_t (*selfFirst)(ScriptObject* self, int32_t value, ScriptErrorRecord* error);
    int32_t (*selfSecond)(ScriptObject* self, int32_t value, ScriptErrorRecord* error);
    int32_t (*selfThird)(ScriptObject* self, int32_t value, ScriptErrorRecord* error);
    void (*text)(ScriptObject* self, const ShortString& text, ScriptErrorRecord* error);
    void (*withMode)(int32_t value, int32_t mode);
    int32_t (*plainFirst)(int32_t a, int32_t b);
    int32_t (*plainSecond)(int32_t a, int32_t b);
};
extern HookSlot<ScriptForwardTarget> g_scriptForwardTarget;
void ScriptForwardTarget_InstallHooks(const ScriptForwardTarget& hooks);
void ScriptForwardTarget_UninstallHooks();
inline constexpr auto& WrappedObject_ForwardFirst =
    Script_ForwardToSlotRaising<&ScriptForwardTarget::selfFirst>;
inline constexpr auto& WrappedObject_ForwardSecond =
    Script_ForwardToSlotRaising<&ScriptForwardTarget::selfSecond>;
inline constexpr auto& WrappedObject_ForwardThird =
    Script_ForwardToSlotRaising<&ScriptForwardTarget::selfThird>;
void WrappedObject_ForwardText(ScriptObject* self, ScriptStringView* text);

// Device settings.
// Steps every camera-list entry whose two modes are 1, then updates the
// list's items and finishes the list.
void DeviceSetting_RefreshCameraList();
void DeviceSetting_ForwardWithMode(int32_t value, bool wish);
inline constexpr auto& DeviceSetting_ForwardFirst = Script_ForwardToSlot<&ScriptForwardTarget::plainFirst>;
inline constexpr auto& DeviceSetting_ForwardSecond = Script_ForwardToSlot<&ScriptForwardTarget::plainSecond>;
int32_t DeviceSetting_GetValueA();
void DeviceSetting_SetValueA(int32_t value);
int32_t DeviceSetting_GetValueB();
void DeviceSetting_SetValueB(int32_t value);
extern uint8_t g_deviceScriptSwitch;
void DeviceSetting_SetSwitch();
// A host light side's answer for a device-table entry of 0; without it the 0.
struct LightSideQueryHooks {
    int32_t (*query)(int32_t index, int32_t mode) = nullptr;
};
extern HookSlot<LightSideQueryHooks> LightSideQuery;
void LightSideQuery_InstallHooks(const LightSideQueryHooks& hooks);
void LightSideQuery_UninstallHooks();
inline constexpr int32_t kDeviceTableRows = 4;
int32_t DeviceTable_Lookup(int32_t index, bool wish);

// DeviceHookObject: the graphics device's layer makes these and hands them
// to scripts by address; here the library's stand-in for that layer does
// (device_hook_stand_in.cpp), with an empty name and zeroed settings.
struct DeviceHookObject;
DeviceHookObject* DeviceHookObjectStandIn_Create();
// Also stops it being the current one.
void DeviceHookObjectStandIn_Destroy(DeviceHookObject* object);
inline constexpr HeldKind kDeviceHookObjectHeld =
    HeldKind_MadeByStandIn<DeviceHookObject, &DeviceHookObjectStandIn_Create, &DeviceHookObjectStandIn_Destroy>(
        "device hook object");
struct DeviceHookObject {
    static constexpr const HeldKind& kHeldByScripts = kDeviceHookObjectHeld;
    ShortString name;
    uint64_t providerWords[2];
    int32_t settingA;
    int32_t settingB;
    int32_t settingC;
    uint8_t enabled;
};
extern DeviceHookObject* g_currentDeviceHookObject;
extern uint8_t g_deviceHookCallbackAdded;
// The global name list whose current entry names an activated object.
extern const ShortString* g_deviceHookCurrentName;

class DeviceHookProvider {
public:
    virtual ~DeviceHookProvider() = default;
    virtual void Reserved1() {}
    virtual void Reserved2() {}
    // The provider's fourth operation.
    virtual bool Query(const ShortString& text, DeviceHookObject* object) = 0;
};
extern DeviceHookProvider* g_deviceHookProvider;

bool DeviceHookObject_Activate(DeviceHookObject* object);
inline constexpr auto& DeviceHookObject_GetEnabled = Script_GetSelfField<&DeviceHookObject::enabled, bool>;
inline constexpr auto& DeviceHookObject_SetSettingC = Script_SetSelfField<&DeviceHookObject::settingC>;
inline constexpr auto& DeviceHookObject_GetSettingA = Script_GetSelfField<&DeviceHookObject::settingA>;
inline constexpr auto& DeviceHookObject_SetSettingA = Script_SetSelfField<&DeviceHookObject::settingA>;
inline constexpr auto& DeviceHookObject_GetSettingB = Script_GetSelfField<&DeviceHookObject::settingB>;
inline constexpr auto& DeviceHookObject_SetSettingB = Script_SetSelfField<&DeviceHookObject::settingB>;
void DeviceHookObject_GetName(const DeviceHookObject* object, Utf16TextSpan* out);
void DeviceHookObject_SetName(DeviceHookObject* object, Utf16TextSpan* name);
bool DeviceHookObject_QueryProvider(DeviceHookObject* object, Utf16TextSpan* text);

}  // namespace orrery
