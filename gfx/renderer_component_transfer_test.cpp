// The renderer's stored form: the round-trip suite, the checked read of
// data that lacks fields or holds bytes wider than their groups, and a
// material count that reaches past the stream.
#include "gfx/renderer_component_transfer.h"

#include <gtest/gtest.h>

#include <new>

#include "core/memory/memory_label.h"
#include "serialize/transfer/base_component_transfer.h"
#include "serialize/streams/stream_block_source.h"
#include "serialize/streams/stream_test_support.h"
#include "serialize/transfer/transfer_round_trip_suite.h"

namespace orrery {
namespace {

constexpr uint16_t kLabel = 305;

// Tells the shared suite how to build, fill, compare and destroy a renderer, and which four
// transfers to run on it.
struct RendererRoundTrip
    : testing::RoundTripTransfersInRoot<
          kRendererComponentTypeName, RendererComponent_SchemaTransfer, RendererComponent_CheckedReadTransfer,
          RendererComponent_BinaryReadTransfer, RendererComponent_BinaryWriteTransfer> {
    using Object = RendererComponent;
    // The object is placed in memory taken under kLabel, and Destroy names the same label, so the
    // two must change together.
    static Object* Create() {
        return new (MemoryLabel_Allocate(sizeof(Object), alignof(Object), kLabel, __FILE__, __LINE__))
            Object(kLabel, 3);
    }
    static void Destroy(Object* o) { testing::RoundTripPlacedObject<Object, kLabel>::Destroy(o); }
    static void Fill(Object& r) {
        // A constructed renderer is enabled, so 0 shows whether the field was really carried.
        r.enabled = 0;
        // Every group away from its constructor value.
        r.rendererFlags = 3u | 0x80u | 0x4000000u | 0x800u | 0x28000u | 0x2000u | 0x140000u | 0x2000000u |
                          0x200000u | 0x1400000u | 0x40000000u;  // bit 30 is not stored: as constructed
        // Neighbouring fields get different values, some negative, so that a swapped pair or a
        // lost sign shows up in the comparison.
        r.probeAnchorId = 12;
        r.settings[0] = 7;
        r.settings[1] = -8;
        r.settings[2] = 9;
        r.lightmapIndex = 4;
        r.lightmapCompanion = -5;
        for (int i = 0; i < 4; ++i) {
            // The first block holds 0.5 to 3.5 and the second -1 to -4, so exchanged blocks cannot
            // compare equal.
            r.blocks[0][i] = float(i) + 0.5f;
            r.blocks[1][i] = -float(i) - 1.0f;
        }
        LabeledArray_Resize(r.materialIds, 2);
        r.materialIds[0] = 17;
        r.materialIds[1] = 23;
        // Filling the ids by hand bypasses the sync done on reading, so the reference array is
        // brought to the same length here, with null slots.
        LabeledArray_Resize(r.materialRefs, 2);
        r.materialRefs[0] = r.materialRefs[1] = nullptr;
        r.storedValues[0] = 3;
        r.storedValues[1] = -4;
        r.referenceBeforeTransform = 31;
        // Both indexes get one value because reading sets both from the single stored field.
        r.transformIndex = r.watchedTransformIndex = 37;
        r.referenceAfterTransform = 41;
        r.valueBeforeSort = 0xBEEF;
        // The setter is used rather than the two fields, so that the packed key, which ExpectEqual
        // compares, matches them.
        RendererComponent_SetSortValues(&r, 2, -3);
    }
    static void ExpectEqual(const Object& a, const Object& b) {
        testing::ExpectSameMembers(a, b, &Object::enabled, &Object::rendererFlags, &Object::probeAnchorId);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(a.settings[i], b.settings[i]);
        testing::ExpectSameMembers(a, b, &Object::lightmapIndex, &Object::lightmapCompanion, &Object::blocks);
        ASSERT_EQ(a.materialIds.size(), b.materialIds.size());
        for (uint64_t i = 0; i < a.materialIds.size(); ++i) EXPECT_EQ(a.materialIds[i], b.materialIds[i]);
        // References are not stored, so only their count is checked, against the ids of the object
        // that was read.
        EXPECT_EQ(b.materialRefs.size(), b.materialIds.size());
        EXPECT_EQ(a.storedValues[0], b.storedValues[0]);
        EXPECT_EQ(a.storedValues[1], b.storedValues[1]);
        // The packed key is absent from the stream, so its equality shows that the read rebuilt it
        // from the sort values.
        testing::ExpectSameMembers(a, b, &Object::referenceBeforeTransform, &Object::transformIndex,
                                   &Object::referenceAfterTransform, &Object::valueBeforeSort,
                                   &Object::sortValueHigh, &Object::sortValueLow, &Object::packedSortKey);
    }
    static constexpr size_t kTrailingPadding = 0;
};

}  // namespace

namespace testing {
INSTANTIATE_TYPED_TEST_SUITE_P(Renderer, TransferRoundTrip, ::testing::Types<RendererRoundTrip>);
}  // namespace testing

namespace {

using testing::ReaderFixture;
using testing::WriterFixture;

// Stored data of another layout: the owner reference and whatever the test adds.
struct StoredRenderer {
    // Schema and bytes are built side by side, starting with a null owner. The root node stays
    // open so that Byte can add fields to it.
    StoredRenderer() {
        SchemaTreeWriter_Open(&sw, &tree, 0);
        Stream_BeginNode(&sw, kClassRootFieldName, kRendererComponentTypeName, nullptr, 0);
        GameEntity* owner = nullptr;
        OwnerRefCodec::Schema(&sw, owner, "", 0);
        OwnerRefCodec::Write(&bw.writer, owner);
    }
    // Each call adds one node and its one byte of data, which keeps the tree and the stream in
    // step.
    StoredRenderer& Byte(const char* name, uint8_t v) {
        SchemaTree_ValueNode(&sw, name, v, 0);
        BinaryStreamWriter_Write(&bw.writer, v);
        return *this;
    }
    void Load(RendererComponent* into) {
        // Closing the root node ends the layout, so Load comes once, after the last Byte.
        Stream_EndNode(&sw);
        bytes = bw.Bytes();
        MemoryBlockSource source(bytes);
        CheckedFieldReader r;
        CheckedFieldReader_Open(&r, &source, &tree, 0);
        CheckedFieldReader_ClassRoot(&r, kRendererComponentTypeName, into,
                                     [&] { RendererComponent_CheckedReadTransfer(into, &r); });
        // Fields missing from the stored layout must not count as a read failure.
        EXPECT_FALSE(BinaryStreamReader_Failed(&r));
    }
    SchemaTree tree;
    SchemaTreeWriter sw;
    WriterFixture bw;
    std::vector<uint8_t> bytes;
};

TEST(RendererCheckedRead, AbsentFieldsKeepTheirValuesAndGroupsAreMaskedToTheirWidth) {
    RendererComponent r(kLabel, 6);
    LabeledArray_Resize(r.materialIds, 1);
    r.materialIds[0] = 55;
    StoredRenderer stored;
    stored.Byte("mode", 5).Byte("bits18", 0xFF).Byte("bit31", 0).Load(&r);
    EXPECT_EQ(r.enabled, 1);
    EXPECT_EQ((r.rendererFlags >> 6) & 3, 1u);   // 5 in two bits
    // These three bits are clear in a constructed renderer, so 7 can only come from the stored
    // byte. An unmasked 0xFF would also set bit 21, which the comparison of the remaining bits
    // would catch.
    EXPECT_EQ((r.rendererFlags >> 18) & 7, 7u);  // 0xFF in three bits
    // This bit is set on construction, so a zero here shows that the stored 0 was applied.
    EXPECT_EQ(r.rendererFlags & 0x80000000u, 0u);
    // Everything else as constructed.
    EXPECT_EQ(r.rendererFlags & ~(0xC0u | 0x1C0000u | 0x80000000u),
              (6u | 0xC440A540u) & ~(0xC0u | 0x80000000u));
    // The stored layout has no material list, so the id set before loading must survive.
    ASSERT_EQ(r.materialIds.size(), 1u);
    EXPECT_EQ(r.materialIds[0], 55);
    EXPECT_EQ(r.settings[1], 1);
}

// Patches the material count of a valid stream to a huge number, then expects the read to fail
// with the arrays still small and equally long.
TEST(RendererBinaryRead, MaterialCountPastTheStreamIsAReadErrorNotAnAllocation) {
    auto bytesWith = [](int32_t materials) {
        RendererComponent r(kLabel);
        LabeledArray_Resize(r.materialIds, uint64_t(materials));
        for (int32_t i = 0; i < materials; ++i) r.materialIds[uint64_t(i)] = 0;
        LabeledArray_Resize(r.materialRefs, uint64_t(materials));
        for (int32_t i = 0; i < materials; ++i) r.materialRefs[uint64_t(i)] = nullptr;
        WriterFixture w;
        RendererComponent_BinaryWriteTransfer(&r, &w.writer);
        return w.Bytes();
    };
    std::vector<uint8_t> none = bytesWith(0);
    const std::vector<uint8_t> one = bytesWith(1);
    // The streams agree until the material count, 0 in one and 1 in the other. With the low byte
    // stored first, the first difference is where the count begins.
    size_t at = 0;
    while (at < none.size() && none[at] == one[at]) ++at;
    // The patch overwrites four bytes from this position, so they must lie inside the stream.
    ASSERT_LT(at + 4, none.size());
    const int32_t huge = 0x7FFFFFFF;
    std::memcpy(&none[at], &huge, 4);
    ReaderFixture f(none);
    RendererComponent read(kLabel);
    RendererComponent_BinaryReadTransfer(&read, &f.reader);
    EXPECT_TRUE(BinaryStreamReader_Failed(&f.reader));
    // The exact length after a failed read is left open; it only has to stay far below the claimed
    // 0x7FFFFFFF.
    EXPECT_LT(read.materialIds.size(), 1024u);
    // The references must follow the ids even when the read has failed.
    EXPECT_EQ(read.materialRefs.size(), read.materialIds.size());
}

}  // namespace
}  // namespace orrery
