/*
 * Finds the delegate that a callback's user word names and invokes its method with one native
 * pointer, reporting a raised exception here so that it goes no further into the engine.
 */
#include "scripting/managed_delegate.h"

#include "scripting/managed_exception_report.h"
#include "scripting/native_object_wrapper.h"

namespace orrery {

void ManagedDelegate_InvokeWithPointer(void* nativePointer, ScriptObject* delegate) {
    ScriptObject* target = nullptr;
    ScriptSlot_Store(&target, delegate);
    if (target == nullptr) return;
    const uintptr_t methodWord = *static_cast<const uintptr_t*>(ScriptObject_FirstField(target));
    ScriptMethod* method = ScriptRuntimeApi_MethodFromHandle(methodWord);
    if (method == nullptr) return;
    void* argument = nativePointer;
    // The invoked method reads its pointer parameter through an address, so the list holds
    // &argument and not nativePointer itself.
    void* arguments[1] = {&argument};
    ScriptObject* exception = nullptr;
    ScriptSlot_Store(&exception, nullptr);
    ScriptRuntimeApi_Invoke(method, target, arguments, &exception);
    if (exception != nullptr) ManagedException_Report(exception, "ReadbackRequest", 0, 1);
}

void ReadbackRequest_InvokeManagedCallback(const void* handle, int64_t userWord) {
    ScriptObject* delegate = ManagedHandle_Target(static_cast<ManagedHandle>(userWord));
    if (delegate != nullptr) ManagedDelegate_InvokeWithPointer(const_cast<void*>(handle), delegate);
}

}  // namespace orrery
