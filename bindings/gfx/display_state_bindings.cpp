#include "bindings/gfx/display_state_bindings.h"

#include <algorithm>
#include <cstdint>

#include "components/ring_strip.h"
#include "gfx/device/graphics_device.h"
#include "gfx/render_settings.h"
#include "objects/global_settings_record.h"
#include "objects/identity/engine_object.h"
#include "objects/object_service.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/script_errors.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace script {
namespace {

constexpr int32_t kProviderIndex = -1;
constexpr int32_t kLevelMin = -1;
constexpr int32_t kLevelMax = 10;
constexpr int32_t kFlagCRefusedLine = 131;
constexpr int32_t kRequestRefusedLine = 179;
constexpr const char kNoRecordMessage[] = "There is no display state record for this display";
constexpr const char kIndexMessageB[] = "The display index is outside the displays of this device";
constexpr const char kIndexMessageC[] = "The display index does not name a connected display";
constexpr const char kProviderRequestMessage[] = "The display record of the provider cannot be changed by request";

[[noreturn]] void RaiseMissingRecord() {
    ScriptError error{};
    Script_MakeExceptionFromMessage(&error, kNoRecordMessage);
    FatalError(&error);
}

// The record or a raised missing-record exception.
DisplayStateRecord* RequireRecord(int32_t index) {
    DisplayStateRecord* record = DisplayState_RecordFor(index);
    if (record == nullptr) RaiseMissingRecord();
    return record;
}

// The record for a request: a missing one fills the slot instead of
// raising at once.
DisplayStateRecord* DisplayState_LookupRecord(int32_t index, ScriptError* slot) {
    DisplayStateRecord* record = DisplayState_RecordFor(index);
    if (record == nullptr) {
        ScriptError built{};
        Script_MakeExceptionFromMessage(&built, kNoRecordMessage);
        ScriptRefPair_Assign(slot, &built);
    }
    return record;
}

// A refused index puts its exception into the slot; the entry point goes on.
void CheckIndex(int32_t index, ScriptError* slot) {
    if (DisplayState_CheckIndex(index)) return;
    const GlobalSettingsRecord* settings = GlobalSettingsRecord_Get();
    const bool choiceB = settings != nullptr && settings->messageChoiceA != 0 && settings->messageChoiceB != 0;
    ScriptError built{};
    Script_MakeExceptionFromMessage(&built, choiceB ? kIndexMessageB : kIndexMessageC);
    ScriptRefPair_Assign(slot, &built);
}

// A field read after the index check; the refusal is raised after the read.
template <class T>
T CheckedRead(int32_t index, T DisplayStateRecord::*field) {
    DisplayStateRecord* record = RequireRecord(index);
    ScriptError slot{};
    CheckIndex(index, &slot);
    const T value = record->*field;
    Script_RaiseIfPending(slot);
    return value;
}

// A field store after the index check; stored also when the index was
// refused, which is raised afterwards.
template <class T>
void CheckedStore(int32_t index, T DisplayStateRecord::*field, T value) {
    DisplayStateRecord* record = RequireRecord(index);
    ScriptError slot{};
    CheckIndex(index, &slot);
    record->*field = value;
    Script_RaiseIfPending(slot);
}

void LogRefusal(const char* message, int32_t line) {
    LogRecord record;
    record.message = message;
    record.file = __FILE__;
    record.line = line;
    record.kind = kLogKindWarning;
    record.instanceId = -1;
    LogReport(record);
}

}  // namespace

bool DisplayState_GetFlagA(int32_t index) { return RequireRecord(index)->flagA != 0; }
bool DisplayState_GetFlagB(int32_t index) {
    DisplayStateRecord* record = RequireRecord(index);
    return index == kProviderIndex ? record->flagB != 0 : DisplayState_QueryFlagB(record);
}
bool DisplayState_GetFlagC(int32_t index) { return RequireRecord(index)->flagC != 0; }
// Turning the flag on needs the capability; turning it off never asks.
void DisplayState_SetFlagC(int32_t index, uint8_t flag) {
    const uint8_t on = Script_NormaliseBool(flag);
    if (on && (g_capabilityRecord.flagsB & kCapabilityFlagCAllowed) == 0) {
        LogRefusal("This device cannot change the display's flag", kFlagCRefusedLine);
        return;
    }
    CheckedStore(index, &DisplayStateRecord::flagC, on);
}
int32_t DisplayState_GetValueC(int32_t index) { return CheckedRead(index, &DisplayStateRecord::valueC); }
int32_t DisplayState_GetValueD(int32_t index) { return CheckedRead(index, &DisplayStateRecord::valueD); }
float DisplayState_GetScale(int32_t index) { return CheckedRead(index, &DisplayStateRecord::scale); }
// A scale that is not finite sizes nothing: refused before anything is stored.
void DisplayState_SetScale(int32_t index, float scale) {
    Script_RequireFinite(scale, "scale");
    CheckedStore(index, &DisplayStateRecord::scale, scale);
}
int32_t DisplayState_GetValueE(int32_t index) { return CheckedRead(index, &DisplayStateRecord::valueE); }
int32_t DisplayState_GetValueF(int32_t index) { return CheckedRead(index, &DisplayStateRecord::valueF); }
int32_t DisplayState_GetValueG(int32_t index) { return CheckedRead(index, &DisplayStateRecord::valueG); }
bool DisplayState_GetChangePending(int32_t index) {
    return CheckedRead(index, &DisplayStateRecord::changePending) != 0;
}
// A request is taken once: nothing while one is pending or when the flag
// already has the value.
void DisplayState_RequestFlagA(int32_t index, uint8_t flag) {
    const uint8_t on = Script_NormaliseBool(flag);
    ScriptError slot{};
    DisplayStateRecord* record = DisplayState_LookupRecord(index, &slot);
    if (record != nullptr) {
        if (index == kProviderIndex) {
            ScriptError built{};
            Script_MakeExceptionFromMessage(&built, kProviderRequestMessage);
            ScriptRefPair_Assign(&slot, &built);
        } else if ((g_capabilityRecord.flagsB & kCapabilityRequestFlagAllowed) == 0) {
            LogRefusal("This device cannot take requests to change the display's flag", kRequestRefusedLine);
        } else if (on != record->flagA && record->changePending == 0) {
            record->changePending = 1;
            record->requestedFlagA = on;
            DisplayObject_Get()->requestedFlagValue = on;
        }
    }
    Script_RaiseIfPending(slot);
}

// The mode classifiers: values 0 to 6, anything else -1.
int32_t ModeClass_Group(int32_t mode) {
    constexpr int32_t kGroups[] = {0, 0, 1, 2, 1, 1, 2};
    return mode >= 0 && mode < 7 ? kGroups[mode] : -1;
}
int32_t ModeClass_IsKnown(int32_t mode) { return mode >= 0 && mode < 7 ? 0 : -1; }
int32_t ModeClass_Kind(int32_t mode) {
    constexpr int32_t kKinds[] = {0, 3, 3, 0, 2, 2, 4};
    return mode >= 0 && mode < 7 ? kKinds[mode] : -1;
}

// Single accessors: the device's first integer setting, its level (clamped)
// and the object service.
int32_t Device_GetSettingInt() { return GetGraphicsDevice()->GetIntSetting(); }
void Device_SetClampedLevel(int32_t level) { GetGraphicsDevice()->SetLevel(std::clamp(level, kLevelMin, kLevelMax)); }
// No settings record yet: 0, as the record starts.
int32_t GlobalSettings_GetInt() {
    const GlobalSettingsRecord* settings = GlobalSettingsRecord_Get();
    return settings != nullptr ? settings->displayStateSetting : 0;
}
void ObjectService_Forward(EngineObject* object) {
    if (object != nullptr && g_objectService != nullptr) ObjectService_HandleObject(g_objectService, object->instanceId);
}
// The plain float-field getter: the ring strip's first ring float, whose
// setter the strip bindings give.
float Component_GetFloatField(const RingStrip* strip) { return strip->ringFloatA; }

}  // namespace script

namespace {

const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY(DisplayState_GetFlagA),
    ORRERY_SCRIPT_ENTRY(DisplayState_GetFlagB),
    ORRERY_SCRIPT_ENTRY(DisplayState_GetFlagC),
    ORRERY_SCRIPT_ENTRY(DisplayState_SetFlagC),
    ORRERY_SCRIPT_ENTRY(DisplayState_GetValueC),
    ORRERY_SCRIPT_ENTRY(DisplayState_GetValueD),
    ORRERY_SCRIPT_ENTRY(DisplayState_GetScale),
    ORRERY_SCRIPT_ENTRY(DisplayState_SetScale),
    ORRERY_SCRIPT_ENTRY(DisplayState_GetValueE),
    ORRERY_SCRIPT_ENTRY(DisplayState_GetValueF),
    ORRERY_SCRIPT_ENTRY(DisplayState_GetValueG),
    ORRERY_SCRIPT_ENTRY(DisplayState_GetChangePending),
    ORRERY_SCRIPT_ENTRY(DisplayState_RequestFlagA),
    ORRERY_SCRIPT_ENTRY(ModeClass_Group),
    ORRERY_SCRIPT_ENTRY(ModeClass_IsKnown),
    ORRERY_SCRIPT_ENTRY(ModeClass_Kind),
    ORRERY_SCRIPT_ENTRY(Device_GetSettingInt),
    ORRERY_SCRIPT_ENTRY(Device_SetClampedLevel),
    ORRERY_SCRIPT_ENTRY(GlobalSettings_GetInt),
    ORRERY_SCRIPT_ENTRY_NULL_TARGET(ObjectService_Forward),
    ORRERY_SCRIPT_ENTRY(Component_GetFloatField),
};

}  // namespace

BindingTable DisplayState_Bindings() { return kBindings; }

void DisplayState_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
