#include "services/platform/platform_services.h"

namespace orrery {

ORRERY_HOOK_SLOT(PlatformCaptureFunctions, g_platformCapture, PlatformCaptureFunctions,
                 ORRERY_OPTIONAL_HOOK_FIELD(PlatformCaptureFunctions, create),
                 ORRERY_OPTIONAL_HOOK_FIELD(PlatformCaptureFunctions, start),
                 ORRERY_OPTIONAL_HOOK_FIELD(PlatformCaptureFunctions, query))

}  // namespace orrery
