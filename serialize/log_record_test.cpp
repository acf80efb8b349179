/*
 * Checks that LogMessage_Report carries its arguments into the record a handler receives.
 */
#include "serialize/log_record.h"

#include <gtest/gtest.h>

#include <string>

namespace orrery {
namespace {

TEST(LogMessageReport, FillsTheRecord) {
    // Static, because the handler lambda captures nothing and still has to write here.
    static LogRecord seen;
    const LogHandlerSlot previous =
        LogReport_SetHandler([](const LogRecord& r, void*) { seen = r; }, nullptr);
    LogMessage_Report("capture failed", "render/capture/cube_capture.cpp", 35, 99, 0x200, 17);
    // The previous handler returns before the checks, so later tests do not write into this
    // record.
    LogReport_SetHandler(previous.handler, previous.user);
    EXPECT_STREQ(seen.message, "capture failed");
    EXPECT_STREQ(seen.file, "render/capture/cube_capture.cpp");
    EXPECT_EQ(seen.line, 35);
    EXPECT_EQ(seen.value, -1);
    EXPECT_EQ(seen.mode, 0x200u);
    EXPECT_EQ(seen.instanceId, 17);
    EXPECT_EQ(seen.enabled, 1);
    EXPECT_STREQ(seen.context[0], "");
}

}  // namespace
}  // namespace orrery
