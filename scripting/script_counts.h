// Room for a count a script asks for, taken before anything changes: a block
// the heap refuses is the script's out-of-memory error, the array as it was.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array_try.h"
#include "scripting/script_errors.h"

namespace orrery {

// The out-of-memory error of a request the heap refused; `what` names the
// request with the count in it ("a word array of %d words").
[[noreturn]] inline void Script_RaiseRefusedCount(const char* what, int32_t count) {
    ScriptError error{};
    Script_MakeOutOfMemoryError(&error, what, count);
    FatalError(&error);
}

template <typename T>
void Script_ReserveOrRaise(LabeledArray<T>& array, int32_t count, const char* what) {
    if (count <= 0 || LabeledArray_TryReserve(array, static_cast<uint64_t>(count))) [[likely]]
        return;
    Script_RaiseRefusedCount(what, count);
}

// The same for a number of elements that follows from what the script gave
// (a side of a square grid), which the error shows.
template <typename T>
void Script_ReserveOrRaise(LabeledArray<T>& array, uint64_t elements, const char* what, int32_t given) {
    if (LabeledArray_TryReserve(array, elements)) [[likely]]
        return;
    Script_RaiseRefusedCount(what, given);
}

}  // namespace orrery
