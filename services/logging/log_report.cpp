/*
 * Passes each report to the one installed handler, under a lock that also covers replacing it.
 * LogCapture builds on this: it installs itself as the handler, copies what arrives into its own
 * list and puts the former handler back when it ends. Captures therefore nest, and must end in the
 * reverse order of their creation.
 */
#include "services/logging/log_report.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace orrery {
namespace {

void WriteToStderr(const LogRecord& record, void*) {
    const char* kind = record.kind == kLogKindError     ? "error"
                       : record.kind == kLogKindWarning ? "warning"
                                                        : "log";
    std::fprintf(stderr, "[orrery %s] %s (%s:%d)\n", kind, record.message ? record.message : "",
                 record.file ? record.file : "", record.line);
}

// Recursive so that a handler may itself file a report, or change the handler, on the same thread
// without deadlock.
std::recursive_mutex& HandlerMutex() {
    static std::recursive_mutex mutex;
    return mutex;
}

LogHandlerSlot g_handler{&WriteToStderr, nullptr};
std::atomic<uint64_t> g_reportCount{0};

}  // namespace

void LogReport(const LogRecord& record) {
    // Counted before the handler is called; relaxed order is enough because the number guards no
    // other data.
    g_reportCount.fetch_add(1, std::memory_order_relaxed);
    // Handlers run under the lock so a handler being replaced never sees a
    // report after it was removed.
    std::lock_guard<std::recursive_mutex> lock(HandlerMutex());
    g_handler.handler(record, g_handler.user);
}

void LogReport_Simple(const char* message, const char* file, int32_t line, int32_t instanceId) {
    LogReport_OfKind(message, file, line, kLogKindError, instanceId);
}

void LogReport_OfKind(const char* message, const char* file, int32_t line, int32_t kind, int32_t instanceId) {
    LogRecord record;
    record.message = message;
    record.file = file;
    record.line = line;
    record.kind = kind;
    record.instanceId = instanceId;
    LogReport(record);
}

LogHandlerSlot LogReport_SetHandler(LogHandler handler, void* user) {
    std::lock_guard<std::recursive_mutex> lock(HandlerMutex());
    LogHandlerSlot previous = g_handler;
    // Null also drops the user pointer, since the stderr writer ignores it.
    g_handler = handler ? LogHandlerSlot{handler, user} : LogHandlerSlot{&WriteToStderr, nullptr};
    return previous;
}

uint64_t LogReport_Count() { return g_reportCount.load(std::memory_order_relaxed); }

// Has its own mutex because entries are read without the handler lock, possibly while another
// thread reports.
struct LogCapture::State {
    mutable std::mutex mutex;
    std::vector<Entry> entries;
};

// The state is allocated before the handler is installed, as a report may arrive at once.
LogCapture::LogCapture() : state_(new State) { previous_ = LogReport_SetHandler(&LogCapture::Handle, this); }

LogCapture::~LogCapture() {
    // Must come before the delete: the call waits for a report running on another thread, and
    // later ones go to the previous handler.
    LogReport_SetHandler(previous_.handler, previous_.user);
    delete state_;
}

void LogCapture::Handle(const LogRecord& record, void* user) {
    auto* self = static_cast<LogCapture*>(user);
    std::lock_guard<std::mutex> lock(self->state_->mutex);
    // The texts are copied because the record's pointers need only last for the call; null becomes
    // an empty string.
    self->state_->entries.push_back({record.message ? record.message : "", record.file ? record.file : "",
                                     record.line, record.mode, record.kind, record.instanceId});
}

std::vector<LogCapture::Entry> LogCapture::Entries() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    // Returns a copy made under the lock, so the caller can read it while reports continue.
    return state_->entries;
}

size_t LogCapture::Count() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->entries.size();
}

bool LogCapture::Contains(const std::string& fragment) const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    for (const Entry& entry : state_->entries)
        if (entry.message.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace orrery
