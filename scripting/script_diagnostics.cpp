/*
 * Serves the diagnostics scripts ask for: it maps log types to modes, logs managed exceptions,
 * builds pending engine errors, keeps a list of named records and looks objects up by key. The
 * named records live in one function-local array that Add fills, Collect copies from and Clear
 * empties, with g_namedRecordsPending following Add and Clear. The list takes no lock, so its
 * callers must stay on one thread.
 */
#include "scripting/script_diagnostics.h"

#include <cstring>
#include <string>

#include "scripting/script_errors.h"
#include "scripting/utf16_text.h"
#include "services/logging/format_string.h"
#include "services/logging/log_report.h"

namespace orrery {

const char* g_scriptEngineError = nullptr;
uint8_t g_namedRecordsPending = 0;
ORRERY_HOOK_SLOT(ScriptRuntimeForwardHooks, g_scriptRuntimeForward, ScriptRuntimeForward,
                 ORRERY_HOST_HOOK_FIELD(ScriptRuntimeForwardHooks, forward,
                                        "the engine routine the runtime forwarder calls; without it the forwarder does nothing"))

namespace {

constexpr uint32_t kModesByType[4] = {0x400, 0x1000, 0x800, 0};

LabeledArray<ScriptNamedRecord>& Records() {
    static LabeledArray<ScriptNamedRecord> records{nullptr, kMemoryLabelTemp, 0, 1};
    return records;
}

// "Namespace.Name: message" of a managed exception.
std::string Describe(ScriptObject* exception) {
    std::string text = "managed exception";
    if (exception == nullptr) return text;
    if (g_scriptRuntime.ScriptRuntime_ObjectClass != nullptr && g_scriptRuntime.ScriptRuntime_TypeName != nullptr)
        text = g_scriptRuntime.ScriptRuntime_TypeName(g_scriptRuntime.ScriptRuntime_ObjectClass(exception));
    return text;
}

}  // namespace

// A type outside 0 to 2 picks the last entry, so -1 and 7 both give mode 0 and the table is not
// read out of bounds.
uint32_t ScriptLog_ModeForType(int32_t type, int32_t) { return kModesByType[type >= 0 && type <= 2 ? type : 3]; }

void ScriptLog_ReportException(const ScriptError& error, int32_t instanceId, int32_t mode, int32_t flag) {
    // An error held as a native record has a null exception, so it is neither logged nor released
    // here.
    if (error.exception == nullptr) return;
    std::string text;
    FormatString(text, "Script exception: %s", Describe(error.exception).c_str());
    LogRecord record;
    record.message = text.c_str();
    record.file = __FILE__;
    record.line = __LINE__;
    record.mode = 1u | static_cast<uint32_t>(mode);
    record.instanceId = instanceId;
    record.enabled = static_cast<uint8_t>(flag);
    LogReport(record);
}

ScriptError* Script_MakeEngineError(ScriptError* out, const char* message) {
    // out comes back untouched, so it must be empty beforehand for the caller to see no error.
    if (message == nullptr) return out;
    return Script_MakeExceptionFromMessage(out, message);
}

void NamedRecords_Add(void* pointer, int32_t value, const char* name) {
    ScriptNamedRecord* record = LabeledArray_EmplaceBack(Records());
    record->pointer = pointer;
    record->value = value;
    ShortString_InitWithLabel(record->name, kMemoryLabelTemp);
    if (name != nullptr) ShortString_Assign(record->name, name, std::strlen(name));
    g_namedRecordsPending = 1;
}

void NamedRecords_Clear() {
    // The names are destroyed while the array still holds them; freeing the array comes second.
    for (ScriptNamedRecord& record : Records()) ShortString_Destroy(record.name);
    LabeledArray_FreeAndReset(Records());
    g_namedRecordsPending = 0;
}

// Appends to out without emptying it first, and leaves both the list and the pending flag as they
// are.
void NamedRecords_Collect(LabeledArray<ScriptNamedRecord>* out) {
    for (const ScriptNamedRecord& record : Records()) {
        ScriptNamedRecord* copy = LabeledArray_EmplaceBack(*out);
        copy->pointer = record.pointer;
        copy->value = record.value;
        ShortString_CopyConstructWithLabel(copy->name, record.name, out->label);
    }
}

EngineObject* Lookup_FindByKey(const ObjectLookupRecord* record, uint32_t key) {
    auto* bucket = record->objects.Find(key);
    return bucket != record->objects.End() ? bucket->value : nullptr;
}

}  // namespace orrery
