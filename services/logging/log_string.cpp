#include "services/logging/log_string.h"

#include "services/logging/log_report.h"

namespace orrery {

void LogString(const char* message, uint32_t flags, int32_t instanceId) {
    LogRecord record;
    record.message = message;
    record.mode = flags;
    record.kind = (flags & kLogStringWarningFlag) != 0 ? kLogKindWarning : kLogKindError;
    record.instanceId = instanceId;
    LogReport(record);
}

}  // namespace orrery
