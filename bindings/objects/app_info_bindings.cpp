#include "bindings/objects/app_info_bindings.h"

#include <cstring>

#include "core/containers/callback_list.h"
#include "core/graphics_settings.h"
#include "objects/app_globals.h"
#include "objects/global_settings_record.h"
#include "objects/name_service.h"
#include "objects/native_call_table.h"
#include "scripting/deferred_object_queue.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/utf16_text.h"
#include "services/settings/option_store.h"

namespace orrery {

void AppInfo_GlobalCallback() {
    DeferredObjectQueue* queue = DeferredObjectQueue_Get();
    if (DeferredObjectQueue_IsOpen(queue)) DeferredObjectQueue_Flush(queue);
}

namespace script {
namespace {

constexpr int kRecordLine = 18;
constexpr char kQueueLengthMessage[] = "The deferred object queue is full";

void WriteText(ScriptStringView* out, const ShortString& text) {
    Utf16Buffer_FromUtf8(out, ShortString_CStr(text), ShortString_Size(text));
}
// An absent text is {null, 0}.
void WriteText(ScriptStringView* out, const char* text) {
    if (text == nullptr) {
        *out = {nullptr, 0};
        return;
    }
    Utf16Buffer_FromUtf8(out, text, std::strlen(text));
}

// A managed string as a NUL-terminated text for the call; a null string is
// a null pointer.
class OptionalText {
public:
    explicit OptionalText(const ScriptStringView* view) : held_(view) {}
    const char* get() const {
        const ShortString* text = held_.get();
        return text != nullptr ? ShortString_CStr(*text) : nullptr;
    }

private:
    entry_point_forms::HeldOf<ArgString, const ShortString*> held_;
};

int32_t AppInfo_GetValueA() { return 6000; }
int32_t AppInfo_GetValueB() { return 3; }
int32_t AppInfo_GetValueC() { return 19; }
int32_t AppInfo_GetValueD() { return 2; }
int32_t AppInfo_GetValueE() { return 0; }

void AppInfo_GetFixedText(ScriptStringView* out) { WriteText(out, kAppFixedText); }

void AppInfo_GetEmptyText(ScriptStringView* out) {
    ShortString empty;
    ShortString_InitWithLabel(empty, kMemoryLabelString);
    WriteText(out, empty);
    ShortString_Destroy(empty);
}

template <int Field>
void GetSettingsText(ScriptStringView* out) {
    const GlobalSettingsRecord* record = GlobalSettingsRecord_Get();
    if (record == nullptr) {
        *out = {nullptr, 0};
        return;
    }
    WriteText(out, record->appTexts[Field]);
}

void AppInfo_GetTextE(ScriptStringView* out) {
    const GlobalSettingsRecord* record = GlobalSettingsRecord_Get();
    if (record == nullptr) {
        *out = {nullptr, 0};
        return;
    }
    ShortString copy;
    ShortString_CopyConstructWithLabel(copy, record->appTexts[4], record->appTexts[4].label);
    WriteText(out, copy);
    ShortString_Destroy(copy);
}

bool AppInfo_GetByteA() {
    const GlobalSettingsRecord* record = GlobalSettingsRecord_Get();
    return record != nullptr && record->appByteA != 0;
}
bool AppInfo_GetByteB() {
    const GlobalSettingsRecord* record = GlobalSettingsRecord_Get();
    return record != nullptr && record->appByteB != 0;
}

ScriptObject* AppInfo_GetNameList() {
    const GraphicsSettingsObject* settings = GlobalSettings_Get();
    LabeledArray<ShortString> empty;
    LabeledArray_Init(empty, kMemoryLabelTemp);
    ScriptObject* result = nullptr;
    StringArrayToManaged(&result, settings != nullptr ? &settings->names : &empty);
    return result;
}

bool AppInfo_GetGraphicsByte() {
    const GraphicsSettingsObject* settings = GlobalSettings_Get();
    return settings != nullptr && settings->namesByte != 0;
}

void AppInfo_GetGlobalText(ScriptStringView* out) { WriteText(out, g_globalText != nullptr ? g_globalText : ""); }

template <int K>
void QueryText(ScriptStringView* out) {
    ShortString text;
    AppInfo_ProduceText(K, &text);
    WriteText(out, text);
    ShortString_Destroy(text);
}

void GlobalOverride_Set(int32_t value) { g_globalOverride = {1, 1, value}; }
void GlobalOverride_Clear() { g_globalOverride = {0, 0, 0}; }
void RequestedValue_Set(int32_t value) { RequestedValue_Store(value); }
bool SwitchA_Get() { return g_switchA != 0; }
bool SwitchB_Get() { return g_switchB != 0; }
bool Switches_AllClear() { return g_switchA == 0 && g_switchB == 0 && g_switchC == 0; }
bool GlobalByte_Get() { return g_globalByte != 0; }
int32_t GlobalInteger_Get() { return g_globalInteger; }
void GlobalInteger_Set(int32_t value) { g_globalInteger = value; }
int32_t ValueTable_Get(int32_t index) { return ValueTable_Read(index); }
void ValueTable_Set(int32_t index, int32_t value) { ValueTable_Write(index, value); }
int32_t ValueTable_GetEntry3() { return ValueTable_Read(3); }
void ValueTable_SetEntry3(int32_t value) { ValueTable_Write(3, value); }
void EngineSwitch_Set(uint8_t value) { EngineSwitch_Apply(value != 0 ? 1 : 0); }

void GlobalCallback_SetEnabled(uint8_t enable) {
    CallbackList* list = &GlobalCallbacks_Get()->lists[kScriptGlobalCallbackListIndex];
    if (enable == 0) {
        CallbackList_Remove(list, &AppInfo_GlobalCallback, nullptr);
        return;
    }
    for (uint32_t i = 0; i < list->count; ++i) {
        const CallbackEntry& entry = list->entries[i];
        if (entry.function == &AppInfo_GlobalCallback && entry.userData == nullptr) return;
    }
    CallbackList_Add(list, &AppInfo_GlobalCallback, nullptr, nullptr);
}

int32_t ThreadLocalValue_Get() { return ScriptThreadValue_Get(); }
int32_t ManagerValue_Get() { return ValueManager_Get()->value; }

void ManagerValue_Set(int32_t value) {
    ValueManager* manager = ValueManager_Get();
    if (manager->value == value) return;
    manager->value = value;
    if (manager->active != 0) ValueManager_Apply(manager, manager);
}

void ValueManager_Forward() { ValueManager_Operation(ValueManager_Get()); }
void EngineForward() { EngineForward_Operation(); }

bool TextQuery_Test(const ScriptStringView* text) {
    ScriptTextArg converted(text);
    return TextQuery_TestA(converted.text());
}

bool TextQuery_TestView(const ScriptStringView* text) {
    ScriptTextArg converted(text);
    return TextQuery_TestB(converted.c_str(), converted.size());
}

void TextQuery_Transform(const ScriptStringView* text, ScriptStringView* out) {
    ScriptTextArg converted(text);
    ShortString answer;
    TextQuery_TransformText(&answer, converted.c_str(), converted.size());
    WriteText(out, answer);
    ShortString_Destroy(answer);
}

void TextCommand_Run(const ScriptStringView* text) {
    ScriptTextArg converted(text);
    TextCommand_Execute(converted.text());
}

bool NativeModule_Load(const ScriptStringView* name) {
    OptionalText text(name);
    return NativeModuleRegistry_Load(NativeCallTable_Get(), text.get());
}

bool DeferredObjectQueue_Add(ScriptObject* object) {
    DeferredObjectQueue* queue = DeferredObjectQueue_Get();
    if (queue->count >= kDeferredQueueMaxNodes) Script_RaiseException(kQueueLengthMessage);
    DeferredObjectQueue_Append(queue, object);
    if (DeferredObjectQueue_IsOpen(queue)) DeferredObjectQueue_Flush(queue);
    return queue->state != kDeferredQueueClosed;
}

RefCountedRecord* RefCountedRecord_Create() {
    void* memory =
        MemoryLabel_TryAllocate(sizeof(RefCountedRecord), 8, kRefCountedRecordLabel, __FILE__, kRecordLine);
    return memory != nullptr ? new (memory) RefCountedRecord() : nullptr;
}

// A record whose second field is a list of texts.
struct AppStringListRecord {
    uint64_t first;
    LabeledArray<ShortString> strings;
};

void StringListRecord_Destroy(AppStringListRecord* record) {
    if (record != nullptr) ShortStringArray_Destroy(record->strings);
}

void ArgumentStore_Add(OptionStore* store, const ScriptStringView* name, const ScriptStringView* value) {
    OptionalText key(name);
    OptionalText text(value);
    if (store == nullptr || key.get() == nullptr) return;
    OptionStore_AddKey(store, key.get());
    if (text.get() != nullptr) OptionStore_Set(store, key.get(), text.get());
}

void ArgumentStore_Set(OptionStore* store, const ScriptStringView* name, const ScriptStringView* value) {
    OptionalText key(name);
    OptionalText text(value);
    if (store != nullptr) ArgumentStore_SetValue(store, key.get(), text.get());
}

void ArgumentStore_GetValue(OptionStore* store, const ScriptStringView* name, int32_t index, ScriptStringView* out) {
    OptionalText key(name);
    WriteText(out, store != nullptr ? ArgumentStore_GetValueAt(store, key.get(), index) : nullptr);
}

}  // namespace
}  // namespace script

namespace {

const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY(AppInfo_GetValueA),
    ORRERY_SCRIPT_ENTRY(AppInfo_GetValueB),
    ORRERY_SCRIPT_ENTRY(AppInfo_GetValueC),
    ORRERY_SCRIPT_ENTRY(AppInfo_GetValueD),
    ORRERY_SCRIPT_ENTRY(AppInfo_GetValueE),
    ORRERY_SCRIPT_ENTRY(AppInfo_GetFixedText),
    ORRERY_SCRIPT_ENTRY(AppInfo_GetEmptyText),
    ::orrery::Binding("AppInfo_GetTextA", &script::GetSettingsText<0>),
    ::orrery::Binding("AppInfo_GetTextB", &script::GetSettingsText<1>),
    ::orrery::Binding("AppInfo_GetTextC", &script::GetSettingsText<2>),
    ::orrery::Binding("AppInfo_GetTextD", &script::GetSettingsText<3>),
    ORRERY_SCRIPT_ENTRY(AppInfo_GetTextE),
    ORRERY_SCRIPT_ENTRY(AppInfo_GetByteA),
    ORRERY_SCRIPT_ENTRY(AppInfo_GetByteB),
    ORRERY_SCRIPT_ENTRY(AppInfo_GetNameList),
    ORRERY_SCRIPT_ENTRY(AppInfo_GetGraphicsByte),
    ORRERY_SCRIPT_ENTRY(AppInfo_GetGlobalText),
    ::orrery::Binding("AppInfo_QueryTextA", &script::QueryText<0>),
    ::orrery::Binding("AppInfo_QueryTextB", &script::QueryText<1>),
    ::orrery::Binding("AppInfo_QueryTextC", &script::QueryText<2>),
    ::orrery::Binding("AppInfo_QueryTextD", &script::QueryText<3>),
    ::orrery::Binding("AppInfo_QueryTextE", &script::QueryText<4>),
    ORRERY_SCRIPT_ENTRY(GlobalOverride_Set),
    ORRERY_SCRIPT_ENTRY(GlobalOverride_Clear),
    ORRERY_SCRIPT_ENTRY(RequestedValue_Set),
    ORRERY_SCRIPT_ENTRY(SwitchA_Get),
    ORRERY_SCRIPT_ENTRY(SwitchB_Get),
    ORRERY_SCRIPT_ENTRY(Switches_AllClear),
    ORRERY_SCRIPT_ENTRY(GlobalByte_Get),
    ORRERY_SCRIPT_ENTRY(GlobalInteger_Get),
    ORRERY_SCRIPT_ENTRY(GlobalInteger_Set),
    ORRERY_SCRIPT_ENTRY(ValueTable_Get),
    ORRERY_SCRIPT_ENTRY(ValueTable_Set),
    ORRERY_SCRIPT_ENTRY(ValueTable_GetEntry3),
    ORRERY_SCRIPT_ENTRY(ValueTable_SetEntry3),
    ORRERY_SCRIPT_ENTRY(EngineSwitch_Set),
    ORRERY_SCRIPT_ENTRY(GlobalCallback_SetEnabled),
    ORRERY_SCRIPT_ENTRY(ThreadLocalValue_Get),
    ORRERY_SCRIPT_ENTRY(ManagerValue_Get),
    ORRERY_SCRIPT_ENTRY(ManagerValue_Set),
    ORRERY_SCRIPT_ENTRY(ValueManager_Forward),
    ORRERY_SCRIPT_ENTRY(EngineForward),
    ORRERY_SCRIPT_ENTRY(TextQuery_Test),
    ORRERY_SCRIPT_ENTRY(TextQuery_TestView),
    ORRERY_SCRIPT_ENTRY(TextQuery_Transform),
    ORRERY_SCRIPT_ENTRY(TextCommand_Run),
    ORRERY_SCRIPT_ENTRY_NULL_ADDRESS(NativeModule_Load, 0),
    ORRERY_SCRIPT_ENTRY(DeferredObjectQueue_Add),
    ORRERY_SCRIPT_ENTRY(RefCountedRecord_Create),
    ORRERY_SCRIPT_ENTRY(StringListRecord_Destroy),
    ORRERY_SCRIPT_ENTRY_NULL_ADDRESS(ArgumentStore_Add, 1, 2),
    ORRERY_SCRIPT_ENTRY(ArgumentStore_Set),
    ORRERY_SCRIPT_ENTRY(ArgumentStore_GetValue),
};

}  // namespace

BindingTable AppInfo_Bindings() { return kBindings; }

void AppInfo_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
