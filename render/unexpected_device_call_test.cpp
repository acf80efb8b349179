// Render code that misuses the device must fail the test that drives it.
// Each case runs a render-side body under the same watch the test main puts
// around every test, and reads the watch's verdict instead of failing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "gfx/device/recording_device.h"
#include "services/logging/log_report.h"
#include "services/logging/unexpected_log_listener.h"

namespace orrery {
namespace {

using testing::HasSubstr;

struct WatchCase {
    const char* name;
    std::function<void()> body;
    const char* verdict;  // fragment of the failure, "" for a passing body
};

void DrawOutsideFrame(RecordingGraphicsDevice& device) { device.DrawDynamicGeometry(0); }

TEST(UnexpectedDeviceCall, WatchFailsUndeclaredMisuseOnly) {
    const WatchCase cases[] = {
        {"draw outside a frame",
         [] {
             RecordingGraphicsDevice device;
             DrawOutsideFrame(device);
         },
         "DrawDynamicGeometry: called outside a frame"},
        {"draw within a frame",
         [] {
             RecordingGraphicsDevice device;
             device.BeginFrame();
             device.DrawDynamicGeometry(0);
             device.EndFrame();
         },
         ""},
        {"misuse the device declares",
         [] {
             RecordingGraphicsDevice device;
             device.ExpectInvalidCalls(1);
             DrawOutsideFrame(device);
         },
         ""},
        {"misuse inside a log capture",
         [] {
             RecordingGraphicsDevice device;
             LogCapture log;
             DrawOutsideFrame(device);
         },
         ""},
        {"one misuse more than declared",
         [] {
             RecordingGraphicsDevice device;
             device.ExpectInvalidCalls(1);
             DrawOutsideFrame(device);
             DrawOutsideFrame(device);
         },
         "1 unexpected error report"},
        {"declared misuse that never happens",
         [] {
             RecordingGraphicsDevice device;
             device.ExpectInvalidCalls(2);
             DrawOutsideFrame(device);
         },
         "ExpectInvalidCalls: 1 expected invalid call(s) did not happen"},
        {"an engine error report",
         [] { LogReport_Simple("Layer index out of range", __FILE__, __LINE__); },
         "Layer index out of range"},
    };
    for (const WatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The watch passes each report on to the handler it replaced: this
        // capture keeps the cases' reports from the watch around this test.
        LogCapture outer;
        UnexpectedLogWatch watch;
        watch.Begin();
        c.body();
        const std::string verdict = watch.End();
        if (*c.verdict == '\0')
            EXPECT_EQ(verdict, "");
        else
            EXPECT_THAT(verdict, HasSubstr(c.verdict));
    }
}

TEST(UnexpectedDeviceCall, WarningsPass) {
    LogCapture outer;
    UnexpectedLogWatch watch;
    watch.Begin();
    LogRecord record;
    record.message = "texture streamed late";
    record.kind = kLogKindWarning;
    LogReport(record);
    EXPECT_EQ(watch.End(), "");
}

}  // namespace
}  // namespace orrery
