// Room for a count a script asks for, taken before anything changes: a block
// the heap refuses is the script's out-of-memory error, the array as it was.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array_try.h"
#include "scripting/script_errors.h"

namespace orrery {

// `what` names the request in the error ("a word array of %d words").
template <typename T>
void Script_ReserveOrRaise(LabeledArray<T>& array, int32_t count, const char* what) {
    if (count <= 0 || LabeledArray_TryReserve(array, static_cast<uint64_t>(count))) [[likely]]
        return;
    ScriptError error{};
    Script_MakeOutOfMemoryError(&error, what, count);
    FatalError(&error);
}

}  // namespace orrery
