// Compact property rows and row records as scripts reach them on a started
// library: the row's words addressed through the table's size factors, the
// quiet typed lookups, row copies by id and kind, and the record's mode.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "components/properties/compact_property_table.h"
#include "components/properties/property_row_record.h"
#include "components/properties/property_sheet_component.h"
#include "library/script_call_test_support.h"
#include "scripting/native_object_wrapper.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// Builds small property tables in memory and compares what rows read and write with the table's
// raw words. A row is a view of its table: a value lies at word A x B x row + slot, where slot and
// kind come from the first entry with the id. The Table and Row helpers note what they make, and
// TearDown destroys the rows before the tables they point at. A test may move a row by setting its
// index between calls.
class PropertyRowCallsTest : public ScriptCallTest {
protected:
    void TearDown() override {
        for (CompactPropertyRow* row : rows) Call<void>("CompactPropertyRow_DestroyEntry", row);
        for (CompactPropertyTable* table : tables) Object_Destroy(table);
        ScriptCallTest::TearDown();
    }
    // A table of `rows` rows of A x B words each, with the entries given.
    CompactPropertyTable* Table(uint32_t a, uint32_t b, uint32_t rowCount,
                                std::initializer_list<CompactPropertyEntry> entries) {
        CompactPropertyTable* table = CompactPropertyTable_New(a, b);
        // The first factor is widened so that the product is formed in 64 bits. The words start as
        // zero, which lets a test find a stray write by looking for anything else.
        LabeledArray_ResizeFill(table->words, static_cast<uint64_t>(a) * b * rowCount, 0u);
        for (const CompactPropertyEntry& entry : entries) LabeledArray_PushBack(table->entries, entry);
        tables.push_back(table);
        return table;
    }
    // The index is set directly and not checked against the table, so tests can also ask for rows
    // past the end or for row -1.
    CompactPropertyRow* Row(CompactPropertyTable* table, int32_t index) {
        CompactPropertyRow* row = Call<CompactPropertyRow*>("CompactPropertyRow_CreateEntry", table);
        row->row = index;
        rows.push_back(row);
        return row;
    }
    std::vector<CompactPropertyTable*> tables;
    std::vector<CompactPropertyRow*> rows;
};

TEST_F(PropertyRowCallsTest, ARowsSlotIsItsWordPastAllEarlierRows) {
    // The word is a x b x row + slot: in the second case 3 x 2 x 4 + 5 = 29.
    const struct {
        uint32_t a, b;
        int32_t row;
        uint32_t slot;
        uint64_t word;
    } cases[] = {{2, 2, 3, 1, 13}, {3, 2, 4, 5, 29}, {1, 1, 0, 0, 0}, {4, 1, 1, 3, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        // One row more than the index makes the tested row the last one, with all earlier rows in
        // front of it.
        CompactPropertyTable* table = Table(c.a, c.b, static_cast<uint32_t>(c.row) + 1,
                                            {CompactPropertyEntry_Make(40, c.slot, 1)});
        CompactPropertyRow* row = Row(table, c.row);
        Call<void>("CompactPropertyRow_SetFloat", row, 40, 6.5f);
        float stored;
        // Copies the bits, because reading a uint32_t word through a float pointer would break the
        // aliasing rules.
        std::memcpy(&stored, &table->words.data[c.word], 4);
        EXPECT_EQ(stored, 6.5f);
        EXPECT_EQ(Call<float>("CompactPropertyRow_GetFloat", row, 40), 6.5f);
        for (uint64_t i = 0; i < table->words.count; ++i) {
            // All other words must still be zero. The written word was checked above and is only
            // compared with itself here.
            EXPECT_EQ(table->words.data[i], i == c.word ? table->words.data[i] : 0u) << i;
        }
    }
}

TEST_F(PropertyRowCallsTest, LookupsAreQuietAndOnlyTheFirstEntryWithAnIdCounts) {
    // Both ids have two entries of different kinds in opposite order: id 9 is an integer first and
    // a float second, id 7 the other way round.
    CompactPropertyTable* table = Table(4, 4, 1,
                                        {CompactPropertyEntry_Make(9, 0, 5), CompactPropertyEntry_Make(9, 1, 1),
                                         CompactPropertyEntry_Make(7, 2, 1), CompactPropertyEntry_Make(7, 3, 5)});
    table->words.data[1] = 0x40490FDBu;  // a float a later id-9 entry would read
    CompactPropertyRow* row = Row(table, 0);
    LogCapture log;
    // The search stops at the first entry for id 9, finds the wrong kind and answers the default,
    // without going on to the float in word 1.
    EXPECT_EQ(Call<float>("CompactPropertyRow_GetFloat", row, 9), 0.0f);
    EXPECT_FALSE(Call<bool>("CompactPropertyRow_HasFloat", row, 9));
    EXPECT_TRUE(Call<bool>("CompactPropertyRow_HasInt", row, 9));
    EXPECT_FALSE(Call<bool>("CompactPropertyRow_HasInt", row, 7));
    EXPECT_EQ(Call<int32_t>("CompactPropertyRow_GetInt", row, 7), 0);
    Call<void>("CompactPropertyRow_SetInt", row, 7, 99);  // the kind-1 entry for 7 refuses it
    EXPECT_EQ(table->words.data[3], 0u);
    EXPECT_FALSE(Call<bool>("CompactPropertyRow_HasMatrix", row, 12345));
    // The capture began before the first lookup, so neither a wrong kind nor an unknown id has
    // logged anything.
    EXPECT_EQ(log.Count(), 0u);
}

TEST_F(PropertyRowCallsTest, EveryKindRoundTripsAndMissingValuesReadAsDefaults) {
    // The slots leave room for each value: two words from 4, three from 6, four from 9 and sixteen
    // from 13, which ends at word 28 of 32. Using row 1 exposes any accessor that leaves the row
    // out of the address.
    CompactPropertyTable* table = Table(32, 1, 2,
                                        {CompactPropertyEntry_Make(1, 0, 19), CompactPropertyEntry_Make(2, 1, 5),
                                         CompactPropertyEntry_Make(3, 2, 6), CompactPropertyEntry_Make(4, 3, 1),
                                         CompactPropertyEntry_Make(5, 4, 2), CompactPropertyEntry_Make(6, 6, 3),
                                         CompactPropertyEntry_Make(7, 9, 4), CompactPropertyEntry_Make(8, 13, 14)});
    CompactPropertyRow* row = Row(table, 1);
    // Points at the start of row 1. It holds only as long as the word array is not resized, and
    // nothing below does that.
    const uint32_t* words = table->words.data + 32;
    // The flag is the low byte only; the word's other bytes stay.
    table->words.data[32] = 0xFFFFFF00u;
    // Any nonzero argument is stored as 1, so 3 turns the low byte into 01.
    Call<void>("CompactPropertyRow_SetBool", row, 1, uint8_t{3});
    EXPECT_EQ(words[0], 0xFFFFFF01u);
    EXPECT_TRUE(Call<bool>("CompactPropertyRow_GetBool", row, 1));
    Call<void>("CompactPropertyRow_SetBool", row, 1, uint8_t{0});
    EXPECT_EQ(words[0], 0xFFFFFF00u);
    // The word is still nonzero at this point, so the getter has to test the low byte alone.
    EXPECT_FALSE(Call<bool>("CompactPropertyRow_GetBool", row, 1));
    Call<void>("CompactPropertyRow_SetInt", row, 2, -4);
    // Kinds 5 and 6 both hold integers, but each has its own pair of accessors.
    Call<void>("CompactPropertyRow_SetIntB", row, 3, 8);
    EXPECT_EQ(Call<int32_t>("CompactPropertyRow_GetInt", row, 2), -4);
    EXPECT_EQ(Call<int32_t>("CompactPropertyRow_GetIntB", row, 3), 8);

    float values[16];
    // Multiples of a quarter are exact in binary and all differ, so the bytes can be compared and
    // a swapped element shows.
    for (int i = 0; i < 16; ++i) values[i] = 0.25f * static_cast<float>(i + 1);
    const struct {
        const char* setter;
        const char* getter;
        const char* has;
        int32_t id;
        int count;
        uint32_t slot;
        const float* fallback;
    } vectors[] = {
        {"CompactPropertyRow_SetVector2", "CompactPropertyRow_GetVector2", "CompactPropertyRow_HasVector2", 5, 2, 4, kSheetDefaultVector},
        {"CompactPropertyRow_SetVector3", "CompactPropertyRow_GetVector3", "CompactPropertyRow_HasVector3", 6, 3, 6, kSheetDefaultVector},
        {"CompactPropertyRow_SetVector4", "CompactPropertyRow_GetVector4", "CompactPropertyRow_HasVector4", 7, 4, 9, kSheetDefaultVector},
        {"CompactPropertyRow_SetMatrix", "CompactPropertyRow_GetMatrix", "CompactPropertyRow_HasMatrix", 8, 16, 13, kSheetIdentityMatrix},
    };
    for (const auto& v : vectors) {
        SCOPED_TRACE(v.setter);
        EXPECT_TRUE(Call<bool>(v.has, row, v.id));
        Call<void>(v.setter, row, v.id, values);
        EXPECT_EQ(std::memcmp(words + v.slot, values, static_cast<size_t>(v.count) * 4), 0);
        float out[16];
        Call<void>(v.getter, row, v.id, out);
        EXPECT_EQ(std::memcmp(out, values, static_cast<size_t>(v.count) * 4), 0);
        // Fills the output with a pattern that is no default, so the comparison passes only if the
        // getter really writes the fallback on a mismatch.
        std::memset(out, 0xCD, sizeof out);
        Call<void>(v.getter, row, 4, out);  // id 4 is a float
        EXPECT_EQ(std::memcmp(out, v.fallback, static_cast<size_t>(v.count) * 4), 0);
    }
}

TEST_F(PropertyRowCallsTest, RowsBeyondTheStorageReadDefaultsAndTakeNoWrites) {
    CompactPropertyTable* table = Table(2, 2, 2, {CompactPropertyEntry_Make(4, 3, 1), CompactPropertyEntry_Make(8, 2, 14)});
    // The table has 8 words. Row 2 would address word 4 x 2 + 3 = 11. Row 1 << 30 gives 4 x 2^30 =
    // 2^32, which wraps to 0 in 32 bits and would then land on word 3.
    for (const int32_t index : {2, 1 << 30, -1}) {
        SCOPED_TRACE(index);
        CompactPropertyRow* row = Row(table, index);
        Call<void>("CompactPropertyRow_SetFloat", row, 4, 1.0f);
        EXPECT_EQ(Call<float>("CompactPropertyRow_GetFloat", row, 4), 0.0f);
    }
    // The matrix of row 1 would run past the last word.
    CompactPropertyRow* last = Row(table, 1);
    float out[16];
    // The matrix would begin at word 4 + 2 = 6 and take sixteen words where only two are left. The
    // getter gives the whole identity matrix, not a partial read.
    Call<void>("CompactPropertyRow_GetMatrix", last, 8, out);
    EXPECT_EQ(std::memcmp(out, kSheetIdentityMatrix, sizeof out), 0);
    // A x B x row beyond 32 bits does not wrap back into the storage.
    CompactPropertyTable* wide = Table(1, 1, 4, {CompactPropertyEntry_Make(4, 0, 1)});
    // The factors are raised after the table is made, since the helper would otherwise allocate
    // that many words. 0x10000 x 0x10000 x 1 is 2^32, which in 32 bits would wrap to word 0.
    wide->sizeA = 0x10000;
    wide->sizeB = 0x10000;
    Call<void>("CompactPropertyRow_SetFloat", Row(wide, 1), 4, 2.0f);
    for (uint32_t word : table->words) EXPECT_EQ(word, 0u);
    for (uint32_t word : wide->words) EXPECT_EQ(word, 0u);
}

TEST_F(PropertyRowCallsTest, ACopyTakesTheValuesBothTablesHoldUnderOneIdAndKind) {
    CompactPropertyTable* source = Table(4, 1, 2,
                                         {CompactPropertyEntry_Make(1, 0, 1), CompactPropertyEntry_Make(2, 1, 2),
                                          CompactPropertyEntry_Make(3, 3, 5)});
    // Lists the ids in another order and at other slots than the source, so values have to be
    // matched by id and not by position.
    CompactPropertyTable* destination = Table(3, 1, 2,
                                              {CompactPropertyEntry_Make(2, 0, 2), CompactPropertyEntry_Make(3, 2, 1),
                                               CompactPropertyEntry_Make(1, 2, 1)});
    // Each source word holds 100 plus its position, so a copied value tells where it came from.
    for (uint32_t i = 0; i < 8; ++i) source->words.data[i] = 100 + i;
    Call<void>("CompactPropertyRow_CopyFrom", Row(destination, 1), Row(source, 1));
    // Row 1 of the source: words 104..107. Id 2 (two floats) lands at 3, 4;
    // id 1 at 5; id 3 differs in kind and stays.
    const uint32_t expected[6] = {0, 0, 0, 105, 106, 104};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(destination->words.data[i], expected[i]) << i;
}

TEST_F(PropertyRowCallsTest, ARowRecordStartsAtItsCreationValuesAndKeepsTwoModeBits) {
    PropertyRowRecord* record = Call<PropertyRowRecord*>("PropertyRowRecord_Create");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(Call<float>("PropertyRowRecord_GetC", record), -1.0f);
    EXPECT_EQ(Call<int32_t>("PropertyRowRecord_GetMode", record), 0);
    EXPECT_FALSE(Call<bool>("PropertyRowRecord_GetFlag3", record));
    EXPECT_EQ(record->index, -1);
    EXPECT_EQ(Call<float>("PropertyRowRecord_GetF", record), 0.0f);
    // This is the record's own row, not a copy. It is not added to the fixture's list, so TearDown
    // leaves it alone.
    CompactPropertyRow* row = Call<CompactPropertyRow*>("PropertyRowRecord_GetRow", record);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row, record->row);

    // Only the low two bits of the mode are kept: 6 becomes 2 and 7 becomes 3. F is reset only
    // when the stored mode changes, so 6 after 2 keeps F at 5.0, as does 4 after 0.
    const struct {
        int32_t mode;
        int32_t stored;
        bool resetsF;
    } steps[] = {{2, 2, true}, {2, 2, false}, {6, 2, false}, {7, 3, true}, {0, 0, true}, {4, 0, false}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.mode);
        record->flags |= 0x8;  // the other bits stay through a mode change
        // F is set again before each mode change; otherwise a reset in one step would hide a
        // missing one in the next.
        Call<void>("PropertyRowRecord_SetF", record, 5.0f);
        Call<void>("PropertyRowRecord_SetMode", record, s.mode);
        EXPECT_EQ(Call<int32_t>("PropertyRowRecord_GetMode", record), s.stored);
        EXPECT_EQ(Call<float>("PropertyRowRecord_GetF", record), s.resetsF ? 0.0f : 5.0f);
        EXPECT_TRUE(Call<bool>("PropertyRowRecord_GetFlag3", record));
    }
    Call<void>("PropertyRowRecord_SetD", record, 1.5f);
    Call<void>("PropertyRowRecord_SetG", record, 2.5f);
    Call<void>("PropertyRowRecord_SetE", record, 12);
    EXPECT_EQ(Call<float>("PropertyRowRecord_GetD", record), 1.5f);
    EXPECT_EQ(Call<float>("PropertyRowRecord_GetG", record), 2.5f);
    EXPECT_EQ(record->fieldE, 12);
    // The row's first word, as a float; its own table holds one word.
    LabeledArray_ResizeFill(row->table->words, 1, 0u);
    Call<void>("PropertyRowRecord_SetRowFloat", record, 4.25f);
    EXPECT_EQ(Call<float>("PropertyRowRecord_GetRowFloat", record), 4.25f);
    Call<void>("PropertyRowRecord_Destroy", record);
}

// The byte form a row loads: header {A, B, entry count, word count}, entries, words.
std::vector<uint8_t> TableBytes(uint32_t a, uint32_t b, std::initializer_list<CompactPropertyEntry> entries,
                                std::initializer_list<uint32_t> words) {
    std::vector<uint8_t> bytes;
    auto put = [&](uint32_t word) {
        // Writes the low byte first whatever the machine's byte order, so 0x40000000 becomes 00 00
        // 00 40.
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(word >> (8 * i)));
    };
    put(a);
    put(b);
    // Both counts come from the lists, so they always agree with what follows. Tests that need a
    // wrong count change the finished bytes.
    put(static_cast<uint32_t>(entries.size()));
    put(static_cast<uint32_t>(words.size()));
    for (const CompactPropertyEntry& entry : entries) {
        put(static_cast<uint32_t>(entry.id));
        put(entry.slotAndKind);
    }
    for (uint32_t word : words) put(word);
    return bytes;
}

TEST_F(PropertyRowCallsTest, ARowLoadsItsTableFromBytesOnlyWhenTheFormFitsThem) {
    // The entry for id 3 is there to be replaced: finding it after the load would mean that old
    // entries had survived.
    CompactPropertyTable* table = Table(1, 1, 1, {CompactPropertyEntry_Make(3, 0, 5)});
    CompactPropertyRow* row = Row(table, 0);
    auto managed = [&](const std::vector<uint8_t>& bytes) {
        ScriptObject* array = runtime->Keep(runtime->NewArray(runtime->byteClass(), static_cast<uint32_t>(bytes.size())));
        // An empty vector may have a null data pointer, which memcpy must not be given even for
        // zero bytes.
        if (!bytes.empty()) std::memcpy(ScriptArray_Data(array), bytes.data(), bytes.size());
        return array;
    };
    // Rows have 2 x 2 = 4 words, so the 8 words make two rows. Id 8 takes three words from slot 1
    // and ends exactly at the row's end. Id 7 reads word 0 in row 0, the bits of 2.0, and word 4
    // in row 1, the bits of 1.0.
    const std::vector<uint8_t> good =
        TableBytes(2, 2, {CompactPropertyEntry_Make(7, 0, 1), CompactPropertyEntry_Make(8, 1, 3)},
                   {0x40000000u, 1, 2, 3, 0x3F800000u, 5, 6, 7});
    ASSERT_TRUE(Call<bool>("CompactPropertyRow_LoadBytes", row, managed(good)));
    EXPECT_EQ(table->sizeA, 2u);
    EXPECT_EQ(table->words.count, 8u);
    EXPECT_EQ(Call<float>("CompactPropertyRow_GetFloat", row, 7), 2.0f);
    EXPECT_FALSE(Call<bool>("CompactPropertyRow_HasInt", row, 3));  // the old entries went with the reset
    row->row = 1;
    EXPECT_EQ(Call<float>("CompactPropertyRow_GetFloat", row, 7), 1.0f);

    // One byte less, while the header still announces 8 words.
    const std::vector<uint8_t> shortWords(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() - 1));
    std::vector<uint8_t> hugeCount = good;
    // Bytes 8 to 11 are the third header word, the entry count, which becomes 0xFFFFFFFF in a form
    // of 64 bytes.
    hugeCount[8] = hugeCount[9] = hugeCount[10] = hugeCount[11] = 0xFF;
    const struct {
        const char* name;
        ScriptObject* bytes;
    } refused[] = {
        {"null", nullptr},
        {"empty", managed({})},
        {"header only in part", managed(std::vector<uint8_t>(good.begin(), good.begin() + 15))},
        {"words past the bytes", managed(shortWords)},
        {"entry count past the bytes", managed(hugeCount)},
        {"value past its row", managed(TableBytes(2, 1, {CompactPropertyEntry_Make(7, 0, 3)}, {0, 0}))},
        {"no kind", managed(TableBytes(4, 1, {CompactPropertyEntry_Make(7, 0, 7)}, {0}))},
        {"rows of no words", managed(TableBytes(0, 5, {}, {}))},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        // Fills the table again before each bad form, so the zero counts below show that a refused
        // load empties the table and does not leave the old content in place.
        ASSERT_TRUE(Call<bool>("CompactPropertyRow_LoadBytes", row, managed(good)));
        EXPECT_FALSE(Call<bool>("CompactPropertyRow_LoadBytes", row, c.bytes));
        EXPECT_EQ(table->entries.count, 0u);
        EXPECT_EQ(table->words.count, 0u);
    }
    // An empty form is a valid, empty table.
    EXPECT_TRUE(Call<bool>("CompactPropertyRow_LoadBytes", row, managed(TableBytes(3, 1, {}, {}))));
    EXPECT_EQ(table->sizeA, 3u);
}

TEST_F(PropertyRowCallsTest, ARowLoadsItsTableFromAnotherTablesWrapper) {
    CompactPropertyTable* source = Table(2, 1, 2, {CompactPropertyEntry_Make(5, 1, 5)});
    // Word 3 is row 1, slot 1 of the source: 2 x 1 x 1 + 1.
    source->words.data[3] = 42;
    // Row 1 lies outside this table of one row and becomes readable only once the load brings in
    // the source's two rows.
    CompactPropertyRow* row = Row(Table(1, 1, 1, {CompactPropertyEntry_Make(9, 0, 1)}), 1);
    ScriptObject* wrapper = nullptr;
    NativeToManagedObject(&wrapper, source);
    EXPECT_TRUE(Call<bool>("CompactPropertyRow_LoadFrom", row, runtime->Keep(wrapper)));
    EXPECT_EQ(Call<int32_t>("CompactPropertyRow_GetInt", row, 5), 42);
    EXPECT_FALSE(Call<bool>("CompactPropertyRow_HasFloat", row, 9));

    std::vector<EngineObject*> made;
    for (ScriptObject* other : {static_cast<ScriptObject*>(nullptr), NewWrappedObject(made, 9)}) {
        // As with bytes, a refused source also leaves the row's table without entries.
        EXPECT_FALSE(Call<bool>("CompactPropertyRow_LoadFrom", row, other));
        EXPECT_EQ(row->table->entries.count, 0u);
    }
    // The helper collects the native objects it makes in this list, and the fixture does not know
    // of them, so the test destroys them itself.
    for (EngineObject* object : made) Object_Destroy(object);
}

}  // namespace
}  // namespace orrery
