#include "bindings/objects/async_operation_script.h"

#include "objects/identity/engine_object.h"
#include "scripting/managed_exception_report.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/script_errors.h"

namespace orrery {

AsyncOperationManagedMethods g_asyncOperationManaged = {nullptr, nullptr, nullptr};

namespace {

// Hands the produced objects' wrappers, in production order, to the owner.
void DeliverResults(AsyncOperation* operation) {
    ScriptObject* owner = ManagedHandle_Target(operation->managedOwner);
    if (owner == nullptr || g_asyncOperationManaged.complete == nullptr ||
        g_asyncOperationManaged.resultClass == nullptr)
        return;
    const LabeledArray<void*>& produced = operation->worker->produced;
    ScriptObject* array = nullptr;
    ScriptSlot_Store(&array, ScriptRuntimeApi_NewArray(ScriptRuntimeApi_CurrentContext(),
                                                       g_asyncOperationManaged.resultClass,
                                                       static_cast<uint32_t>(produced.count)));
    auto* elements =
        reinterpret_cast<ScriptObject**>(reinterpret_cast<char*>(array) + kScriptArrayDataOffset);
    for (uint64_t i = 0; i < produced.count; ++i) {
        ScriptObject* wrapper = nullptr;
        NativeToManagedObject(&wrapper, static_cast<EngineObject*>(produced.data[i]));
        ScriptSlot_Store(&elements[i], wrapper);
    }
    void* arguments[1] = {&array};
    ScriptObject* exception = nullptr;
    g_scriptRuntime.ScriptRuntime_Invoke(g_asyncOperationManaged.complete, owner, arguments, &exception);
    if (exception != nullptr) ManagedException_Report(exception, "AsyncOperation completion", 0, 1);
}

void ReleaseOwner(uintptr_t owner) {
    if ((owner & 1u) && g_scriptRuntime.ScriptRuntime_FreeHandle != nullptr)
        g_scriptRuntime.ScriptRuntime_FreeHandle(owner);
}

}  // namespace

bool ManagedOwner_IsCancelled(ManagedHandle owner) {
    ScriptObject* target = ManagedHandle_Target(owner);
    if (target == nullptr || g_asyncOperationManaged.isCancelled == nullptr) return false;
    ScriptObject* exception = nullptr;
    ScriptObject* boxed = g_scriptRuntime.ScriptRuntime_Invoke(g_asyncOperationManaged.isCancelled, target,
                                                               nullptr, &exception);
    if (exception != nullptr) {
        ManagedException_Report(exception, "AsyncOperation cancel query", 0, 1);
        return false;
    }
    return boxed != nullptr && reinterpret_cast<const uint8_t*>(boxed)[kScriptFirstFieldOffset] != 0;
}

void AsyncOperationScript_Install() {
    AsyncOperationOwner_InstallHooks({&ManagedOwner_IsCancelled, &DeliverResults, &ReleaseOwner});
}

void AsyncOperationScript_Uninstall() { AsyncOperationOwner_UninstallHooks(); }

}  // namespace orrery
