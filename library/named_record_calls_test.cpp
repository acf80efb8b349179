// The named record and grouped value entry points as scripts call them on a
// started library: texts as taken by the host, summaries and values written
// back into script lists.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "bindings/display/named_record_bindings.h"
#include "display/grouped_value_table.h"
#include "display/named_record_registry.h"
#include "library/script_call_test_support.h"
#include "scripting/managed_arrays.h"

namespace orrery {
namespace {

// The registry's source is a plain function that receives just the array to fill, so the records
// it should deliver have to sit in a global.
std::vector<NamedRecord> g_source;
void FillFromSource(LabeledArray<NamedRecord>* records) {
    // Starting from zero makes each fill a replacement; without it a second request would append
    // to the records of the first.
    records->count = 0;
    for (const NamedRecord& record : g_source) LabeledArray_PushBack(*records, record);
}

// Splits the id into its two halves and numbers the words from 1 to 20. For 0x0000000500000007
// idLow is 7 and idHigh is 5.
NamedRecord Record(uint64_t id, const char* text, uint8_t flag) {
    NamedRecord record{};
    // strncpy fills the rest of the field with zeros, but writes no terminator once the text is as
    // long as the field.
    std::strncpy(record.text, text, sizeof record.text);
    record.idLow = static_cast<uint32_t>(id);
    record.idHigh = static_cast<uint32_t>(id >> 32);
    for (uint32_t i = 0; i < 20; ++i) record.words[i] = i + 1;
    record.flag = flag;
    return record;
}

// Stands in for the host's switch and records the exact byte that the entry point passed as a
// bool.
class Switch : public NamedRecordSwitch {
public:
    bool Query() override { return state; }
    void Set(bool value) override {
        // The raw byte is copied because a comparison with true could not tell a normalised 1 from
        // another nonzero value handed through.
        std::memcpy(&lastByte, &value, 1);
        state = value;
    }
    bool state = false;
    uint8_t lastByte = 0;
};

class NamedRecordCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        registry = NamedRecordRegistry_Get();
        registry->source = &FillFromSource;
        g_source.clear();
        // The registry and the value table are shared by all tests, so their counts are cleared on
        // both sides of each test.
        GroupedValueTable_Get()->records.count = 0;
    }
    void TearDown() override {
        registry->source = nullptr;
        // The switch test registers a local variable; the pointer must not stay in the shared
        // registry after that test has ended.
        registry->switchObject = nullptr;
        registry->records.count = 0;
        GroupedValueTable_Get()->records.count = 0;
        ScriptCallTest::TearDown();
    }
    NamedRecordRegistry* registry = nullptr;
};

TEST_F(NamedRecordCallsTest, EveryEntryPointIsFoundByName) {
    for (const BindingEntry& entry : NamedRecordBindings_Table())
        EXPECT_EQ(table->findEntryPoint(entry.name), entry.function) << entry.name;
}

TEST_F(NamedRecordCallsTest, TextsByWholeId) {
    g_source = {Record(0x0000000500000007ull, "lamp", 0), Record(7, "", 0)};
    // All 64 bytes of this text are filled, leaving no terminator, so reading it must stop at the
    // end of the field.
    NamedRecord unterminated = Record(9, "", 0);
    std::memset(unterminated.text, 'x', sizeof unterminated.text);
    g_source.push_back(unterminated);

    ScriptStringView text{};
    Call<void>("NamedRecords_GetText", uint64_t{0x0000000500000007ull}, &text);
    EXPECT_EQ(TakeText(&text), "lamp");
    // The low half alone matches the first record, but the whole id is the second's.
    text = {reinterpret_cast<const char16_t*>(1), 99};
    Call<void>("NamedRecords_GetText", uint64_t{0x0000000600000007ull}, &text);
    // Low half 7 occurs in two records, but high half 6 in none, so nothing matches. The junk
    // pointer and length of 99 set beforehand prove that a miss still writes both fields.
    EXPECT_EQ(text.data, nullptr);
    EXPECT_EQ(text.length, 0);
    Call<void>("NamedRecords_GetText", uint64_t{9}, &text);
    EXPECT_EQ(TakeText(&text), std::string(64, 'x'));
}

TEST_F(NamedRecordCallsTest, SummariesAreWrittenBackIntoTheList) {
    g_source = {Record(0x0000000500000007ull, "a", 0xFF), Record(2, "b", 1), Record(3, "c", 0)};
    NamedRecordSummary script[8] = {};
    // The script offers room for eight summaries. Three fit, so they are copied into its own array
    // and the data pointer stays the same.
    ManagedListBuffer list{script, 8, 0, 8};
    Call<void>("NamedRecords_ListSummaries", &list);
    EXPECT_EQ(list.data, script);
    EXPECT_EQ(list.length, 3);
    EXPECT_EQ(list.status, kBindingArrayCopied);
    EXPECT_EQ(list.size, 3);
    EXPECT_EQ(script[0].idHigh, 5u);
    for (uint32_t i = 0; i < 20; ++i) EXPECT_EQ(script[0].words[i], i + 1);
    // A flag of 0xFF arrives as 255: it is neither reduced to 1 nor sign-extended.
    EXPECT_EQ(script[0].flag, 255u);
    EXPECT_EQ(script[0].id, 0x0000000500000007ull);
    uint8_t bytes[96];
    std::memcpy(bytes, &script[0], 96);
    uint32_t first = 0;
    std::memcpy(&first, bytes, 4);
    // Reading the raw bytes pins the layout that scripts see: the high half of the id comes first,
    // at offset 0.
    EXPECT_EQ(first, 5u);

    // The three records stay and seven copies with id 4 follow. Ten do not fit into eight places,
    // which forces the other way of returning them.
    g_source.resize(10, Record(4, "d", 0));
    ManagedListBuffer again{script, 8, 0, 8};
    Call<void>("NamedRecords_ListSummaries", &again);
    EXPECT_EQ(again.length, 10);
    EXPECT_EQ(again.status, kBindingArrayAdopted);
    // An adopted result does not point at the summaries but at a holder, which carries their
    // address and memory label.
    auto* holder = static_cast<LabeledBlob*>(again.data);
    EXPECT_EQ(static_cast<NamedRecordSummary*>(holder->data)[9].id, 4u);
    // The test now owns both blocks. The summaries go first, since their address and label are
    // read from the holder.
    MemoryLabel_Release(holder->data, holder->label, __FILE__, __LINE__);
    MemoryLabel_Release(holder, kMemoryLabelTemp, __FILE__, __LINE__);
}

TEST_F(NamedRecordCallsTest, SwitchAndQueries) {
    EXPECT_FALSE(Call<bool>("NamedRecords_GetSwitch"));
    Call<void>("NamedRecords_SetSwitch", uint8_t{1});  // no switch: nothing happens
    Switch switchObject;
    registry->switchObject = &switchObject;
    // Any nonzero byte counts as on, and it reaches the switch as 1, not as the 2 passed here.
    Call<void>("NamedRecords_SetSwitch", uint8_t{2});
    EXPECT_EQ(switchObject.lastByte, 1);
    EXPECT_TRUE(Call<bool>("NamedRecords_GetSwitch"));

    registry->records.count = 0;
    LabeledArray_PushBack(registry->records, Record(1, "q", 0));
    uint32_t triple[3] = {9, 9, 9}, quad[4] = {9, 9, 9, 9};
    Call<void>("NamedRecords_GetTriple", int32_t{0}, static_cast<void*>(triple));
    // Words hold their index plus one, so the triple is 1, 2, 3 and the quad ends in 4. The
    // initial nines show that the calls wrote.
    EXPECT_EQ(triple[2], 3u);
    Call<void>("NamedRecords_GetQuad", int32_t{0}, static_cast<void*>(quad));
    EXPECT_EQ(quad[3], 4u);
    // There is one record, so index 5 is out of range; the output is zeroed and does not keep the
    // previous answer.
    Call<void>("NamedRecords_GetQuad", int32_t{5}, static_cast<void*>(quad));
    EXPECT_EQ(quad[0], 0u);
}

TEST_F(NamedRecordCallsTest, GroupedValues) {
    GroupedValueTable* values = GroupedValueTable_Get();
    GroupedValueTable_Add(values, 3, 30);
    GroupedValueTable_Add(values, 4, 40);
    // Group 3 gets its second value after one of group 4, so the lookups must skip 40 and still
    // keep 30 ahead of 31.
    GroupedValueTable_Add(values, 3, 31);
    EXPECT_EQ(Call<int64_t>("GroupedValues_FindFirst", int32_t{3}), 30);
    EXPECT_EQ(Call<int64_t>("GroupedValues_FindFirst", int32_t{5}), -1);

    int64_t script[4] = {7, 7, 7, 7};
    ManagedListBuffer list{script, 4, 0, 4};
    Call<void>("GroupedValues_ListByGroup", int32_t{3}, &list);
    EXPECT_EQ(list.length, 2);
    EXPECT_EQ(list.status, kBindingArrayCopied);
    EXPECT_EQ(script[0], 30);
    EXPECT_EQ(script[1], 31);
    ManagedListBuffer none{script, 4, 0, 4};
    Call<void>("GroupedValues_ListByGroup", int32_t{9}, &none);
    EXPECT_EQ(none.length, 0);
    // A group without values has its own status, distinct from a copied list of length zero.
    EXPECT_EQ(none.status, kBindingArrayEmpty);
}

}  // namespace
}  // namespace orrery
