/*
 * Checks the masked settings component through its setters: the kept value, the group bit left in
 * changeMask and the number of notifications. The mask accumulates over calls, so the tests either
 * reset it by hand or expect the union of the bits so far. Notifications are counted over a whole
 * test and are not reset.
 */
#include "audio/audio_masked_settings_component.h"

#include <gtest/gtest.h>

#include <cmath>

#include "audio/audio_test_support.h"

namespace orrery {
namespace {

using testing::AudioTest;

// The base SetUp runs first, since Make and the notification count come from the base fixture.
class AudioMaskedSettingsTest : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        c = Make<AudioMaskedSettingsComponent>();
    }
    AudioMaskedSettingsComponent* c = nullptr;
};

TEST_F(AudioMaskedSettingsTest, EqualValuesStillMarkTheirGroupAndNotify) {
    AudioMaskedSettings_SetFloat(c, MaskedFloat::kMixA, c->mixA);
    AudioMaskedSettings_SetSwitch(c, MaskedSwitch::kSwitchC, c->switchC != 0);
    // 0x10 from mixA and 0x4 from switchC, although neither value changed.
    EXPECT_EQ(c->changeMask, 0x14);
    EXPECT_EQ(Notifications(), 2);
}

// The table gives the input, the kept value and the bit for each field, with inputs on both sides
// of the limits. A row with bit 0 expects a notification but an untouched mask.
TEST_F(AudioMaskedSettingsTest, EachSetterKeepsItsRuleAndItsBit) {
    struct Case {
        MaskedFloat field;
        float AudioMaskedSettingsComponent::*member;
        float value;
        float kept;
        uint16_t bit;
    } cases[] = {
        {MaskedFloat::kMixB, &AudioMaskedSettingsComponent::mixB, 3.0f, kAudioUnitLimit, 0x10},
        {MaskedFloat::kMixC, &AudioMaskedSettingsComponent::mixC, -3.0f, 0.0f, 0x4},
        {MaskedFloat::kMixD, &AudioMaskedSettingsComponent::mixD, 0.5f, 0.5f, 0x4},
        {MaskedFloat::kPlainA, &AudioMaskedSettingsComponent::plainA, -7.0f, -7.0f, 0},
        {MaskedFloat::kPlainB, &AudioMaskedSettingsComponent::plainB, -7.0f, -7.0f, 0x4},
        {MaskedFloat::kAmountA, &AudioMaskedSettingsComponent::amountA, -1.0f, 0.0f, 0x4},
        {MaskedFloat::kAmountD, &AudioMaskedSettingsComponent::amountD, 9.0f, 9.0f, 0x4},
        {MaskedFloat::kFloorA, &AudioMaskedSettingsComponent::floorA, 0.0f, kAudioUnitLimit, 0x4},
        {MaskedFloat::kFloorB, &AudioMaskedSettingsComponent::floorB, 4.0f, 4.0f, 0x4},
    };
    for (const Case& k : cases) {
        // Cleared for each row; otherwise the bits of earlier rows would hide a missing or wrong
        // one.
        c->changeMask = 0;
        AudioMaskedSettings_SetFloat(c, k.field, k.value);
        EXPECT_EQ(c->*k.member, k.kept) << int(k.field);
        EXPECT_EQ(c->changeMask, k.bit) << int(k.field);
    }
    // One notification for each of the nine rows, including plainA, whose bit is 0.
    EXPECT_EQ(Notifications(), 9);
    c->changeMask = 0;
    AudioMaskedSettings_SetSwitch(c, MaskedSwitch::kSwitchB, true);
    EXPECT_EQ(c->changeMask, 0x8);
    // NaN is stored as it is: the clamp does not turn it into a bound.
    AudioMaskedSettings_SetFloat(c, MaskedFloat::kMixA, NAN);
    EXPECT_TRUE(std::isnan(c->mixA));
    AudioMaskedSettings_SetTripleA(c, AudioVector3{1, 2, 3});
    EXPECT_EQ(c->tripleA.z, 3.0f);
    // 0x8 from switchB and 0x10 from mixA; the triple adds no bit.
    EXPECT_EQ(c->changeMask, 0x18);
}

TEST_F(AudioMaskedSettingsTest, SwitchDIsStoredFromAFloat) {
    AudioMaskedSettings_SetSwitchD(c, 0.25f);
    EXPECT_EQ(AudioMaskedSettings_GetSwitchD(c), 1.0f);
    // Follows a stored 1, so reading 0 proves that negative zero really cleared the switch.
    AudioMaskedSettings_SetSwitchD(c, -0.0f);
    EXPECT_EQ(AudioMaskedSettings_GetSwitchD(c), 0.0f);
    AudioMaskedSettings_SetSwitchD(c, NAN);
    EXPECT_EQ(AudioMaskedSettings_GetSwitchD(c), 1.0f);
}

TEST_F(AudioMaskedSettingsTest, TheRampStoresWithoutNotifying) {
    AudioMaskedSettings_Ramp(c, false, 0.25f);
    EXPECT_EQ(c->rampActive, 1);
    EXPECT_EQ(c->rampTarget, 0.0f);
    EXPECT_EQ(c->rampStart, kAudioUnitLimit);
    EXPECT_EQ(c->rampTime, 0.25f);
    // The fade out must not enable a component that was not ready.
    EXPECT_EQ(c->ready, 0);
    AudioMaskedSettings_Ramp(c, true, 2.0f);
    EXPECT_EQ(c->ready, 1);  // enabled first
    EXPECT_EQ(c->rampTarget, 1.0f);
    EXPECT_EQ(c->rampStart, 0.0f);
    EXPECT_EQ(Notifications(), 0);
    EXPECT_EQ(c->changeMask, 0);
}

TEST_F(AudioMaskedSettingsTest, ArraysAreReplacedWhole) {
    const uint64_t a[] = {1, 2, 3};
    AudioMaskedSettings_SetEntriesA(c, a, 3);
    EXPECT_EQ(c->entriesA.count, 3u);
    EXPECT_EQ(c->entryRefreshes, 1);
    EXPECT_EQ(c->changeMask, 0x80);
    const int32_t ids[] = {5, 0};
    AudioMaskedSettings_SetObjectIds(c, ids, 2);
    const AudioIdPair pairs[] = {{1, 2}};
    AudioMaskedSettings_SetObjectPairs(c, pairs, 1);
    // 0x80 is still set from entriesA, and ids and pairs both add 0x20.
    EXPECT_EQ(c->changeMask, 0xA0);
    const AudioVector3 v[] = {{1, 2, 3}, {4, 5, 6}};
    AudioMaskedSettings_SetEntriesC(c, v, 2);
    const float f[] = {0.5f};
    AudioMaskedSettings_SetEntriesB(c, f, 1);
    // A count of 0 ignores the element in f and empties the array, yet still marks and notifies,
    // which makes it the sixth notification.
    AudioMaskedSettings_SetEntriesD(c, f, 0);
    EXPECT_EQ(c->changeMask, 0xA4);
    EXPECT_EQ(c->entriesC[1].y, 5.0f);
    EXPECT_EQ(c->entriesB.count, 1u);
    EXPECT_TRUE(c->entriesD.empty());
    EXPECT_EQ(Notifications(), 6);
}

}  // namespace
}  // namespace orrery
