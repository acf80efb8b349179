// Engine log: every failure the engine detects is filed here as a LogRecord.
//
//   LogRecord record;
//   record.message = "Layer index out of range";
//   record.file = __FILE__;
//   record.line = 985;
//   record.kind = kLogKindError;
//   LogReport(record);
//
// LogReport_Simple(message, file, line, instanceId) fills the common fields.
// Tests (and the host) install a LogHandler to see the reports; the default
// handler writes one line per report to stderr. LogCapture is the RAII form.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orrery {

inline constexpr int32_t kLogKindError = 1;
inline constexpr int32_t kLogKindWarning = 4;
// A warning about a value, an asset or an access the engine declined; filed
// as the kind, or as the mode of reports whose kind says more.
inline constexpr int32_t kLogKindValueWarning = 512;

struct LogRecord {
    const char* message = "";
    const char* file = "";                  // source file of the report
    const char* context[3] = {"", "", ""};  // further context texts
    int32_t line = 0;
    int32_t value = -1;
    uint32_t mode = 0;
    int32_t kind = kLogKindError;
    int32_t instanceId = 0;  // object concerned, or 0
    uint64_t reserved[2] = {0, 0};
    uint8_t enabled = 1;
    const char* extra[2] = {"", ""};
};

using LogHandler = void (*)(const LogRecord& record, void* user);

// Files the report with the installed handler. Safe from any thread.
void LogReport(const LogRecord& record);

// Report of kind 1 with the message, source and object id; the rest default.
void LogReport_Simple(const char* message, const char* file, int32_t line, int32_t instanceId = 0);
// The same report of the given kind.
void LogReport_OfKind(const char* message, const char* file, int32_t line, int32_t kind, int32_t instanceId);

// Installs handler (null restores the stderr handler); returns the previous one.
struct LogHandlerSlot {
    LogHandler handler;
    void* user;
};
LogHandlerSlot LogReport_SetHandler(LogHandler handler, void* user);

// Number of reports filed since start-up (any handler).
uint64_t LogReport_Count();

// Collects every report made while it lives (messages copied), then restores
// the handler it replaced. Meant for tests; not for use across threads that
// outlive it.
class LogCapture {
public:
    struct Entry {
        std::string message;
        std::string file;
        int32_t line;
        uint32_t mode;
        int32_t kind;
        int32_t instanceId;
    };

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<Entry> Entries() const;
    size_t Count() const;
    bool Contains(const std::string& fragment) const;

private:
    static void Handle(const LogRecord& record, void* user);
    LogHandlerSlot previous_;
    struct State;
    State* state_;
};

}  // namespace orrery
