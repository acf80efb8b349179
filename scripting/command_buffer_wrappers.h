// What the camera and light entry points answer for the command lists
// attached to one of their events: a managed array of command-buffer
// wrappers in list order, a new wrapper per entry whose first field is the
// native list. Each wrapper holds a reference of its own on its list (taken
// atomically), so a list attached twice gains two.
#pragma once

#include <cstddef>
#include <cstdint>

#include "scripting/native_object_wrapper.h"
#include "scripting/script_runtime_api.h"

namespace orrery {

// item(i) is the list of entry i (null gives a wrapper without a list); the
// list type's own Retain is found beside it.
template <class Item>
ScriptObject* CommandBufferWrappers_ToManaged(size_t count, Item&& item) {
    ScriptClass* wrapperClass =
        ScriptBuiltinClasses != nullptr ? ScriptBuiltinClasses->commandBufferClass : nullptr;
    ScriptObject* array = nullptr;
    ScriptSlot_Store(&array, ScriptRuntimeApi_NewArray(ScriptRuntimeApi_CurrentContext(), wrapperClass,
                                                       static_cast<uint32_t>(count)));
    if (array == nullptr) return nullptr;
    for (size_t i = 0; i < count; ++i) {
        ScriptObject* wrapper = nullptr;
        ScriptSlot_Store(&wrapper, ScriptRuntimeApi_NewObject(ScriptRuntimeApi_CurrentContext(), wrapperClass));
        if (wrapper == nullptr) continue;
        auto* list = item(i);
        *static_cast<decltype(list)*>(ScriptObject_FirstField(wrapper)) = list;
        if (list != nullptr) CommandStream_Retain(list);
        auto** elements = reinterpret_cast<ScriptObject**>(ScriptArray_Data(array));
        GcWriteBarrier(array, elements + i, wrapper);
    }
    return array;
}

}  // namespace orrery
