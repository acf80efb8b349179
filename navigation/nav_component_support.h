// What the navigation components share: their unregistered class records
// (the registry numbers them at start-up) and the float comparison of the
// setters that compare first.
#pragma once

#include <cmath>

#include "objects/types/class_record.h"

namespace orrery {

inline ClassRecord NavClassRecord_Make(const char* name) {
    ClassRecord record{};
    record.name = name;
    record.commonText = "";
    record.namespaceText = "";
    record.classIndex = kClassIndexUnassigned;
    return record;
}

// A NaN on either side counts as a change.
inline bool NavFloat_Unchanged(float stored, float value) {
    return !std::isnan(stored) && !std::isnan(value) && stored == value;
}

}  // namespace orrery
