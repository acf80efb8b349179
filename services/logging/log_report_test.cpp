/*
 * Checks that nested captures each see only the reports made while they are the installed handler,
 * and that formatted text is kept whole at any of the tried lengths.
 */
#include "services/logging/log_report.h"

#include <gtest/gtest.h>

#include <string>

#include "services/logging/format_string.h"

namespace orrery {
namespace {

TEST(LogReportTest, CaptureSeesReportsAndRestoresTheHandler) {
    // The count covers the whole process, so the test compares a difference.
    const uint64_t countBefore = LogReport_Count();
    {
        LogCapture outer;
        {
            LogCapture inner;
            LogReport_Simple("inner message", "file.cpp", 12, 34);
            ASSERT_EQ(inner.Count(), 1u);
            const LogCapture::Entry entry = inner.Entries()[0];
            EXPECT_EQ(entry.message, "inner message");
            EXPECT_EQ(entry.file, "file.cpp");
            EXPECT_EQ(entry.line, 12);
            EXPECT_EQ(entry.kind, kLogKindError);
            EXPECT_EQ(entry.instanceId, 34);
        }
        // The inner capture has ended here, so this report must reach the outer one as its first.
        LogRecord record;
        record.message = "outer message";
        record.mode = 0x8011;
        record.kind = kLogKindWarning;
        LogReport(record);
        ASSERT_EQ(outer.Count(), 1u);
        EXPECT_EQ(outer.Entries()[0].mode, 0x8011u);
        EXPECT_TRUE(outer.Contains("outer"));
        EXPECT_FALSE(outer.Contains("inner"));
    }
    // One report went to each capture, hence 2.
    EXPECT_EQ(LogReport_Count(), countBefore + 2);
}

TEST(FormatStringTest, FormatsShortAndLongOutputWhole) {
    std::string out = "old";
    EXPECT_EQ(FormatString(out, "class %d is '%s'", 114, "MeshFilter"), "class 114 is 'MeshFilter'");
    // With the brackets the result has 3002 characters, too many for the 512-byte stack buffer, so
    // the second pass is tested.
    const std::string longText(3000, 'x');
    FormatString(out, "[%s]", longText.c_str());
    EXPECT_EQ(out, "[" + longText + "]");
    FormatString(out, "%s", "");
    EXPECT_EQ(out, "");
}

}  // namespace
}  // namespace orrery
