/*
 * Forwards script text and small values to the node module and its log file. Text goes through
 * Marshal, which makes a std::string copy before the log is looked up, and the log calls do
 * nothing when ModuleLogFile_Get gives no log. A failed write is collected in a NodeError and
 * raised after the write has returned.
 */
#include "bindings/nodes/module_log_bindings.h"

#include <string>

#include "bindings/nodes/node_errors.h"
#include "nodes/module_log_file.h"
#include "objects/identity/engine_object.h"
#include "scripting/binding_array.h"
#include "scripting/managed_strings.h"
#include "scripting/script_errors.h"

namespace orrery {
namespace script {
namespace {

// The copy is made by length, so zero bytes inside the text survive. The marshalled string is
// destroyed here, and the caller owns just the result.
std::string Marshal(ScriptStringView* text) {
    ScriptStringArg arg;
    ScriptStringArg_Init(&arg, text);
    ScriptStringArg_Marshal(&arg);
    std::string copy(ShortString_CStr(arg.text), ShortString_Size(arg.text));
    ShortString_Destroy(arg.text);
    return copy;
}

void ModuleLog_SetPath(ScriptStringView* path) {
    const std::string text = Marshal(path);
    if (ModuleLogFile* log = ModuleLogFile_Get()) orrery::ModuleLog_SetPath(log, text);
}

void ModuleLog_Write(ScriptStringView* text) {
    const std::string line = Marshal(text);
    NodeError failure;
    // Without a log the line is dropped and failure stays as constructed.
    if (ModuleLogFile* log = ModuleLogFile_Get()) orrery::ModuleLog_Write(log, line, &failure);
    NodeError_RaiseIfSet(failure);
}

void ModuleLog_Flush() {
    if (ModuleLogFile* log = ModuleLogFile_Get()) orrery::ModuleLog_Flush(log);
}

// 0 is nothing; bit 0 marks a runtime handle; else the word is a cell.
ScriptObject* ManagedHandle_Get(const uintptr_t* slot) {
    const uintptr_t word = slot != nullptr ? *slot : 0;
    if (word == 0) return nullptr;
    // This must come before the dereference, since a tagged word is not an address: 0x1001 goes to
    // the runtime, while 0x1000 is read as the address of an object pointer.
    if ((word & 1u) != 0) return ScriptRuntimeApi_HandleTarget(static_cast<ManagedHandle>(word));
    return *reinterpret_cast<ScriptObject* const*>(word);
}

void Record_SetIntField(IntFieldRecord* record, int32_t value) {
    if (record != nullptr) record->value = value;
}

void ModuleService_SetCallbackObject(ScriptObject* object) {
    ScriptObject* held = nullptr;
    ScriptSlot_Store(&held, object);
    // Without an object or the runtime's conversion function, the service receives null.
    void* native = held != nullptr && g_scriptRuntime.ScriptRuntime_ObjectToNative != nullptr
                       ? g_scriptRuntime.ScriptRuntime_ObjectToNative(held)
                       : nullptr;
    orrery::ModuleService_SetCallbackObject(native);
}

// The engine's integers of an object: its instance id and class index.
void Module_GetIntArray(EngineObject* object, ManagedArrayOut* out) {
    // Checked before the array is set up, so a raise leaves nothing to free.
    Script_RequireObject(out, "result");
    LabeledArray<int32_t> values;
    LabeledArray_Init(values, kMemoryLabelTemp);
    // A null object still produces a result, an empty array.
    if (object != nullptr) {
        LabeledArray_PushBack(values, object->instanceId);
        LabeledArray_PushBack(values, static_cast<int32_t>(Object_ClassIndex(object)));
    }
    BindingArray_EndWrite4(&values, out);
    LabeledArray_FreeAndReset(values);
}

}  // namespace
}  // namespace script

namespace {

using namespace script;

const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY(ModuleLog_SetPath),
    ORRERY_SCRIPT_ENTRY(ModuleLog_Write),
    ORRERY_SCRIPT_ENTRY(ModuleLog_Flush),
    ORRERY_SCRIPT_ENTRY(ManagedHandle_Get),
    ORRERY_SCRIPT_ENTRY_NULL_ADDRESS(Record_SetIntField, 0),
    ORRERY_SCRIPT_ENTRY(ModuleService_SetCallbackObject),
    ORRERY_SCRIPT_ENTRY(Module_GetIntArray),
};

}  // namespace

BindingTable ModuleLogBindings_Table() { return kBindings; }

void ModuleLogBindings_Register() { BindingTable_Register(kBindings); }

}  // namespace orrery
