// Checking that an object a long operation holds is still the live object
// of its instance id, with one log report when it is not. The camera render
// checks its owner before and after the hooks that may destroy it.
//
//   static const ObjectCheckRecord kBeforeRender{"before rendering"};
//   ObjectCheckResult result{};
//   Object_CheckAndReport(owner, &kBeforeRender, &result);
#pragma once

#include <cstdint>

namespace orrery {

class EngineObject;

// Names the moment of the check in the report.
struct ObjectCheckRecord {
    const char* moment;
};

struct ObjectCheckResult {
    uint8_t invalid;
};

// True when the object is the one the instance-id map holds for its id; else
// one error report naming the moment and the object, and result->invalid set.
bool Object_CheckAndReport(const EngineObject* object, const ObjectCheckRecord* check,
                           ObjectCheckResult* result);

}  // namespace orrery
