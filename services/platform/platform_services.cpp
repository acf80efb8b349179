/*
 * Defines the g_platformCapture hook slot, through which the host supplies the create, start and
 * query functions for capture.
 */
#include "services/platform/platform_services.h"

namespace orrery {

// Each field carries a text saying what happens without that function, so the text must change
// along with the behaviour of capture creation.
ORRERY_HOOK_SLOT(PlatformCaptureFunctions, g_platformCapture, PlatformCaptureFunctions,
                 ORRERY_HOST_HOOK_FIELD(PlatformCaptureFunctions, create,
                                        "the platform capture service's creation; without the three, capture creation logs that capture is not available and answers null"),
                 ORRERY_HOST_HOOK_FIELD(PlatformCaptureFunctions, start,
                                        "the platform capture service's start; without it capture creation logs and answers null"),
                 ORRERY_HOST_HOOK_FIELD(PlatformCaptureFunctions, query,
                                        "the platform capture service's interface query; without it capture creation logs and answers null"))

}  // namespace orrery
