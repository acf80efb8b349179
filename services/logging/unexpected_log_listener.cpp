#include "services/logging/unexpected_log_listener.h"

#include <mutex>

namespace orrery {
namespace {

// Enough of the messages to find the fault; the count says the rest.
constexpr size_t kQuotedMessages = 5;

}  // namespace

struct UnexpectedLogWatch::State {
    std::mutex mutex;
    uint64_t errors = 0;
    std::vector<std::string> quoted;
};

void UnexpectedLogWatch::Begin() {
    if (active_) End();
    state_ = new State;
    previous_ = LogReport_SetHandler(&UnexpectedLogWatch::Handle, this);
    active_ = true;
}

std::string UnexpectedLogWatch::End() {
    if (!active_) return "";
    LogReport_SetHandler(previous_.handler, previous_.user);
    active_ = false;
    std::string verdict;
    if (state_->errors != 0) {
        verdict = std::to_string(state_->errors) + " unexpected error report(s); declare expected ones with "
                  "LogCapture or ExpectInvalidCalls:";
        for (const std::string& message : state_->quoted) verdict += "\n  " + message;
        if (state_->errors > state_->quoted.size()) verdict += "\n  ...";
    }
    delete state_;
    state_ = nullptr;
    return verdict;
}

void UnexpectedLogWatch::Handle(const LogRecord& record, void* user) {
    auto* self = static_cast<UnexpectedLogWatch*>(user);
    if (record.kind == kLogKindError) {
        std::lock_guard<std::mutex> lock(self->state_->mutex);
        ++self->state_->errors;
        if (self->state_->quoted.size() < kQuotedMessages)
            self->state_->quoted.push_back(std::string(record.message ? record.message : "") + " (" +
                                           (record.file ? record.file : "") + ":" + std::to_string(record.line) +
                                           ")");
    }
    // The report still reaches the handler the watch replaced (stderr by
    // default), so the test's output shows it where it happened.
    if (self->previous_.handler != nullptr) self->previous_.handler(record, self->previous_.user);
}

void UnexpectedLogListener::OnTestStart(const testing::TestInfo&) { watch_.Begin(); }

void UnexpectedLogListener::OnTestEnd(const testing::TestInfo&) {
    // The test's fixture is gone by now, so what its destructor reported
    // (a device's undelivered expectation) is counted too. The result is
    // still the test's own while its end is announced.
    const std::string verdict = watch_.End();
    if (!verdict.empty()) ADD_FAILURE() << verdict;
}

}  // namespace orrery
