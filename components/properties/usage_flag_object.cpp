/*
 * Changes an object's usage flags through its shared record and reports the change.
 */
#include "components/properties/usage_flag_object.h"

#include "gfx/render_settings.h"
#include "objects/identity/change_notification.h"
#include "objects/types/class_declaration.h"

namespace orrery {

ORRERY_ENGINE_CLASS(UsageFlagObject, RootClassDescriptor_Get(), 3662, kClassStored)

void UsageFlagObject_PrepareFlagChange(UsageFlagObject*) {}

void UsageFlagObject_SetRequiredFlags(UsageFlagObject* object, uint32_t flags) {
    if (flags == object->shared->usageFlags) return;
    UsageFlagObject_PrepareFlagChange(object);
    object->shared->usageFlags = flags | kUsageFlagsChanged;
    object->dirty |= kUsageFlagsChanged;
    // Quiet objects still get the new flags and the dirty mark; only the notification is left out.
    if ((object->dirty & kUsageDirtyQuiet) == 0) ChangeNotify_Fire(object);
}

void UsageFlagObject_ApplyEngineFlags(UsageFlagObject* object) {
    if (object == nullptr || object->takeEngineFlags == 0) return;
    // Adding to the stored flags lets a repeated call stop early: 0x4 with required 0x2 asks for
    // 0x6 and stores 0x7; the next call asks for 0x7 and finds it equal.
    UsageFlagObject_SetRequiredFlags(object, object->shared->usageFlags | g_capabilityRecord.requiredUsageFlags);
}

}  // namespace orrery
