/*
 * Hands script text to the engine log and lets scripts read, reset and flush the runtime service.
 * Calls that touch the service object pass one gate, ReadyService, inside
 * Script_CallWithErrorPair, and do their work only when it returns a service. Lists are gathered
 * in a native LabeledArray, turned into a managed array and then freed, on the refused path too.
 * Whole entries go through StoreEntry, which resolves the class handle to a type object before it
 * writes managed memory.
 */
#include "bindings/objects/runtime_service_bindings.h"

#include "core/containers/labeled_array.h"
#include "objects/app_globals.h"
#include "objects/engine_forwarding.h"
#include "scripting/binding_array.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/runtime_service.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// The line comes from the caller as a fixed constant, not from __LINE__, so reports keep 85 for
// errors and 90 for warnings however this code moves. The converted text lives in message until
// the report call has returned.
void File(const ScriptStringView* text, int32_t kind, int32_t line) {
    ScriptTextArg message(text);
    LogReport_OfKind(message.c_str(), __FILE__, line, kind, -1);
}

// The entry as scripts hold it: the class's managed type object, then the
// two values.
struct ManagedServiceEntry {
    ScriptObject* type;
    uint32_t count;
    uint32_t bytes;
};
// RuntimeService_GetAll steps through managed array memory with this struct, so its size must
// equal the managed element's: an 8-byte pointer and two 4-byte words, without padding.
static_assert(sizeof(ManagedServiceEntry) == 16);

// The list the enumeration callback fills; set only while it runs.
LabeledArray<int32_t>* g_serviceEntryList = nullptr;

// The callback gets a value and no context pointer, so the target list has to come from
// g_serviceEntryList. A value that arrives while no list is set is dropped.
void AppendEntry(int32_t value) {
    if (g_serviceEntryList != nullptr) LabeledArray_PushBack(*g_serviceEntryList, value);
}

// The service when it is there and ready; otherwise null, with the error.
RuntimeService* ReadyService(ScriptError* error, bool askPresence) {
    RuntimeService* service = RuntimeService_Get();
    // When the service is both missing and not ready, askPresence picks the message: true reports
    // it missing here, false reports it not ready from the state check below.
    if (askPresence && service == nullptr) {
        Script_MakeExceptionFromMessage(error, kRuntimeServiceMissingMessage);
        return nullptr;
    }
    if (g_runtimeServiceState != kRuntimeServiceReady) {
        Script_MakeExceptionFromMessage(error, kRuntimeServiceNotReadyMessage);
        return nullptr;
    }
    // Null gets this far only when askPresence is false and the state says ready; the caller then
    // receives null with the error set.
    if (service == nullptr) Script_MakeExceptionFromMessage(error, kRuntimeServiceMissingMessage);
    return service;
}

// The entry's fields into managed memory, the type object through the barrier.
void StoreEntry(ScriptObject* owner, ManagedServiceEntry* out, const RuntimeServiceEntry& entry) {
    // The type stays null when the entry has no class or the runtime does not offer
    // ScriptRuntime_HandleObject; count and bytes are stored all the same.
    ScriptObject* type = nullptr;
    if (entry.type != nullptr && g_scriptRuntime.ScriptRuntime_HandleObject != nullptr)
        ScriptSlot_Store(&type, g_scriptRuntime.ScriptRuntime_HandleObject(ScriptRuntimeApi_CurrentContext(),
                                                                            entry.type, nullptr));
    GcWriteBarrier(owner, &out->type, type);
    out->count = entry.count;
    out->bytes = entry.bytes;
}

}  // namespace

void ScriptLog_Ignore(const ScriptStringView* text) { ScriptTextArg discarded(text); }
void ScriptLog_Error(const ScriptStringView* text) { File(text, kLogKindError, kScriptLogErrorLine); }
void ScriptLog_Warning(const ScriptStringView* text) { File(text, kLogKindValueWarning, kScriptLogWarningLine); }

void RuntimeService_Forward(uint64_t a, uint64_t b) { EngineForward_Plain(kRuntimeServiceForwardRoutine, a, b); }

// Shut down or in between: not ready.
bool RuntimeService_IsReady() { return g_runtimeServiceState == kRuntimeServiceReady; }

void EngineOperation_Invoke() { EngineForward_Operation(); }

ScriptObject* RuntimeService_GetEntries() {
    ScriptObject* result = nullptr;
    Script_CallWithErrorPair([&](ScriptError* error) {
        LabeledArray<int32_t> entries;
        LabeledArray_Init(entries, kRuntimeServiceEntriesLabel);
        if (RuntimeService* service = ReadyService(error, true)) {
            // The pointer is set just around the enumeration because entries is a local: left set,
            // it would dangle once this lambda ends.
            g_serviceEntryList = &entries;
            service->enumerate(&AppendEntry);
            g_serviceEntryList = nullptr;
        }
        // A refused service leaves entries empty, so the conversion still runs, on a count of 0,
        // and the native list is freed either way.
        ManagedArray_FromNative4(&result, &entries);
        LabeledArray_Free(entries);
    });
    return result;
}

void RuntimeService_Reset() {
    Script_CallWithErrorPair([](ScriptError* error) {
        if (RuntimeService* service = ReadyService(error, true)) service->reset();
    });
}

void RuntimeService_GetCurrent(ManagedServiceEntry* out) {
    Script_RequireObject(out, "out");
    Script_CallWithErrorPair([&](ScriptError* error) {
        if (RuntimeService* service = ReadyService(error, true)) {
            RuntimeServiceEntry entry;
            RuntimeService_Current(service, &entry);
            StoreEntry(nullptr, out, entry);
        }
    });
}

ScriptObject* RuntimeService_GetAll() {
    ScriptClass* entryClass = ManagedClass_Require("Orrery", "Orrery", "RuntimeServiceEntry");
    ScriptObject* result = nullptr;
    Script_CallWithErrorPair([&](ScriptError* error) {
        LabeledArray<RuntimeServiceEntry> entries;
        LabeledArray_Init(entries, kRuntimeServiceEntriesLabel);
        if (RuntimeService* service = ReadyService(error, false)) RuntimeService_List(service, &entries);
        // The array takes its length from the native count, so the loop below fills it exactly:
        // three entries become elements 0 to 2.
        ScriptSlot_Store(&result, ScriptRuntimeApi_NewArray(ScriptRuntimeApi_CurrentContext(), entryClass,
                                                            static_cast<uint32_t>(entries.count)));
        auto* elements = reinterpret_cast<ManagedServiceEntry*>(ScriptArray_Data(result));
        // The elements lie inside result, which is therefore the owner the write barrier is told
        // about.
        for (uint64_t i = 0; i < entries.count; ++i) StoreEntry(result, &elements[i], entries.data[i]);
        LabeledArray_Free(entries);
    });
    return result;
}

void RuntimeService_Flush() {
    Script_CallWithErrorPair([](ScriptError* error) {
        if (RuntimeService* service = ReadyService(error, false)) service->flush();
    });
}

BindingTable RuntimeServiceBindings() {
    static const BindingEntry kTable[] = {
        ORRERY_ENTRY_POINT(ScriptLog_Ignore),
        ORRERY_ENTRY_POINT(ScriptLog_Error),
        ORRERY_ENTRY_POINT(ScriptLog_Warning),
        ORRERY_ENTRY_POINT(RuntimeService_Forward),
        ORRERY_ENTRY_POINT(RuntimeService_IsReady),
        ORRERY_ENTRY_POINT(EngineOperation_Invoke),
        ORRERY_ENTRY_POINT(RuntimeService_GetEntries),
        ORRERY_ENTRY_POINT(RuntimeService_Reset),
        ORRERY_ENTRY_POINT(RuntimeService_GetCurrent),
        ORRERY_ENTRY_POINT(RuntimeService_GetAll),
        ORRERY_ENTRY_POINT(RuntimeService_Flush),
    };
    return kTable;
}

}  // namespace orrery
