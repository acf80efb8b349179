/*
 * Checks the collects, the ordered-pair attachment search, the kerning fallback and the drains
 * against a small lookup list built by hand. The fixture loads the test font at size 32, then adds
 * a pair lookup at index 0 and an attachment lookup at index 1; the tests depend on that order.
 * Collected records stay in the shared result tables, so counts grow from call to call until a
 * drain. The drain test needs no face and builds its own arrays.
 */
#include "text/layout_tables.h"

#include <gtest/gtest.h>

#include "text/text_test_support.h"

namespace orrery {
namespace {

class LayoutTablesTest : public TextFontTest {
protected:
    void SetUp() override {
        TextFontTest::SetUp();
        // A skip in the base set-up only returns from that function, so it has to be tested again
        // here before a face is loaded.
        if (IsSkipped()) return;
        ASSERT_EQ(FaceService_LoadFaceFromFontObject(&font, 32, 0), 0);
        LookupContainerB* list = LookupContainers_B();
        LookupEntry* pairs = LookupList_AddLookup(list, kLookupPairAdjust);
        LookupSubtable* s = LookupEntry_AddSubtable(pairs);
        const LayoutRecord44 pair{5, {1, 2, 3, 4}, 9, {0, 0, 0, 0}, 0};
        LookupSubtable_AddPairs(s, 5, &pair, 1);
        LookupEntry* attach = LookupList_AddLookup(list, kLookupAttach);
        LookupSubtable* a = LookupEntry_AddSubtable(attach);
        // At size 32 with 2048 units per em an anchor scales by 1/64, so 128, 64 and 256 become
        // exactly 2, 1 and 4.
        const LayoutRecord24 records[2] = {{5, 128.0f, 64.0f, 9, 256.0f, 0.0f}, {5, 1, 1, 10, 1, 1}};
        LookupSubtable_AddAttach(a, 5, records, 2);
        // Glyph 7 has no records, and the second 5 lies behind the 0, so it must not be counted.
        glyphs = View({5, 7, 0, 5});
    }
    void TearDown() override {
        LabeledArray_FreeAndReset(glyphs);
        TextFontTest::TearDown();
    }
    // The returned array owns its storage; the caller frees it.
    static LabeledArray<uint32_t> View(std::initializer_list<uint32_t> values) {
        LabeledArray<uint32_t> array;
        LabeledArray_Init(array, 1);
        for (uint32_t v : values) LabeledArray_PushBack(array, v);
        return array;
    }
    LabeledArray<uint32_t> glyphs;
};

TEST_F(LayoutTablesTest, CollectsCheckTheLookupKindAndAccumulateUntilDrained) {
    // A value no collect would give, so an unwanted write to the count shows up.
    int32_t count = -7;
    // Index 0 exists but is a pair lookup; 2 is one past the list and -1 lies before it. All three
    // give the same status.
    EXPECT_EQ(FaceService_CollectAttachRecords(&glyphs, 0, &count), kFaceStatusWrongLookupKind);
    EXPECT_EQ(FaceService_CollectAttachRecords(&glyphs, 2, &count), kFaceStatusWrongLookupKind);
    EXPECT_EQ(FaceService_CollectAttachRecords(&glyphs, -1, &count), kFaceStatusWrongLookupKind);
    EXPECT_EQ(count, -7);  // untouched

    // Glyphs up to the first 0 only: one glyph 5 with two records.
    ASSERT_EQ(FaceService_CollectAttachRecords(&glyphs, 1, &count), 0);
    EXPECT_EQ(count, 2);
    // Nothing was drained in between, so the same two records are appended again: 2 + 2 = 4.
    ASSERT_EQ(FaceService_CollectAttachRecords(&glyphs, 1, &count), 0);
    EXPECT_EQ(count, 4);

    // The drain copies at most what the script's array holds and clears.
    LayoutRecord24 out[3] = {};
    LabeledArray<LayoutRecord24>& table = LayoutResultTables_Get().r24;
    // The table holds four records and the array three: three are copied, and the fourth is
    // dropped because the count goes to 0 regardless.
    EXPECT_EQ(LayoutTable_DrainPlain(&table, out, 3), 0);
    // The table order is 9, 10, 9, 10, so the third record is the first one of the second collect.
    EXPECT_EQ(out[2].secondGlyph, 9u);
    EXPECT_EQ(table.count, 0u);

    LabeledArray<uint32_t> leadingZero = View({0, 5});
    ASSERT_EQ(FaceService_CollectAttachRecords(&leadingZero, 1, &count), 0);
    EXPECT_EQ(count, 0);
    LabeledArray_FreeAndReset(leadingZero);

    ASSERT_EQ(FaceService_CollectPairRecords(&glyphs, 0, &count), 0);
    EXPECT_EQ(count, 1);
    // The x advance comes back as it was stored; a collect does not scale it.
    EXPECT_EQ(LayoutResultTables_Get().r44[0].firstValues[2], 3.0f);

    // Without a face a collect never reads as success, count untouched.
    FaceService_UnloadAllFaces();
    // With no earlier error stored, the collect must still return a failure of its own.
    g_faceService.lastError = 0;
    count = -9;
    EXPECT_EQ(FaceService_CollectPairRecords(&glyphs, 0, &count), kFaceStatusInvalidLibrary);
    EXPECT_EQ(count, -9);
}

TEST_F(LayoutTablesTest, AttachRecordsAreFoundByOrderedPairAndScaled) {
    ASSERT_EQ(g_faceService.currentSize, 32);
    ASSERT_EQ(g_faceService.currentFace->units_per_EM, 2048);
    LayoutRecord24 out{};
    FaceService_FindAttachRecord(kLookupAttach, 5, 9, &out);
    EXPECT_EQ(out.firstGlyph, 5u);
    EXPECT_EQ(out.firstX, 2.0f);
    EXPECT_EQ(out.firstY, 1.0f);
    EXPECT_EQ(out.secondGlyph, 9u);
    EXPECT_EQ(out.secondX, 4.0f);
    EXPECT_EQ(out.secondY, 0.0f);
    // The result of the previous search is still in out, so this also shows that a miss overwrites
    // it with zeros.
    FaceService_FindAttachRecord(kLookupAttach, 9, 5, &out);  // the other way round
    EXPECT_EQ(out.firstGlyph, 0u);
    FaceService_FindAttachRecord(kLookupAttachB, 5, 9, &out);
    EXPECT_EQ(out.secondGlyph, 0u);
}

TEST_F(LayoutTablesTest, PairCollectFallsBackToKerning) {
    // The test font keeps its kerning in its layout tables, not in the old
    // table, so an empty pair lookup collects nothing from the fallback.
    LookupEntry* empty = LookupList_AddLookup(LookupContainers_B(), kLookupPairAdjust);
    LookupEntry_AddSubtable(empty);
    LabeledArray<uint32_t> pair = View({FaceService_GetGlyphIndex('A'), FaceService_GetGlyphIndex('V')});
    int32_t count = -1;
    // The fixture made lookups 0 and 1, so the empty one added here is at index 2.
    ASSERT_EQ(FaceService_CollectPairRecords(&pair, 2, &count), 0);
    FT_Vector kerning{};
    FT_Get_Kerning(g_faceService.currentFace, pair[0], pair[1], FT_KERNING_DEFAULT, &kerning);
    // The expected count is worked out from FreeType itself, so the test holds whether or not the
    // face has a kerning table.
    const bool kerns = FT_HAS_KERNING(g_faceService.currentFace) && kerning.x != 0;
    EXPECT_EQ(count, kerns ? 1 : 0);
    LabeledArray_FreeAndReset(pair);
}

TEST(LayoutDrainTest, KeyedDrainsStopAtTheScriptArray) {
    LabeledArray<KeyedArray> table;
    LabeledArray_Init(table, kLayoutLabel);
    // Makes the keys 10, 11 and 12 with the values {0}, {1} and {2}.
    for (int32_t k = 0; k < 3; ++k) {
        KeyedArray* e = LabeledArray_EmplaceBack(table);
        e->key = k + 10;
        LabeledArray_Init(e->values, kLayoutLabel);
        LabeledArray_PushBack(e->values, k);
    }
    LabeledArray<KeyedArray> working;
    LabeledArray_Init(working, 1);
    for (int i = 0; i < 2; ++i) {
        KeyedArray* e = LabeledArray_EmplaceBack(working);
        e->key = -1;
        LabeledArray_Init(e->values, 1);
    }
    // The smaller of 3 and 2 entries is copied; the entry with key 12 is lost when the table is
    // cleared.
    LayoutTable_DrainKeyed(&table, &working);
    EXPECT_EQ(working.count, 2u);
    EXPECT_EQ(working[1].key, 11);
    EXPECT_EQ(working[1].values[0], 1);
    EXPECT_EQ(table.count, 0u);

    LabeledArray<KeyedArray16> records;
    LabeledArray_Init(records, kLayoutLabel);
    *LabeledArray_EmplaceBack(records) = {1, 2, {}};
    LabeledArray<KeyedArray16> replaced;
    LabeledArray_Init(replaced, 1);
    // The target starts empty and still ends with one entry; a keyed drain would have copied
    // nothing into it.
    LayoutTable_DrainReplacing(&records, &replaced);
    EXPECT_EQ(replaced.count, 1u);
    EXPECT_EQ(replaced[0].secondKey, 2);
    EXPECT_EQ(records.count, 0u);
    // A drained table has count 0 but keeps its owned storage, so it still has to be destroyed.
    KeyedArrayArray_Destroy(&table);
    KeyedArrayArray_Destroy(&working);
    KeyedArrayArray_Destroy(&records);
    KeyedArrayArray_Destroy(&replaced);
}

}  // namespace
}  // namespace orrery
