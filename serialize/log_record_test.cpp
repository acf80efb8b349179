#include "serialize/log_record.h"

#include <gtest/gtest.h>

namespace orrery {
namespace {

struct Seen {
    LogRecord record;
    int count = 0;
};

void Keep(const LogRecord& record, void* user) {
    auto* seen = static_cast<Seen*>(user);
    seen->record = record;
    ++seen->count;
}

TEST(LogMessageReport, FillsTheRecordFromItsArguments) {
    Seen seen;
    const LogHandlerSlot previous = LogReport_SetHandler(Keep, &seen);
    LogMessage_Report("message", "file.cpp", 35, 99, 0x200, 1234);
    LogReport_SetHandler(previous.handler, previous.user);

    ASSERT_EQ(seen.count, 1);
    EXPECT_STREQ(seen.record.message, "message");
    EXPECT_STREQ(seen.record.file, "file.cpp");
    EXPECT_EQ(seen.record.line, 35);
    EXPECT_EQ(seen.record.value, -1);
    EXPECT_EQ(seen.record.mode, 0x200u);
    EXPECT_EQ(seen.record.instanceId, 1234);
    EXPECT_EQ(seen.record.enabled, 1);
    for (const char* text : seen.record.context)
        EXPECT_STREQ(text, "");
    EXPECT_EQ(seen.record.reserved[0], 0u);
    EXPECT_EQ(seen.record.reserved[1], 0u);
}

}  // namespace
}  // namespace orrery
