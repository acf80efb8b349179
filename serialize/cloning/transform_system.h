// The transform system's hand-off: code that built or rebuilt a hierarchy
// hands it over so the system picks up its new nodes. The transform module
// installs the receiver; without one the hand-off does nothing.
#pragma once

namespace orrery {

struct TransformSystem {
    void (*updateHierarchy)(void* hierarchy) = nullptr;
};

TransformSystem* TransformSystem_Get();
void TransformSystem_UpdateHierarchy(TransformSystem* system, void* hierarchy);

}  // namespace orrery
