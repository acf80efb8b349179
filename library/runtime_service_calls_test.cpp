// Script text handed to the engine log as scripts call it on a started
// library: the record each entry point files, or none.
#include <gtest/gtest.h>

#include <string>

#include "bindings/script2/runtime_service_bindings.h"
#include "library/script_call_test_support.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

class RuntimeServiceCallsTest : public ScriptCallTest {};

TEST_F(RuntimeServiceCallsTest, ScriptTextIsFiledAsAnErrorOrAWarningOrDiscarded) {
    const struct {
        const char* entry;
        int32_t kind;
        int32_t line;
    } kCases[] = {{"ScriptLog_Error", kLogKindError, 85}, {"ScriptLog_Warning", kLogKindValueWarning, 90}};
    const std::u16string text = u"w \u00fc";
    const ScriptStringView view = View(text);
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.entry);
        LogCapture log;
        Call<void>(c.entry, &view);
        ASSERT_EQ(log.Count(), 1u);
        const LogCapture::Entry entry = log.Entries()[0];
        EXPECT_EQ(entry.message, "w \xc3\xbc");
        EXPECT_EQ(entry.kind, c.kind);
        EXPECT_EQ(entry.line, c.line);
        EXPECT_EQ(entry.instanceId, -1);
    }
    LogCapture log;
    Call<void>("ScriptLog_Ignore", &view);
    const ScriptStringView empty{nullptr, 0};
    Call<void>("ScriptLog_Warning", &empty);  // a null text is filed empty
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Entries()[0].message, "");
}

}  // namespace
}  // namespace orrery
