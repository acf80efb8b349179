/*
 * Looks up the managed methods the engine calls and runs them with an argument frame. Resolving
 * fills one static table, indexed by EngineScriptMethod, and clearing nulls it. A caller begins a
 * frame, adds argument addresses in order and then invokes; a thrown exception is handed out and,
 * if the frame asks, logged. Delayed invokes by name take the same path, but find their method on
 * the target's class at call time.
 */
#include "scripting/script_methods.h"

#include "scripting/script_handler.h"

#include <cstring>

#include "core/memory/memory_label.h"
#include "scripting/native_object_wrapper.h"

namespace orrery {

ScriptMethodTable* ScriptMethods_Get() {
    static ScriptMethodTable table{};
    return &table;
}

const char* ScriptMethods_Name(EngineScriptMethod which) {
    // The order must match EngineScriptMethod, since the enum value is the index.
    static constexpr const char* kNames[kEngineScriptMethodCount] = {
        "OnPreCull",          "OnPreRender",   "OnPostRender",        "OnDepthTextureModeChanged",
        "OnProbeEvent",       "QueryProbeRotation", "OnReflectionChanged",
    };
    return which >= 0 && which < kEngineScriptMethodCount ? kNames[which] : nullptr;
}

void ScriptMethods_Resolve() {
    ScriptMethodTable* table = ScriptMethods_Get();
    ScriptClass* klass = g_scriptRuntime.ScriptRuntime_ClassFromName != nullptr
                             ? g_scriptRuntime.ScriptRuntime_ClassFromName(kScriptMethodsImage,
                                                                           kScriptMethodsNamespace, kScriptMethodsClass)
                             : nullptr;
    // Writes each entry, null included, so resolving again leaves no pointer from an earlier load.
    for (int32_t i = 0; i < kEngineScriptMethodCount; ++i)
        table->methods[i] = klass != nullptr ? ScriptRuntimeApi_ClassFindMethod(
                                                   klass, ScriptMethods_Name(static_cast<EngineScriptMethod>(i)))
                                             : nullptr;
}

void ScriptMethods_Clear() { *ScriptMethods_Get() = ScriptMethodTable{}; }

void ScriptArguments_Begin(ScriptArguments* frame, ScriptMethod* method) {
    *frame = ScriptArguments{};
    frame->method = method;
    frame->reportException = 1;
}

bool ScriptArguments_Add(ScriptArguments* frame, void* argument, int32_t kind) {
    // A fifth argument is refused and the count stays at 4.
    if (frame->count >= kScriptArgumentSlots) return false;
    // Keeps the address, not the value, so the argument must stay alive until the invoke is over.
    frame->slots[frame->count] = argument;
    frame->kinds[frame->count] = kind;
    ++frame->count;
    return true;
}

ScriptObject* ScriptMethod_Invoke(ScriptMethod* method, ScriptObject* target, ScriptArguments* frame,
                                  ScriptObject** exception) {
    // Leaves *exception unwritten, so callers set it to null beforehand.
    if (method == nullptr || g_scriptRuntime.ScriptRuntime_Invoke == nullptr) return nullptr;
    // Caught in a local so that it can be reported even when the caller passes no exception slot.
    ScriptObject* thrown = nullptr;
    ScriptObject* result =
        ScriptRuntimeApi_Invoke(method, target, frame != nullptr ? frame->slots : nullptr, &thrown);
    // Stored on success as well, where it clears whatever the slot held.
    if (exception != nullptr) ScriptSlot_Store(exception, thrown);
    if (thrown != nullptr && frame != nullptr && frame->reportException) {
        ScriptErrorRecord error{};
        ScriptSlot_Store(&error.exception, thrown);
        ScriptException_Report(error, 0, 0, 1);
    }
    return result;
}

int ScriptInvoke_ByNameCallback(EngineObject* target, void* name) {
    if (target == nullptr || name == nullptr) return 1;
    ScriptObject* wrapper = nullptr;
    NativeToManagedObject(&wrapper, target);
    if (wrapper == nullptr) return 1;
    ScriptMethod* method =
        ScriptRuntimeApi_ClassFindMethod(ScriptRuntimeApi_ObjectClass(wrapper), static_cast<const char*>(name));
    ScriptArguments frame;
    // The method may be null here if the class has none by that name; ScriptMethod_Invoke then
    // returns without running anything.
    ScriptArguments_Begin(&frame, method);
    ScriptObject* exception = nullptr;
    ScriptMethod_Invoke(method, wrapper, &frame, &exception);
    return 1;  // a single invoke's name goes with its entry
}

char* ScriptInvoke_CopyName(const char* name, size_t length) {
    if (name == nullptr) return nullptr;
    // One byte more than the length, for the terminator added below; the source needs none of its
    // own.
    auto* copy = static_cast<char*>(MemoryLabel_Allocate(length + 1, 1, kMemoryLabelTemp, __FILE__, __LINE__));
    std::memcpy(copy, name, length);
    copy[length] = '\0';
    return copy;
}

void ScriptInvoke_FreeName(void* name) {
    // Must name the same label as the allocation in ScriptInvoke_CopyName.
    if (name != nullptr) MemoryLabel_Release(name, kMemoryLabelTemp, __FILE__, __LINE__);
}

}  // namespace orrery
