/*
 * Script-facing functions that carry managed arguments to engine services and bring the answers
 * back. Text arrives as UTF-16 views, is converted by ScriptTextArg for the length of the call,
 * and leaves through WriteText, after which the temporary ShortString is destroyed. The lookups by
 * name in the global named table run between ReaderCount_Enter and ReaderCount_Leave and finish
 * with the found entry before leaving. The kBindings array gathers the functions, and the two
 * functions at the end hand it to the binding system.
 */
#include "bindings/objects/type_query_bindings.h"

#include "objects/id_registries.h"
#include "objects/name_service.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/record_marshalling.h"
#include "scripting/utf16_text.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace script {
namespace {

constexpr uint32_t kScriptWriteMode = 0x40100;
constexpr int32_t kScriptWriteInstance = -1;
constexpr uint32_t kManagedHeaderSize = 16;

// The size is passed along with the characters, so the text must still be alive here; callers
// destroy it only afterwards.
void WriteText(ScriptStringView* out, const ShortString& text) {
    Utf16Buffer_FromUtf8(out, ShortString_CStr(text), ShortString_Size(text));
}
void WriteEmpty(ScriptStringView* out) { Utf16Buffer_FromUtf8(out, "", 0); }

// The instance size counts the object header as well, so the header is taken off to leave the size
// of the value alone: an instance size of 20 gives 4.
int32_t ManagedClass_GetValueSize(ScriptObject* type) {
    // TypeArgument works with a stack slot next to the type. The slot is declared outside the call
    // so that it lives until the runtime has answered; the three functions below follow the same
    // pattern.
    ScriptObject* local = nullptr;
    return static_cast<int32_t>(ScriptRuntimeApi_ClassInstanceSize(TypeArgument(&local, type)) - kManagedHeaderSize);
}

bool ManagedClass_Test(ScriptObject* type) {
    ScriptObject* local = nullptr;
    return ScriptRuntimeApi_ClassTest(TypeArgument(&local, type)) != 0;
}

int32_t ManagedClass_Describe(ScriptObject* type) {
    ScriptObject* local = nullptr;
    return TypeService_Describe(ScriptRuntimeApi_ClassType(TypeArgument(&local, type)));
}

int32_t ManagedClass_GetKind(ScriptObject* type) {
    ScriptObject* local = nullptr;
    return TypeService_Kind(ScriptRuntimeApi_ClassType(TypeArgument(&local, type)));
}

// Derived from ManagedClass_GetKind, so the two answers cannot disagree: kind 0 gives true, every
// other number gives false.
bool ManagedClass_IsZeroKind(ScriptObject* type) { return ManagedClass_GetKind(type) == 0; }

void ScriptLog_Write(const ScriptStringView* message, const ScriptStringView* detail, int32_t type) {
    ScriptTextArg text(message);
    ScriptTextArg second(detail);
    LogRecord record;
    // The record borrows these character pointers, so both ScriptTextArg objects must stay in
    // scope until LogReport returns.
    record.message = text.c_str();
    record.context[0] = second.c_str();
    record.kind = type;
    record.instanceId = kScriptWriteInstance;
    record.mode = kScriptWriteMode;
    record.enabled = 1;
    LogReport(record);
}

void NameService_Resolve(const ScriptStringView* name, ScriptStringView* out) {
    ScriptTextArg text(name);
    ShortString resolved;
    NameService_ResolveName(NameService_Get(), &resolved, text.text());
    WriteText(out, resolved);
    ShortString_Destroy(resolved);
}

// The name view is both input and output: it is read as the query and later overwritten with the
// answer.
bool NameService_Query(ScriptStringView* name, uint64_t* first, uint64_t* second) {
    ShortString resolved;
    {
        // The inner scope ends the converted text as soon as the resolved copy exists; from here
        // on only that copy is used.
        ScriptTextArg text(name);
        NameService_ResolveForOpen(NameService_Get(), &resolved, text.text());
    }
    NameServiceHolder holder{};
    NameService_Open(NameService_Get(), &holder, resolved);
    ShortString answer;
    ShortString_InitWithLabel(answer, kMemoryLabelTemp);
    // Zeroed locals keep the outputs defined when nothing opens: both numbers are then 0 and the
    // result is false.
    uint64_t values[2] = {0, 0};
    bool answered = false;
    if (holder.item != nullptr) {
        answered = holder.item->Query(&holder, &answer, &values[0], &values[1]);
        // Close belongs to a successful open, so it runs whatever Query answered, but not when the
        // item is null.
        holder.item->Close(&holder);
    }
    *first = values[0];
    *second = values[1];
    // This happens on failure too, so a caller that still needs its original text must keep a
    // copy.
    WriteText(name, answer);
    ShortString_Destroy(answer);
    ShortString_Destroy(resolved);
    return answered;
}

void EntryRegistry_AddNamed(const uint64_t* id, const ScriptStringView* first, const ScriptStringView* second,
                            uint64_t* out) {
    ScriptTextArg a(first);
    ScriptTextArg b(second);
    EntryRegistry_AddWithNames(EntryRegistry_Get(), out, id, a.text(), b.text());
}

void NamedTable_GetEmptyText(const ScriptStringView* name, ScriptObject* kept, ScriptStringView* out) {
    ScriptObject* held = nullptr;
    ScriptText_HoldReference(&held, kept);
    if (ScriptText_HasData(name)) ScriptTextArg converted(name);
    WriteEmpty(out);
}

// The leading number is accepted and ignored; the name alone decides the result.
void NamedTable_LookupText(uint64_t, const ScriptStringView* name, ScriptStringView* out) {
    ScriptTextArg text(name);
    ShortString found;
    ShortString_InitWithLabel(found, kMemoryLabelTemp);
    ReaderCount_Enter();
    // The found pointer is used only inside the reader count. Its text is copied, so the UTF-16
    // conversion can run after leaving; a name with no entry leaves the copy as it was
    // initialised.
    if (const ShortString* value = NamedTable_Find(NamedTable_Global(), text.text()))
        ShortString_Assign(found, ShortString_CStr(*value), ShortString_Size(*value));
    ReaderCount_Leave();
    WriteText(out, found);
    ShortString_Destroy(found);
}

void NamedTable_ApplyNamed(ScriptObject* reference, const ScriptStringView* name, uint64_t first, uint64_t second) {
    ScriptObject* held = nullptr;
    ScriptText_HoldReference(&held, reference);
    ScriptTextArg text(name);
    NamedTable* table = NamedTable_Global();
    ReaderCount_Enter();
    // The count rises for each call, even when the name is not found. Relaxed order makes the
    // increment atomic but orders no other memory access.
    table->useCount.fetch_add(1, std::memory_order_relaxed);
    // Apply runs before the reader count is left, because the object comes from the table. No
    // object means that nothing is applied.
    if (NamedTableObject* object = NamedTable_Get(NamedTable_FindEntry(table, text.text())))
        object->Apply(first, second);
    ReaderCount_Leave();
}

NamedTableEntry* KeyedTable_Find(uint32_t key) { return KeyedTable_Lookup(NamedTable_Global(), key); }

NamedTableEntry* NamedTable_Register(uint32_t key, const char* name, const char* text) {
    return NamedTable_Add(NamedTable_Global(), key, name, text);
}

// The runtime interface has no current text, so the text is the empty one.
void NamedTable_TextFromRuntime(uint64_t, ScriptStringView* out) {
    ShortString text;
    NamedTable_TextOf(&text, nullptr);
    WriteText(out, text);
    ShortString_Destroy(text);
}

bool NamedTable_GetFlag() { return NamedTable_Global()->flag != 0; }

void ThreadValue_Set(int32_t value) { ScriptThreadValue_Set(value); }

ScriptObject* DefaultRecord_ToManaged() {
    const NativeDefaultRecord record{};
    ScriptObject* result = nullptr;
    NativeRecord_ToManaged(&result, &record);
    return result;
}

// Gives the same result under a second name, so a change to DefaultRecord_ToManaged affects both.
ScriptObject* DefaultRecord_ToManagedB() { return DefaultRecord_ToManaged(); }

}  // namespace
}  // namespace script

namespace {

const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY(ManagedClass_GetValueSize),
    ORRERY_SCRIPT_ENTRY(ManagedClass_Test),
    ORRERY_SCRIPT_ENTRY(ManagedClass_Describe),
    ORRERY_SCRIPT_ENTRY(ManagedClass_IsZeroKind),
    ORRERY_SCRIPT_ENTRY(ManagedClass_GetKind),
    ORRERY_SCRIPT_ENTRY(ScriptLog_Write),
    ORRERY_SCRIPT_ENTRY(NameService_Resolve),
    ORRERY_SCRIPT_ENTRY(NameService_Query),
    ORRERY_SCRIPT_ENTRY(EntryRegistry_AddNamed),
    ORRERY_SCRIPT_ENTRY(NamedTable_GetEmptyText),
    ORRERY_SCRIPT_ENTRY(NamedTable_LookupText),
    ORRERY_SCRIPT_ENTRY(NamedTable_ApplyNamed),
    ORRERY_SCRIPT_ENTRY(KeyedTable_Find),
    ORRERY_SCRIPT_ENTRY_NULL_ADDRESS(NamedTable_Register, 2),
    ORRERY_SCRIPT_ENTRY(NamedTable_TextFromRuntime),
    ORRERY_SCRIPT_ENTRY(NamedTable_GetFlag),
    ORRERY_SCRIPT_ENTRY(ThreadValue_Set),
    ORRERY_SCRIPT_ENTRY(DefaultRecord_ToManaged),
    ORRERY_SCRIPT_ENTRY(DefaultRecord_ToManagedB),
};

}  // namespace

// The array has static storage, so a table that refers to it remains usable after the return.
BindingTable TypeQuery_Bindings() { return kBindings; }

void TypeQuery_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
