#include "serialize/log_record.h"

namespace orrery {

void LogMessage_Report(const char* message, const char* file, int32_t line, int32_t unused, uint32_t mode,
                       int32_t instanceId) {
    (void)unused;
    LogRecord record;
    record.message = message != nullptr ? message : "";
    record.file = file != nullptr ? file : "";
    record.line = line;
    record.value = -1;
    record.mode = mode;
    record.instanceId = instanceId;
    record.enabled = 1;
    LogReport(record);
}

}  // namespace orrery
