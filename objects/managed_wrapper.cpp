/*
 * Gives an engine object its managed wrapper, reusing the one its handle designates and creating
 * one when the handle has no target.
 */
#include "objects/managed_wrapper.h"

#include <cstring>

#include "objects/engine_object.h"

namespace orrery {

ScriptObject* ManagedHandle_Target(ManagedHandle handle) {
    if (handle == 0) return nullptr;
    // Bit 0 must be tested before the word is used as an address, because a runtime handle is not
    // a pointer to a slot.
    if (handle & 1u) return g_ScriptRuntime.ScriptRuntime_HandleTarget(handle);
    return *reinterpret_cast<ScriptObject**>(handle);
}

ScriptObject** NativeToManagedObject(ScriptObject** slot, EngineObject* object) {
    ScriptObject* wrapper = nullptr;
    if (object != nullptr) {
        wrapper = ManagedHandle_Target(object->managedHandle);
        if (wrapper == nullptr) {
            ScriptClass* klass = nullptr;
            if (ScriptBuiltinClasses != nullptr) {
                klass = ScriptBuiltinClasses->byClassIndex[Object_ClassIndex(object)];
                // A class with no script class of its own is wrapped as the general engine object
                // class.
                if (klass == nullptr) klass = ScriptBuiltinClasses->engineObjectClass;
            }
            if (klass != nullptr) {
                wrapper = g_ScriptRuntime.ScriptRuntime_NewObject(ScriptRuntimeApi_CurrentContext(), klass);
                EngineObject* native = object;
                std::memcpy(reinterpret_cast<char*>(wrapper) + kScriptFirstFieldOffset, &native, sizeof native);
                object->managedHandle = g_ScriptRuntime.ScriptRuntime_NewHandle(wrapper, 0);
            }
        }
    }
    // Without a script class the wrapper is still null, and that null is stored.
    ScriptSlot_Store(slot, wrapper);
    return slot;
}

}  // namespace orrery
