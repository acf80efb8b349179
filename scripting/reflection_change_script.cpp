#include "scripting/reflection_change_script.h"

#include "scripting/native_object_wrapper.h"
#include "scripting/script_methods.h"

namespace orrery {

void ReflectionChange_NotifyScripts(EngineObject* texture) {
    ScriptMethod* method = ScriptMethods_Get()->methods[kScriptMethodReflectionChanged];
    if (method == nullptr || g_scriptRuntime.ScriptRuntime_Invoke == nullptr) return;
    ScriptObject* wrapper = nullptr;
    if (texture != nullptr) NativeToManagedObject(&wrapper, texture);
    ScriptArguments frame;
    ScriptArguments_Begin(&frame, method);
    ScriptArguments_Add(&frame, &wrapper, kScriptArgumentObject);
    ScriptObject* exception = nullptr;
    ScriptMethod_Invoke(method, nullptr, &frame, &exception);
}

}  // namespace orrery
