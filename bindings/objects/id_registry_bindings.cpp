/*
 * Lets scripts work with two global registries by 64-bit id. Each call takes the registry afresh
 * from its getter, looks the id up and copies the answer into the script's out parameter or a new
 * managed array, so no entry pointer outlives a call. Text leaves through temporary ShortStrings
 * turned into UTF-16. UseObject is the one call that logs when its id cannot serve.
 */
#include "bindings/objects/id_registry_bindings.h"

#include "objects/id_registries.h"
#include "scripting/binding_records.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/utf16_text.h"

namespace orrery {
namespace script {
namespace {

// The log entry carries this fixed number, so edits to the code around UseObject do not shift the
// reported line.
constexpr int32_t kUnusableEntryLine = 198;
constexpr char kUnusableEntryMessage[] = "The object of entry '%s' is not loaded and cannot be used";

// Laid over an element of the managed record array, so order and sizes must match the managed
// record: an 8-byte reference at offset 0, the value at offset 8. The assert guards the total of
// 16 bytes.
struct ScriptNamedValue {
    ScriptObject* name;
    uint64_t value;
};
static_assert(sizeof(ScriptNamedValue) == 16);

// Null means the id is unknown; each caller below decides what that reads as.
RegistryEntry* Entry(const uint64_t* id) { return EntryRegistry_Find(EntryRegistry_Get(), *id); }

void WriteText(ScriptStringView* out, const ShortString& text) {
    Utf16Buffer_FromUtf8(out, ShortString_CStr(text), ShortString_Size(text));
}

// collect fills a temporary array, which is then written back to the script's array in one step;
// an empty registry writes back an empty one.
template <class Collect>
void ListIds(ScriptOutArray* out, Collect&& collect) {
    LabeledArray<uint64_t> ids;
    LabeledArray_Init(ids, kMemoryLabelTemp);
    collect(&ids);
    OutArrayWriteBack(&ids, out);
}

void EntryRegistry_ListIds(ScriptOutArray* out) {
    ListIds(out, [](LabeledArray<uint64_t>* ids) { EntryRegistry_CollectIds(EntryRegistry_Get(), ids); });
}

int32_t EntryRegistry_GetState(const uint64_t* id) {
    const RegistryEntry* entry = Entry(id);
    return entry != nullptr ? entry->state : kRegistryEntryUnloaded;
}

void EntryRegistry_GetValue(const uint64_t* id, RegistryValue* out) {
    const RegistryEntry* entry = Entry(id);
    *out = entry != nullptr ? entry->value : RegistryValue{};
}

bool EntryRegistry_Contains(const uint64_t* id) { return Entry(id) != nullptr; }

// The leading :: picks the engine's function, because this wrapper bears the same name and hides
// it.
void EntryRegistry_Release(const uint64_t* id, JobHandle* out) { *out = ::orrery::EntryRegistry_Release(EntryRegistry_Get(), *id); }

void EntryRegistry_GetPath(const uint64_t* id, ScriptStringView* out) {
    const RegistryEntry* entry = Entry(id);
    if (entry == nullptr) {
        Utf16Buffer_FromUtf8(out, "", 0);
        return;
    }
    ShortString path;
    EntryRegistry_FormatPath(entry, &path);
    WriteText(out, path);
    ShortString_Destroy(path);
}

void EntryRegistry_Forward(const uint64_t* id) { EntryRegistry_Operation(EntryRegistry_Get(), *id); }

void EntryRegistry_UseObject(const uint64_t* id) {
    const RegistryEntry* entry = Entry(id);
    // An unloaded or disposable entry still exists, but its object is not used: it is logged with
    // the entry's second name, an unknown id with an empty one.
    if (entry != nullptr && entry->state != kRegistryEntryUnloaded && entry->state != kRegistryEntryDisposable) {
        EntryObject_Operation(entry->object);
        return;
    }
    Binding_LogError(__FILE__, kUnusableEntryLine, kLogModeLookup, 0, kUnusableEntryMessage,
                     entry != nullptr ? ShortString_CStr(entry->secondName) : "");
}

ScriptObject* EntryRegistry_ListNamed(const uint64_t* id) {
    LabeledArray<RegistryNamedRecord> records;
    LabeledArray_Init(records, kMemoryLabelTemp);
    EntryRegistry_CollectNamed(EntryRegistry_Get(), &records, *id);
    ScriptClass* klass = nullptr;
    Script_FindClass(&klass, kBindingRecordsImage, kBindingRecordsNamespace, kRegistryNamedValueClass);
    if (klass == nullptr) {
        // Destroyed before the raise, so that leaving by the exception keeps no records behind.
        RegistryNamedRecords_Destroy(&records);
        Script_RaiseException("The managed record class is missing from the script assembly.");
    }
    // The names are converted while the engine's list is still whole; the
    // list is destroyed here, after the array is filled.
    LabeledArray<const RegistryNamedRecord*> view;
    // The view holds pointers into records, so records must not grow or be destroyed until the
    // array is filled.
    LabeledArray_Init(view, kMemoryLabelTemp);
    for (const RegistryNamedRecord& record : records) LabeledArray_PushBack(view, &record);
    ScriptObject* array = nullptr;
    ManagedArrayResult(&array, klass, &view, [&array](void* element, const RegistryNamedRecord* record) {
        auto* to = static_cast<ScriptNamedValue*>(element);
        to->value = record->value;
        ScriptObject* name = nullptr;
        ShortString_ToScriptString(&name, &record->name);
        // The value is plain data and is stored directly; the name is a managed reference inside a
        // managed array, so its store goes through the write barrier.
        GcWriteBarrier(array, &to->name, name);
    });
    RegistryNamedRecords_Destroy(&records);
    return array;
}

void NameRegistry_Register(const ScriptStringView* name, uint64_t* out) {
    ScriptTextArg text(name);
    *out = NameRegistry_Add(NameRegistry_Get(), text.text());
}

void NameRegistry_ListIds(ScriptOutArray* out) {
    ListIds(out, [](LabeledArray<uint64_t>* ids) { NameRegistry_CollectIds(NameRegistry_Get(), ids); });
}

void NameRegistry_Remove(const uint64_t* id) { ::orrery::NameRegistry_Remove(NameRegistry_Get(), *id); }

void NameRegistry_GetName(const uint64_t* id, ScriptStringView* out) {
    IdNamedEntry** slot = NameRegistry_Slot(NameRegistry_Get(), *id);
    // The slot can be missing, or be there with no entry in it; both read as an empty text.
    if (slot == nullptr || *slot == nullptr) {
        Utf16Buffer_FromUtf8(out, "", 0);
        return;
    }
    ShortString copy;
    ShortString_CopyConstructWithLabel(copy, (*slot)->name, (*slot)->nameLabel);
    WriteText(out, copy);
    ShortString_Destroy(copy);
}

bool NameRegistry_Contains(const uint64_t* id) { return ::orrery::NameRegistry_Contains(NameRegistry_Get(), *id); }

}  // namespace
}  // namespace script

namespace {

// A new entry point needs a row here; the two functions below hand out and register this same
// table.
const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY(EntryRegistry_ListIds),
    ORRERY_SCRIPT_ENTRY(EntryRegistry_GetState),
    ORRERY_SCRIPT_ENTRY(EntryRegistry_GetValue),
    ORRERY_SCRIPT_ENTRY(EntryRegistry_Contains),
    ORRERY_SCRIPT_ENTRY(EntryRegistry_Release),
    ORRERY_SCRIPT_ENTRY(EntryRegistry_GetPath),
    ORRERY_SCRIPT_ENTRY(EntryRegistry_Forward),
    ORRERY_SCRIPT_ENTRY(EntryRegistry_UseObject),
    ORRERY_SCRIPT_ENTRY(EntryRegistry_ListNamed),
    ORRERY_SCRIPT_ENTRY(NameRegistry_Register),
    ORRERY_SCRIPT_ENTRY(NameRegistry_ListIds),
    ORRERY_SCRIPT_ENTRY(NameRegistry_Remove),
    ORRERY_SCRIPT_ENTRY(NameRegistry_GetName),
    ORRERY_SCRIPT_ENTRY(NameRegistry_Contains),
};

}  // namespace

BindingTable IdRegistry_Bindings() { return kBindings; }

void IdRegistry_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
