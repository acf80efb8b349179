// Level setters clamp the value into the level's range; NaN lies in no
// range and would pass every comparison of the clamp, so a script's NaN is
// refused with the argument error and the level stays as it was.
#pragma once

#include <cmath>

#include "scripting/entry_point_shapes.h"

namespace orrery {

template <auto Set>
struct AudioLevelSetter;
template <class Target, void (*Set)(Target*, float)>
struct AudioLevelSetter<Set> {
    static void Call(Target* target, float value) {
        if (std::isnan(value)) [[unlikely]]
            Script_RaiseNotFinite(value, "value");
        Set(target, value);
    }
};

}  // namespace orrery
