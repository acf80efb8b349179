/*
 * Gives a scripted object its script class and, on request, the managed instance. SetClass makes
 * and binds the instance, and Managed later reaches it through the owner's handle.
 */
#include "scripting/scripted_object.h"

#include "objects/types/class_declaration.h"
#include "scripting/native_object_wrapper.h"

namespace orrery {

void ScriptedObjectBinding::SetClass(ScriptClass* klass, int32_t flags) {
    klass_ = klass;
    // The class is already recorded here, so after an early return Class() can be set while
    // Managed() is still null.
    if (flags != 0 || klass == nullptr || Managed() != nullptr) return;
    ScriptObject* managed = nullptr;
    ScriptSlot_Store(&managed, ScriptRuntimeApi_NewObject(ScriptRuntimeApi_CurrentContext(), klass));
    ScriptObject* bound = nullptr;
    NativeObject_BindWrapper(&bound, managed, owner_);
}

ScriptObject* ScriptedObjectBinding::Managed() const {
    // Handle 0 means no wrapper is bound, so the runtime is not asked.
    return owner_->managedHandle != 0 ? ManagedHandle_Target(owner_->managedHandle) : nullptr;
}

ScriptClass* ScriptedObject_WrapperClass() {
    const ClassRecord* record = ScriptedObject_Class();
    return ManagedClassCache_ByClassIndex(record->classIndex);
}

ORRERY_ENGINE_CLASS_NO_SETTINGS(ScriptedObject, ::orrery::RootClassDescriptor_Get(), 3521,
                                "its state is its script instance's, which scripts define and keep")

}  // namespace orrery
