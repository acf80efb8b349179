// ScriptComponent: the component a script's behaviour runs on. Its delayed
// invokes sit in the timed-callback queue and its running tasks in the task
// table, both keyed by its instance id, so the component itself carries only
// the owner link: a task starts only while that owner is active in the
// hierarchy.
#pragma once

#include <cstdint>

#include "objects/entities/component.h"

namespace orrery {

class ScriptComponent : public Component {
public:
    const ClassRecord* ClassDescriptor() const override;
    explicit ScriptComponent(uint16_t label) : Component(label) {}
};
ClassRecord* ScriptComponent_Class();

}  // namespace orrery
