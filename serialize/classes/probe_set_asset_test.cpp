/*
 * Checks the asset's stored bytes, its readers and its change notifications. The fixture registers
 * a counting callback in the global probe-change list and owns one asset; tests write it or
 * hand-build a stream, read that back and compare fields, byte offsets and the number of raises.
 * The checked reader also needs a schema tree, which WriteTree makes from an asset. Since writing
 * and describing raise the list too, tests that count raises must allow for those calls.
 */
#include "serialize/classes/probe_set_asset.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/memory/memory_label.h"
#include "serialize/transfer/base_component_transfer.h"
#include "serialize/classes/probe_change_event.h"
#include "serialize/streams/stream_test_support.h"
#include "serialize/transfer/value_type_transfer.h"

namespace orrery {
namespace {

using namespace orrery::testing;

// The callbacks registered here are plain functions without state, so they count in globals, which
// SetUp zeroes before each test.
int g_raised = 0;
int g_added = 0;
void Count() { ++g_raised; }
void Added() { ++g_added; }
// A callback that grows the list while the list is being walked.
void AddAnother() { CallbackList_Add(ProbeChangeEvent_List(), Added, nullptr, nullptr); }

struct AssetFixture : ::testing::Test {
    void SetUp() override {
        g_raised = g_added = 0;
        CallbackList_Add(ProbeChangeEvent_List(), Count, nullptr, nullptr);
        asset = ProbeSetAsset_Create(42);
    }
    // The list is global, so all three callbacks are removed even when a test added only some of
    // them or stopped at a failed assertion. Otherwise they would run in later tests.
    void TearDown() override {
        CallbackList_Remove(ProbeChangeEvent_List(), Count, nullptr);
        CallbackList_Remove(ProbeChangeEvent_List(), AddAnother, nullptr);
        CallbackList_Remove(ProbeChangeEvent_List(), Added, nullptr);
        asset->~ProbeSetAsset();
        // The label must be the one given to ProbeSetAsset_Create, here 42.
        MemoryLabel_Release(asset, 42, __FILE__, __LINE__);
    }
    ProbeSetAsset* asset = nullptr;
};

// Copies the bytes out because an offset into the buffer need not be aligned for T, so a cast
// pointer would not be valid.
template <class T>
T At(const std::vector<uint8_t>& bytes, size_t offset) {
    T v;
    std::memcpy(&v, bytes.data() + offset, sizeof(T));
    return v;
}

TEST_F(AssetFixture, FreshAssetRoundTripRaisesOncePerTransfer) {
    WriterFixture w;
    ProbeSetAsset_BinaryWrite(asset, &w.writer);
    EXPECT_EQ(g_raised, 1);
    ReaderFixture r(w.Bytes());
    ProbeSetAsset* out = ProbeSetAsset_Create(42);
    // Starts at 1 so that the 0 expected below can only come from the read.
    out->flag = 1;
    ProbeSetAsset_BinaryRead(out, &r.reader);
    EXPECT_EQ(g_raised, 2);
    EXPECT_FALSE(BinaryStreamReader_Failed(&r.reader));
    EXPECT_EQ(out->flag, 0);
    EXPECT_EQ(out->coefficients.count, 0u);
    EXPECT_EQ(out->mesh.cells.count, 0u);
    const ProbeBounds empty = ProbeBounds_Empty();
    // Compares the bounds byte for byte with the empty value: a mesh read without cells must hold
    // exactly that.
    EXPECT_EQ(std::memcmp(&out->mesh.bounds, &empty, sizeof empty), 0);
    RemapContext context;
    // Set beforehand so that the refresh is seen to clear it.
    context.touched = 1;
    ProbeSetAsset_RefreshBounds(out, &context);
    EXPECT_EQ(context.touched, 0);
    EXPECT_EQ(g_raised, 3);
    out->~ProbeSetAsset();
    MemoryLabel_Release(out, 42, __FILE__, __LINE__);
}

TEST_F(AssetFixture, PointRecordsAreThreeCountedArraysOfFour) {
    // Starting from the default record, one value is changed in each array at a different
    // position, so a wrong offset or order shows up.
    PointRecord p = kDefaultPointRecord;
    p.index[2] = 7;
    p.factor[3] = 0.5f;
    p.channel[0] = 3;
    LabeledArray_PushBack(asset->pointRecords, p);
    CoefficientSet c{};
    c.values[26] = 9.0f;
    LabeledArray_PushBack(asset->coefficients, c);
    asset->flag = 1;
    WriterFixture w;
    ProbeSetAsset_BinaryWrite(asset, &w.writer);
    const std::vector<uint8_t> bytes = w.Bytes();
    // name 4, empty mesh 5 counts, one coefficient set, one record, flag.
    const size_t records = 4 + 20 + 4 + 108;
    // The part before the records is 4 + 20 + 4 + 108 = 136 bytes. The record count takes 4, and
    // the record 20 + 20 + 8 = 48: each array has a 4-byte count, followed by 16, 16 and 4 bytes
    // of values. The flag adds 1, giving 189. The alignment before the flag adds nothing, as 188
    // is already a multiple of 4.
    ASSERT_EQ(bytes.size(), records + 4 + 48 + 1);
    EXPECT_EQ(At<int32_t>(bytes, records), 1);
    EXPECT_EQ(At<int32_t>(bytes, records + 4), 4);
    // The index values start at records + 8, after the record count and the array's own count, so
    // index[2] lies 8 bytes further on, at records + 16.
    EXPECT_EQ(At<int32_t>(bytes, records + 4 + 12), 7);
    EXPECT_EQ(At<int32_t>(bytes, records + 24), 4);
    EXPECT_EQ(At<float>(bytes, records + 28 + 12), 0.5f);
    EXPECT_EQ(At<int32_t>(bytes, records + 44), 4);
    EXPECT_EQ(bytes[records + 48], 3);
    EXPECT_EQ(bytes.back(), 1);

    ReaderFixture r(bytes, 8);
    ProbeSetAsset_BinaryRead(asset, &r.reader);
    // Reading into the asset that was written must replace its record, not append a second one.
    ASSERT_EQ(asset->pointRecords.count, 1u);
    EXPECT_EQ(asset->pointRecords[0].index[2], 7);
    EXPECT_EQ(asset->coefficients[0].values[26], 9.0f);
    EXPECT_EQ(asset->flag, 1);
}

TEST_F(AssetFixture, LongFixedArraysKeepTheirFirstFour) {
    // A record whose index array holds six values.
    WriterFixture w;
    BinaryStreamWriter_Write(&w.writer, int32_t{0});                              // name
    for (int i = 0; i < 5; ++i) BinaryStreamWriter_Write(&w.writer, int32_t{0});  // mesh
    BinaryStreamWriter_Write(&w.writer, int32_t{0});                              // coefficients
    BinaryStreamWriter_Write(&w.writer, int32_t{2});                              // two records
    // Six values, 10 to 15: the reader keeps 10 to 13 and must still consume 14 and 15, or it
    // would take 14 for the count of the factor array.
    BinaryStreamWriter_Write(&w.writer, int32_t{6});
    for (int i = 0; i < 6; ++i) BinaryStreamWriter_Write(&w.writer, int32_t{10 + i});
    // One stored factor sets factor[0] to 2; the others keep the default record's 1.
    BinaryStreamWriter_Write(&w.writer, int32_t{1});
    BinaryStreamWriter_Write(&w.writer, 2.0f);
    BinaryStreamWriter_Write(&w.writer, int32_t{0});
    BinaryStreamWriter_Write(&w.writer, int32_t{0});  // second record: all arrays empty
    BinaryStreamWriter_Write(&w.writer, int32_t{0});
    BinaryStreamWriter_Write(&w.writer, int32_t{0});
    // No alignment call is needed before the flag, since the stream stands at byte 84 here.
    BinaryStreamWriter_Write(&w.writer, uint8_t{1});
    ReaderFixture r(w.Bytes());
    ProbeSetAsset_BinaryRead(asset, &r.reader);
    EXPECT_FALSE(BinaryStreamReader_Failed(&r.reader));
    ASSERT_EQ(asset->pointRecords.count, 2u);
    const PointRecord& p = asset->pointRecords[0];
    EXPECT_EQ(p.index[3], 13);
    EXPECT_EQ(p.factor[0], 2.0f);
    EXPECT_EQ(p.factor[1], 1.0f);
    // Empty arrays overwrite nothing, so the second record equals the default it was created with.
    EXPECT_EQ(std::memcmp(&asset->pointRecords[1], &kDefaultPointRecord, sizeof(PointRecord)), 0);
    EXPECT_EQ(asset->flag, 1);
}

// Builds the schema tree that a checked read of this asset's binary form follows. This raises the
// list once.
void WriteTree(ProbeSetAsset* a, SchemaTree* tree) {
    SchemaTreeWriter sw;
    SchemaTreeWriter_Open(&sw, tree, 0);
    ProbeSetAsset_SchemaTransfer(a, &sw);
}

TEST_F(AssetFixture, CheckedReadAndTheVersion1Flag) {
    LabeledArray_PushBack(asset->pointRecords, PointRecord{{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}});
    LabeledArray_PushBack(asset->mesh.positions, ProbePosition{1, 2, 3});
    asset->flag = 1;
    for (int16_t version : {int16_t{2}, int16_t{1}}) {
        SchemaTree tree;
        WriteTree(asset, &tree);
        // Only the tree's version differs between the two passes; the stored flag byte is 1 in
        // both. A version of 1 must make the transfer drop that flag.
        tree.nodes[0].version = version;
        WriterFixture w;
        ProbeSetAsset_BinaryWrite(asset, &w.writer);
        const std::vector<uint8_t> bytes = w.Bytes();
        MemoryBlockSource source(bytes);
        CheckedFieldReader r;
        CheckedFieldReader_Open(&r, &source, &tree, 0);
        ProbeSetAsset* out = ProbeSetAsset_Create(42);
        // WriteTree and the binary write have already raised the list, so the read is measured
        // from here.
        const int before = g_raised;
        ProbeSetAsset_CheckedRead(out, &r);
        EXPECT_EQ(g_raised, before + 1);
        EXPECT_FALSE(BinaryStreamReader_Failed(&r));
        ASSERT_EQ(out->pointRecords.count, 1u);
        EXPECT_EQ(out->pointRecords[0].channel[3], 12);
        EXPECT_EQ(out->pointRecords[0].factor[1], 6.0f);
        EXPECT_EQ(out->mesh.positions.count, 1u);
        EXPECT_EQ(out->flag, version == 2 ? 1 : 0);
        out->~ProbeSetAsset();
        MemoryLabel_Release(out, 42, __FILE__, __LINE__);
    }
}

// A stream whose first record stores three channel bytes: the binary form
// pads nothing after a fixed array, so the second record starts right after
// them, and the checked reader following the schema tree reads it there.
TEST_F(AssetFixture, ShortByteArrayIsFollowedAtOnceInBothReaders) {
    WriterFixture w;
    BinaryStreamWriter_Write(&w.writer, int32_t{0});                              // name
    for (int i = 0; i < 5; ++i) BinaryStreamWriter_Write(&w.writer, int32_t{0});  // mesh
    BinaryStreamWriter_Write(&w.writer, int32_t{0});                              // coefficients
    BinaryStreamWriter_Write(&w.writer, int32_t{2});                              // two records
    BinaryStreamWriter_Write(&w.writer, int32_t{0});
    BinaryStreamWriter_Write(&w.writer, int32_t{0});
    BinaryStreamWriter_Write(&w.writer, int32_t{3});
    for (uint8_t c : {1, 2, 3}) BinaryStreamWriter_Write(&w.writer, c);
    // This record starts at byte 47: 32 bytes up to and including the record count, three array
    // counts of 4 and three channel bytes. Padding after the bytes would move it to 48.
    BinaryStreamWriter_Write(&w.writer, int32_t{1});  // second record, unaligned
    BinaryStreamWriter_Write(&w.writer, int32_t{77});
    BinaryStreamWriter_Write(&w.writer, int32_t{0});
    BinaryStreamWriter_Write(&w.writer, int32_t{1});
    BinaryStreamWriter_Write(&w.writer, uint8_t{9});
    // Matches the alignment the transfer makes before the flag. The stream is at byte 64, so no
    // padding is added.
    BinaryStreamWriter_Align(&w.writer);
    BinaryStreamWriter_Write(&w.writer, uint8_t{1});  // flag
    const std::vector<uint8_t> bytes = w.Bytes();

    SchemaTree tree;
    // The fixture's asset has no records, yet its tree serves this stream, because the tree
    // describes element types and not their number.
    WriteTree(asset, &tree);
    MemoryBlockSource source(bytes);
    CheckedFieldReader checked;
    CheckedFieldReader_Open(&checked, &source, &tree, 0);
    ProbeSetAsset* viaTree = ProbeSetAsset_Create(42);
    ProbeSetAsset_CheckedRead(viaTree, &checked);
    EXPECT_FALSE(BinaryStreamReader_Failed(&checked));
    ReaderFixture r(bytes);
    ProbeSetAsset_BinaryRead(asset, &r.reader);
    EXPECT_FALSE(BinaryStreamReader_Failed(&r.reader));
    for (ProbeSetAsset* out : {viaTree, asset}) {
        ASSERT_EQ(out->pointRecords.count, 2u);
        EXPECT_EQ(out->pointRecords[0].channel[2], 3);
        // The fourth channel was not stored, so it keeps the default 0xFF, just as the missing
        // index values below keep -1.
        EXPECT_EQ(out->pointRecords[0].channel[3], 0xFF);
        EXPECT_EQ(out->pointRecords[1].index[0], 77);
        EXPECT_EQ(out->pointRecords[1].index[1], -1);
        EXPECT_EQ(out->pointRecords[1].channel[0], 9);
        EXPECT_EQ(out->flag, 1);
    }
    viaTree->~ProbeSetAsset();
    MemoryLabel_Release(viaTree, 42, __FILE__, __LINE__);
}

TEST_F(AssetFixture, CallbackAddedDuringTheRaiseIsCalledInTheSameRaise) {
    CallbackList_Add(ProbeChangeEvent_List(), AddAnother, nullptr, nullptr);
    WriterFixture w;
    ProbeSetAsset_BinaryWrite(asset, &w.writer);
    // Count was registered first and runs once; AddAnother then appends Added, which the same walk
    // still reaches, so each counter ends at 1.
    EXPECT_EQ(g_raised, 1);
    EXPECT_EQ(g_added, 1);
    CallbackList_Remove(ProbeChangeEvent_List(), AddAnother, nullptr);
    CallbackList_Remove(ProbeChangeEvent_List(), Added, nullptr);
}

TEST_F(AssetFixture, SetKeysReplacesAndSorts) {
    // This old key must be gone afterwards, which the size of 3 below confirms.
    KeyList_InsertUnique(&asset->mesh.keys, ProbeKeyEntry{100, 0, 1, 0});
    LabeledArray<ProbeKeyEntry> source;
    for (ProbeKeyEntry e :
         {ProbeKeyEntry{5, 1, 1, 0}, ProbeKeyEntry{~0ull, 0, 2, 0}, ProbeKeyEntry{5, 0, 3, 0}})
        LabeledArray_PushBack(source, e);
    ProbeSetAsset_SetKeys(asset, source);
    ASSERT_EQ(asset->mesh.keys.Size(), 3u);
    // Order is by first, then second: (5, 0) has value 3, (5, 1) has value 1, and the all-ones key
    // with value 2 comes last. A signed comparison would treat that key as -1 and put it first.
    EXPECT_EQ(asset->mesh.keys.begin[0].value, 3);
    EXPECT_EQ(asset->mesh.keys.begin[1].value, 1);
    EXPECT_EQ(asset->mesh.keys.begin[2].value, 2);
    LabeledArray_FreeAndReset(source);
}

}  // namespace
}  // namespace orrery
