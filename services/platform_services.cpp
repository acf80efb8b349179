/*
 * Defines the platformCapture function table, value-initialised at namespace scope.
 */
#include "services/platform_services.h"

namespace orrery {

PlatformCaptureFunctions platformCapture{};

}  // namespace orrery
