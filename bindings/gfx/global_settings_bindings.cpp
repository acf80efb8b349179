/*
 * Lets scripts read and write the global render settings object, which is looked up anew on each
 * call and may be absent. Most switches go through a few small helpers that take a pointer to the
 * member, and the helper chosen decides whether a write compares first, notifies afterwards or
 * does neither. Object references are stored as instance ids, turned into script objects on
 * reading and back into ids on writing. Indexed entries share one lookup that raises the range
 * error. Two further functions only log that a setting is obsolete.
 */
#include "bindings/gfx/global_settings_bindings.h"

#include <cstring>

#include "scripting/wrapped_natives.h"
#include "core/graphics_settings.h"
#include "gfx/registry/profile_overrides.h"
#include "gfx/render_settings_asset.h"
#include "objects/identity/change_notification.h"
#include "objects/identity/instance_id_map.h"
#include "render/camera/scene_renderer.h"
#include "scripting/binding_array.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/script_errors.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// The warnings of the two settings scripts may still write but nothing reads.
constexpr int32_t kObsoleteALine = 935;
// These numbers are passed to the log as the line, beside this file's name, instead of the
// position of the call. They therefore stay the same when code here moves.
constexpr int32_t kObsoleteBLine = 944;
constexpr const char kObsoleteAMessage[] =
    "This render setting is obsolete and no longer has any effect; the value is ignored.";
constexpr const char kObsoleteBMessage[] =
    "This render setting has been removed; set its replacement on the render pipeline instead.";

RenderSettingsAsset* Settings() { return g_renderSettings; }

// Callers check the settings object before calling, since it is passed on here without a test.
void Notify(RenderSettingsAsset* s) {
    if (ChangeTrackingEnabled) ChangeNotify_Fire(s);
}

// Reduces a bool to exactly 0 or 1, the only values the switch setters below store through it.
uint8_t Byte(bool value) { return value ? 1 : 0; }

// Stores and notifies only a changed byte; true when it changed.
bool SetWhenDifferent(uint8_t RenderSettingsAsset::* field, bool value) {
    // The lookup is done once, so the test, the write and the notification concern the same
    // object.
    RenderSettingsAsset* s = Settings();
    // The comparison is on the raw byte. A field holding 2 reads as true through Get, yet setting
    // it to true still counts as a change: it becomes 1 and the notification runs.
    if (s == nullptr || s->*field == Byte(value)) return false;
    s->*field = Byte(value);
    Notify(s);
    return true;
}

// Notifies even when the byte already has the requested value, so repeated writes give repeated
// notifications. SetWhenDifferent is the variant that suppresses them.
void SetAlways(uint8_t RenderSettingsAsset::* field, bool value) {
    if (RenderSettingsAsset* s = Settings()) {
        s->*field = Byte(value);
        Notify(s);
    }
}

// Writes without any notification, so change tracking does not learn of it from here. Swapping
// this helper for one of the other two changes what observers see.
void SetPlain(uint8_t RenderSettingsAsset::* field, bool value) {
    if (RenderSettingsAsset* s = Settings()) s->*field = Byte(value);
}

// Any nonzero byte reads as true, and a missing settings object reads as false.
bool Get(uint8_t RenderSettingsAsset::* field) {
    const RenderSettingsAsset* s = Settings();
    return s != nullptr && s->*field != 0;
}

// Id 0 stands for no object and becomes a null script object without a lookup.
ScriptObject* WrapId(int32_t id) { return id == 0 ? nullptr : Script_WrapNative(ResolveInstanceId(&id)); }

// The counterpart of WrapId: null is stored as 0, so assigning null from a script clears a
// reference, which then reads back as null.
int32_t IdOf(const EngineObject* object) { return object != nullptr ? object->instanceId : 0; }

// The entry at index, raising the index-range error outside the table.
TypedObjectRef* Entry(int32_t index) {
    // A missing settings object gives null without an error; the range error is raised only when a
    // table exists and the index misses it. Callers must therefore still test for null and can't
    // take it as a sign of a bad index.
    RenderSettingsAsset* s = Settings();
    if (s == nullptr) return nullptr;
    TypedObjectRef* entry = SettingsEntry_At(s, index);
    if (entry == nullptr) {
        ScriptError error{};
        Script_MakeIndexRangeError(&error, index, kRenderSettingsEntryCount);
        Script_RaiseIfPending(error);
    }
    return entry;
}

void Warn(const ScriptStringView* name, const char* message, int32_t line) {
    // The name the script passes is converted but appears nowhere in the message, so the warning
    // reads the same whatever the name.
    ScriptTextArg ignored(name);
    LogReport_OfKind(message, __FILE__, line, kLogKindValueWarning, -1);
}

}  // namespace

uint32_t Settings_GetModeA() { return Settings() != nullptr ? static_cast<uint32_t>(Settings()->valueB) : 0; }
// Compares in the unsigned type the script uses while the field is signed. The casts keep the
// bits, so 4294967295 is stored as -1 and read back unchanged.
void Settings_SetModeA(uint32_t value) {
    RenderSettingsAsset* s = Settings();
    if (s == nullptr || static_cast<uint32_t>(s->valueB) == value) return;
    s->valueB = static_cast<int32_t>(value);
    Notify(s);
}

void Settings_GetVectorA(float* out) {
    const RenderSettingsAsset* s = Settings();
    // Writes all three components even without a settings object, so the caller's buffer is never
    // left unset.
    for (int i = 0; i < 3; ++i) out[i] = s != nullptr ? s->vectorValue[i] : 0.0f;
}
void Settings_SetVectorA(const float* value) {
    RenderSettingsAsset* s = Settings();
    if (s == nullptr) return;
    // != on floats: a NaN on either side always counts as a change.
    const bool differs = s->vectorValue[0] != value[0] || s->vectorValue[1] != value[1] ||
                         s->vectorValue[2] != value[2];
    // Equal vectors stop here, before the write and the notification. Because 0.0 and -0.0 compare
    // equal, replacing one by the other is also dropped.
    if (!differs) return;
    std::memcpy(s->vectorValue, value, sizeof(s->vectorValue));
    Notify(s);
}

bool Settings_GetSwitchA() { return Get(&RenderSettingsAsset::flagApply); }
void Settings_SetSwitchA(bool value) {
    // Bypasses the byte helpers: the asset's own function does the write, and any follow-up work
    // for this switch belongs there.
    if (RenderSettingsAsset* s = Settings()) RenderSettingsAsset_SetFlagApply(s, Byte(value));
}
bool Settings_GetSwitchB() { return Get(&RenderSettingsAsset::flagApply2); }
void Settings_SetSwitchB(bool value) {
    // Using Settings() without a test is sound only behind a true result, which implies the object
    // existed and its byte changed. Note that flagApply is passed on, not the flagApply2 just
    // written; an unchanged value reaches no instance.
    if (SetWhenDifferent(&RenderSettingsAsset::flagApply2, value)) ClassInstances_ForEachApply(Settings()->flagApply);
}
bool Settings_GetSwitchC() { return Get(&RenderSettingsAsset::flagG); }
void Settings_SetSwitchC(bool value) { SetWhenDifferent(&RenderSettingsAsset::flagG, value); }
bool Settings_GetSwitchD() { return Get(&RenderSettingsAsset::flagH); }
// The setters around here look alike but differ in the helper: C notifies on a change, D, F and G
// on any write, E and H not at all.
void Settings_SetSwitchD(bool value) { SetAlways(&RenderSettingsAsset::flagH, value); }
bool Settings_GetSwitchE() { return Get(&RenderSettingsAsset::flagI); }
void Settings_SetSwitchE(bool value) { SetPlain(&RenderSettingsAsset::flagI, value); }
bool Settings_GetSwitchF() { return Get(&RenderSettingsAsset::switchF); }
void Settings_SetSwitchF(bool value) { SetAlways(&RenderSettingsAsset::switchF, value); }
bool Settings_GetSwitchG() { return Get(&RenderSettingsAsset::switchG); }
void Settings_SetSwitchG(bool value) { SetAlways(&RenderSettingsAsset::switchG, value); }
bool Settings_GetSwitchH() { return Get(&RenderSettingsAsset::switchH); }
void Settings_SetSwitchH(bool value) { SetPlain(&RenderSettingsAsset::switchH, value); }

uint32_t Settings_GetValueA() { return Settings() != nullptr ? static_cast<uint32_t>(Settings()->modeC) : 0; }
// Stores silently, unlike Settings_SetValueB below, which notifies on each write, equal values
// included.
void Settings_SetValueA(uint32_t value) {
    if (RenderSettingsAsset* s = Settings()) s->modeC = static_cast<int32_t>(value);
}
uint32_t Settings_GetValueB() { return Settings() != nullptr ? Settings()->notifiedValue : 0; }
void Settings_SetValueB(uint32_t value) {
    if (RenderSettingsAsset* s = Settings()) {
        s->notifiedValue = value;
        Notify(s);
    }
}

// Read-only for scripts: the table offers no setter for this field.
uint32_t Settings_GetCount58() { return Settings() != nullptr ? static_cast<uint32_t>(Settings()->defaultMode) : 0; }

// Row and column go to the asset unchecked; this function only guards against a missing settings
// object.
bool Settings_GetBit(int32_t row, int32_t column) {
    const RenderSettingsAsset* s = Settings();
    return s != nullptr && RenderSettingsAsset_GetBit(s, row, column);
}

ScriptObject* Settings_GetProfileObject() {
    const GraphicsSettingsObject* graphics = GlobalSettings_Get();
    // The settings object serves only as a gate here, since the id comes from the graphics
    // settings. Both must exist.
    if (Settings() == nullptr || graphics == nullptr) return nullptr;
    int32_t id = 0;
    // The local id is passed in as storage and the returned pointer is dereferenced at once, while
    // that local is still alive.
    return WrapId(*ProfileOverrideId_Get(graphics, &id));
}

ScriptObject* Settings_GetReferenceA() { return Settings() != nullptr ? WrapId(Settings()->refA) : nullptr; }
void Settings_SetReferenceA(EngineObject* object) {
    if (RenderSettingsAsset* s = Settings()) {
        // Stores only the id, so the settings do not hold a pointer to the object; later reads
        // resolve the id again.
        s->refA = IdOf(object);
        Notify(s);
    }
}
// Takes a name and a number that do not affect the result; Settings_GetReferenceB2 gives the same
// answer without them.
ScriptObject* Settings_GetReferenceB(const ScriptStringView* name, int32_t) {
    ScriptTextArg ignored(name);
    return Settings() != nullptr ? WrapId(Settings()->refB) : nullptr;
}
ScriptObject* Settings_GetReferenceB2() { return Settings() != nullptr ? WrapId(Settings()->refB) : nullptr; }
void Settings_SetReferenceB(EngineObject* object) {
    if (RenderSettingsAsset* s = Settings()) {
        s->refB = IdOf(object);
        Notify(s);
    }
}

ScriptObject* Settings_GetList() {
    const RenderSettingsAsset* s = Settings();
    if (s == nullptr) return nullptr;
    // The destructor frees the collected ids when the function returns, which is after they have
    // been converted to script objects. Freeing any earlier would leave the conversion reading
    // released memory.
    struct Ids {
        LabeledArray<int32_t> array;
        ~Ids() { LabeledArray_Free(array); }
    } ids;
    // Collects ids first and converts them in one step afterwards, so result stays null until the
    // second call fills it.
    SettingsList_Collect(s, &ids.array, kBindingTempLabel);
    ScriptObject* result = nullptr;
    InstanceIdArray_ToManagedObjects_C(&result, &ids.array);
    return result;
}

ScriptObject* Settings_GetSelf() { return Settings() != nullptr ? Script_WrapNative(Settings()) : nullptr; }

// A returned 0 can mean either a stored 0 or no settings object; a bad index is told apart by the
// error Entry raises.
uint32_t Settings_GetEntryValue(int32_t index) {
    const TypedObjectRef* entry = Entry(index);
    return entry != nullptr ? static_cast<uint32_t>(entry->refMode) : 0;
}
void Settings_SetEntryValue(int32_t index, uint32_t value) {
    if (TypedObjectRef* entry = Entry(index)) {
        entry->refMode = static_cast<int32_t>(value);
        // The entry lives inside the settings asset, so it is the asset that is reported as
        // changed, not the entry.
        Notify(Settings());
    }
}
ScriptObject* Settings_GetEntryObject(int32_t index) {
    const TypedObjectRef* entry = Entry(index);
    return entry != nullptr ? WrapId(entry->target) : nullptr;
}
// A null object stores id 0 and empties the entry's target, while its refMode is left alone.
void Settings_SetEntryObject(int32_t index, EngineObject* object) {
    if (TypedObjectRef* entry = Entry(index)) {
        entry->target = IdOf(object);
        Notify(Settings());
    }
}

void Settings_WarnObsoleteA(const ScriptStringView* name, int32_t) { Warn(name, kObsoleteAMessage, kObsoleteALine); }
void Settings_WarnObsoleteB(const ScriptStringView* name, int32_t) { Warn(name, kObsoleteBMessage, kObsoleteBLine); }

BindingTable GlobalSettingsBindings() {
    // The table is static, so it is set up once and is still there after the function returns it.
    // The two reference setters use the null-target form because null is a meaningful argument for
    // them: it clears the reference.
    static const BindingEntry kTable[] = {
        ORRERY_ENTRY_POINT(Settings_GetModeA),
        ORRERY_ENTRY_POINT(Settings_SetModeA),
        ORRERY_ENTRY_POINT(Settings_GetVectorA),
        ORRERY_ENTRY_POINT(Settings_SetVectorA),
        ORRERY_ENTRY_POINT(Settings_GetSwitchA),
        ORRERY_ENTRY_POINT(Settings_SetSwitchA),
        ORRERY_ENTRY_POINT(Settings_GetSwitchB),
        ORRERY_ENTRY_POINT(Settings_SetSwitchB),
        ORRERY_ENTRY_POINT(Settings_GetSwitchC),
        ORRERY_ENTRY_POINT(Settings_SetSwitchC),
        ORRERY_ENTRY_POINT(Settings_GetSwitchD),
        ORRERY_ENTRY_POINT(Settings_SetSwitchD),
        ORRERY_ENTRY_POINT(Settings_GetSwitchE),
        ORRERY_ENTRY_POINT(Settings_SetSwitchE),
        ORRERY_ENTRY_POINT(Settings_GetSwitchF),
        ORRERY_ENTRY_POINT(Settings_SetSwitchF),
        ORRERY_ENTRY_POINT(Settings_GetSwitchG),
        ORRERY_ENTRY_POINT(Settings_SetSwitchG),
        ORRERY_ENTRY_POINT(Settings_GetSwitchH),
        ORRERY_ENTRY_POINT(Settings_SetSwitchH),
        ORRERY_ENTRY_POINT(Settings_GetValueA),
        ORRERY_ENTRY_POINT(Settings_SetValueA),
        ORRERY_ENTRY_POINT(Settings_GetValueB),
        ORRERY_ENTRY_POINT(Settings_SetValueB),
        ORRERY_ENTRY_POINT(Settings_GetCount58),
        ORRERY_ENTRY_POINT(Settings_GetBit),
        ORRERY_ENTRY_POINT(Settings_GetProfileObject),
        ORRERY_ENTRY_POINT(Settings_GetReferenceA),
        ORRERY_ENTRY_POINT_NULL_TARGET(Settings_SetReferenceA),
        ORRERY_ENTRY_POINT(Settings_GetReferenceB),
        ORRERY_ENTRY_POINT(Settings_GetReferenceB2),
        ORRERY_ENTRY_POINT_NULL_TARGET(Settings_SetReferenceB),
        ORRERY_ENTRY_POINT(Settings_GetList),
        ORRERY_ENTRY_POINT(Settings_GetSelf),
        ORRERY_ENTRY_POINT(Settings_GetEntryValue),
        ORRERY_ENTRY_POINT(Settings_SetEntryValue),
        ORRERY_ENTRY_POINT(Settings_GetEntryObject),
        ORRERY_ENTRY_POINT(Settings_SetEntryObject),
        ORRERY_ENTRY_POINT(Settings_WarnObsoleteA),
        ORRERY_ENTRY_POINT(Settings_WarnObsoleteB),
    };
    return kTable;
}

}  // namespace orrery
