/*
 * Checks that a texture survives its stream entries and that the flag word is reduced to 0 or 1 on
 * the paths that do so. The first test writes one object, then reads the same bytes back both
 * directly and through a schema tree. The second drives the remap alone, and the fixture at the
 * end plugs the class into the shared round-trip suite.
 */
#include "image/raw_image_texture.h"

#include "image/image_module.h"

#include <gtest/gtest.h>

#include "serialize/streams/stream_test_support.h"
#include "serialize/transfer/transfer_round_trip_suite.h"

namespace orrery {
namespace {

using namespace orrery::testing;

// The remap a copy runs: the class's registered entry.
void RawImageTextureRemap(RawImageTexture* texture, RemapContext* context) {
    // Relies on this class being first in the image module's class table; reordering that table
    // would run another class's remap on the texture.
    Image_Classes()[0].entries->remap(texture, context);
}

TEST(RawImageTexture, EntriesRoundTripAndStoreTheFlagAsABoolean) {
    RawImageTexture in(42);
    in.width = 2;
    in.height = 1;
    in.flagWord = 5;
    for (uint8_t b : {1, 2, 3, 4, 5, 6, 7, 8}) LabeledArray_PushBack(in.pixels, b);
    WriterFixture w;
    RawImageTexture_BinaryWriteEntry(&in, &w.writer);
    ReaderFixture r(w.Bytes());
    RawImageTexture out(42);
    RawImageTexture_BinaryReadEntry(&out, &r.reader);
    EXPECT_EQ(out.flagWord, 1);
    EXPECT_EQ(out.pixels.count, 8u);
    EXPECT_EQ(out.pixels[7], 8);

    SchemaTree tree;
    SchemaTreeWriter sw;
    SchemaTreeWriter_Open(&sw, &tree, 0);
    RawImageTexture_SchemaEntry(&in, &sw);
    const std::vector<uint8_t> bytes = w.Bytes();
    MemoryBlockSource source(bytes);
    CheckedFieldReader cr;
    CheckedFieldReader_Open(&cr, &source, &tree, 0);
    RawImageTexture checked(42);
    // The checked path does not normalise, so the flag comes back below as the 5 that was written,
    // while the binary read above turned it into 1.
    RawImageTexture_CheckedEntry(&checked, &cr);
    EXPECT_EQ(checked.width, 2);
    EXPECT_EQ(checked.flagWord, 5);
    EXPECT_EQ(checked.pixels.count, 8u);
}

TEST(RawImageTexture, RemapNormalisesTheFlagWord) {
    struct Case {
        int32_t stored, expected;
    };
    for (const Case& c : {Case{7, 1}, Case{-3, 0}, Case{0, 0}, Case{1, 1}}) {
        RawImageTexture t(42);
        t.flagWord = c.stored;
        RemapContext context;
        // Starts non-zero so that the 0 expected afterwards has to come from the remap call.
        context.touched = 1;
        RawImageTextureRemap(&t, &context);
        EXPECT_EQ(t.flagWord, c.expected);
        EXPECT_EQ(context.touched, 0);
    }
}

struct RawImageTextureRoundTrip
    : RoundTripPlacedObject<RawImageTexture, 42>,
      RoundTripTransfers<RawImageTexture_SchemaEntry, RawImageTexture_CheckedEntry,
                         RawImageTexture_BinaryReadEntry, RawImageTexture_BinaryWriteEntry,
                         RawImageTextureRemap> {
    using Object = RawImageTexture;
    static void Fill(Object& t) {
        t.width = 3;
        t.height = 2;
        t.format = 4;
        t.flagWord = 1;  // stored as a boolean: only 1 reads back as itself
        // The number of pixels is tied to kTrailingPadding below: 6 + 2 = 8. Check that constant
        // when changing this list.
        for (uint8_t b : {9, 8, 7, 6, 5, 4}) LabeledArray_PushBack(t.pixels, b);
    }
    static void ExpectEqual(const Object& a, const Object& b) {
        ExpectSameMembers(a, b, &Object::width, &Object::height, &Object::format, &Object::flagWord);
        ASSERT_EQ(a.pixels.count, b.pixels.count);
        for (uint64_t i = 0; i < a.pixels.count; ++i) EXPECT_EQ(a.pixels[i], b.pixels[i]) << i;
    }
    static constexpr size_t kTrailingPadding = 2;  // six pixel bytes end it
};

}  // namespace

namespace testing {
INSTANTIATE_TYPED_TEST_SUITE_P(RawImageTexture, TransferRoundTrip,
                               ::testing::Types<RawImageTextureRoundTrip>);
}  // namespace testing
}  // namespace orrery
