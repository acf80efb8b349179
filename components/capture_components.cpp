#include "components/capture_components.h"

#include "objects/types/class_declaration.h"

namespace orrery {

// No stored forms yet: copies start from their defaults.
ORRERY_ENGINE_CLASS(ObjectRefComponent, BaseComponent_Class(), 3685, kClassPlain)
ORRERY_ENGINE_CLASS(ViewComponent, BaseComponent_Class(), 3686, kClassPlain)
ORRERY_ENGINE_CLASS(Vector4Component, BaseComponent_Class(), 3687, kClassPlain)

ClassIndexRange g_objectRefTargetClassRange = {0, 0};

}  // namespace orrery
