// How the second binding folder's entry points reach the native object of a
// managed wrapper: a null wrapper, a wrapper whose object is gone, or an object
// of another class raise into the calling script (these never return then).
#pragma once

#include <cstring>

#include "gfx/textures/validation.h"
#include "math/transform_tree.h"
#include "objects/types/class_record.h"
#include "objects/identity/engine_object.h"
#include "scripting/entry_point_shapes.h"

namespace orrery {

inline constexpr const char kScript2WrongClassMessage[] = "The object passed as '%s' is not a %s";

template <class T>
T* Script2_Native(ScriptObject* wrapper, const ClassRecord* record, const char* argument) {
    return Script_NativeOfClass<T>(wrapper, record, argument);
}

// The engine class of a managed type: the registered class of its name;
// null for a null type or a name no engine class has.
const ClassRecord* Script2_ClassOfType(ScriptObject* type);

// The wrapper of a native result (null for null).
inline ScriptObject* Script2_Wrap(EngineObject* object) {
    ScriptObject* result = nullptr;
    NativeToManagedObject(&result, object);
    return result;
}

// A non-zero ValidationKind of a texture operation becomes the argument
// error naming the operation and the texture (never returns then).
inline void Script2_RaiseIfInvalid(int32_t kind, const EngineObject* texture, const char* operation) {
    ValidationError error;
    if (FormatValidationError(kind, texture, operation, &error) || !error.pending) return;
    Script_RaiseArgumentError("%s", error.message.c_str());
}

// A world or inverse world matrix into the caller's storage, which carries no
// 16-byte alignment, with the fourth row forced to (0, 0, 0, 1).
inline void Script2_CopyOutAffine(const Matrix4x4f& matrix, Matrix4x4f* out) {
    Matrix4x4f completed;
    Matrix4x4_CompleteAffine(matrix, &completed);
    std::memcpy(static_cast<void*>(out), completed.m, sizeof(completed.m));
}

}  // namespace orrery
