// A sprite atlas read over one that holds more entries keeps exactly the
// stored ones, with their named references; the round trips are in the
// components' suite.
#include "components/sprite_atlas_transfer.h"

#include <gtest/gtest.h>

#include <cstring>

#include "serialize/streams/stream_test_support.h"
#include "serialize/transfer/transfer_round_trip_suite.h"

namespace orrery {
namespace {

constexpr uint16_t kLabel = 304;
using Placed = testing::RoundTripPlacedObject<SpriteAtlas, kLabel>;

// The index must be new to the atlas: SpriteAtlas_SetEntry then appends, and only so is back() the
// entry just made.
void AddEntry(SpriteAtlas* atlas, int64_t index, const char* referenceName, int32_t reference) {
    SpriteAtlasEntry entry{};
    entry.mainTexture = 7;
    entry.texCoordScale = 0.5f;
    // The entry goes in with an empty list; the reference is added afterwards, straight into the
    // list the atlas owns.
    SpriteAtlas_SetEntry(atlas, SpriteKey{{1, 2, 3, 4}, index}, entry);
    LabeledArray<NamedObjectRef>& references = atlas->entries.back().second.namedReferences;
    NamedObjectRef added{};
    ShortString_InitWithLabel(added.name, kLabel);
    ShortString_Assign(added.name, referenceName, std::strlen(referenceName));
    added.reference = reference;
    LabeledArray_PushBack(references, added);
}

TEST(SpriteAtlasTransfer, AReadReplacesTheEntriesHeld) {
    SpriteAtlas* source = Placed::Create();
    AddEntry(source, 9, "mask", 41);
    testing::WriterFixture w;
    BinaryWriteTransfer out{&w.writer};
    SpriteAtlas_Transfer(*source, out);

    SpriteAtlas* read = Placed::Create();
    // Three held entries against one stored make the read shrink the vector. Entry 0 survives the
    // shrink with index 0 and the reference "stale" to 5, so the checks below also show that a
    // kept entry is overwritten and its old reference does not linger.
    for (int64_t i = 0; i < 3; ++i) AddEntry(read, i, "stale", 5);
    testing::ReaderFixture r(w.Bytes());
    BinaryReadTransfer in{&r.reader};
    SpriteAtlas_Transfer(*read, in);
    ASSERT_FALSE(BinaryStreamReader_Failed(&r.reader));

    // Stops the test on any other size, since the checks that follow index entry 0.
    ASSERT_EQ(read->entries.size(), 1u);
    EXPECT_EQ(read->entries[0].first.keyIndex, 9);
    const SpriteAtlasEntry& entry = read->entries[0].second;
    EXPECT_EQ(entry.mainTexture, 7);
    EXPECT_EQ(entry.texCoordScale, 0.5f);
    ASSERT_EQ(entry.namedReferences.count, 1u);
    EXPECT_TRUE(ShortString_EqualsCStr(entry.namedReferences.data[0].name, "mask"));
    EXPECT_EQ(entry.namedReferences.data[0].reference, 41);
    Placed::Destroy(source);
    Placed::Destroy(read);
}

}  // namespace
}  // namespace orrery
