// Calls an engine routine that another layer may not have installed yet:
// with the arguments unchanged when it is set, else the result type's zero.
#pragma once

namespace orrery {

template <class Result, class... Params, class... Args>
Result OptionalCall(Result (*routine)(Params...), Args&&... args) {
    if (routine == nullptr) return Result();
    return routine(static_cast<Args&&>(args)...);
}

}  // namespace orrery
