/*
 * Passes id lists and managed objects from scripts to the sphere-entry export and the renderer
 * batch filter, and manages the filter settings that a managed object owns. The object's first
 * field stores a raw native pointer, and a table of held objects records which of these pointers
 * are live. Creation enters the pointer and destruction removes it; the flag, rule and filter
 * entries check it against the table before they use the settings.
 */
#include "bindings/render/render_batch_bindings.h"

#include <algorithm>

#include "objects/identity/held_objects.h"
#include "render/loop/renderer_batch_filter.h"
#include "render/loop/sphere_entry_export.h"
#include "scripting/binding_array.h"
#include "scripting/managed_arrays.h"
#include "scripting/managed_strings.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/script_errors.h"

namespace orrery {

namespace {

// Rules live as long as their settings object, outside any thread's
// temporary region.
constexpr uint16_t kSettingsLabel = 2;

// The settings a managed object holds in its first field once created;
// any object may be passed, so what its field holds is taken only while it
// names settings made here and not yet destroyed.
constexpr HeldKind kFilterSettingsHeld{"renderer filter settings"};

// Hands out the field itself, so that create and destroy can write it. A null object or one with
// no room for a pointer in its first field raises; the value in the field is not checked here.
RendererFilterSettings*& SettingsSlot(ScriptObject* self) {
    Script_RequireObject(self, "self");
    if (!ManagedObject_HasFirstField(self, sizeof(RendererFilterSettings*))) [[unlikely]]
        Script_RaiseNullObject("self");
    return *static_cast<RendererFilterSettings**>(ScriptObject_FirstField(self));
}

// Returns null, without raising, for a missing field, an empty field or a pointer that is not live
// under this kind.
RendererFilterSettings* HeldSettings(ScriptObject* self) {
    if (!ManagedObject_HasFirstField(self, sizeof(RendererFilterSettings*))) return nullptr;
    RendererFilterSettings* settings = *static_cast<RendererFilterSettings**>(ScriptObject_FirstField(self));
    return HeldObjects_IsLive(settings, &kFilterSettingsHeld) ? settings : nullptr;
}

// The strict form of HeldSettings: a null object and an object without live settings both raise,
// so callers can use the result unchecked.
RendererFilterSettings* Settings(ScriptObject* self) {
    Script_RequireObject(self, "self");
    RendererFilterSettings* settings = HeldSettings(self);
    Script_RequireObject(settings, "self");
    return settings;
}

}  // namespace

void SphereEntryBatch_ExportScript(const int32_t* ids, int32_t count, ScriptObject* target,
                                   ScriptObject* extra) {
    // The managed arguments live in barriered slots for the call, so a
    // collection inside the managed callback keeps them.
    ScriptObject* slots[2] = {nullptr, nullptr};
    ScriptSlot_Store(&slots[0], target);
    ScriptSlot_Store(&slots[1], extra);
    // A count of -3 must become 0 before the cast, which would otherwise give 4294967293 ids.
    SphereEntryBatch_Export(nullptr, {ids, count > 0 ? static_cast<uint32_t>(count) : 0u}, slots[0],
                            slots[1]);
}

// A second call on the same object keeps the settings it has, with their rules.
void RendererFilterSettings_CreateScript(ScriptObject* self) {
    RendererFilterSettings*& slot = SettingsSlot(self);
    if (slot != nullptr) return;
    slot = new RendererFilterSettings;
    RendererFilterSettings_Init(slot, kSettingsLabel);
    HeldObjects_Enter(slot, &kFilterSettingsHeld);
}

void RendererFilterSettings_DestroyScript(ScriptObject* self) {
    RendererFilterSettings*& slot = SettingsSlot(self);
    if (slot == nullptr) return;
    if (!HeldObjects_IsLive(slot, &kFilterSettingsHeld)) {
        slot = nullptr;  // no settings of ours: nothing to free
        return;
    }
    // The pointer leaves the table while its memory still exists, so the table does not list a
    // freed address. Clearing the slot at the end makes a repeated destroy return early.
    HeldObjects_Leave(slot);
    RendererFilterSettings_Destroy(slot);
    delete slot;
    slot = nullptr;
}

uint8_t RendererFilterSettings_GetAllowPartialScript(ScriptObject* self) {
    return Settings(self)->allowPartial;
}
void RendererFilterSettings_SetAllowPartialScript(ScriptObject* self, uint8_t value) {
    Settings(self)->allowPartial = value != 0 ? 1 : 0;
}
uint8_t RendererFilterSettings_GetUseRulesScript(ScriptObject* self) { return Settings(self)->useRules; }
void RendererFilterSettings_SetUseRulesScript(ScriptObject* self, uint8_t value) {
    Settings(self)->useRules = value != 0 ? 1 : 0;
}

// Converts the script records into a temporary native array and appends that in one call. The
// settings are checked first, so an object without them raises even for an empty list.
void RendererFilterSettings_AppendRulesScript(ScriptObject* self, const MaterialRuleScript* rules,
                                              int32_t count) {
    RendererFilterSettings* settings = Settings(self);
    if (rules == nullptr || count <= 0) return;
    LabeledArray<MaterialRule> converted{};
    LabeledArray_Init(converted, kSettingsLabel);
    LabeledArray_Reserve(converted, static_cast<uint64_t>(count), true);
    for (int32_t i = 0; i < count; ++i) {
        const MaterialRuleScript& r = rules[i];
        MaterialRule rule{r.operation, r.queueMin, r.queueMax, r.tagKey, r.tagValue, r.bits, {}};
        // The keyword gets its label before text is assigned; a null managed string leaves it
        // empty, which means no keyword test.
        ShortString_InitWithLabel(rule.keyword, kSettingsLabel);
        ShortString_AssignFromScriptString(&rule.keyword, &r.keyword);
        LabeledArray_PushBack(converted, rule);
    }
    NamedRecordList_Append(&settings->rules, {converted.data, static_cast<size_t>(converted.count)});
    // The temporary strings are destroyed one by one while the array that holds them still exists;
    // the array goes last.
    for (MaterialRule& rule : converted) ShortString_Destroy(rule.keyword);
    LabeledArray_FreeAndReset(converted);
}

void RendererFilterSettings_ClearRulesScript(ScriptObject* self) {
    RendererFilterSettings_ClearRules(Settings(self));
}

void RendererBatch_FilterScript(ScriptObject* settings, const int32_t* ids, int32_t count,
                                ScriptObject* receiver, ScriptObject* materialList, ScriptObject* secondList,
                                ScriptObject* extra, uint8_t withoutMaterialData) {
    ScriptObject* slots[4] = {nullptr, nullptr, nullptr, nullptr};
    ScriptSlot_Store(&slots[0], receiver);
    ScriptSlot_Store(&slots[1], materialList);
    ScriptSlot_Store(&slots[2], secondList);
    ScriptSlot_Store(&slots[3], extra);
    // HeldSettings and not Settings: an object without live settings filters with null settings,
    // as a null argument does, and raises nothing at this point.
    const RendererFilterSettings* native = settings != nullptr ? HeldSettings(settings) : nullptr;
    RendererBatch_Filter(native, {ids, count > 0 ? static_cast<uint32_t>(count) : 0u}, slots[0], slots[1],
                         slots[2], slots[3], withoutMaterialData != 0);
}

BindingTable RenderBatchBindings() {
    static const BindingEntry kTable[] = {
        ORRERY_ENTRY_POINT(SphereEntryBatch_ExportScript),
        ORRERY_ENTRY_POINT(RendererFilterSettings_CreateScript),
        ORRERY_ENTRY_POINT(RendererFilterSettings_DestroyScript),
        ORRERY_ENTRY_POINT(RendererFilterSettings_GetAllowPartialScript),
        ORRERY_ENTRY_POINT(RendererFilterSettings_SetAllowPartialScript),
        ORRERY_ENTRY_POINT(RendererFilterSettings_GetUseRulesScript),
        ORRERY_ENTRY_POINT(RendererFilterSettings_SetUseRulesScript),
        ORRERY_ENTRY_POINT(RendererFilterSettings_AppendRulesScript),
        ORRERY_ENTRY_POINT(RendererFilterSettings_ClearRulesScript),
        ORRERY_ENTRY_POINT(RendererBatch_FilterScript),
    };
    return kTable;
}

}  // namespace orrery
