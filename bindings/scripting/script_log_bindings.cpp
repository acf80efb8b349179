#include "bindings/scripting/script_log_bindings.h"

#include <string>

#include "scripting/entry_point_shapes.h"
#include "services/logging/format_string.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// The mode words of the two typed entry points, by script log type 0, 1, 2
// and any other.
constexpr uint32_t kReportAModes[4] = {0x40400, 0x41000, 0x40800, 0x40000};
constexpr uint32_t kReportBModes[4] = {0x400400, 0x400200, 0x400100, 0x400000};

constexpr int32_t kFormattedLine = 9;
constexpr uint32_t kValueMode = 0x200;
constexpr uint32_t kTextMode = 4;
constexpr const char kValueFormat[] = "Script value: %llu";
constexpr const char kTextFormat[] = "Script text: %s";
// What a null managed string is formatted as; a null pointer would reach
// the formatter as undefined input.
constexpr const char kNullText[] = "(null)";

uint32_t ModeFor(const uint32_t (&modes)[4], int32_t type) { return modes[type >= 0 && type <= 2 ? type : 3]; }

// The record's severity as the engine's handlers read it: the error and
// assert types are errors, the warning type a warning, the rest plain log.
int32_t KindFor(int32_t type) {
    if (type == 0 || type == 1) return kLogKindError;
    if (type == 2) return kLogKindWarning;
    return 0;
}

void Report(const char* message, const char* file, int32_t line, uint32_t mode, int32_t kind) {
    LogRecord record;
    // A null message is logged as the empty text.
    record.message = message != nullptr ? message : "";
    record.file = file != nullptr ? file : "";
    record.line = line;
    record.value = -1;
    record.mode = mode;
    record.kind = kind;
    record.instanceId = 0;
    record.enabled = 1;
    LogReport(record);
}

void ScriptLog_ReportA(uint64_t, int32_t type, const char* message, const char* file, int32_t line) {
    Report(message, file, line, ModeFor(kReportAModes, type), KindFor(type));
}

void ScriptLog_ReportB(uint64_t, int32_t type, const char* message, const char* file, int32_t line) {
    Report(message, file, line, ModeFor(kReportBModes, type), KindFor(type));
}

void ScriptLog_ReportValue(uint64_t, uint64_t, uint64_t value) {
    std::string text;
    FormatString(text, kValueFormat, static_cast<unsigned long long>(value));
    Report(text.c_str(), "", kFormattedLine, kValueMode, kLogKindWarning);
}

void ScriptLog_ReportText(const ScriptStringView* text) {
    const bool present = ScriptText_HasData(text);
    ScriptTextArg converted(text);
    std::string formatted;
    FormatString(formatted, kTextFormat, present ? converted.c_str() : kNullText);
    Report(formatted.c_str(), "", kFormattedLine, kTextMode, kLogKindWarning);
}

const BindingEntry kBindings[] = {
    ORRERY_ENTRY_POINT_NULL_ADDRESS(ScriptLog_ReportA, 2, 3),
    ORRERY_ENTRY_POINT(ScriptLog_ReportB),
    ORRERY_ENTRY_POINT(ScriptLog_ReportValue),
    ORRERY_ENTRY_POINT_NULL_ADDRESS(ScriptLog_ReportText, 0),
};

}  // namespace

BindingTable ScriptLog_Bindings() { return kBindings; }

void ScriptLog_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
