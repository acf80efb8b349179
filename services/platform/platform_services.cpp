#include "services/platform/platform_services.h"

namespace orrery {

PlatformCaptureFunctions g_platformCapture{};

}  // namespace orrery
