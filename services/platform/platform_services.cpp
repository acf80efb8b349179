#include "services/platform/platform_services.h"

namespace orrery {

PlatformCaptureFunctions platformCapture{};

}  // namespace orrery
