// The record every engine report travels in (LogRecord, services/log_report.h)
// and the helper that files a plain message with its source position.
//
//   LogMessage_Report("Capture failed", __FILE__, __LINE__, 0, 0x200, id);
#pragma once

#include <cstdint>

#include "services/log_report.h"

namespace orrery {

// Fills a LogRecord (identifier -1, flag 1, the other texts empty) and files
// it. The fourth argument is accepted and not used.
void LogMessage_Report(const char* message, const char* file, int32_t line, int32_t unused, uint32_t mode,
                       int32_t instanceId);

}  // namespace orrery
