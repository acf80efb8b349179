// n engine objects registered in the identity tables, their wrappers held in
// a rooted managed array: what the benchmarks of object-array entry points
// hand over, as a script would.
#pragma once

#include <cstdint>
#include <vector>

#include "core/memory/memory_label.h"
#include "objects/identity/engine_object.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/runtime/script_runtime.h"

namespace orrery {

struct RegisteredWrapperArray {
    explicit RegisteredWrapperArray(uint32_t n) {
        IdentityTables_Init();
        array = runtime.NewArray(runtime.engineObjectClass(), n);
        runtime.AddRoot(&array);
        for (uint32_t i = 0; i < n; ++i) {
            auto* object = new (MemoryLabel_Allocate(sizeof(EngineObject), 8, 1, __FILE__, __LINE__)) EngineObject(1);
            Object_RegisterNewInstance(object);
            objects.push_back(object);
            ScriptObject* wrapper = nullptr;
            NativeToManagedObject(&wrapper, object);
            ScriptSlot_Store(ScriptArray_ReferenceSlot(array, i), wrapper);
        }
        runtime.SetBarrierRecording(false);
    }
    ~RegisteredWrapperArray() {
        runtime.RemoveRoot(&array);
        for (EngineObject* object : objects) Object_Destroy(object);
        IdentityTables_Shutdown();
    }
    RegisteredWrapperArray(const RegisteredWrapperArray&) = delete;
    RegisteredWrapperArray& operator=(const RegisteredWrapperArray&) = delete;

    StandInRuntime runtime;
    std::vector<EngineObject*> objects;
    ScriptObject* array = nullptr;
};

}  // namespace orrery
