/*
 * Builds records from a message and a flags word, or from printf-style arguments, and files them
 * through LogReport.
 */
#include "services/logging/log_string.h"

#include <cstdarg>
#include <string>

#include "services/logging/format_string.h"
#include "services/logging/log_report.h"

namespace orrery {

void LogString(const char* message, uint32_t flags, int32_t instanceId) {
    LogRecord record;
    record.message = message;
    record.mode = flags;
    // For example, 0x201 gives a warning and 0x001 an error; the mode keeps the whole word.
    record.kind = (flags & kLogStringWarningFlag) != 0 ? kLogKindWarning : kLogKindError;
    record.instanceId = instanceId;
    LogReport(record);
}

void LogPrintf(const char* format, ...) {
    std::string text;
    va_list args;
    va_start(args, format);
    FormatStringV(text, format, args);
    va_end(args);
    // Flags of 0 mean the line is filed as an error.
    LogString(text.c_str(), 0, 0);
}

}  // namespace orrery
