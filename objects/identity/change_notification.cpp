/*
 * Runs the change sequence for an object, gated by one global switch.
 */
#include "objects/identity/change_notification.h"

#include "services/hooks/change_tracking.h"

namespace orrery {

uint8_t ChangeTrackingEnabled = 0;
// A count of 0 matches no class, so nothing is dispatched until a range is set.
ClassIndexRange ChangeTrackedClassRange = {0, 0};

void ChangeNotify_Fire(EngineObject* object) {
    if (ChangeTrackingEnabled == 0) return;
    const uint32_t flags = ChangeNotify_GetFlags(object);  // read once
    if ((flags & kChangeFlagTracked) != 0) ChangeNotify_MarkDirty(object, flags);
    if (object != nullptr && ClassIndexRange_Contains(ChangeTrackedClassRange, Object_ClassIndex(object)))
        ChangeNotify_Dispatch(object, flags);
}

}  // namespace orrery
