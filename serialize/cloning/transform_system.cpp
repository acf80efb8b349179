#include "serialize/cloning/transform_system.h"

namespace orrery {

TransformSystem* TransformSystem_Get() {
    static TransformSystem system;
    return &system;
}

void TransformSystem_UpdateHierarchy(TransformSystem* system, void* hierarchy) {
    if (system != nullptr && system->updateHierarchy != nullptr && hierarchy != nullptr)
        system->updateHierarchy(hierarchy);
}

}  // namespace orrery
