/*
 * Implements a script-visible table of texts and binds its entry points by managed name. Script
 * strings arrive as UTF-16 spans, are converted to UTF-8 for storage and converted back for
 * results. Each entry point that takes a table checks it before touching its arguments. Table
 * access goes through the lock, with conversions kept outside it so that it is held only for the
 * lookup and the copy.
 */
#include "scripting/named_string_table.h"

#include <cstring>
#include <new>

#include "core/memory/memory_label.h"
#include "objects/identity/instance_id_map.h"
#include "scripting/binding_table.h"
#include "scripting/managed_strings.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/script_errors.h"
#include "scripting/utf16_text.h"

namespace orrery {
namespace {

constexpr char kEmptyText[] = "";

// A string argument as UTF-8: an empty text (label 1) for a null string.
void TakeArgument(ScriptStringArg* arg, Utf16TextSpan* span) {
    // Leaves a text in arg that the caller must destroy; every entry point below does so before
    // returning.
    ScriptStringArg_Init(arg, span);
    ScriptStringArg_Marshal(arg);
}

void WriteResult(Utf16TextSpan* result, const char* text, size_t length) {
    Utf16TextSpan converted{};
    Utf16Buffer_FromUtf8(&converted, text, length);
    // The converted buffer is handed over to the result and not freed here.
    result->data = converted.data;
    result->length = converted.length;
}

}  // namespace

ClassRecord g_namedStringTableClass{
    nullptr, nullptr, "NamedStringTable", "", "", 0, 0, kClassIndexUnassigned, 1, {}, {}, nullptr, 0};

// Name and table are initialised by hand with their own labels, so the destructor has to tear both
// down explicitly, in reverse order.
NamedStringTable::NamedStringTable(MemoryLabel label)
    : EngineObject(label), constantText(ConstEmptyText_Get()) {
    ShortString_InitWithLabel(name, kNamedStringTableNameLabel);
    StringTable_Init(&locked.table, kStringTableLabel);
}

NamedStringTable::~NamedStringTable() {
    StringTable_Destroy(&locked.table);
    ShortString_Destroy(name);
}

const ClassRecord* NamedStringTable::ClassDescriptor() const { return &g_namedStringTableClass; }

NamedStringTable* NamedStringTable_Construct(MemoryLabel label) {
    void* memory = MemoryLabel_Allocate(sizeof(NamedStringTable), alignof(NamedStringTable), label, __FILE__,
                                        kNamedStringTableAllocLine);
    // Builds in place in memory taken from the label's allocator; the same label goes on to the
    // base object.
    return new (memory) NamedStringTable(label);
}

void NamedStringTable_CreateForScript(ScriptObject* managed) {
    ScriptObject* local = nullptr;
    ScriptSlot_Store(&local, managed);
    // Checked before anything is allocated, so no table exists yet if the wrapper is refused.
    ManagedObject_RequireWrapperToBind(local, "managed");
    NamedStringTable* table = NamedStringTable_Construct(kNamedStringTableScriptLabel);
    // The table is registered and set up before it is bound, so the wrapper never refers to a
    // half-prepared object.
    Object_RegisterNewInstance(table);
    EngineObject_SetUp(table);
    EngineObject_SetUpWithMode(table, 0);
    ScriptObject* bound = nullptr;
    NativeObject_BindWrapper(&bound, local, table);
}

void NamedStringTable_SetValue(NamedStringTable* self, Utf16TextSpan* key, Utf16TextSpan* value) {
    Script_RequireObject(self, "self");
    ScriptStringArg keyArg;
    ScriptStringArg valueArg;
    TakeArgument(&keyArg, key);
    TakeArgument(&valueArg, value);
    RwLock64_WriteLock(&self->locked.lock);
    // An existing key yields its current slot, so setting "a" to "1" and then to "2" leaves one
    // entry with "2". The slot belongs to the table and is used only while the write lock is held.
    ShortString* stored = StringTable_FindOrInsert(&self->locked.table, &keyArg);
    if (stored != &valueArg.text) {
        ShortString_Assign(*stored, ShortString_CStr(valueArg.text), ShortString_Size(valueArg.text));
    }
    RwLock64_WriteUnlock(&self->locked.lock);
    ShortString_Destroy(valueArg.text);
    ShortString_Destroy(keyArg.text);
}

const char* NamedStringTable_LookupText(LockedStringTable* locked, const char* key, ShortString* scratch) {
    // Initialises scratch itself: pass one that holds no text yet, and destroy it afterwards. A
    // missing key simply leaves it empty.
    ShortString_InitWithLabel(*scratch, kNamedStringTableNameLabel);
    RwLock64_ReadLock(&locked->lock);
    if (const ShortString* value = StringTable_Find(&locked->table, key)) {
        // Copied under the lock, since a writer could change or replace the stored text once it is
        // released.
        ShortString_Assign(*scratch, ShortString_CStr(*value), ShortString_Size(*value));
    }
    RwLock64_ReadUnlock(&locked->lock);
    return ShortString_CStr(*scratch);
}

void NamedStringTable_GetValue(NamedStringTable* self, Utf16TextSpan* key, Utf16TextSpan* result) {
    Script_RequireObject(self, "self");
    ScriptStringArg keyArg;
    TakeArgument(&keyArg, key);
    ShortString scratch;
    // The returned pointer leads into scratch, which must therefore outlive the copy into value
    // below.
    const char* found = NamedStringTable_LookupText(&self->locked, ShortString_CStr(keyArg.text), &scratch);
    ShortString value;
    ShortString_InitWithLabel(value, kNamedStringTableNameLabel);
    ShortString_Assign(value, found, std::strlen(found));
    WriteResult(result, ShortString_CStr(value), ShortString_Size(value));
    ShortString_Destroy(value);
    ShortString_Destroy(scratch);
    ShortString_Destroy(keyArg.text);
}

void ObjectName_ToTextSpan(NamedStringTable* self, Utf16TextSpan* result) {
    Script_RequireObject(self, "self");
    // Converts straight from the stored name; no scratch copy is needed, as no lock has to be
    // released first.
    WriteResult(result, ShortString_CStr(self->name), ShortString_Size(self->name));
}

void NamedStringTable_SetName(NamedStringTable* self, Utf16TextSpan* name) {
    Script_RequireObject(self, "self");
    ScriptStringArg arg;
    TakeArgument(&arg, name);
    // The old name is overwritten in place, and a null string from the script gives an empty one.
    ShortString_Assign(self->name, ShortString_CStr(arg.text), ShortString_Size(arg.text));
    ShortString_Destroy(arg.text);
}

bool NamedStringTable_GetFlag(NamedStringTable* self) {
    Script_RequireObject(self, "self");
    return self->flag;
}

void NamedStringTable_SetFlag(NamedStringTable* self, int32_t value) {
    Script_RequireObject(self, "self");
    // Only the low byte counts: 1 and 257 set the flag, 0 and 256 clear it.
    self->flag = (value & 0xFF) != 0;
}

// Positions matter: the binding table below picks names by index, so a reordered name would bind
// to the wrong function. A new entry point needs a name, a binding and a higher count together.
const char* const kNamedStringTableMethodNames[kNamedStringTableEntryPointCount] = {
    "Orrery.NamedStringTable::Internal_Create", "Orrery.NamedStringTable::SetValue",
    "Orrery.NamedStringTable::GetValue",        "Orrery.NamedStringTable::get_name",
    "Orrery.NamedStringTable::set_name",        "Orrery.NamedStringTable::get_flag",
    "Orrery.NamedStringTable::set_flag",
};

namespace {
// Each function must match the signature its managed method is called with. Index 3, get_name, is
// served by ObjectName_ToTextSpan.
const BindingEntry kNamedStringTableBindings[kNamedStringTableEntryPointCount] = {
    Binding(kNamedStringTableMethodNames[0], &NamedStringTable_CreateForScript),
    Binding(kNamedStringTableMethodNames[1], &NamedStringTable_SetValue),
    Binding(kNamedStringTableMethodNames[2], &NamedStringTable_GetValue),
    Binding(kNamedStringTableMethodNames[3], &ObjectName_ToTextSpan),
    Binding(kNamedStringTableMethodNames[4], &NamedStringTable_SetName),
    Binding(kNamedStringTableMethodNames[5], &NamedStringTable_GetFlag),
    Binding(kNamedStringTableMethodNames[6], &NamedStringTable_SetFlag),
};
}  // namespace

BindingTable NamedStringTable_Bindings() { return kNamedStringTableBindings; }

void BindingRegistration_Init() { BindingTable_Register(kNamedStringTableBindings); }

// Returns the same static address on each call. Tables keep it in constantText without owning it,
// which is why the destructor leaves that pointer alone.
const char* ConstEmptyText_Get() { return kEmptyText; }

}  // namespace orrery
