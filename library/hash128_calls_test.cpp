// 128-bit hash values, script reports and the option test as scripts call
// them on a started library.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "bindings/core/hash128_bindings.h"
#include "core/hashing/hash128.h"
#include "library/script_call_test_support.h"
#include "services/hashing/content_hash.h"
#include "services/logging/log_report.h"
#include "services/settings/option_store.h"

namespace orrery {
namespace {

// Hash calls are checked against Expected, which runs the core update over the same bytes from the
// same start, so the tests fix how arguments become bytes and not the hash function itself. The
// hash argument is both input and output: each append continues from the two halves it finds
// there. Calls that raise must leave it unchanged. The last two tests cover script reports, read
// back through a log capture, and option lookups in the global store.
class Hash128CallsTest : public ScriptCallTest {
protected:
    // The seed is taken by value, updated in place and returned, so the caller's own value stays
    // as it was.
    static Hash128 Expected(const void* bytes, size_t length, Hash128 seed = {{0, 0}}) {
        Hash128_Update(bytes, length, &seed.words[0], &seed.words[1]);
        return seed;
    }
};

TEST_F(Hash128CallsTest, TextRoundTripsAndAStringIsHashedAsItsUtf8Bytes) {
    const Hash128 value{{0x1122334455667788ull, 0x99AABBCCDDEEFF00ull}};
    ScriptStringView out{};
    Call<void>("Hash128_ToString", &value, &out);
    const std::string text = TakeText(&out);
    // Each half is written from its lowest byte up, in lower case: 0x1122334455667788 starts with
    // 88 and ends with 11, then the second half starts with 00.
    EXPECT_EQ(text, "887766554433221100ffeeddccbbaa99");
    // Hex digits are ASCII, so widening them one by one gives the same text in UTF-16.
    const std::u16string managed(text.begin(), text.end());
    const ScriptStringView view = View(managed);
    Hash128 parsed{{0, 0}};
    Call<void>("Hash128_Parse", &view, &parsed);
    EXPECT_EQ(parsed, value);
    const Hash128 zero{{0, 0}};
    Call<void>("Hash128_ToString", &zero, &out);
    EXPECT_EQ(TakeText(&out), std::string(32, '0'));

    const std::u16string name = u"n\u00e4me";
    const ScriptStringView nameView = View(name);
    // A start other than zero shows that the call continues an existing hash. The name has four
    // UTF-16 units but five bytes, since U+00E4 takes two in UTF-8.
    Hash128 hash{{5, 6}};
    Call<void>("Hash128_AppendString", &nameView, &hash);
    EXPECT_EQ(hash, Expected("n\xc3\xa4me", 5, Hash128{{5, 6}}));
}

TEST_F(Hash128CallsTest, ByteRangesHashTheirBytesAndBadRangesRaise) {
    const int32_t data[] = {10, 20, 30, 40};
    Hash128 hash{{0, 0}};
    // Start and count are in elements and the last number is the element size: 1, 2, 4 skips 4
    // bytes and hashes the 8 bytes of 20 and 30.
    Call<void>("Hash128_AppendBytes", static_cast<const void*>(data), 1, 2, 4, &hash);
    EXPECT_EQ(hash, Expected(data + 1, 8));
    Hash128 seeded{{7, 8}};
    Call<void>("Hash128_AppendBytes", static_cast<const void*>(data), 0, 0, 4, &seeded);
    EXPECT_EQ(seeded, Expected(nullptr, 0, Hash128{{7, 8}}));  // zero bytes still update the halves

    ScriptObject* array = runtime->Keep(runtime->NewArray(runtime->int32Class(), 4));
    std::memcpy(ScriptArray_Data(array), data, sizeof data);
    Hash128 fromArray{{0, 0}};
    Call<void>("Hash128_AppendArray", array, 1, 3, 4, &fromArray);
    EXPECT_EQ(fromArray, Expected(data + 1, 12));

    // After the three negative arguments come sizes that overflow: 0x40000000 * 4 is 2 to the
    // 32nd, which a 32-bit product would turn into 0, and 0x7FFFFFFF + 1 passes the largest signed
    // value.
    const struct {
        int32_t start, count, size;
    } kBad[] = {{-1, 1, 4}, {0, -1, 4}, {0, 1, -4}, {0, 0x40000000, 4}, {0x40000000, 1, 4}, {0x7FFFFFFF, 1, 1}};
    for (const auto& c : kBad) {
        SCOPED_TRACE(testing::Message() << c.start << " " << c.count << " " << c.size);
        Hash128 untouched{{1, 2}};
        EXPECT_EQ(RaisedClass("Hash128_AppendBytes", static_cast<const void*>(data), c.start, c.count, c.size,
                              &untouched),
                  "System.ArgumentException");
        EXPECT_EQ(RaisedClass("Hash128_AppendArray", array, c.start, c.count, c.size, &untouched),
                  "System.ArgumentException");
        EXPECT_EQ(untouched, (Hash128{{1, 2}}));
    }
    // Past the end of the managed array, by elements or by bytes.
    const struct {
        int32_t start, count, size;
    } kPastEnd[] = {{3, 2, 4}, {0, 5, 4}, {0, 3, 8}, {4, 1, 1}};
    for (const auto& c : kPastEnd) {
        SCOPED_TRACE(testing::Message() << c.start << " " << c.count << " " << c.size);
        EXPECT_EQ(RaisedClass("Hash128_AppendArray", array, c.start, c.count, c.size, &hash),
                  "System.ArgumentException");
    }
    // Null raises even though the range is empty.
    EXPECT_EQ(RaisedClass("Hash128_AppendArray", static_cast<ScriptObject*>(nullptr), 0, 0, 4, &hash),
              "System.NullReferenceException");
}

// The quiet text must match as a whole: both a shorter and a longer text are logged. Carriage
// returns are dropped from the message, and an empty text is still reported.
TEST_F(Hash128CallsTest, ReportsAreDroppedOnlyForTheQuietText) {
    const struct {
        std::u16string text;
        const char* logged;  // null: nothing logged
    } kCases[] = {
        {u"OK", nullptr},
        {u"OK!", "Script report: OK!"},
        {u"O", "Script report: O"},
        {u"a\r\nb\r\n", "Script report: a\nb\n"},
        {u"", "Script report: "},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.logged != nullptr ? c.logged : "quiet");
        const ScriptStringView view = View(c.text);
        LogCapture log;
        Call<void>("Log_ReportUnlessMatches", &view);
        if (c.logged == nullptr) {
            EXPECT_EQ(log.Count(), 0u);
        } else {
            ASSERT_EQ(log.Count(), 1u);
            EXPECT_EQ(log.Entries()[0].message, c.logged);
        }
    }
    const std::u16string text = u"anything";
    const ScriptStringView view = View(text);
    LogCapture log;
    // The message is fixed; the text passed in does not appear in it.
    Call<void>("Log_ReportUnavailable", &view);
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Entries()[0].message, kScriptReportUnavailableMessage);
}

// The option has one value, so index 0 is the one that answers true; 1, -1 and an unknown name
// answer false without raising.
TEST_F(Hash128CallsTest, TheOptionTestAsksForAValueAtTheIndex) {
    OptionStore_Set(OptionStore_Global(), "hashTestOption", "one");
    const std::u16string name = u"hashTestOption";
    const std::u16string other = u"hashTestMissing";
    const ScriptStringView nameView = View(name);
    const ScriptStringView otherView = View(other);
    EXPECT_TRUE(Call<bool>("StringQuery_Test", &nameView, 0));
    EXPECT_FALSE(Call<bool>("StringQuery_Test", &nameView, 1));
    EXPECT_FALSE(Call<bool>("StringQuery_Test", &nameView, -1));
    EXPECT_FALSE(Call<bool>("StringQuery_Test", &otherView, 0));
    // The option was put in the global store, so it is removed here to keep it from other tests.
    OptionStore_Remove(OptionStore_Global(), "hashTestOption");
}

}  // namespace
}  // namespace orrery
