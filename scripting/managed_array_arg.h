// Managed array arguments converted element by element for one call, and
// the in-place write-back of in/out arrays.
//
//   ArrayArgCall(managedArray, ArrayArgWriteBack::Objects, [&](LabeledArray<int32_t>& ids) {
//       ... the engine step reads and fills ids ...
//   });
//
// An object array becomes the instance ids of its wrappers (0 for a null
// element or a wrapper whose object is gone); a non-null element of another
// class stops the conversion with the element check's error, which is raised
// once the arrays are released; an object in/out array is then cleared to
// null from element 0. The engine step may grow the call array as a
// LabeledArray grows; the write-back stores at most the managed array's
// length and nulls the managed elements past the call array's count.
// Runs on the calling script's thread.
#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>

#include "core/containers/labeled_array.h"
#include "scripting/script_errors.h"
#include "scripting/script_runtime_api.h"

namespace orrery {

// One converted array argument: the engine's array (empty until the
// conversion succeeded), the script's array (held through the barrier) and
// the array the conversion fills. Both arrays carry label 1 and are freed
// when the record goes.
template <class T>
struct ManagedArrayArg {
    LabeledArray<T> callArray;
    ScriptObject* managedArray = nullptr;
    LabeledArray<T> scratch;

    ManagedArrayArg() {
        LabeledArray_Init(callArray, kMemoryLabelTemp);
        LabeledArray_Init(scratch, kMemoryLabelTemp);
    }
    ~ManagedArrayArg() {
        LabeledArray_Free(callArray);
        LabeledArray_Free(scratch);
    }
    ManagedArrayArg(const ManagedArrayArg&) = delete;
    ManagedArrayArg& operator=(const ManagedArrayArg&) = delete;
};
using ObjectArrayArg = ManagedArrayArg<int32_t>;

// Steps 2 to 6 and 8 for an object array: false when an element failed its
// check (the error is in the slot, the call array still empty).
bool ObjectArrayArg_Convert(ObjectArrayArg* arg, ScriptObject* managedArray, ScriptError* error);
// Writes the call array's objects back into the managed array (at most its
// length; the elements past the call array's count become null), then
// empties both arrays.
void ObjectArrayArg_WriteBack(ObjectArrayArg* arg);

enum class ArrayArgWriteBack : uint8_t { None, Objects };

// The shape: convert, raise the element check's error after the release
// (and the write-back, for in/out arrays), run the engine step on the call
// array, write back. Answers the step's result.
template <class Step>
auto ArrayArgCall(ScriptObject* managedArray, ArrayArgWriteBack writeBack, Step&& step) {
    ScriptError error{};
    ObjectArrayArg arg;
    if (!ObjectArrayArg_Convert(&arg, managedArray, &error)) {
        if (writeBack == ArrayArgWriteBack::Objects) ObjectArrayArg_WriteBack(&arg);
        LabeledArray_FreeAndReset(arg.scratch);
        LabeledArray_FreeAndReset(arg.callArray);
        ScriptError raised{};
        ScriptRefPair_Assign(&raised, &error);
        FatalError(&raised);
    }
    using Result = std::invoke_result_t<Step, LabeledArray<int32_t>&>;
    if constexpr (std::is_void_v<Result>) {
        std::forward<Step>(step)(arg.callArray);
        if (writeBack == ArrayArgWriteBack::Objects) ObjectArrayArg_WriteBack(&arg);
    } else {
        Result result = std::forward<Step>(step)(arg.callArray);
        if (writeBack == ArrayArgWriteBack::Objects) ObjectArrayArg_WriteBack(&arg);
        return result;
    }
}

}  // namespace orrery
