// LogMessage_Report: the small helper that fills a LogRecord
// (services/logging/log_report.h) for a message from a source line and hands it to
// LogReport.
#pragma once

#include <cstdint>

#include "services/logging/log_report.h"

namespace orrery {

// Identifier -1, the given mode and instance id, every other text empty.
void LogMessage_Report(const char* message, const char* file, int32_t line, int32_t unused, uint32_t mode,
                       int32_t instanceId);

}  // namespace orrery
