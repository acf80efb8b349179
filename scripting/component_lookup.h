// Component lookups the bindings share.
#pragma once

#include "objects/component.h"

namespace orrery {

// The transform component of the component's entity: its first component
// whose class lies in the transform class range; null without an owner or
// without such a component.
Component* ComponentList_FindByClass(const Component* component);

}  // namespace orrery
