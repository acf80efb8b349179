#include "components/embedded_interface.h"

#include "objects/types/class_declaration.h"

namespace orrery {

// No stored form yet: copies start from their defaults.
ORRERY_ENGINE_CLASS(EmbeddedInterfaceComponent, BaseComponent_Class(), 3683, kClassStored)
ORRERY_ENGINE_CLASS(EmbeddedInterfaceHost, ::orrery::RootClassDescriptor_Get(), 3684, kClassStored)

ClassIndexRange g_embeddedInterfaceClassRange = {0, 0};

}  // namespace orrery
