/*
 * Exercises the value writer through its free functions and checks both the tree it builds and the
 * text it gives. The fixture initialises a writer before each test and destroys it afterwards,
 * while tests that need other flags or a fresh tree per case make their own. One test passes the
 * text to Python as a second reader, and another captures the log to see which field an error
 * names. Several tests also check the depth of the state stack, since a write that failed to pop
 * would leak its flags into later fields.
 */
#include "serialize/json/json_value_writer.h"
#include "services/logging/log_report.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <string>

namespace orrery {
namespace {

class ValueWriterTest : public ::testing::Test {
protected:
    void SetUp() override { ValueWriter_Init(writer, 0, kMemoryLabelTemp); }
    void TearDown() override { ValueWriter_Destroy(writer); }

    // rapidjson asserts on a missing name, so use this only for members that must exist. The
    // reference points into the tree and ends when the members are removed.
    const JsonValue& Member(const char* name) { return writer.root[name]; }
    // Ignores the answer of ValueWriter_ToText, so a failed write shows up as an empty string. The
    // characters are copied out before the ShortString is destroyed.
    std::string Text(bool pretty = false) {
        ShortString text;
        ValueWriter_ToText(writer, pretty, text);
        std::string result(ShortString_CStr(text), ShortString_Size(text));
        ShortString_Destroy(text);
        return result;
    }

    ValueWriter writer;
};

// rapidjson marks a number with every integer type it fits, so 5 passes IsInt, IsUint and IsInt64.
// 0x80000000 is 2147483648, one above the largest int32_t, and must fail IsInt.
TEST_F(ValueWriterTest, NumbersKeepTheFlagsOfTheirDeclaredType) {
    const int32_t five = 5;
    const uint32_t big = 0x80000000u;
    const int64_t minusOne = -1;
    const uint64_t allOnes = UINT64_MAX;
    const double half = 0.5;
    const FieldName a{"a", 1}, b{"b", 1}, c{"c", 1}, d{"d", 1}, e{"e", 1};
    ValueWriter_WriteInt(writer, &five, &a, 0);
    ValueWriter_WriteUInt(writer, &big, &b, 0);
    ValueWriter_WriteInt64(writer, &minusOne, &c, 0);
    ValueWriter_WriteUInt64(writer, &allOnes, &d, 0);
    ValueWriter_WriteDouble(writer, &half, &e, 0);

    EXPECT_TRUE(Member("a").IsInt());
    EXPECT_TRUE(Member("a").IsUint());
    EXPECT_TRUE(Member("a").IsInt64());
    EXPECT_TRUE(Member("b").IsUint());
    EXPECT_FALSE(Member("b").IsInt());
    EXPECT_EQ(Member("c").GetInt64(), -1);
    EXPECT_EQ(Member("d").GetUint64(), UINT64_MAX);
    EXPECT_TRUE(Member("e").IsDouble());
    EXPECT_EQ(Text(), R"({"a":5,"b":2147483648,"c":-1,"d":18446744073709551615,"e":0.5})");
    // Only the bottom entry is left, so each of the five writes popped what it pushed.
    EXPECT_EQ(writer.stateStack.count, 1u);
}

TEST_F(ValueWriterTest, HexFlagWrites64BitValuesAsBytesInMemoryOrder) {
    struct Case {
        uint64_t value;
        const char* text;
    };
    // The expected texts are those of a little-endian machine: 0x0102030405060708 has 08 as its
    // lowest byte and so starts with "08", and 1 gives "01" followed by seven zero bytes.
    const Case cases[] = {
        {0x1122334455667788ull, "8877665544332211"},
        {0x0102030405060708ull, "0807060504030201"},
        {1, "0100000000000000"},
    };
    // The writes in the loop pass flags 0, so hexadecimal text can only come from this inherited
    // entry.
    ValueWriter_PushState(writer, kTransferFlagHex64);  // an enclosing field
    for (const Case& c : cases) {
        const FieldName name{"v", 1};
        ValueWriter_WriteUInt64(writer, &c.value, &name, 0);
        // The cast keeps the bit pattern, so the signed write must give the same characters as the
        // unsigned one.
        const int64_t signedValue = static_cast<int64_t>(c.value);
        const FieldName signedName{"s", 1};
        ValueWriter_WriteInt64(writer, &signedValue, &signedName, 0);
        ASSERT_TRUE(writer.root.HasMember("v"));
        EXPECT_STREQ(Member("v").GetString(), c.text);
        EXPECT_STREQ(Member("s").GetString(), c.text);
        // Names are not checked for duplicates, so without this the next pass would add a second
        // "v" and the lookup would still find the first.
        writer.root.RemoveAllMembers();
    }
    // The bottom entry and the one pushed by hand.
    EXPECT_EQ(writer.stateStack.count, 2u);
    // Drops the enclosing flag by hand, so the next write depends on its own flag alone.
    writer.stateStack.count = 1;

    // The flag of the field itself has the same effect.
    const uint64_t value = 0x1122334455667788ull;
    const FieldName name{"own", 3};
    ValueWriter_WriteUInt64(writer, &value, &name, kTransferFlagHex64);
    EXPECT_STREQ(Member("own").GetString(), "8877665544332211");
}

TEST_F(ValueWriterTest, SkippableFieldsAreLeftOutOnlyWhenTheWriterAsks) {
    const int32_t value = 3;
    const FieldName name{"opt", 3};
    ValueWriter_WriteInt(writer, &value, &name, kTransferFlagSkippable);
    EXPECT_TRUE(writer.root.HasMember("opt"));

    ValueWriter skipping;
    ValueWriter_Init(skipping, kValueWriterSkipOptional, kMemoryLabelTemp);
    ValueWriter_WriteInt(skipping, &value, &name, kTransferFlagSkippable);
    EXPECT_EQ(skipping.root.MemberCount(), 0u);
    // A skipped field returns before its state is pushed, so the depth is unchanged.
    EXPECT_EQ(skipping.stateStack.count, 1u);
    // Strings and bools take no flags and are always written.
    ShortString text;
    ShortString_Assign(text, "x", 1);
    // A value other than 1 shows that any nonzero byte becomes true.
    const uint8_t two = 2;
    const FieldName s{"s", 1}, b{"b", 1};
    ValueWriter_WriteString(skipping, text, &s);
    ValueWriter_WriteBool(skipping, &two, &b);
    EXPECT_STREQ(skipping.root["s"].GetString(), "x");
    EXPECT_TRUE(skipping.root["b"].IsTrue());
    ShortString_Destroy(text);
    ValueWriter_Destroy(skipping);
}

TEST_F(ValueWriterTest, MemberNamesAreCopiedAndPrettyTextIndentsByFour) {
    char buffer[8];
    std::strcpy(buffer, "name");
    const FieldName name{buffer, 4};
    const int32_t one = 1;
    ValueWriter_WriteInt(writer, &one, &name, 0);
    // Overwrites the caller's characters after the write; a tree that only referred to them would
    // no longer find "name".
    std::memset(buffer, 'X', sizeof buffer);
    EXPECT_TRUE(writer.root.HasMember("name"));
    EXPECT_EQ(Text(true), "{\n    \"name\": 1\n}");
}

}  // namespace
}  // namespace orrery

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace orrery {
namespace {

// The text parses with an independent JSON reader into the same members.
TEST_F(ValueWriterTest, TextParsesWithPythonsJsonModule) {
    if (std::system("python3 -c 'import json' > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3 not available";
    const int32_t count = -7;
    const uint64_t id = 0x1122334455667788ull;
    const double ratio = 0.25;
    // The text mixes a quote and a backslash, which JSON must escape, with the two UTF-8 bytes of
    // U+00E9.
    ShortString text;
    ShortString_Assign(text, "quote \" and \\ and \xC3\xA9", 21);
    const FieldName countName{"count", 5}, idName{"id", 2}, ratioName{"ratio", 5}, textName{"text", 4};
    ValueWriter_WriteInt(writer, &count, &countName, 0);
    ValueWriter_WriteUInt64(writer, &id, &idName, kTransferFlagHex64);
    ValueWriter_WriteDouble(writer, &ratio, &ratioName, 0);
    ValueWriter_WriteString(writer, text, &textName);
    ShortString_Destroy(text);
    for (bool pretty : {false, true}) {
        // The process id keeps test processes that run side by side from overwriting each other's
        // files.
        const std::string path = ::testing::TempDir() + std::to_string(getpid()) + "_value_writer.json";
        // The unnamed stream closes at the end of the statement, so the file is complete before
        // Python opens it.
        std::ofstream(path) << Text(pretty);
        const std::string script = ::testing::TempDir() + std::to_string(getpid()) + "_value_writer_check.py";
        // The dictionaries are compared without regard to member order. A mismatch exits with 1,
        // and a parse error also ends the script with a nonzero status, so both fail the check.
        // 0.25 is exact in binary, so plain equality is enough.
        std::ofstream(script) << R"(import json, sys
d = json.load(open(sys.argv[1], encoding='utf-8'))
expected = {'count': -7, 'id': '8877665544332211', 'ratio': 0.25, 'text': 'quote " and \\ and \u00e9'}
sys.exit(0 if d == expected else 1)
)";
        const std::string check = "python3 " + script + " " + path;
        EXPECT_EQ(std::system(check.c_str()), 0) << Text(pretty);
        std::remove(path.c_str());
        std::remove(script.c_str());
    }
}

// rapidjson stops at a non-finite double and leaves the text cut off there:
// the call must never hand that back as a result.
TEST_F(ValueWriterTest, NonFiniteNumbersGiveNoTextAndNameTheField) {
    struct Case {
        double value;
        const char* what;
    };
    const Case cases[] = {{std::nan(""), "nan"}, {INFINITY, "inf"}, {-INFINITY, "-inf"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (bool pretty : {false, true}) {
            ValueWriter w;
            ValueWriter_Init(w, 0, kMemoryLabelTemp);
            const double one = 1.0;
            const FieldName f0{"f0", 2}, f1{"f1", 2};
            // A finite field comes first, so naming 'f1' shows that the search passes over good
            // numbers.
            ValueWriter_WriteDouble(w, &one, &f0, 0);
            ValueWriter_WriteDouble(w, &c.value, &f1, 0);
            LogCapture log;
            ShortString text;
            // Old contents prove that a failed call empties the string instead of leaving it
            // untouched.
            ShortString_Assign(text, "stale", 5);
            EXPECT_FALSE(ValueWriter_ToText(w, pretty, text));
            EXPECT_EQ(ShortString_Size(text), 0u);
            EXPECT_TRUE(log.Contains("'f1'"));
            ShortString_Destroy(text);
            ValueWriter_Destroy(w);
        }
    }
}

}  // namespace
}  // namespace orrery
