/*
 * Exercises the resource queries on objects whose public fields are set directly, with a small
 * fake backing for the forwarding cases. The release test installs a recording device and counts
 * the destroy calls that reach it. Tests that change a global, either the quality setting or the
 * graphics device, put it back before they end.
 */
#include "gfx/resource_object.h"

#include <gtest/gtest.h>

#include <string>

#include "gfx/device/recording_device_testing.h"
#include "image/texture_format_table.h"

namespace orrery {
namespace {

// Each answer differs from what a resource gives without a backing, so a query that failed to
// forward would be noticed.
class CountingBacking final : public ResourceBacking {
public:
    int64_t Query(int64_t argument) override { return argument + 1; }
    int32_t WidthLike() override { return 512; }
    int64_t Scale() override { return 3; }
    void* Data() override { return this; }
};

TEST(ResourceObject, FieldQueries) {
    ResourceObject r(5);
    r.baseOffset = 100;
    EXPECT_EQ(ResourceObject_OffsetOf(&r, 7), 107u);
    EXPECT_FALSE(ResourceObject_HasSeveralLevels(&r));
    r.levelCount = 2;
    EXPECT_TRUE(ResourceObject_HasSeveralLevels(&r));
    // The mode starts at 0, which already counts as not one.
    EXPECT_TRUE(ResourceObject_ModeIsNotOne(&r));
    r.mode = 1;
    EXPECT_FALSE(ResourceObject_ModeIsNotOne(&r));
    EXPECT_EQ(ResourceObject_ConstantFour(&r), 4);
    EXPECT_EQ(ResourceObject_ConstantSix(&r), 6);
}

TEST(ResourceObject, FormatIdsPastTheTableReadEntryZero) {
    ResourceObject r(5);
    r.format = 200;
    // The expectation is taken from the table itself, so the test holds whatever entry 0 contains.
    const bool entryZeroSpecial = (TextureFormatTable[0].blockBytes & 1u) != 0;
    EXPECT_EQ(ResourceObject_NeedsSpecialPath(&r), entryZeroSpecial);
    // The alternate flag is still 0 here, so the ordinary storage format is expected.
    EXPECT_EQ(ResourceObject_EffectiveFormat(&r), TextureFormatTable[0].storageFormat);
    r.specialPath = 1;
    EXPECT_TRUE(ResourceObject_NeedsSpecialPath(&r));
}

TEST(ResourceObject, AlternateFormatFollowsTheQualitySetting) {
    ResourceObject r(5);
    r.format = 4;
    r.alternateFormat = 1;
    EXPECT_EQ(ResourceObject_EffectiveFormat(&r), TextureFormatTable[4].auxValue);  // no setting
    const int32_t off = 0, on = 1;
    g_resourceQualitySetting = &off;
    EXPECT_EQ(ResourceObject_EffectiveFormat(&r), TextureFormatTable[4].storageFormat);
    g_resourceQualitySetting = &on;
    EXPECT_EQ(ResourceObject_EffectiveFormat(&r), TextureFormatTable[4].auxValue);
    // The global points at a local variable of this test and would dangle if it were left set.
    g_resourceQualitySetting = nullptr;
}

TEST(ResourceObject, WidthLikeAndBackingForwarding) {
    ResourceObject r(5);
    EXPECT_EQ(ResourceObject_WidthLike(&r), 88);
    r.widthLike = 64;
    EXPECT_EQ(ResourceObject_WidthLike(&r), 64);
    EXPECT_EQ(ResourceObject_ScaledBackingQuery(&r, 10), 0);
    EXPECT_EQ(ResourceObject_BackingData(&r), nullptr);
    CountingBacking backing;
    r.backing = &backing;
    // The backing wins over the stored 64.
    EXPECT_EQ(ResourceObject_WidthLike(&r), 512);
    // 10 times the scale of 3 is 30, and the fake Query adds 1.
    EXPECT_EQ(ResourceObject_ScaledBackingQuery(&r, 10), 31);
    EXPECT_EQ(ResourceObject_BackingData(&r), &backing);
}

TEST(ResourceObjectDescription, EveryWordCounts) {
    ResourceObjectDescription a{{1, 2, 3, 4, 5, 6, 7, 8, 9}};
    ResourceObjectDescription b = a;
    EXPECT_TRUE(ResourceObjectDescription_Equal(a, b));
    // Changing the last word catches a comparison that stops early.
    b.words[8] = 10;
    EXPECT_FALSE(ResourceObjectDescription_Equal(a, b));
}

TEST(ResourceObject, DestroyReleasesHandleSharedBlockAndName) {
    RecordingGraphicsDevice device;
    // The device is installed before the resource exists and removed after it is gone, so both
    // releases go through the recorder.
    GraphicsDevice* previous = SetGraphicsDevice(&device);
    {
        ResourceObject r(5);
        const std::string longName(60, 'n');  // heap text
        ShortString_Assign(r.name, longName.c_str(), longName.size());
        ShortString copy;
        ResourceObject_GetName(&r, copy);
        EXPECT_EQ(std::string(ShortString_CStr(copy)), longName);
        ShortString_Destroy(copy);
        const TextureHandle texture = device.CreateTexture({4, 4, 1, 1, 8, 2, 1, 1, 0});
        ASSERT_FALSE(texture.IsNull());
        r.deviceHandle = texture;
        LabeledArray_PushBack(r.data, uint8_t{1});
        ResourceObject_Destroy(&r);
        EXPECT_EQ(ExpectLastCall<device_call::DestroyTexture>(device).texture, texture);
        // Checks the device's own tally as well as the recorded call: no texture may be left
        // alive.
        EXPECT_EQ(device.LiveResourceCount(DeviceResourceKind::kTexture), 0u);
        EXPECT_TRUE(r.deviceHandle.IsNull());
        EXPECT_EQ(r.data.data, nullptr);
    }  // the destructor runs the release again without effect
    // The count is taken after the destructor, so it covers both releases: the second must not
    // destroy the texture again.
    ExpectCallCount<device_call::DestroyTexture>(device, 1);
    SetGraphicsDevice(previous);
}

}  // namespace
}  // namespace orrery
