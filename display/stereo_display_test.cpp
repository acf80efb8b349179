/*
 * Exercises the stereo display's accessors against a display that the fixture creates before each
 * test and destroys after it. The tests write the state, registry and map fields directly to set
 * up a case, then call an accessor and check either its answer or the field it should have
 * changed. Many steps build on what earlier lines of the same test left in the display, so their
 * order matters.
 */
#include "display/stereo_display.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace orrery {
namespace {

class StereoDisplayTest : public ::testing::Test {
protected:
    void SetUp() override { display = StereoDisplay_Create(); }
    void TearDown() override { StereoDisplay_Destroy(display); }
    StereoDisplaySettings* Settings() { return StereoDisplay_Settings(display); }
    StereoDisplayState* State() { return StereoDisplay_State(display); }
    StereoDisplay* display = nullptr;
};

TEST_F(StereoDisplayTest, BlocksAreReachedThroughTheirHandles) {
    StereoDisplaySettings replacement{};
    replacement.scalar1 = 4.5f;
    // The handle leads to the ownSettings field, so swapping that pointer redirects the accessors
    // without touching the handle.
    StereoDisplaySettings* saved = display->ownSettings;
    display->ownSettings = &replacement;  // the handle stays, the block changes
    EXPECT_EQ(StereoDisplay_GetScalar1(display), 4.5f);
    StereoDisplay_SetFlag1(display, true);
    EXPECT_EQ(replacement.flag1, 1);
    const float a[3] = {1, 2, 3}, b[3] = {4, 5, 6}, c[3] = {7, 8, 9};
    StereoDisplay_SetVectors(display, a, b, c);
    // The three vectors land one after another: b[0], which is 4, ends up at index 3.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(replacement.vectors[i], i + 1);
    // The original block goes back before TearDown, because replacement lives on this test's stack
    // and must not be left in the display.
    display->ownSettings = saved;
}

TEST_F(StereoDisplayTest, ModesAndModeCounts) {
    State()->supportedModes = 0b0110;
    State()->defaultModeCount = 2;
    StereoDisplay_SetMode(display, 0b1001);  // no shared bit
    EXPECT_EQ(display->acceptedMode, 0);
    EXPECT_EQ(Settings()->mode, 0);
    // One shared bit is enough, and the mode is kept whole: 0b0011 meets 0b0110 in 0b0010, yet 3
    // is stored rather than 2.
    StereoDisplay_SetMode(display, 0b0011);
    EXPECT_EQ(display->acceptedMode, 3);
    EXPECT_EQ(StereoDisplay_GetMode(display), 3);
    State()->supportedModes = 0;
    // With no supported modes even -1, which has every bit set, shares none, so the earlier 3
    // stays.
    StereoDisplay_SetMode(display, -1);
    EXPECT_EQ(display->acceptedMode, 3);

    EXPECT_EQ(StereoDisplay_GetModeCount(display), 2);
    StereoDisplay_SetModeCountOverride(display, 5);
    EXPECT_EQ(StereoDisplay_GetModeCount(display), 5);
    // A count of 0 withdraws the override, and the default of 2 shows again.
    StereoDisplay_SetModeCountOverride(display, 0);
    EXPECT_EQ(StereoDisplay_GetModeCount(display), 2);
}

TEST_F(StereoDisplayTest, OverridesConstantAndTrackedValues) {
    EXPECT_EQ(StereoDisplay_GetOverrideFloat(display), kStereoNeutralValue);
    display->overrideActive = 1;
    display->overrideValue = 0.75f;
    EXPECT_EQ(StereoDisplay_GetOverrideFloat(display), 0.75f);

    // Recognisable values fill the record, so a rejected write can be told from one that stored
    // zeros.
    Settings()->value = {7, 8, 9, 10};
    display->constantValueEnable = 1;
    StereoDisplay_SetConstantValue(display, 2.5f);  // the override is active
    EXPECT_EQ(Settings()->value.kind, 7);
    display->overrideActive = 0;
    StereoDisplay_SetConstantValue(display, 2.5f);
    EXPECT_EQ(Settings()->value.kind, 0);
    EXPECT_EQ(Settings()->value.aux, 0);
    EXPECT_EQ(Settings()->value.first, 2.5f);
    EXPECT_EQ(Settings()->value.second, 2.5f);
    EXPECT_EQ(StereoDisplay_GetConstantValue(display), 2.5f);

    display->trackedValue = 3;
    StereoDisplay_SetTrackedValue(display, 3);
    EXPECT_EQ(display->trackedValueChanged, 0);
    // NaN compares unequal to everything, so moving from NaN to 3 counts as a change, and so does
    // storing NaN below.
    display->trackedValue = std::numeric_limits<float>::quiet_NaN();
    StereoDisplay_SetTrackedValue(display, 3);
    EXPECT_EQ(display->trackedValueChanged, 1);
    EXPECT_EQ(StereoDisplay_GetTrackedValue(display), 3);
    display->trackedValueChanged = 0;
    StereoDisplay_SetTrackedValue(display, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(display->trackedValueChanged, 1);
    EXPECT_TRUE(std::isnan(display->trackedValue));
}

TEST_F(StereoDisplayTest, RegistrySlotCount) {
    struct Case {
        int32_t requested;
        int32_t stored;
        bool changed;
    };
    // The cases share one display, and each starts from the count the previous one left. Requests
    // below 1 are raised to 1: 0 turns 3 into 1 and is a change, while -5 also gives 1 and so
    // changes nothing.
    for (const Case c : {Case{3, 3, true}, Case{3, 3, false}, Case{0, 1, true}, Case{-5, 1, false}, Case{2, 2, true}}) {
        SCOPED_TRACE(c.requested);
        // Cleared for each case, so that a flag raised by an earlier one cannot satisfy the check.
        display->registry.changed = 0;
        StereoDisplay_SetRegistrySlotCount(display, c.requested);
        EXPECT_EQ(display->registry.slotCount, c.stored);
        EXPECT_EQ(display->registry.slots.count, static_cast<uint64_t>(c.stored));
        EXPECT_EQ(display->registry.changed, c.changed ? 1 : 0);
    }
}

TEST_F(StereoDisplayTest, PassValuesAndTrackedSlotsStayInRange) {
    State()->passCount = 2;
    State()->passes[1].passValue = 44;
    State()->passes[2].passValue = 55;
    // With two passes in use, index 2 gives 0 although its record holds 55. Index 0 is in range
    // and gives 0 because its record was never filled.
    for (const auto& [index, expected] : {std::pair{1, 44}, std::pair{2, 0}, std::pair{-1, 0}, std::pair{0, 0}}) {
        const StereoPassRef pass{display, index};
        EXPECT_EQ(StereoDisplay_GetPassValue(&pass), expected) << index;
    }
    State()->passCount = 9;  // a count past the records reads nothing beyond them
    const StereoPassRef past{display, 4};
    EXPECT_EQ(StereoDisplay_GetPassValue(&past), 0);

    auto* transform = reinterpret_cast<TransformComponent*>(0x1000);
    StereoDisplay_SetTrackedTransform(display, transform, 2);
    EXPECT_EQ(display->trackedTransforms[2], transform);
    const uint8_t before = display->constantValueEnable;
    // Slot 3 is one past the array, where ownSettings lies, and slot -1 is just before it.
    StereoDisplay_SetTrackedTransform(display, transform, 3);
    StereoDisplay_SetTrackedTransform(display, transform, -1);
    EXPECT_EQ(display->constantValueEnable, before);
    EXPECT_EQ(display->trackedTransforms[0], nullptr);
}

TEST_F(StereoDisplayTest, ObjectsByIdAndTheLinkedLookup) {
    // Made-up addresses stand for engine objects; the test only compares them.
    auto* first = reinterpret_cast<EngineObject*>(0x100);
    auto* second = reinterpret_cast<EngineObject*>(0x200);
    StereoObjectRegistry_Add(&display->registry, 11, first);
    EXPECT_EQ(StereoDisplay_FindObject(display, 11), first);
    EXPECT_EQ(StereoDisplay_FindObject(display, 12), nullptr);
    State()->passes[0].targetId = 11;
    EXPECT_EQ(StereoDisplay_GetPassObject(display, 0), first);
    EXPECT_EQ(StereoDisplay_GetPassObject(display, 4), nullptr);
    EXPECT_EQ(StereoDisplay_GetPassObject(display, -1), nullptr);

    // The map is separate from the registry but uses the same id: pass 0 has target 11, entry 11
    // links to 21, and the object of entry 21 is the answer.
    StereoObjectMapBucket* linking = display->objectMap.FindOrInsert(11).bucket;
    linking->kind = kStereoMapEntryLinked;
    linking->linkedKey = 21;
    // The linking entry gets an object of its own, so a lookup that stopped there would return
    // first instead of second.
    linking->object = first;
    EXPECT_EQ(StereoDisplay_GetPassLinkedObject(display, 0), nullptr);  // 21 is absent
    StereoObjectMapBucket* target = display->objectMap.FindOrInsert(21).bucket;
    target->object = second;
    // Looked up again because inserting 21 may have moved the buckets, which would leave the old
    // pointer dangling.
    linking = StereoObjectMap_Find(&display->objectMap, 11);
    EXPECT_EQ(StereoDisplay_GetPassLinkedObject(display, 0), second);
    linking->kind = 1;  // holds an object, but is not a link
    EXPECT_EQ(StereoDisplay_GetPassLinkedObject(display, 0), nullptr);
    EXPECT_EQ(StereoDisplay_GetPassLinkedObject(display, 7), nullptr);
    // The table ends (mask + 8) x 21 bytes after its start.
    EXPECT_EQ(reinterpret_cast<uint8_t*>(display->objectMap.End()),
              reinterpret_cast<uint8_t*>(display->objectMap.buckets) + (display->objectMap.mask + 8) * 21);
}

TEST(StereoDisplaySizeTest, NoTextureIsOne) {
    EXPECT_EQ(RenderTargetSize_GetWidthOrOne(nullptr, nullptr), 1);
    EXPECT_EQ(RenderTargetSize_GetHeightOrOne(nullptr, nullptr), 1);
}

}  // namespace
}  // namespace orrery
