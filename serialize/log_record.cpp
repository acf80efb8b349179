/*
 * Packs a message and its source line into a LogRecord for LogReport; a null file becomes an empty
 * string and the fourth argument is ignored.
 */
#include "serialize/log_record.h"

namespace orrery {

void LogMessage_Report(const char* message, const char* file, int32_t line, int32_t, uint32_t mode,
                       int32_t instanceId) {
    LogRecord record;
    record.message = message;
    record.file = file != nullptr ? file : "";
    record.line = line;
    record.value = -1;
    record.mode = mode;
    record.instanceId = instanceId;
    record.enabled = 1;
    LogReport(record);
}

}  // namespace orrery
