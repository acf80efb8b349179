// The script log entry points as scripts call them on a started library:
// the record each one files, field by field.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "library/script_call_test_support.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// Every field of the records filed while it lives.
std::vector<LogRecord> g_records;
// Holds "message|file" for each record, copied into an owned string while the handler runs, since
// a record carries its text as pointers. Entry i matches g_records[i] only as long as a test does
// not clear g_records alone; the typed-report test does that, so it reads the records and leaves
// these texts aside.
std::vector<std::string> g_texts;
void Keep(const LogRecord& record, void*) {
    g_records.push_back(record);
    g_texts.push_back(std::string(record.message) + "|" + record.file);
}

class ScriptLogCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        g_records.clear();
        g_texts.clear();
        // Swapped in after the base set-up and after both lists are emptied, so a test counts its
        // own records from zero. The returned slot pairs the old handler with its user pointer,
        // and TearDown needs both to put it back.
        previous = LogReport_SetHandler(&Keep, nullptr);
    }
    void TearDown() override {
        // Put back before the base class tears down, so nothing logged from there on reaches Keep.
        LogReport_SetHandler(previous.handler, previous.user);
        ScriptCallTest::TearDown();
    }
    LogHandlerSlot previous{};
};

TEST_F(ScriptLogCallsTest, TypedReportsTakeTheirModeFromTheTypeTables) {
    struct Case {
        int32_t type;
        uint32_t modeA;
        uint32_t modeB;
    };
    // Each mode is a base for the entry point plus bits for the type: ReportA has base 0x40000 and
    // adds 0x400, 0x1000 or 0x800 for types 0, 1 and 2, while ReportB has base 0x400000 and adds
    // 0x400, 0x200 or 0x100. Types 3, -1 and 1000 add nothing and leave the bare base.
    const Case cases[] = {
        {0, 0x40400, 0x400400}, {1, 0x41000, 0x400200}, {2, 0x40800, 0x400100},
        {3, 0x40000, 0x400000}, {-1, 0x40000, 0x400000}, {1000, 0x40000, 0x400000},
    };
    for (const Case& c : cases) {
        // Cleared each round so that index 0 is the ReportA record and index 1 the ReportB record.
        // The pair of the last round, type 1000, outlives the loop and is what the field checks
        // below read.
        g_records.clear();
        Call<void>("ScriptLog_ReportA", uint64_t{0}, c.type, "m", static_cast<const char*>(nullptr), int32_t{12});
        Call<void>("ScriptLog_ReportB", uint64_t{0}, c.type, "m", "file.cs", int32_t{13});
        ASSERT_EQ(g_records.size(), 2u) << c.type;
        EXPECT_EQ(g_records[0].mode, c.modeA) << c.type;
        EXPECT_EQ(g_records[1].mode, c.modeB) << c.type;
    }
    const LogRecord& a = g_records[0];
    EXPECT_STREQ(a.message, "m");
    ASSERT_NE(a.file, nullptr) << "a null source file is the empty text";
    EXPECT_STREQ(a.file, "");
    EXPECT_EQ(a.line, 12);
    EXPECT_EQ(a.value, -1);
    EXPECT_EQ(a.instanceId, 0);
    EXPECT_EQ(a.enabled, 1);
    for (const char* text : {a.context[0], a.context[1], a.context[2], a.extra[0], a.extra[1]}) EXPECT_STREQ(text, "");
    EXPECT_STREQ(g_records[1].file, "file.cs");

    // A null message is logged as the empty text.
    g_records.clear();
    Call<void>("ScriptLog_ReportA", uint64_t{0}, int32_t{1}, static_cast<const char*>(nullptr),
               static_cast<const char*>(nullptr), int32_t{1});
    ASSERT_EQ(g_records.size(), 1u);
    ASSERT_NE(g_records[0].message, nullptr);
    EXPECT_STREQ(g_records[0].message, "");
}

TEST_F(ScriptLogCallsTest, FormattedReportsLogAtLineNineWithTheirFixedModes) {
    // The largest 64-bit value, 2^64 - 1, shows that the number is printed as unsigned; read as
    // signed it would come out as -1.
    Call<void>("ScriptLog_ReportValue", uint64_t{0}, uint64_t{0}, uint64_t{18446744073709551615ull});
    const std::u16string hello = u"hello", empty;
    const ScriptStringView text = View(hello);
    // This view and the next both have length 0, so the data pointer alone decides: non-null data
    // prints as nothing, null data as "(null)", the same as a null view.
    const ScriptStringView emptyText{empty.data(), 0};
    const ScriptStringView nullText{nullptr, 0};
    Call<void>("ScriptLog_ReportText", &text);
    Call<void>("ScriptLog_ReportText", &emptyText);
    Call<void>("ScriptLog_ReportText", &nullText);
    Call<void>("ScriptLog_ReportText", static_cast<const ScriptStringView*>(nullptr));
    ASSERT_EQ(g_records.size(), 5u);
    EXPECT_EQ(g_texts[0], "Script value: 18446744073709551615|");
    EXPECT_EQ(g_records[0].mode, 0x200u);
    EXPECT_EQ(g_texts[1], "Script text: hello|");
    EXPECT_EQ(g_texts[2], "Script text: |");
    EXPECT_EQ(g_texts[3], "Script text: (null)|");
    EXPECT_EQ(g_texts[4], "Script text: (null)|");
    for (size_t i = 0; i < g_records.size(); ++i) {
        EXPECT_EQ(g_records[i].line, 9) << i;
        EXPECT_EQ(g_records[i].value, -1) << i;
        // Record 0 came from ReportValue, whose mode 0x200 is checked above; the other four came
        // from ReportText.
        if (i > 0) {
            EXPECT_EQ(g_records[i].mode, 4u) << i;
        }
    }
}

}  // namespace
}  // namespace orrery
