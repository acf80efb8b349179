/*
 * Drives the event record entry points as a script would and inspects the JSON object behind the
 * record. The fixture creates a fresh record named "evt" for a test and destroys it afterwards, so
 * byte counts start from 0. The tests cover member order, counted sizes, and which names and
 * values are turned down.
 */
#include "bindings/serialize/event_record_entries.h"

#include <gtest/gtest.h>

#include <string>

#include "scripting/runtime/script_runtime.h"

namespace orrery {
namespace {

class EventRecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        const ScriptStringView name{u"evt", 3};
        record = EventRecord_Create(nullptr, &name);
        ASSERT_NE(record, nullptr);
    }
    // Also runs when the assertion in SetUp fails; destroying a null record does nothing.
    void TearDown() override { EventRecord_Destroy(record); }

    // The view borrows the characters and leaves out the terminator, so the text must outlive it.
    // The callers pass literals.
    static ScriptStringView View(const char16_t* text) {
        return {text, static_cast<int32_t>(std::char_traits<char16_t>::length(text))};
    }
    // Looks at the writer's document directly, to check what was stored and not just what was
    // returned.
    JsonDocument& Object() { return record->activeWriter->root; }

    StandInRuntime runtime;
    EventRecord* record = nullptr;
};

TEST_F(EventRecordTest, MembersKeepTheirOrderAndTheByteCountSumsNamesAndValues) {
    const ScriptStringView count = View(u"count"), id = View(u"id"), abc = View(u"abc");
    EXPECT_TRUE(EventRecord_AddInt32(record, &count, 7));
    EXPECT_TRUE(EventRecord_AddString(record, &id, &abc));
    // Names and values add up to 14: "count" 5 and its integer 4, "id" 2 and "abc" 3.
    EXPECT_EQ(record->byteCount, 5u + 4u + 2u + 3u);
    ASSERT_EQ(Object().MemberCount(), 2u);
    auto member = Object().MemberBegin();
    EXPECT_STREQ(member->name.GetString(), "count");
    EXPECT_EQ(member->value.GetInt(), 7);
    ++member;
    EXPECT_STREQ(member->name.GetString(), "id");
    EXPECT_STREQ(member->value.GetString(), "abc");
    EXPECT_STREQ(ShortString_CStr(record->name), "evt");
}

TEST_F(EventRecordTest, EachKindCountsItsValueSize) {
    struct Case {
        const char16_t* name;
        uint64_t bytes;
        // The lambdas below capture nothing, so they convert to this plain function pointer and
        // one loop can run the different add functions.
        bool (*add)(EventRecord*, const ScriptStringView*);
    };
    const Case cases[] = {
        {u"u32", 3 + 4,
         [](EventRecord* r, const ScriptStringView* n) { return EventRecord_AddUInt32(r, n, 1); }},
        {u"i64", 3 + 8,
         [](EventRecord* r, const ScriptStringView* n) { return EventRecord_AddInt64(r, n, -1); }},
        {u"u64", 3 + 8,
         [](EventRecord* r, const ScriptStringView* n) { return EventRecord_AddUInt64(r, n, 1); }},
        {u"dbl", 3 + 8,
         [](EventRecord* r, const ScriptStringView* n) { return EventRecord_AddDouble(r, n, 2.5); }},
        {u"flag", 4 + 1,
         [](EventRecord* r, const ScriptStringView* n) { return EventRecord_AddBool(r, n, 2); }},
        {u"text", 4 + 0,
         [](EventRecord* r, const ScriptStringView* n) {
             const ScriptStringView empty{u"", 0};
             return EventRecord_AddString(r, n, &empty);
         }},
    };
    for (const Case& c : cases) {
        // The cases share one record, so the difference is checked and not the running total.
        const uint64_t before = record->byteCount;
        const ScriptStringView name = View(c.name);
        EXPECT_TRUE(c.add(record, &name));
        EXPECT_EQ(record->byteCount - before, c.bytes) << std::u16string(c.name).size();
    }
    // The flag was added with the value 2 and must read back as true.
    EXPECT_TRUE(Object()["flag"].IsTrue());
    EXPECT_STREQ(Object()["text"].GetString(), "");
    EXPECT_EQ(Object()["u64"].GetUint64(), 1u);
}

TEST_F(EventRecordTest, NullNameIsRejectedAndAnEmptyNameIsNot) {
    // The length of 4 does not help: a name counts as missing when its character pointer is null.
    const ScriptStringView nullName{nullptr, 4};
    const ScriptStringView value = View(u"abcd");
    EXPECT_FALSE(EventRecord_AddString(record, &nullName, &value));
    // A null view is turned down in the same way as a view with null characters.
    EXPECT_FALSE(EventRecord_AddInt32(record, nullptr, 1));
    EXPECT_EQ(record->byteCount, 0u);
    EXPECT_EQ(Object().MemberCount(), 0u);

    // The pointer is set and the length is 0, so this is an empty name. It is accepted and adds 0
    // + 4 bytes.
    const ScriptStringView empty{u"x", 0};
    EXPECT_TRUE(EventRecord_AddInt32(record, &empty, 1));
    EXPECT_EQ(record->byteCount, 4u);
    EXPECT_TRUE(Object().HasMember(""));
    // A negative length is refused, as for every string argument, and the
    // record is left as it was.
    const ScriptStringView negative{u"abc", -3};
    const ScriptStringView n = View(u"n");
    // The value is converted before the name is looked at, so the unwind comes before a write or a
    // count.
    EXPECT_THROW(EventRecord_AddString(record, &n, &negative), ScriptUnwind);
    EXPECT_FALSE(Object().HasMember("n"));
    EXPECT_EQ(record->byteCount, 4u);
}

TEST(EventRecordDestroy, NullIsIgnored) { EventRecord_Destroy(nullptr); }

}  // namespace
}  // namespace orrery
