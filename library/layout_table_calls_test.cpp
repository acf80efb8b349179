// The layout-table entry points as scripts call them on a started library:
// collects over the current face's lookup list, attachment finds scaled to
// the current size, list and record queries, and drains into the script's
// arrays, never past them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "bindings/text/layout_table_bindings.h"
#include "library/text_call_test_support.h"
#include "text/layout_tables.h"

namespace orrery {
namespace {

// The tests run the layout-table entry points on a 32 px face whose lookup list the fixture fills
// by hand, so most expected numbers can be traced to records written here. Collects copy the
// records matching a glyph list into the global result tables, and drains hand those to the
// script's arrays and clear the table. Collects append, so a table must be drained or reset before
// a fresh count. The list, find and record queries answer from the lookup data without a collect.
// Unloading the face comes last in a test, since the calls after it only answer that nothing is
// ready.
class LayoutTableCallsTest : public TextCallTest {
protected:
    void SetUp() override {
        TextCallTest::SetUp();
        // The skip leaves SetUp before any lookup is added, but TearDown still runs, so destroying
        // the result tables has to work when nothing was collected.
        if (!OpenFont(32)) GTEST_SKIP() << kTestFontPath << " is not installed (fonts-dejavu-core)";
        // Lookup 0 pairs, lookup 1 attachments, lookup 2 keyed records.
        LookupContainerB* list = LookupContainers_B();
        LookupSubtable* pairs = LookupEntry_AddSubtable(LookupList_AddLookup(list, kLookupPairAdjust));
        // First glyph 5, its four values, second glyph 9, its four values, then the flags. The 64
        // and the 3 are what later tests look for.
        const LayoutRecord44 pair{5, {1, 2, 64, 0}, 9, {0, 0, 0, 0}, 3};
        LookupSubtable_AddPairs(pairs, 5, &pair, 1);
        LookupSubtable* attach = LookupEntry_AddSubtable(LookupList_AddLookup(list, kLookupAttach));
        // Glyph 5 gets two partners, 9 and 11, so one occurrence of it in a glyph list adds two
        // attachment records.
        const LayoutRecord24 anchors[2] = {{5, 128.0f, 64.0f, 9, 256.0f, 0.0f}, {5, 1, 1, 11, 1, 1}};
        LookupSubtable_AddAttach(attach, 5, anchors, 2);
        LookupSubtable* keyed = LookupEntry_AddSubtable(LookupList_AddLookup(list, kLookupKeyedRecords));
        KeyedArray16 record;
        // These keys are the record's own contents. The glyph it is found by is the 9 given to
        // LookupSubtable_AddKeyed below.
        record.firstKey = 5;
        record.secondKey = 6;
        LabeledArray_Init(record.records, 1);
        LabeledArray_PushBack(record.records, Record16{});
        LookupSubtable_AddKeyed(keyed, 9, record);
        // The local array is freed straight after the add. The subtable must hold its own copy,
        // since a later test still reads one record back from it.
        LabeledArray_FreeAndReset(record.records);
    }
    void TearDown() override {
        // The tables are global, so records left by one test would add to the counts of the next.
        // They go before the base class takes down what it set up.
        LayoutResultTables_Destroy();
        TextCallTest::TearDown();
    }
    // An empty span becomes a null pointer with length 0, which tells the call there is no room to
    // copy into. The last field starts at 0 and is where the call reports how it answered.
    template <class T>
    static ScriptArrayRecord Out(std::span<T> values) {
        return {values.empty() ? nullptr : values.data(), static_cast<int32_t>(values.size()), 0};
    }
    // Nothing roots the new array here, so callers store it into an array that is already
    // reachable before they allocate again.
    ScriptObject* Ints(std::initializer_list<int32_t> values) {
        ScriptObject* array = runtime->NewArray(runtime->int32Class(), static_cast<uint32_t>(values.size()));
        std::memcpy(ScriptArray_Data(array), values.begin(), values.size() * 4);
        return array;
    }
    // The 32-bit words of an array of flat records.
    static std::vector<int32_t> WordsOf(ScriptObject* array, size_t elementSize) {
        const auto* data = reinterpret_cast<const int32_t*>(ScriptArray_Data(array));
        // The byte length is divided by the word size: one 12-byte record gives 1 * 12 / 4 = 3
        // words.
        return {data, data + ScriptArray_RawLength(array) * elementSize / 4};
    }
    static std::vector<int32_t> IntsOf(ScriptObject* array) {
        // A null reference reads as an empty list, so a test expecting numbers fails on the
        // comparison instead of crashing.
        if (array == nullptr) return {};
        const auto* data = reinterpret_cast<const int32_t*>(ScriptArray_Data(array));
        return {data, data + ScriptArray_RawLength(array)};
    }
};

TEST_F(LayoutTableCallsTest, EveryEntryPointIsFoundByName) {
    // The lookup must give back the very function listed, so two entries sharing a name but not a
    // function would fail here.
    for (const BindingEntry& entry : LayoutTableBindings_Table())
        EXPECT_EQ(table->findEntryPoint(entry.name), entry.function) << entry.name;
}

TEST_F(LayoutTableCallsTest, CollectsCheckTheLookupKindAndAccumulateUntilDrained) {
    std::vector<uint32_t> glyphs = {5, 5, 0, 5};  // stops at the 0
    ScriptArraySpan view = Span(glyphs);
    const struct {
        const char* collect;
        int32_t index;
        int32_t status;
    } kCases[] = {
        {"FaceService_CollectAttachRecords", 0, kFaceStatusWrongLookupKind},  // a pair lookup
        {"FaceService_CollectAttachRecords", 7, kFaceStatusWrongLookupKind},  // outside the list
        {"FaceService_CollectAttachRecords", -1, kFaceStatusWrongLookupKind},
        {"FaceService_CollectPairRecords", 1, kFaceStatusWrongLookupKind},
        {"FaceService_CollectAttachRecordsB", 1, kFaceStatusWrongLookupKind},
        {"FaceService_CollectKeyedRecords", 0, kFaceStatusWrongLookupKind},
    };
    for (const auto& c : kCases) {
        // No collect can report -9, so finding it afterwards shows that a refused call left the
        // count alone.
        int32_t count = -9;
        EXPECT_EQ(Call<int32_t>(c.collect, &view, c.index, &count), c.status) << c.collect << " " << c.index;
        EXPECT_EQ(count, -9) << c.collect;
    }

    int32_t count = 0;
    ASSERT_EQ(Call<int32_t>("FaceService_CollectAttachRecords", &view, 1, &count), 0);
    EXPECT_EQ(count, 4);  // two glyphs before the 0, two records each
    ASSERT_EQ(Call<int32_t>("FaceService_CollectAttachRecords", &view, 1, &count), 0);
    // The count is the table's total, not what this call added: 4 from the first collect and 4
    // from the second.
    EXPECT_EQ(count, 8);

    // A view shorter than the table takes what fits; the table is cleared.
    std::vector<LayoutRecord24> out(3);
    ScriptArraySpan outView = Span(out);
    EXPECT_EQ(Call<int32_t>("FaceService_DrainR24", &outView), 0);
    // The records repeat per glyph as 9, 11, 9, 11 and so on. Three elements take 9, 11, 9, and
    // the other five of the eight are dropped by the clear.
    EXPECT_EQ(out[1].secondGlyph, 11u);
    EXPECT_EQ(out[2].secondGlyph, 9u);
    EXPECT_EQ(LayoutResultTables_Get().r24.count, 0u);

    ASSERT_EQ(Call<int32_t>("FaceService_CollectPairRecords", &view, 0, &count), 0);
    // The match is on the first glyph alone: 9 appears nowhere in the view, yet both 5s before the
    // 0 bring in the pair (5, 9).
    EXPECT_EQ(count, 2);
    std::vector<LayoutRecord44> pairs(2);
    ScriptArraySpan pairView = Span(pairs);
    // The pointer is valid but the length is -3. Read as unsigned it would be a huge copy past the
    // two elements, so it has to count as no room.
    ScriptArraySpan negative{pairs.data(), -3};
    EXPECT_EQ(Call<int32_t>("FaceService_DrainR44", &negative), 0);  // nothing copied, cleared
    EXPECT_EQ(pairs[0].firstGlyph, 0u);
    // The drain above emptied the table although it copied nothing, so the pairs have to be
    // collected again before there is anything to read.
    ASSERT_EQ(Call<int32_t>("FaceService_CollectPairRecords", &view, 0, &count), 0);
    EXPECT_EQ(Call<int32_t>("FaceService_DrainR44", &pairView), 0);
    EXPECT_EQ(pairs[1].flags, 3u);

    // Without a face: the layout-ready status (the last error when there is
    // one), count untouched.
    Call<int32_t>("FaceService_UnloadAllFaces");
    // A stored error would be answered in place of the readiness status, so whatever earlier calls
    // left is wiped first.
    g_faceService.lastError = 0;
    count = -9;
    EXPECT_EQ(Call<int32_t>("FaceService_CollectAttachRecords", &view, 1, &count), kFaceStatusInvalidLibrary);
    EXPECT_EQ(count, -9);
}

TEST_F(LayoutTableCallsTest, ViewQueriesWalkEveryLookupOfTheirKind) {
    // A second attachment lookup behind the keyed one: the queries without
    // an index take both, the indexed collect only its own.
    LookupSubtable* more = LookupEntry_AddSubtable(LookupList_AddLookup(LookupContainers_B(), kLookupAttach));
    const LayoutRecord24 extra{5, 2, 2, 13, 2, 2};
    LookupSubtable_AddAttach(more, 5, &extra, 1);
    // The 5 behind the 0 must not count. If it did, the query over all attachments would find 6
    // records instead of 3.
    std::vector<uint32_t> glyphs = {5, 9, 0, 5};
    ScriptArraySpan view = Span(glyphs);
    const struct {
        const char* query;
        int32_t count;
    } kCases[] = {
        {"FaceService_CollectAllAttachRecords", 3},  // two records of lookup 1, one of lookup 3
        {"FaceService_CollectAllAttachRecordsB", 0},
        {"FaceService_CollectAllKeyedRecords", 1},   // glyph 9's record
        {"FaceService_CollectAllPairRecords", 1},
        {"FaceService_CollectAllSingleAdjust", 0},
    };
    // A kind that no lookup has is no error for these queries: they answer status 0 with no
    // records, where an indexed collect refuses a lookup of the wrong kind.
    for (const auto& c : kCases) {
        int32_t count = -9;
        EXPECT_EQ(Call<int32_t>(c.query, &view, &count), 0) << c.query;
        EXPECT_EQ(count, c.count) << c.query;
    }
    int32_t count = 0;
    ASSERT_EQ(Call<int32_t>("FaceService_CollectAttachRecords", &view, 3, &count), 0);
    EXPECT_EQ(count, 4);  // accumulates onto the table until drained
    // The first three records come from the query over all lookups, in lookup order, so lookup 3's
    // glyph 13 follows the two of lookup 1. The indexed collect then added one more, which makes
    // 4.
    EXPECT_EQ(LayoutResultTables_Get().r24.data[2].secondGlyph, 13u);

    // Pairs of glyphs: only the attachments whose second glyph is the
    // partner at the same position, up to the shorter list.
    LayoutResultTables_Get().r24.count = 0;
    // Position by position, (5, 11) is found in lookup 1 and (5, 13) in lookup 3. The 9 has no
    // first glyph beside it, so the pair (5, 9) stays out although lookup 1 holds it.
    std::vector<uint32_t> seconds = {11, 13, 9};
    std::vector<uint32_t> firsts = {5, 5};
    ScriptArraySpan firstView = Span(firsts), secondView = Span(seconds);
    ASSERT_EQ(Call<int32_t>("FaceService_CollectAttachPairs", &firstView, &secondView, &count), 0);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(LayoutResultTables_Get().r24.data[0].secondGlyph, 11u);
    EXPECT_EQ(LayoutResultTables_Get().r24.data[1].secondGlyph, 13u);

    // Single substitutions rewrite the script's glyphs in place.
    LookupSubtable* subst = LookupEntry_AddSubtable(LookupList_AddLookup(LookupContainers_B(), kLookupSingleSubst));
    LookupSubtable_Add(subst, 9, LayoutRecord8{9, 42});
    std::vector<uint32_t> text = {9, 5, 9, 0, 9};
    ScriptArraySpan textView = Span(text);
    // The call returns nothing, so this count and the rewritten glyphs are its only results.
    int32_t replaced = -1;
    Call<void>("FaceService_ApplySingleSubst", &textView, &replaced);
    EXPECT_EQ(replaced, 2);
    EXPECT_EQ(text, (std::vector<uint32_t>{42, 5, 42, 0, 9}));  // stops at the 0

    // Without a face: collects answer the readiness status with the count
    // untouched; the substitution changes nothing.
    Call<int32_t>("FaceService_UnloadAllFaces");
    g_faceService.lastError = 0;
    count = -9;
    EXPECT_EQ(Call<int32_t>("FaceService_CollectAllAttachRecords", &view, &count), kFaceStatusInvalidLibrary);
    EXPECT_EQ(Call<int32_t>("FaceService_CollectAttachPairs", &firstView, &secondView, &count),
              kFaceStatusInvalidLibrary);
    EXPECT_EQ(count, -9);
    text = {9};
    // Assigning to the vector changed its length and may have moved its elements, so the old view
    // no longer fits and is taken again.
    textView = Span(text);
    Call<void>("FaceService_ApplySingleSubst", &textView, &replaced);
    // The variable still held 2, so the 0 shows that this call writes its count even when no face
    // is ready, unlike the collects above.
    EXPECT_EQ(replaced, 0);
    EXPECT_EQ(text[0], 9u);
}

TEST_F(LayoutTableCallsTest, PairCollectsFallBackToTheFacesKerning) {
    // DejaVu Sans has a kerning table: pairs no lookup holds come from it.
    EXPECT_NE(g_faceService.currentFace->face_flags & kFaceFlagKerning, 0);
    // The glyph numbers are asked of the face, since its kerning is looked up by glyph and not by
    // character.
    std::vector<uint32_t> glyphs = {FaceService_GetGlyphIndex('A'), FaceService_GetGlyphIndex('V')};
    ScriptArraySpan view = Span(glyphs);
    int32_t count = 0;
    // Lookup 0 is of the right kind, so the collect is accepted, but its only pair starts with
    // glyph 5. The record for A and V therefore has to come from the font.
    ASSERT_EQ(Call<int32_t>("FaceService_CollectPairRecords", &view, 0, &count), 0);
    ASSERT_EQ(count, 1);
    std::vector<LayoutRecord44> out(1);
    ScriptArraySpan outView = Span(out);
    Call<int32_t>("FaceService_DrainR44", &outView);
    EXPECT_EQ(out[0].firstGlyph, glyphs[0]);
    // Kerning pulls V towards A, so the value is negative. Only the sign is checked, as the amount
    // belongs to the installed font.
    EXPECT_LT(out[0].firstValues[2], 0.0f);
}

TEST_F(LayoutTableCallsTest, AttachRecordsAreScaledToTheCurrentSize) {
    // These two fix the scale the numbers below rest on: 32 / 2048 = 1/64, so 128 becomes 2, 64
    // becomes 1 and 256 becomes 4. With another size or font they would all be off, so the test
    // stops here.
    ASSERT_EQ(g_faceService.currentSize, 32);
    ASSERT_EQ(g_faceService.currentFace->units_per_EM, 2048);
    LayoutRecord24 out{};
    Call<void>("FaceService_FindAttachRecord", uint32_t{5}, uint32_t{9}, &out);
    EXPECT_EQ(out.firstGlyph, 5u);
    EXPECT_FLOAT_EQ(out.firstX, 2.0f);
    EXPECT_FLOAT_EQ(out.firstY, 1.0f);
    EXPECT_EQ(out.secondGlyph, 9u);
    EXPECT_FLOAT_EQ(out.secondX, 4.0f);
    EXPECT_EQ(out.secondY, 0.0f);
    // The pair the other way round, and a kind no lookup has: zeros.
    for (const char* find : {"FaceService_FindAttachRecord", "FaceService_FindAttachRecordB"}) {
        // The 77 is planted before each find, so a call that leaves the record alone on a miss
        // cannot pass for one that zeroes it.
        out.firstGlyph = 77;
        Call<void>(find, uint32_t{9}, uint32_t{5}, &out);
        EXPECT_EQ(out.firstGlyph, 0u) << find;
        EXPECT_EQ(out.firstX, 0.0f) << find;
    }
}

TEST_F(LayoutTableCallsTest, ListQueriesWriteBackThroughTheScriptsRecords) {
    // Eight elements are more than the fixture's three lookups need, so the answer fits into the
    // script's own storage and only the length drops to 3.
    std::span<LayoutRecord8> kinds = runtime->KeepElements<LayoutRecord8>(8);
    ScriptArrayRecord kindsOut = Out(kinds);
    Call<void>("FaceService_GetList8B", &kindsOut);
    EXPECT_EQ(kindsOut.length, 3);
    EXPECT_EQ(kindsOut.status, 1);  // copied in place, length changed
    EXPECT_EQ(kinds[1].a, static_cast<int32_t>(kLookupAttach));
    EXPECT_EQ(kinds[1].b, 1);

    // With no room for the two records, the call hands over a block of its own and marks it
    // adopted. The data pointer then leads to a LabeledBlob, whose own data field holds the
    // records.
    std::span<LayoutRecord24> anchors;
    ScriptArrayRecord anchorsOut = Out(anchors);
    Call<void>("FaceService_GetAttachList", &anchorsOut);
    ASSERT_EQ(anchorsOut.length, 2);
    ASSERT_EQ(anchorsOut.status, kBindingArrayAdopted);
    EXPECT_EQ(static_cast<const LayoutRecord24*>(static_cast<LabeledBlob*>(anchorsOut.data)->data)[1].secondGlyph,
              11u);
    // The adopted block is the receiver's to release. The pointer in anchorsOut is dead after
    // this, so the record is built anew before the next call.
    LabeledBlob_Release(static_cast<LabeledBlob*>(anchorsOut.data));
    anchorsOut = Out(anchors);
    // The name with (int) is an entry point of its own that takes a lookup index. The plain name
    // takes none.
    Call<void>("FaceService_GetAttachList(int)", 0, &anchorsOut);  // a pair lookup: none
    EXPECT_EQ(anchorsOut.status, kBindingArrayEmpty);
    Call<void>("FaceService_GetAttachListB", &anchorsOut);
    EXPECT_EQ(anchorsOut.status, kBindingArrayEmpty);

    std::span<LayoutRecord44> pairs = runtime->KeepElements<LayoutRecord44>(1);
    ScriptArrayRecord pairsOut = Out(pairs);
    Call<void>("FaceService_GetPairList(int)", 0, &pairsOut);
    EXPECT_EQ(pairsOut.length, 1);
    EXPECT_EQ(pairs[0].secondGlyph, 9u);
    LayoutRecord44 pair{};
    Call<void>("FaceService_GetPairRecordB", 5, 9, &pair);
    EXPECT_FLOAT_EQ(pair.firstValues[2], 1.0f);  // 64 units at 32 px of 2048
    // This query gives the same pair unscaled, so the 64 stays in font units where the one before
    // it answered 64 / 64 = 1.
    Call<void>("FaceService_GetPairRecord", 5, 9, &pair);
    EXPECT_EQ(pair.firstValues[2], 64.0f);

    // The record of a pair: where its adjustments lie.
    void* record = Record(NestedArray_DefineStruct(*runtime, "LayoutRecordAB", 16,
                                                   {{8, runtime->ArrayClassOf(classes.recordClass)}}));
    Call<void>("FaceService_GetLayoutRecordAB", 5, 9, record);
    // The struct has the two glyphs at offsets 0 and 4 and, at 8, the reference to an array of
    // 16-byte records.
    EXPECT_EQ(ValueAt<uint32_t>(record, 0), 5u);
    EXPECT_EQ(ValueAt<uint32_t>(record, 4), 9u);
    ScriptObject* where = RefAt(record, 8);
    ASSERT_EQ(ScriptArray_RawLength(where), 1u);
    EXPECT_EQ(WordsOf(where, 16), std::vector<int32_t>({0, 0, 0, 3}));  // lookup, subtable, record, flags
}

TEST_F(LayoutTableCallsTest, LookupArraysComeBackAsManagedKeyedLists) {
    LookupContainerA* container = LookupContainers_A();
    // The entry is built in place inside the container, so unlike the fixture's local record it is
    // not freed here. Its inner array must be initialised before a value is pushed.
    FlaggedKeyedArray* flagged = LabeledArray_EmplaceBack(container->arrayB);
    flagged->key = 4;
    flagged->flag = 1;
    LabeledArray_Init(flagged->values, container->arrayB.label);
    LabeledArray_PushBack(flagged->values, 40);
    NestedKeyedArray* nested = LabeledArray_EmplaceBack(container->arrayA);
    nested->key = 4;
    nested->flag = 0;
    LabeledArray_Init(nested->entries, container->arrayA.label);

    ScriptObject* b = Call<ScriptObject*>("FaceService_GetLookupArrayB");
    ASSERT_EQ(ScriptArray_RawLength(b), 1u);
    // In each element the key is at offset 0 and the reference to the values at 8.
    EXPECT_EQ(ValueAt<int32_t>(ScriptArray_Data(b), 0), 4);
    EXPECT_EQ(IntsOf(RefAt(ScriptArray_Data(b), 8)), std::vector<int32_t>({40}));
    EXPECT_EQ(ScriptArray_RawLength(Call<ScriptObject*>("FaceService_GetLookupArrayA")), 1u);

    void* record = Record(NestedArray_DefineStruct(
        *runtime, "LayoutRecord96", 24,
        {{0, runtime->ArrayClassOf(classes.nestedClass)}, {8, runtime->ArrayClassOf(classes.flaggedClass)},
         {16, runtime->ArrayClassOf(record12Class)}}));
    Call<void>("FaceService_GetLayoutRecordByKey", 4, record);
    EXPECT_EQ(ScriptArray_RawLength(RefAt(record, 0)), 1u);
    EXPECT_EQ(ScriptArray_RawLength(RefAt(record, 8)), 1u);
    // Both container arrays hold key 4, yet there is one summary. Its flag of 1 is the flagged
    // entry's, as the nested one has 0, and the last word counts that entry's single value, 40.
    ASSERT_EQ(ScriptArray_RawLength(RefAt(record, 16)), 1u);
    EXPECT_EQ(WordsOf(RefAt(record, 16), 12), std::vector<int32_t>({4, 1, 1}));  // key, flag, values
    std::span<LayoutRecord12> summary = runtime->KeepElements<LayoutRecord12>(1);
    ScriptArrayRecord summaryOut = Out(summary);
    Call<void>("FaceService_GetList12", &summaryOut);
    EXPECT_EQ(summary[0].c, 1);

    // Not ready: empty arrays, never null.
    Call<int32_t>("FaceService_UnloadAllFaces");
    ScriptObject* empty = Call<ScriptObject*>("FaceService_GetLookupArrayB");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(ScriptArray_RawLength(empty), 0u);
}

TEST_F(LayoutTableCallsTest, KeyedDrainsCopyTheTableIntoTheScriptsStructs) {
    // The table holds {[7, 8], 5} and {[9], 6}; the script's array has room
    // for one entry, which held {[1, 2, 3], 4}.
    LabeledArray<TaggedArray>& tagged = LayoutResultTables_Get().tagged;
    // The table is filled directly, without a collect, so this test depends only on how a drain
    // copies.
    for (const auto& [values, value] : {std::pair{std::vector<int32_t>{7, 8}, 5}, {std::vector<int32_t>{9}, 6}}) {
        TaggedArray* entry = LabeledArray_EmplaceBack(tagged);
        LabeledArray_Init(entry->values, tagged.label);
        for (int32_t v : values) LabeledArray_PushBack(entry->values, v);
        entry->value = value;
    }
    ScriptObject* managed = Kept(runtime->NewArray(classes.taggedClass, 1));
    // References are written through ScriptSlot_Store, while the plain number below is simply
    // copied, because only references matter to the collector.
    ScriptSlot_Store(reinterpret_cast<ScriptObject**>(ScriptArray_Data(managed)), Ints({1, 2, 3}));
    const int32_t four = 4;
    std::memcpy(ScriptArray_Data(managed) + 8, &four, 4);
    Call<void>("FaceService_DrainTagged", managed);
    // The inner array is replaced as a whole: two elements come back, with no 3 left over from the
    // script's longer one. The second table entry finds no room and goes with the clear.
    EXPECT_EQ(IntsOf(RefAt(ScriptArray_Data(managed), 0)), std::vector<int32_t>({7, 8}));
    EXPECT_EQ(ValueAt<int32_t>(ScriptArray_Data(managed), 8), 5);
    EXPECT_EQ(tagged.count, 0u);

    // Entries past the table keep what the script passed.
    LabeledArray<KeyedArray>& keyed = LayoutResultTables_Get().keyed;
    KeyedArray* entry = LabeledArray_EmplaceBack(keyed);
    entry->key = 3;
    LabeledArray_Init(entry->values, keyed.label);
    LabeledArray_PushBack(entry->values, 30);
    ScriptObject* two = Kept(runtime->NewArray(classes.keyedClass, 2));
    const int32_t eleven = 11;
    // Elements are 16 bytes, with the key at 0 and the reference at 8, so the second element's lie
    // at 16 and 24.
    std::memcpy(ScriptArray_Data(two) + 16, &eleven, 4);
    ScriptSlot_Store(reinterpret_cast<ScriptObject**>(ScriptArray_Data(two) + 24), Ints({110}));
    Call<void>("FaceService_DrainKeyed", two);
    EXPECT_EQ(ValueAt<int32_t>(ScriptArray_Data(two), 0), 3);
    EXPECT_EQ(IntsOf(RefAt(ScriptArray_Data(two), 8)), std::vector<int32_t>({30}));
    EXPECT_EQ(ValueAt<int32_t>(ScriptArray_Data(two), 16), 11);
    EXPECT_EQ(IntsOf(RefAt(ScriptArray_Data(two), 24)), std::vector<int32_t>({110}));

    // The keyed-record table replaces what fits; a null array takes nothing.
    std::vector<uint32_t> glyphs = {9};
    ScriptArraySpan view = Span(glyphs);
    int32_t count = 0;
    ASSERT_EQ(Call<int32_t>("FaceService_CollectKeyedRecords", &view, 2, &count), 0);
    EXPECT_EQ(count, 1);
    ScriptObject* records = Kept(runtime->NewArray(classes.keyed16Class, 1));
    Call<void>("FaceService_DrainKeyed16", records);
    // Offset 4 holds the fixture's second key, 6, and offset 8 the reference to its records.
    EXPECT_EQ(ValueAt<int32_t>(ScriptArray_Data(records), 4), 6);
    EXPECT_EQ(ScriptArray_RawLength(RefAt(ScriptArray_Data(records), 8)), 1u);
    EXPECT_EQ(LayoutResultTables_Get().keyed16.count, 0u);
    Call<void>("FaceService_DrainJaggedPair", static_cast<ScriptObject*>(nullptr));
}

TEST_F(LayoutTableCallsTest, SubstitutionAndAdjustmentLookupsFillTheirOwnTables) {
    LookupContainerB* list = LookupContainers_B();
    // Each call appends a lookup with one subtable, files the record under glyph 5 and returns the
    // new lookup's index. The context and chained rules name no glyph themselves, so that 5 is all
    // a collect can find them by.
    auto add = [&](uint32_t kind, const auto& record) {
        LookupSubtable_Add(LookupEntry_AddSubtable(LookupList_AddLookup(list, kind)), 5, record);
        return static_cast<int32_t>(list->lookups.count - 1);
    };
    KeyedArray sequence{};
    sequence.key = 5;
    LabeledArray_Init(sequence.values, 1);
    LabeledArray_PushBack(sequence.values, 70);
    TaggedArray ligature{};
    LabeledArray_Init(ligature.values, 1);
    LabeledArray_PushBack(ligature.values, 5);
    ligature.value = 99;
    JaggedPair rule{};
    LabeledArrayArray_ConstructEmpty(rule.lists, 1, 1);
    LabeledArray_Init(rule.pairs, 1);
    JaggedQuad chained{};
    for (auto& l : chained.lists) LabeledArray_Init(l, 1);
    LabeledArray_Init(chained.pairs, 1);
    LabeledArray_PushBack(chained.pairs, IntPair{0, 3});
    LayoutRecord20 adjust{};
    // Only this byte is set, and it is read back after the drain to show that the record arrived.
    adjust.bytes[0] = 5;
    // The add calls run while this table is initialised, top to bottom, as braces guarantee. The
    // fixture holds lookups 0 to 2, so these take 3 to 9 in the order written.
    const struct {
        const char* collect;
        int32_t index;
    } kCases[] = {
        {"FaceService_CollectSingleAdjust", add(kLookupSingleAdjust, adjust)},
        {"FaceService_CollectSingleSubst", add(kLookupSingleSubst, LayoutRecord8{5, 6})},
        {"FaceService_CollectMultipleSubst", add(kLookupMultipleSubst, sequence)},
        {"FaceService_CollectAlternateSubst", add(kLookupAlternateSubst, sequence)},
        {"FaceService_CollectLigatureSubst", add(kLookupLigatureSubst, ligature)},
        {"FaceService_CollectContextSubst", add(kLookupContextSubst, rule)},
        {"FaceService_CollectChainedSubst", add(kLookupChainedSubst, chained)},
    };
    // These frees must come after the table above, whose add calls read the records. The 70 is
    // still found further down, so the subtables keep copies of their own.
    for (auto* owned : {&sequence.values, &ligature.values}) LabeledArray_FreeAndReset(*owned);
    LabeledArrayArray_Destroy(&rule.lists);
    LabeledArray_FreeAndReset(rule.pairs);
    LabeledArray_FreeAndReset(chained.pairs);
    for (auto& l : chained.lists) LabeledArray_FreeAndReset(l);

    std::vector<uint32_t> glyphs = {5};
    ScriptArraySpan view = Span(glyphs);
    for (const auto& c : kCases) {
        int32_t count = -9;
        // Lookup 0 holds pairs, which is the wrong kind for all seven collects.
        EXPECT_EQ(Call<int32_t>(c.collect, &view, 0, &count), kFaceStatusWrongLookupKind) << c.collect;
        EXPECT_EQ(count, -9) << c.collect;
        ASSERT_EQ(Call<int32_t>(c.collect, &view, c.index, &count), 0) << c.collect;
        // The count is a running total of the table, so 1 in each round shows that no two of these
        // kinds share a table. If they did, the later one would report 2.
        EXPECT_EQ(count, 1) << c.collect;
    }
    std::vector<LayoutRecord8> singles(1);
    ScriptArraySpan singlesView = Span(singles);
    Call<int32_t>("FaceService_DrainR8", &singlesView);
    EXPECT_EQ(singles[0].b, 6);
    std::vector<LayoutRecord20> adjustments(1);
    ScriptArraySpan adjustmentsView = Span(adjustments);
    Call<int32_t>("FaceService_DrainR20", &adjustmentsView);
    EXPECT_EQ(adjustments[0].bytes[0], 5);

    ScriptObject* ligatures = Kept(runtime->NewArray(classes.taggedClass, 1));
    Call<void>("FaceService_DrainTagged", ligatures);
    EXPECT_EQ(ValueAt<int32_t>(ScriptArray_Data(ligatures), 8), 99);
    ScriptObject* alternates = Kept(runtime->NewArray(classes.keyedClass, 1));
    Call<void>("FaceService_DrainKeyedB", alternates);
    // Multiple and alternate substitutions were given the same record. This drain takes the
    // alternate one only.
    EXPECT_EQ(IntsOf(RefAt(ScriptArray_Data(alternates), 8)), std::vector<int32_t>({70}));
    ScriptObject* rules = Kept(runtime->NewArray(classes.quadClass, 1));
    Call<void>("FaceService_DrainJaggedQuad", rules);
    // The reference to the pairs comes at offset 24, behind those to the glyph lists, and leads to
    // the one pair {0, 3}.
    EXPECT_EQ(WordsOf(RefAt(ScriptArray_Data(rules), 24), 8), std::vector<int32_t>({0, 3}));
    ScriptObject* contexts = Kept(runtime->NewArray(classes.pairStructClass, 1));
    Call<void>("FaceService_DrainJaggedPair", contexts);
    EXPECT_EQ(ScriptArray_RawLength(RefAt(ScriptArray_Data(contexts), 0)), 1u);
    // The lists of the lookup data itself, without a collect.
    ScriptObject* sequences = Call<ScriptObject*>("FaceService_GetKeyedLists");
    ASSERT_EQ(ScriptArray_RawLength(sequences), 1u);
    EXPECT_EQ(ValueAt<int32_t>(ScriptArray_Data(sequences), 0), 5);
    EXPECT_EQ(IntsOf(RefAt(ScriptArray_Data(sequences), 8)), std::vector<int32_t>({70}));
    EXPECT_EQ(ScriptArray_RawLength(Call<ScriptObject*>("FaceService_GetKeyedListsAlternate")), 1u);
    ScriptObject* ligatureList = Call<ScriptObject*>("FaceService_GetKeyedListsTagged");
    ASSERT_EQ(ScriptArray_RawLength(ligatureList), 1u);
    EXPECT_EQ(ValueAt<int32_t>(ScriptArray_Data(ligatureList), 8), 99);
    EXPECT_EQ(ScriptArray_RawLength(Call<ScriptObject*>("FaceService_GetKeyedListsJaggedPair")), 1u);
    ScriptObject* chainedList = Call<ScriptObject*>("FaceService_GetKeyedListsJaggedQuad");
    ASSERT_EQ(ScriptArray_RawLength(chainedList), 1u);
    EXPECT_EQ(WordsOf(RefAt(ScriptArray_Data(chainedList), 24), 8), std::vector<int32_t>({0, 3}));
    ScriptObject* keyedRecords = Call<ScriptObject*>("FaceService_GetKeyedListsB");
    ASSERT_EQ(ScriptArray_RawLength(keyedRecords), 1u);  // the fixture's lookup 2
    EXPECT_EQ(ValueAt<int32_t>(ScriptArray_Data(keyedRecords), 4), 6);
    // An index of another kind gives an empty array here, where a collect would answer with a
    // status.
    EXPECT_EQ(ScriptArray_RawLength(Call<ScriptObject*>("FaceService_GetKeyedListsB(int)", 0)), 0u);

    // The multiple substitutions wait in their own table.
    EXPECT_EQ(LayoutResultTables_Get().keyed.count, 1u);
    // The alternates left this table when they were drained above. Nothing has drained the
    // multiple ones, and fetching the lists directly does not touch either table.
    EXPECT_EQ(LayoutResultTables_Get().keyedB.count, 0u);
}

TEST_F(LayoutTableCallsTest, AJaggedListWithANullInnerArrayRaises) {
    ScriptObject* quads = Kept(runtime->NewArray(classes.quadClass, 1));
    ScriptObject* lists = runtime->NewArray(classes.int32ArrayClass, 2);  // element 1 stays null
    // The outer list is stored in the kept struct before Ints allocates again, so it is reachable
    // by then. Offset 8 makes it the second of the struct's lists.
    ScriptSlot_Store(reinterpret_cast<ScriptObject**>(ScriptArray_Data(quads) + 8), lists);
    ScriptSlot_Store(ScriptArray_ReferenceSlot(lists, 0), Ints({1}));
    LabeledArray<JaggedQuad>& table = LayoutResultTables_Get().jaggedQuads;
    // The drain needs an entry to move, or the count at the end would prove nothing. Its inner
    // arrays may be empty but have to be initialised.
    JaggedQuad* entry = LabeledArray_EmplaceBack(table);
    for (auto& l : entry->lists) LabeledArray_Init(l, table.label);
    LabeledArray_Init(entry->pairs, table.label);
    // The null is in what the script passed, not in the table, so the drain has to read the
    // script's structs before it clears anything. That order is what leaves the entry in place
    // after the raise.
    EXPECT_EQ(RaisedClass("FaceService_DrainJaggedQuad", quads), "System.NullReferenceException");
    EXPECT_EQ(table.count, 1u);  // nothing drained
}

}  // namespace
}  // namespace orrery
