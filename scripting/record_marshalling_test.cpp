#include "scripting/record_marshalling.h"

#include <gtest/gtest.h>

#include <string>

#include "scripting/runtime/script_runtime.h"

namespace orrery {
namespace {

std::string Text(const ShortString& s) { return std::string(ShortString_CStr(s), ShortString_Size(s)); }

void Init(ShortString& s, const char* text) {
    ShortString_InitDefault(s);
    ShortString_AssignCString(s, text);
}

class RecordMarshallingTest : public ::testing::Test {
protected:
    void SetUp() override {
        runtime.SetCollectBeforeEveryAllocation(true);
        runtime.DefineValueType(kRecordClassImage, kRecordClassNamespace, kPackedRunClassName, 16, 4);
        runtime.DefineValueType(kRecordClassImage, kRecordClassNamespace, kMappedEntryClassName, 12, 4);
    }
    StandInRuntime runtime;
};

TEST_F(RecordMarshallingTest, TextStyleFieldsBecomeManagedStringsInOrder) {
    TextStyleRecord record;
    Init(record.nameA, "serif");
    Init(record.nameB, "bold");
    record.value = 12;
    Init(record.nameC, "");
    ManagedTextStyleRecord out{};
    TextStyleRecord_ToManaged(&out, &record);
    runtime.Collect();
    EXPECT_EQ(StandInRuntime::StringUtf8(out.nameA), "serif");
    EXPECT_EQ(StandInRuntime::StringUtf8(out.nameB), "bold");
    EXPECT_EQ(out.value, 12);
    EXPECT_EQ(StandInRuntime::StringUtf8(out.nameC), "");
    for (ShortString* s : {&record.nameA, &record.nameB, &record.nameC}) ShortString_Destroy(*s);
}

TEST_F(RecordMarshallingTest, NullManagedStringsLeaveTheNativeOnesAndTheWordsAreRaw) {
    ManagedGlyphSourceRecord managed{};
    managed.id = 7;
    ScriptSlot_Store(&managed.nameA, runtime.NewString(u"glyph"));
    for (int i = 0; i < kGlyphSourceMetricCount; ++i) managed.metrics[i] = 0xA0000000u + static_cast<uint32_t>(i);
    GlyphSourceRecord record;
    Init(record.nameA, "old a");
    Init(record.nameB, "old b");
    GlyphSourceRecord_FromManaged(&record, &managed);
    EXPECT_EQ(record.id, 7);
    EXPECT_EQ(Text(record.nameA), "glyph");
    EXPECT_EQ(Text(record.nameB), "old b");
    EXPECT_EQ(record.metrics[17], 0xA0000011u);
    ShortString_Destroy(record.nameA);
    ShortString_Destroy(record.nameB);
}

TEST_F(RecordMarshallingTest, RecordArraysCopyTheNativeCountAndNoStorageGivesAnEmptyArray) {
    PackedRunRecord record{3, 4, {}};
    LabeledArray_Init(record.runs, 1);
    ManagedPackedRunRecord out{};
    PackedRunRecord_ToManaged(&out, &record);
    ASSERT_NE(out.runs, nullptr);
    EXPECT_EQ(ScriptArray_RawLength(out.runs), 0);
    EXPECT_EQ(out.headB, 4u);

    for (uint8_t i = 0; i < 2; ++i) {
        Record16 run{};
        run.bytes[0] = static_cast<uint8_t>(i + 1);
        LabeledArray_PushBack(record.runs, run);
    }
    PackedRunRecord_ToManaged(&out, &record);
    runtime.Collect();
    ASSERT_EQ(ScriptArray_RawLength(out.runs), 2);
    EXPECT_EQ(ScriptArray_Data(out.runs)[16], 2);
    LabeledArray_FreeAndReset(record.runs);

    MappedTableRecord table;
    Init(table.first, "table");
    LabeledArray_Init(table.second, 75);
    LabeledArray_Init(table.entries, 1);
    LabeledArray_PushBack(table.entries, Record12{});
    ManagedMappedTableRecord mapped{};
    MappedTableRecord_ToManaged(&mapped, &table);
    EXPECT_EQ(StandInRuntime::StringUtf8(mapped.first), "table");
    EXPECT_EQ(ScriptArray_RawLength(mapped.second), 0);
    EXPECT_EQ(ScriptArray_RawLength(mapped.entries), 1);
    ShortString_Destroy(table.first);
    LabeledArray_FreeAndReset(table.entries);
}

}  // namespace
}  // namespace orrery
