// The error the simulation components log about one of their objects: the
// message with the source line and the object's instance id, so a report
// names the object it is about. Main thread.
#pragma once

#include <cstdint>

#include "services/logging/log_report.h"

namespace orrery {

inline void SimLog_ObjectError(const char* message, const char* file, int32_t line, int32_t instanceId) {
    LogReport_Simple(message, file, line, instanceId);
}

}  // namespace orrery
