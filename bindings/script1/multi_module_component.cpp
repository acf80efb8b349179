#include "bindings/script1/multi_module_component.h"

#include "objects/types/class_declaration.h"

namespace orrery {

// No stored form yet: a copy of the component starts from its defaults.
ORRERY_ENGINE_CLASS(MultiModuleComponent, Component_Class(), 3500, kClassPlain)

}  // namespace orrery
