#include "bindings/net/content_item_bindings.h"

#include <cstdint>

#include "scripting/entry_point_shapes.h"
#include "net/content_item_registry.h"
#include "net/module_settings.h"
#include "objects/identity/engine_object.h"
#include "scripting/binding_array.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/script_errors.h"

namespace orrery {
namespace script {
namespace {

// A null handle reads as the key 0, which no item is registered under.
uint64_t KeyOf(const ContentItemHandle* handle) { return handle != nullptr ? handle->key : 0; }

ContentItemRegistry* Registry() { return g_contentItemRegistry; }

[[noreturn]] void RaiseFromMessage(const char* message) {
    ScriptError error{};
    Script_MakeExceptionFromMessage(&error, message);
    FatalError(&error);
}

void ContentItem_Release(const ContentItemHandle* handle) {
    switch (orrery::ContentItem_Release(Registry(), KeyOf(handle))) {
    case ContentReleaseResult::kReleased:
        return;
    case ContentReleaseResult::kHasDependants:
        RaiseFromMessage(kContentItemReleaseError);
    case ContentReleaseResult::kUnknownKey:
        Script_RaiseArgumentError("Invalid argument: %s", "the content item is not registered");
    }
}

bool ContentItem_Unload(const ContentItemHandle* handle) {
    return orrery::ContentItem_Unload(Registry(), KeyOf(handle));
}
int32_t ContentItem_GetValue(const ContentItemHandle* handle) {
    return orrery::ContentItem_GetValue(Registry(), KeyOf(handle));
}
bool ContentItem_Exists(const ContentItemHandle* handle) {
    return orrery::ContentItem_Exists(Registry(), KeyOf(handle));
}
bool ContentItem_IsFlagged(const ContentItemHandle* handle) {
    return orrery::ContentItem_IsFlagged(Registry(), KeyOf(handle));
}
// An unknown item writes 0, so the script never reads what it left there.
void ContentItem_GetAssetId(const ContentItemHandle* handle, int32_t* instanceId) {
    int32_t id = 0;
    orrery::ContentItem_GetAssetId(Registry(), KeyOf(handle), &id);
    if (instanceId != nullptr) *instanceId = id;
}
int32_t ContentItem_GetState(const ContentItemHandle* handle) {
    return orrery::ContentItem_GetState(Registry(), KeyOf(handle));
}

// The records' objects as a new managed array (empty for an unknown item).
ScriptObject* ContentItem_GetObjects(const ContentItemHandle* handle) {
    struct Ids {
        LabeledArray<int32_t> array;
        Ids() { LabeledArray_Init(array, kBindingTempLabel); }
        ~Ids() { LabeledArray_Free(array); }
    } ids;
    orrery::ContentItem_GetObjects(Registry(), KeyOf(handle), &ids.array);
    ScriptObject* result = nullptr;
    InstanceIdArray_ToManagedObjects_C(&result, &ids.array);
    return result;
}

void ContentItem_Invoke(const ContentItemHandle* handle, int32_t value) {
    orrery::ContentItem_Invoke(Registry(), KeyOf(handle), value);
}

void ContentItem_Check(const ContentItemHandle* handle) {
    if (const char* message = orrery::ContentItem_Check(Registry(), KeyOf(handle)); message != nullptr)
        RaiseFromMessage(message);
}

// The keys settle into the script's record as 8-byte elements: in its own
// buffer while they fit, else handed over.
void ListKeys(const EngineObject* owner, ManagedArrayOut* out, bool flagged) {
    Script_RequireObject(out, "result");
    ArrayBinder<uint64_t> binder{out, {}, 0};
    BindingArray_BeginWrite(&binder.array, &binder.written, out->data, out->length, 0);
    out->status = kBindingArrayCopied;
    ContentItemRegistry* registry = Registry();
    if (registry != nullptr) {
        if (flagged)
            orrery::ContentItemRegistry_ListFlaggedByOwner(registry, owner, &binder.array);
        else
            orrery::ContentItemRegistry_ListByOwner(registry, owner, &binder.array);
    }
    BindingArray_Finish8_b(&binder);
}
void ContentItemRegistry_ListByOwner(const EngineObject* owner, ManagedArrayOut* out) {
    ListKeys(owner, out, false);
}
void ContentItemRegistry_ListFlaggedByOwner(const EngineObject* owner, ManagedArrayOut* out) {
    ListKeys(owner, out, true);
}

float ContentItemRegistry_GetLoadScale() {
    return Registry() != nullptr ? orrery::ContentItemRegistry_GetLoadScale(Registry()) : 0.0f;
}
void ContentItemRegistry_SetLoadScale(float scale) {
    if (Registry() != nullptr) orrery::ContentItemRegistry_SetLoadScale(Registry(), scale);
}

// The settings exist from start-up on; before it (or after shutdown) the
// getters answer 0 and the setters do nothing.
template <auto Getter>
auto SettingsGet() -> decltype(Getter(nullptr)) {
    ModuleSettings* settings = orrery::ModuleSettings_Get();
    return settings != nullptr ? Getter(settings) : decltype(Getter(nullptr)){};
}
template <auto Setter, class T>
void SettingsSet(T value) {
    if (ModuleSettings* settings = orrery::ModuleSettings_Get(); settings != nullptr) Setter(settings, value);
}
template <auto Getter>
void SettingsText(ScriptStringView* result) {
    ModuleSettings* settings = orrery::ModuleSettings_Get();
    if (settings == nullptr) {
        ScriptText_SetResult(result, static_cast<const char*>(nullptr));
        return;
    }
    ScriptText_SetResult(result, Getter(settings));
}
void ModuleSettings_Refresh() {
    if (ModuleSettings* settings = orrery::ModuleSettings_Get(); settings != nullptr)
        orrery::ModuleSettings_Refresh(settings);
}

}  // namespace
}  // namespace script

namespace {

using namespace script;

const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY_NULL_ADDRESS(ContentItem_Release, 0),
    ORRERY_SCRIPT_ENTRY(ContentItem_Unload),
    ORRERY_SCRIPT_ENTRY(ContentItem_GetValue),
    ORRERY_SCRIPT_ENTRY(ContentItem_Exists),
    ORRERY_SCRIPT_ENTRY(ContentItem_IsFlagged),
    ORRERY_SCRIPT_ENTRY(ContentItem_GetAssetId),
    ORRERY_SCRIPT_ENTRY(ContentItem_GetState),
    ORRERY_SCRIPT_ENTRY(ContentItem_GetObjects),
    ORRERY_SCRIPT_ENTRY(ContentItem_Invoke),
    ORRERY_SCRIPT_ENTRY(ContentItem_Check),
    ORRERY_SCRIPT_ENTRY(ContentItemRegistry_ListByOwner),
    ORRERY_SCRIPT_ENTRY(ContentItemRegistry_ListFlaggedByOwner),
    ORRERY_SCRIPT_ENTRY(ContentItemRegistry_GetLoadScale),
    ORRERY_SCRIPT_ENTRY(ContentItemRegistry_SetLoadScale),
    Binding("ModuleSettings_GetOptionA", &SettingsGet<&orrery::ModuleSettings_GetOptionA>),
    Binding("ModuleSettings_GetOptionB", &SettingsGet<&orrery::ModuleSettings_GetOptionB>),
    Binding("ModuleSettings_SetOptionA", &SettingsSet<&orrery::ModuleSettings_SetOptionA, uint32_t>),
    Binding("ModuleSettings_SetOptionB", &SettingsSet<&orrery::ModuleSettings_SetOptionB, uint32_t>),
    Binding("ModuleSettings_GetRetryLimit", &SettingsGet<&orrery::ModuleSettings_GetRetryLimit>),
    Binding("ModuleSettings_SetRetryLimit", &SettingsSet<&orrery::ModuleSettings_SetRetryLimit, int32_t>),
    Binding("ModuleSettings_GetSwitchA", &SettingsGet<&orrery::ModuleSettings_GetSwitchA>),
    Binding("ModuleSettings_GetSwitchB", &SettingsGet<&orrery::ModuleSettings_GetSwitchB>),
    Binding("ModuleSettings_SetSwitchA", &SettingsSet<&orrery::ModuleSettings_SetSwitchA, uint32_t>),
    Binding("ModuleSettings_SetSwitchB", &SettingsSet<&orrery::ModuleSettings_SetSwitchB, uint32_t>),
    ORRERY_SCRIPT_ENTRY(ModuleSettings_Refresh),
    Binding("ModuleSettings_SetSuspended", &SettingsSet<&orrery::ModuleSettings_SetSuspended, uint32_t>),
    Binding("ModuleSettings_GetSharedText", &SettingsText<&orrery::ModuleSettings_GetSharedText>),
    Binding("ModuleSettings_GetDisplayName", &SettingsText<&orrery::ModuleSettings_GetDisplayName>),
};

}  // namespace

BindingTable ContentItemBindings_Table() { return kBindings; }

void ContentItemBindings_Register() { BindingTable_Register(kBindings); }

}  // namespace orrery
