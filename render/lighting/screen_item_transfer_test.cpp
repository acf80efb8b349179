#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "render/lighting/screen_item_asset.h"
#include "serialize/streams/stream_test_support.h"
#include "serialize/transfer/transfer_round_trip_suite.h"

namespace orrery {
namespace {

constexpr uint16_t kLabel = 52;

struct ScreenItemComponentRoundTrip
    : testing::RoundTripTransfers<ScreenItemComponent_SchemaTreeTransfer, ScreenItemComponent_CheckedRead,
                                  ScreenItemComponent_BinaryRead, ScreenItemComponent_BinaryWrite> {
    using Object = ScreenItemComponent;
    static Object* Create() { return new ScreenItemComponent(kLabel); }
    static void Destroy(Object* c) { delete c; }
    static void Fill(Object& c) {
        c.enabled = 0;
        c.assetId = 41;
        for (int i = 0; i < 4; ++i) c.color[i] = 0.125f * float(i + 1);
        c.brightness = 0.75f;
        c.fadeSpeed = 5.0f;
        c.range = 12.5f;
        c.layerMask = 0x00F0F00Fu;
        c.directional = 1;
    }
    static void ExpectEqual(const Object& a, const Object& b) {
        testing::ExpectSameMembers(a, b, &Object::enabled, &Object::assetId);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(a.color[i], b.color[i]);
        testing::ExpectSameMembers(a, b, &Object::brightness, &Object::fadeSpeed, &Object::range,
                                   &Object::layerMask, &Object::directional);
    }
    static constexpr size_t kTrailingPadding = 3;
};

struct ScreenItemAssetRoundTrip
    : testing::RoundTripTransfers<ScreenItemAsset_SchemaTreeTransfer, ScreenItemAsset_CheckedRead,
                                  ScreenItemAsset_BinaryRead, ScreenItemAsset_BinaryWrite> {
    using Object = ScreenItemAsset;
    static Object* Create() { return new ScreenItemAsset(kLabel); }
    static void Destroy(Object* a) { delete a; }
    static void Fill(Object& a) {
        a.SetName("flare");
        a.textureId = 9;
        a.layoutMode = 3;
        a.value = 2.5f;
        LabeledArray_Resize(a.elements, 2);
        for (int e = 0; e < 2; ++e) {
            ScreenItemElement& el = a.elements.data[e];
            el.cell = 4 + e;
            el.position = 0.25f * float(e + 1);
            el.size = 1.5f;
            for (int i = 0; i < 4; ++i) el.color[i] = 0.1f * float(i + e);
            el.tint = 1;
            el.rotate = uint8_t(e);
            el.sizeByBrightness = 1;
            el.fadeTint = uint8_t(1 - e);
        }
        a.fogFade = 1;
    }
    static void ExpectEqual(const Object& a, const Object& b) {
        EXPECT_STREQ(a.GetName(), b.GetName());
        testing::ExpectSameMembers(a, b, &Object::textureId, &Object::layoutMode, &Object::value);
        ASSERT_EQ(a.elements.count, b.elements.count);
        for (uint64_t e = 0; e < a.elements.count; ++e)
            EXPECT_EQ(std::memcmp(&a.elements.data[e], &b.elements.data[e], sizeof(ScreenItemElement)), 0)
                << e;
        EXPECT_EQ(a.fogFade, b.fogFade);
    }
    static constexpr size_t kTrailingPadding = 3;
};

std::vector<uint8_t> Written(ScreenItemComponent* c) {
    testing::WriterFixture w;
    ScreenItemComponent_BinaryWrite(c, &w.writer);
    return w.Bytes();
}

// After the base component (owner reference, enabled, padding): the asset
// reference, colour, three values, the mask word and the flag byte padded.
TEST(ScreenItemComponentTransfer, BinaryLayoutAfterTheBaseComponent) {
    ScreenItemComponent c(kLabel);
    ScreenItemComponentRoundTrip::Fill(c);
    const std::vector<uint8_t> bytes = Written(&c);
    constexpr size_t kBase = 12 + 4;  // null owner reference, enabled byte and padding
    ASSERT_EQ(bytes.size(), kBase + 12 + 16 + 12 + 4 + 4);
    auto at = [&](size_t offset) {
        uint32_t v;
        std::memcpy(&v, bytes.data() + kBase + offset, 4);
        return v;
    };
    float color3, fade;
    std::memcpy(&color3, bytes.data() + kBase + 12 + 12, 4);
    std::memcpy(&fade, bytes.data() + kBase + 28 + 4, 4);
    EXPECT_EQ(color3, 0.5f);
    EXPECT_EQ(fade, 5.0f);
    EXPECT_EQ(at(40), 0x00F0F00Fu);
    EXPECT_EQ(at(44), 1u) << "the flag byte and three zero bytes";
}

TEST(ScreenItemAssetTransfer, ElementCountsPastTheStreamFailBeforeAnyResize) {
    ScreenItemAsset a(kLabel);
    ScreenItemAssetRoundTrip::Fill(a);
    testing::WriterFixture w;
    ScreenItemAsset_BinaryWrite(&a, &w.writer);
    std::vector<uint8_t> bytes = w.Bytes();
    // name (4 + 5, padded to 12), texture reference, two values: the count.
    const size_t countAt = 12 + 12 + 8;
    int32_t stored;
    std::memcpy(&stored, bytes.data() + countAt, 4);
    ASSERT_EQ(stored, 2);
    for (int32_t huge : {3, 0x10000000, -1}) {
        std::vector<uint8_t> changed = bytes;
        std::memcpy(changed.data() + countAt, &huge, 4);
        testing::ReaderFixture f(changed);
        ScreenItemAsset read(kLabel);
        ScreenItemAsset_BinaryRead(&read, &f.reader);
        EXPECT_TRUE(BinaryStreamReader_Failed(&f.reader)) << huge;
        EXPECT_LE(read.elements.count, 3u) << huge;
    }
}

TEST(ScreenItemAssetTransfer, ANewAssetHoldsOneDefaultElement) {
    ScreenItemAsset a(kLabel);
    ScreenItemAsset_InitDefault(&a);
    ASSERT_EQ(a.elements.count, 1u);
    const ScreenItemElement& e = a.elements.data[0];
    EXPECT_EQ(e.cell, 0);
    EXPECT_EQ(e.position, 0.0f);
    EXPECT_EQ(e.size, 0.5f);
    for (float c : e.color) EXPECT_EQ(c, 0.0f);
    EXPECT_EQ(e.tint + e.rotate + e.sizeByBrightness, 3);
    EXPECT_EQ(e.fadeTint, 0);
    EXPECT_EQ(a.layoutMode, 1);
    EXPECT_EQ(a.value, 0.0f);
}

}  // namespace

namespace testing {
using ScreenItemRoundTrips = ::testing::Types<ScreenItemComponentRoundTrip, ScreenItemAssetRoundTrip>;
INSTANTIATE_TYPED_TEST_SUITE_P(ScreenItems, TransferRoundTrip, ScreenItemRoundTrips);
}  // namespace testing
}  // namespace orrery
