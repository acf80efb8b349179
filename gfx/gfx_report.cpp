/*
 * Fills and sends one log record for each report, and makes the printable object name that such a
 * report can quote.
 */
#include "gfx/gfx_report.h"

#include "objects/identity/engine_object.h"
#include "services/logging/log_report.h"
#include "services/logging/log_string.h"

namespace orrery {

void Gfx_Report(int32_t kind, int32_t instanceId, const std::string& message) {
    LogRecord record;
    record.message = message.c_str();
    record.file = __FILE__;
    // The macros expand here, so each report carries this position, not its caller's.
    record.line = __LINE__;
    record.kind = kind;
    if (kind == kLogKindWarning) record.mode = kLogStringWarningFlag;
    record.instanceId = instanceId;
    LogReport(record);
}

std::string Gfx_ObjectName(const EngineObject* object) {
    const char* name = object != nullptr ? object->GetName() : nullptr;
    // A null object, a null name and an empty name all give the same text.
    return name != nullptr && name[0] != '\0' ? std::string("'") + name + "'" : std::string("(unnamed)");
}

}  // namespace orrery
