/*
 * Runs ShortString_ReplaceAll over a table of cases, each on a string built and destroyed within
 * its own pass, and compares the result as a C string.
 */
#include "core/strings/text_replace.h"

#include <gtest/gtest.h>

namespace orrery {
namespace {

TEST(ShortStringReplaceAll, ReplacesEveryOccurrenceLeftToRight) {
    const struct {
        const char* text;
        const char* find;
        const char* with;
        // For "aaa" with "aa" turned into "aaaa", the first two letters become four and the
        // leftover one follows, giving five.
        const char* expected;
    } kCases[] = {
        {"a\r\nb\r\n", "\r\n", "\n", "a\nb\n"},
        {"aaaa", "aa", "b", "bb"},              // not overlapping
        {"aaa", "aa", "aaaa", "aaaaa"},          // the replacement is not searched again
        {"abc", "", "x", "abc"},
        {"abc", "d", "x", "abc"},
        {"", "a", "b", ""},
        {"a much longer text than fits inline, twice: a", "a", "", " much longer text thn fits inline, twice: "},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.text);
        ShortString s;
        ShortString_InitWithLabel(s, 1);
        ShortString_AssignCString(s, c.text);
        ShortString_ReplaceAll(s, c.find, c.with);
        EXPECT_STREQ(ShortString_CStr(s), c.expected);
        // EXPECT_STREQ does not end the test, so this runs after a mismatch too.
        ShortString_Destroy(s);
    }
}

}  // namespace
}  // namespace orrery
