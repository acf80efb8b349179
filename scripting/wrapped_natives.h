// How entry points hand native results back: engine objects as their managed
// wrappers, matrices into unaligned script storage.
#pragma once

#include <cstring>

#include "math/transform_tree.h"
#include "objects/identity/engine_object.h"
#include "scripting/entry_point_shapes.h"

namespace orrery {

// The wrapper of a native result (null for null).
inline ScriptObject* Script_WrapNative(EngineObject* object) {
    ScriptObject* result = nullptr;
    NativeToManagedObject(&result, object);
    return result;
}

// A world or inverse world matrix into the caller's storage, which carries no
// 16-byte alignment, with the fourth row forced to (0, 0, 0, 1).
inline void Script_CopyOutAffine(const Matrix4x4f& matrix, Matrix4x4f* out) {
    Matrix4x4f completed;
    Matrix4x4_CompleteAffine(matrix, &completed);
    std::memcpy(static_cast<void*>(out), completed.m, sizeof(completed.m));
}

}  // namespace orrery
