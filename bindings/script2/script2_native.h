// How the second binding folder's entry points reach the native object of a
// managed wrapper: a null wrapper, a wrapper whose object is gone, or an object
// of another class raise into the calling script (these never return then).
#pragma once

#include "objects/types/class_record.h"
#include "objects/identity/engine_object.h"
#include "scripting/entry_point_shapes.h"

namespace orrery {

inline constexpr const char kScript2WrongClassMessage[] = "The object passed as '%s' is not a %s";

template <class T>
T* Script2_Native(ScriptObject* wrapper, const ClassRecord* record, const char* argument) {
    EngineObject* native = ManagedToNativeObject(wrapper);
    Script_RequireObject(native, argument);
    if (!ClassRecord_Contains(record, Object_ClassIndex(native)))
        Script_RaiseArgumentError(kScript2WrongClassMessage, argument, record->name);
    return static_cast<T*>(native);
}

// The wrapper of a native result (null for null).
inline ScriptObject* Script2_Wrap(EngineObject* object) {
    ScriptObject* result = nullptr;
    NativeToManagedObject(&result, object);
    return result;
}

}  // namespace orrery
