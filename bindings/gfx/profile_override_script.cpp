/*
 * Resolves the effective override object of the current settings, wraps it for a static managed
 * method and turns the wrapper that comes back into its native object. The method sits in one
 * file-level pointer that has to be set before a call can do anything.
 */
#include "bindings/gfx/profile_override_script.h"

#include "gfx/registry/profile_overrides.h"
#include "objects/identity/instance_id_map.h"
#include "scripting/binding_array.h"
#include "scripting/managed_exception_report.h"
#include "scripting/native_object_wrapper.h"

namespace orrery {

namespace {
ScriptMethod* g_method = nullptr;
}  // namespace

ScriptObject** ProfileObjects_ToScriptArray(ScriptObject** outSlot, const LabeledArray<int32_t>* ids) {
    return InstanceIdArray_ToManagedObjects_C(outSlot, ids);
}

// The previous method is returned so that a caller can put it back later.
ScriptMethod* ProfileOverrideScript_SetMethod(ScriptMethod* method) {
    ScriptMethod* previous = g_method;
    g_method = method;
    return previous;
}

EngineObject* ScriptCall_WithProfileOverrideObject(int32_t argument) {
    const GraphicsSettingsObject* settings = GlobalSettings_Get();
    if (settings == nullptr || g_method == nullptr) return nullptr;
    int32_t id = 0;
    ProfileOverrideId_Get(settings, &id);
    // An id of 0 means no object and is never looked up.
    EngineObject* object = id != 0 ? ResolveInstanceId(&id) : nullptr;
    if (object == nullptr) return nullptr;
    ScriptObject* wrapper = nullptr;
    NativeToManagedObject(&wrapper, object);
    // Both arguments go by address: the first is the slot that holds the wrapper reference, the
    // second the integer itself. The null target in the invoke fits a static method.
    void* arguments[2] = {&wrapper, &argument};
    ScriptObject* exception = nullptr;
    ScriptObject* result = ScriptRuntimeApi_Invoke(g_method, nullptr, arguments, &exception);
    if (exception != nullptr) {
        ManagedException_Report(exception, "ScriptCall_WithProfileOverrideObject", 0, 1);
        return nullptr;
    }
    // Only a wrapper has a native object in its first field; any other
    // result has no such field to read.
    ScriptClass* wrapperClass =
        ScriptBuiltinClasses != nullptr ? ScriptBuiltinClasses->engineObjectClass : nullptr;
    // The null tests come first, because the class is read from the result.
    if (result == nullptr || wrapperClass == nullptr ||
        !g_scriptRuntime.ScriptRuntime_ClassIsSubclassOf(ScriptRuntimeApi_ObjectClass(result), wrapperClass))
        return nullptr;
    return ManagedToNativeObject(result);
}

}  // namespace orrery
