// Test-binary support: a gtest listener that fails any test which ends with
// an error report nobody declared. Every test binary above the platform layer
// runs under it (the shared test main), so code under test that misuses the
// device or the engine fails the test that drove it rather than printing a
// line nobody reads. Expected errors are declared by a LogCapture scope
// (which takes the reports away from the watch) or by a device's own
// declaration (RecordingGraphicsDevice::ExpectInvalidCalls).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "services/logging/log_report.h"

namespace orrery {

// Watches the error reports filed between Begin and End. The listener runs
// one per test; a test of the watch itself may nest one.
class UnexpectedLogWatch {
public:
    void Begin();
    // "" when no error was reported; otherwise a message naming how many and
    // the first few. Restores the handler Begin replaced.
    std::string End();

private:
    static void Handle(const LogRecord& record, void* user);
    LogHandlerSlot previous_{nullptr, nullptr};
    bool active_ = false;
    struct State;
    State* state_ = nullptr;
};

class UnexpectedLogListener : public testing::EmptyTestEventListener {
public:
    void OnTestStart(const testing::TestInfo& info) override;
    void OnTestEnd(const testing::TestInfo& info) override;

private:
    UnexpectedLogWatch watch_;
};

}  // namespace orrery
