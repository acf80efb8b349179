// The animation controller component: what scripts reach of it. So far the
// rig asset it animates with, named by instance id. Main thread.
#pragma once

#include <cstdint>

#include "objects/identity/engine_object.h"

namespace orrery {

class ControllerComponent : public EngineObject {
public:
    explicit ControllerComponent(uint16_t label) : EngineObject(label) {}

    int32_t referencedAvatarId = 0;  // the rig asset's instance id, 0 for none
};

}  // namespace orrery
