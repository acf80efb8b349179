/*
 * Pins down the result-code contract: how codes map to texts, that code 0 leaves no log entry, and
 * that a failing code gives one entry and comes back unchanged. Each logging test builds its own
 * LogCapture before the call and reads the entries back from it.
 */
#include "audio/audio_result.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "services/logging/log_report.h"

namespace orrery {
namespace {

TEST(AudioResultTest, EveryCodeHasItsOwnTextAndOthersShareTheDefault) {
    std::set<std::string> texts;
    // A set drops duplicates, so a size of 96 proves that no two codes share a text.
    for (int32_t code = 0; code < kAudioResultCodeCount; ++code) texts.insert(ResultCode_Message(code));
    EXPECT_EQ(texts.size(), 96u);
    const std::string fallback = ResultCode_Message(96);
    EXPECT_EQ(texts.count(fallback), 0u);
    EXPECT_EQ(fallback, ResultCode_Message(-1));
    EXPECT_EQ(fallback, ResultCode_Message(INT32_MIN));
    EXPECT_EQ(fallback, ResultCode_Message(1000));
    EXPECT_NE(std::string(ResultCode_FixedText()), "");
}

TEST(AudioResultTest, SuccessPassesSilently) {
    LogCapture log;
    EXPECT_EQ(ResultCode_CheckAndLog(0, "emitter.cpp", 120, "Channel_GetPosition(ch, &p, 2)"), 0);
    EXPECT_EQ(log.Count(), 0u);
}

TEST(AudioResultTest, AFailureIsLoggedOnceWithCallSiteCallAndTextInOrder) {
    // 96 and -1 sit just outside the range and take the shared default text, yet are logged like
    // the others.
    for (int32_t code : {17, 1, 95, 96, -1}) {
        LogCapture log;
        EXPECT_EQ(ResultCode_CheckAndLog(code, "emitter.cpp", 120, "Channel_GetPosition(ch, &p, 2)"), code);
        const auto entries = log.Entries();
        ASSERT_EQ(entries.size(), 1u) << code;
        EXPECT_EQ(entries[0].kind, kLogKindError);
        EXPECT_EQ(entries[0].instanceId, 0);
        const std::string& m = entries[0].message;
        const size_t file = m.find("emitter.cpp");
        const size_t line = m.find("120");
        const size_t call = m.find("Channel_GetPosition(ch, &p, 2)");
        const size_t text = m.find(ResultCode_Message(code));
        ASSERT_NE(file, std::string::npos);
        ASSERT_NE(text, std::string::npos);
        // A missing line or call text would be npos, the largest size_t, and fail one of these
        // comparisons.
        EXPECT_LT(file, line);
        EXPECT_LT(line, call);
        EXPECT_LT(call, text);
    }
}

TEST(AudioResultTest, TheCheckMacroNamesItsCallSite) {
    LogCapture log;
    // The checked call must stay on the very next line.
    const int32_t line = __LINE__ + 1;
    EXPECT_EQ(AUDIO_CHECK(static_cast<AudioResult>(36)), 36);
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_TRUE(log.Contains("audio_result_test.cpp(" + std::to_string(line) + ")"));
    EXPECT_TRUE(log.Contains("static_cast<AudioResult>(36)"));
}

}  // namespace
}  // namespace orrery
