// The sequence every property setter runs after its store: read the object's
// change flags, mark it dirty when bit 16 asks for it, dispatch to the
// listeners of the tracked class family.
//
//   component->value = v;
//   ChangeNotify_Fire(component);
#pragma once

#include <cstdint>

#include "objects/identity/engine_object.h"

namespace orrery {

// Zero: setters skip the whole sequence.
extern uint8_t ChangeTrackingEnabled;

// The class family whose objects are dispatched: index - first < count.
struct ClassIndexRange {
    uint32_t first;
    uint32_t count;
};
extern ClassIndexRange ChangeTrackedClassRange;

inline bool ClassIndexRange_Contains(ClassIndexRange range, uint32_t classIndex) {
    return classIndex - range.first < range.count;
}

// The sequence; the object may be null (then nothing is dispatched).
void ChangeNotify_Fire(EngineObject* object);

}  // namespace orrery
