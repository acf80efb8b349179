/*
 * Adapts script calls to the engine and the script runtime: text arguments become native strings,
 * managed references are held in local slots during a call, and results go back as managed
 * objects, numbers or text written through out parameters. The bodies are reached through the
 * kBindings table, which one public function returns and the other registers. Where a call can
 * leave a script error, the body collects it in a local ScriptError and raises it after the work
 * is done. The bodies share the runtime's global function table and class record, so these have to
 * be set up before scripts call in.
 */
#include "bindings/scripting/diagnostics_bindings.h"

#include <cstring>

#include "gfx/passes/stereo_pass_setup.h"
#include "objects/identity/instance_id_map.h"
#include "scripting/binding_records.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/script_diagnostics.h"
#include "scripting/script_errors.h"
#include "scripting/utf16_text.h"
#include "services/jobs/main_thread.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace script {
namespace {

// The element of a named-record array: pointer, value, name.
struct ScriptNamedRecordElement {
    // The field order fixes the offsets written in ScriptRuntime_NamedRecords: pointer at 0, value
    // at 8, name at 16. The reserved word keeps name aligned to 8 bytes.
    void* pointer;
    int32_t value;
    int32_t reserved;
    ScriptObject* name;
};
static_assert(sizeof(ScriptNamedRecordElement) == 24);

// A context object (the script's wrapper of an engine object) is named only
// on the main thread; a wrapper whose object is gone names none.
int32_t ContextId(ScriptObject* context) {
    // The thread test comes first so that the wrapper is not looked into off the main thread. An
    // id of 0 means the log entry has no context object.
    if (!MainThread_IsCurrent()) return 0;
    const EngineObject* native = ManagedToNativeObject(context);
    return native != nullptr ? native->instanceId : 0;
}

void WriteText(ScriptStringView* out, const char* text) {
    // std::strlen must not be given null, so a null text becomes a null view of length 0.
    if (text == nullptr) {
        *out = {nullptr, 0};
        return;
    }
    Utf16Buffer_FromUtf8(out, text, std::strlen(text));
}

void ScriptLog_Message(int32_t type, int32_t value, const ScriptStringView* text, ScriptObject* context) {
    // The log record only borrows these characters through c_str, so the converted text has to
    // outlive the LogReport call.
    ScriptTextArg message(text);
    LogRecord record;
    record.message = message.c_str();
    record.line = kScriptMessageLine;
    record.mode = ScriptLog_ModeForType(type, value) | kScriptMessageModeBits;
    record.instanceId = ContextId(context);
    LogReport(record);
}

void ScriptLog_Exception(ScriptObject* exception, ScriptObject* context) {
    ScriptError error{};
    ScriptSlot_Store(&error.exception, exception);
    ScriptLog_ReportException(error, ContextId(context), 0, 1);
}

int32_t ScriptRuntime_CallWithText(ScriptObject* object, int32_t value, const ScriptStringView* text) {
    // The local slot holds the object for the length of the runtime call, which is handed the
    // slot's value and not the raw argument.
    ScriptObject* held = nullptr;
    ScriptSlot_Store(&held, object);
    ScriptTextArg converted(text);
    // The runtime's entry may be unset. The script then gets 0, which it cannot tell from a call
    // that returned 0.
    if (g_scriptRuntime.ScriptRuntime_CallWithText == nullptr) return 0;
    // The record points into converted, so it must not be kept beyond this function.
    const ScriptTextCallRecord record{converted.c_str(), converted.size(), g_scriptClassRecord.value,
                                      g_scriptClassRecord.pointer};
    return g_scriptRuntime.ScriptRuntime_CallWithText(held, value, &record);
}

ScriptObject* ScriptRuntime_EmptyStringArray() {
    // An array with a count of zero goes through the ordinary string array conversion. The result
    // slot starts null and is returned as the conversion leaves it.
    LabeledArray<ShortString> none;
    LabeledArray_Init(none, kMemoryLabelTemp);
    ScriptObject* result = nullptr;
    StringArrayToManaged(&result, &none);
    return result;
}

void ScriptRuntime_ClearOutputs(uint64_t, void** pointer, ScriptStringView* text) {
    *pointer = nullptr;
    *text = {nullptr, 0};
}

ScriptObject* ScriptRuntime_ErrorOrEmptyArray() {
    ScriptError error{};
    // The error is made before the array but raised after it, so a pending engine error is
    // reported in place of the array.
    Script_MakeEngineError(&error, g_scriptEngineError);
    ScriptObject* array = nullptr;
    {
        ScriptClass* klass = nullptr;
        Script_FindClass(&klass, kBindingRecordsImage, kBindingRecordsNamespace, kEmptyArrayClass);
        // Array creation needs an element class. With a length of 0 the plain object class can
        // stand in when the named one is not found.
        if (klass == nullptr) klass = ScriptBuiltinClasses->objectClass;
        ScriptSlot_Store(&array, ScriptRuntimeApi_NewArray(ScriptRuntimeApi_CurrentContext(), klass, 0));
    }
    Script_RaiseIfPending(error);
    return array;
}

ScriptObject* ScriptRuntime_NamedRecords() {
    // Cleared before collecting, so that a value set while the records are being gathered is not
    // overwritten afterwards.
    g_namedRecordsPending = 0;
    LabeledArray<ScriptNamedRecord> records;
    LabeledArray_Init(records, kMemoryLabelTemp);
    NamedRecords_Collect(&records);
    ScriptClass* klass = ManagedClass_Require(kBindingRecordsImage, kBindingRecordsNamespace, kNamedRecordClass);
    ScriptObject* array = nullptr;
    // The length is the native count, which keeps each index of the fill loop inside the managed
    // array.
    ScriptSlot_Store(&array, ScriptRuntimeApi_NewArray(ScriptRuntimeApi_CurrentContext(), klass,
                                                       static_cast<uint32_t>(records.count)));
    if (array != nullptr) {
        // The stride comes from the runtime, while the field offsets come from
        // ScriptNamedRecordElement. With 24-byte elements, record 2 starts at byte 48 and its name
        // slot is at byte 64. A change to the managed class must be matched in the struct.
        const uint32_t elementSize = g_scriptRuntime.ScriptRuntime_ArrayElementSize(array);
        for (uint64_t i = 0; i < records.count; ++i) {
            auto* element = reinterpret_cast<ScriptNamedRecordElement*>(ScriptArray_Data(array) + i * elementSize);
            element->pointer = records.data[i].pointer;
            element->value = records.data[i].value;
            ScriptObject* name = nullptr;
            ShortString_ToScriptString(&name, &records.data[i].name);
            // The slot lies inside the array, so the array is passed as the owner. A plain
            // assignment would hide the new reference from the collector.
            GcWriteBarrier(array, &element->name, name);
        }
    }
    // The names are destroyed one by one before the storage that holds them is freed. This also
    // runs when no managed array was made.
    for (ScriptNamedRecord& record : records) ShortString_Destroy(record.name);
    LabeledArray_FreeAndReset(records);
    return array;
}

void ScriptRuntime_EmptyText(uint64_t, ScriptStringView* out) {
    ShortString empty;
    ShortString_InitWithLabel(empty, kMemoryLabelString);
    // The conversion gets a real pointer with length 0, unlike ScriptRuntime_ClearOutputs, which
    // writes a null view itself.
    Utf16Buffer_FromUtf8(out, ShortString_CStr(empty), 0);
    ShortString_Destroy(empty);
}

// K selects the text at compile time, giving the table a separate function for each of 0, 1 and 2.
// A null record and a null text both end as the null view.
template <int K>
void DescriptionText(const NativeDescriptionRecord* record, ScriptStringView* out) {
    WriteText(out, record != nullptr ? record->texts[K] : nullptr);
}
int32_t Description_GetValue(const NativeDescriptionRecord* record) { return record != nullptr ? record->value : 0; }

// The member to call is a template argument, so each query becomes a plain function the table can
// hold. A null object gives 0, and so does a query that leaves the result unwritten.
template <void (ScriptInterfaceObject::*Query)(int64_t*)>
int64_t InterfaceQuery(ScriptInterfaceObject* object) {
    int64_t result = 0;
    if (object != nullptr) (object->*Query)(&result);
    return result;
}

void Interface_InvokeWithObject(ScriptInterfaceObject* object, ScriptObject* managed, uint8_t flag) {
    ScriptObject* held = nullptr;
    ScriptSlot_Store(&held, managed);
    ScriptError error{};
    // The flag is reduced to 0 or 1, so 5 arrives as 1. With a null object nothing is called and
    // the error stays empty.
    if (object != nullptr) object->InvokeWithObject(held, flag != 0 ? 1 : 0, &error);
    Script_RaiseIfPending(error);
}

ScriptObject* Lookup_ObjectByKey(const ObjectLookupRecord* record, const uint32_t* key) {
    // A record the engine made holds a table, empty or not; any other (a
    // zeroed one) is the invalid-operation error before it is searched.
    if (record != nullptr)
        Script_RequireMadePart(record->objects.buckets, "The lookup record holds no table: the engine did not make it");
    // A null record or key counts as not found. The table check above has to run first, because
    // this search reads the table.
    const EngineObject* found = record != nullptr && key != nullptr ? Lookup_FindByKey(record, *key) : nullptr;
    if (found == nullptr || found->instanceId == 0) return nullptr;
    // The script's object is resolved from the id and not made from the found pointer. An id of 0
    // was already turned into null.
    const int32_t id = found->instanceId;
    return ObjectResult(ResolveInstanceId(&id));
}

void ScriptRuntime_Forward() {
    g_scriptRuntimeForward.Call(&ScriptRuntimeForwardHooks::forward);
}

void ScriptRuntime_IgnoreText(const ScriptStringView* text) { ScriptTextArg converted(text); }

// The caller provides room for four floats here and for sixteen, 64 bytes, in Constant_Matrix.
void Constant_OneVector4(float* out) {
    for (int i = 0; i < 4; ++i) out[i] = 1.0f;
}
void Constant_Matrix(float* out) { std::memcpy(out, IdentityMatrix, sizeof(float) * 16); }
float Constant_ZeroFloat() { return 0.0f; }

}  // namespace
}  // namespace script

namespace {

// Template instantiations are listed with a name written out by hand. The strings are what scripts
// bind to, so renaming one breaks its caller.
const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY(ScriptLog_Message),
    ORRERY_SCRIPT_ENTRY(ScriptLog_Exception),
    ORRERY_SCRIPT_ENTRY(ScriptRuntime_CallWithText),
    ORRERY_SCRIPT_ENTRY(ScriptRuntime_EmptyStringArray),
    ORRERY_SCRIPT_ENTRY(ScriptRuntime_ClearOutputs),
    ORRERY_SCRIPT_ENTRY(ScriptRuntime_ErrorOrEmptyArray),
    ORRERY_SCRIPT_ENTRY(ScriptRuntime_NamedRecords),
    ORRERY_SCRIPT_ENTRY(ScriptRuntime_EmptyText),
    Binding("Description_GetTextA", &script::DescriptionText<0>),
    Binding("Description_GetTextB", &script::DescriptionText<1>),
    Binding("Description_GetTextC", &script::DescriptionText<2>),
    ORRERY_SCRIPT_ENTRY(Description_GetValue),
    Binding("Interface_QueryA", &script::InterfaceQuery<&ScriptInterfaceObject::QueryA>),
    Binding("Interface_QueryB", &script::InterfaceQuery<&ScriptInterfaceObject::QueryB>),
    Binding("Interface_QueryC", &script::InterfaceQuery<&ScriptInterfaceObject::QueryC>),
    Binding("Interface_QueryD", &script::InterfaceQuery<&ScriptInterfaceObject::QueryD>),
    Binding("Interface_QueryE", &script::InterfaceQuery<&ScriptInterfaceObject::QueryE>),
    Binding("Interface_QueryF", &script::InterfaceQuery<&ScriptInterfaceObject::QueryF>),
    ORRERY_SCRIPT_ENTRY(Interface_InvokeWithObject),
    ORRERY_SCRIPT_ENTRY(Lookup_ObjectByKey),
    ORRERY_SCRIPT_ENTRY(ScriptRuntime_Forward),
    ORRERY_SCRIPT_ENTRY(ScriptRuntime_IgnoreText),
    ORRERY_SCRIPT_ENTRY(Constant_OneVector4),
    ORRERY_SCRIPT_ENTRY(Constant_Matrix),
    ORRERY_SCRIPT_ENTRY(Constant_ZeroFloat),
};

}  // namespace

// The array has static storage, so a table that merely refers to it stays valid after the return.
BindingTable Diagnostics_Bindings() { return kBindings; }

void Diagnostics_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
