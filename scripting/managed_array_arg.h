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
#include "core/strings/short_string.h"
#include "scripting/binding_records.h"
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
        ManagedArrayArg_Free(callArray);
        ManagedArrayArg_Free(scratch);
    }
    // Elements that own storage are destroyed one by one first.
    static void ManagedArrayArg_Free(LabeledArray<T>& array) {
        if constexpr (std::is_same_v<T, LocalSwitchArg> || std::is_same_v<T, ShortString>) {
            OwningArray_Clear(array);
        }
        LabeledArray_FreeAndReset(array);
    }
    ManagedArrayArg(const ManagedArrayArg&) = delete;
    ManagedArrayArg& operator=(const ManagedArrayArg&) = delete;
};
using ObjectArrayArg = ManagedArrayArg<int32_t>;
using LocalSwitchArrayArg = ManagedArrayArg<LocalSwitchArg>;
using StringArrayArg = ManagedArrayArg<ShortString>;

// Steps 2 to 6 and 8: false when an element failed its check (the error is
// in the slot, the call array still empty). A local-switch record fails
// when its space address is null.
bool ManagedArrayArg_Convert(ObjectArrayArg* arg, ScriptObject* managedArray, ScriptError* error);
bool ManagedArrayArg_Convert(LocalSwitchArrayArg* arg, ScriptObject* managedArray, ScriptError* error);
// String elements get no check: a null element is an empty text.
bool ManagedArrayArg_Convert(StringArrayArg* arg, ScriptObject* managedArray, ScriptError* error);
// Writes the call array's objects back into the managed array (at most its
// length; the elements past the call array's count become null), then
// empties both arrays.
void ObjectArrayArg_WriteBack(ObjectArrayArg* arg);
// Writes the call array's texts back as new managed strings (at most the
// managed array's length), then destroys both arrays.
void StringArrayArg_WriteBack(StringArrayArg* arg);

enum class ArrayArgWriteBack : uint8_t { None, Objects, Strings };

// The shape: convert, raise the element check's error after the release
// (and the write-back, for in/out arrays), run the engine step on the call
// array, write back. Answers the step's result.
template <class T = int32_t, class Step>
auto ArrayArgCall(ScriptObject* managedArray, ArrayArgWriteBack writeBack, Step&& step) {
    auto finish = [writeBack](ManagedArrayArg<T>& arg) {
        if constexpr (std::is_same_v<T, int32_t>) {
            if (writeBack == ArrayArgWriteBack::Objects) ObjectArrayArg_WriteBack(&arg);
        } else if constexpr (std::is_same_v<T, ShortString>) {
            if (writeBack == ArrayArgWriteBack::Strings) StringArrayArg_WriteBack(&arg);
        }
        ManagedArrayArg<T>::ManagedArrayArg_Free(arg.scratch);
        ManagedArrayArg<T>::ManagedArrayArg_Free(arg.callArray);
    };
    ScriptError error{};
    ManagedArrayArg<T> arg;
    if (!ManagedArrayArg_Convert(&arg, managedArray, &error)) {
        finish(arg);
        ScriptError raised{};
        ScriptRefPair_Assign(&raised, &error);
        FatalError(&raised);
    }
    using Result = std::invoke_result_t<Step, LabeledArray<T>&>;
    if constexpr (std::is_void_v<Result>) {
        std::forward<Step>(step)(arg.callArray);
        finish(arg);
    } else {
        Result result = std::forward<Step>(step)(arg.callArray);
        finish(arg);
        return result;
    }
}

}  // namespace orrery
