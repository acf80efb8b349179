/*
 * Runs the range component's setters on a fresh component and checks the kept values together with
 * their side effects. Those are the fixture's notification count and the counters left by
 * ApplySettings and UpdateEntries. Counts are running totals within a test, so each expected
 * number includes the steps before it. A new component holds zeros and a resolution of 1, so input
 * that is bounded to those values must count as no change.
 */
#include "audio/audio_range_component.h"

#include <gtest/gtest.h>

#include <cmath>

#include "audio/audio_test_support.h"

namespace orrery {
namespace {

using testing::AudioTest;

class AudioRangeComponentTest : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        c = Make<AudioRangeComponent>();
    }
    AudioRangeComponent* c = nullptr;
};

TEST_F(AudioRangeComponentTest, PairsKeepTheLowEndBelowAndTheHighEndAboveZero) {
    // Each row pairs a setter with the member it writes. In the NaN row the low end is kept as -10
    // and the high end of 1e30 as 0, not 10: the conversion to int yields a value at or below the
    // lower bound in both cases.
    struct Case {
        void (*set)(AudioRangeComponent*, AudioFloatPair);
        AudioFloatPair AudioRangeComponent::*field;
        AudioFloatPair value;
        AudioFloatPair kept;
    } cases[] = {
        {&AudioRangeComponent_SetStepRange, &AudioRangeComponent::stepRange, {-30, 12}, {-10, 10}},
        {&AudioRangeComponent_SetStepRange, &AudioRangeComponent::stepRange, {2, -1}, {0, 0}},
        {&AudioRangeComponent_SetStepRange, &AudioRangeComponent::stepRange, {-2.5f, 2.5f}, {-3, 3}},
        {&AudioRangeComponent_SetStepRange, &AudioRangeComponent::stepRange, {NAN, 1e30f}, {-10, 0}},
        {&AudioRangeComponent_SetRangeA, &AudioRangeComponent::rangeA, {-500, 500}, {kAudioRangeLowLimitC, kAudioRangeHighLimitC}},
        {&AudioRangeComponent_SetRangeB, &AudioRangeComponent::rangeB, {3, -3}, {0, 0}},
        {&AudioRangeComponent_SetRangeB, &AudioRangeComponent::rangeB, {-500, 500}, {kAudioRangeLowLimitA, kAudioRangeHighLimitA}},
        {&AudioRangeComponent_SetRangeC, &AudioRangeComponent::rangeC, {-500, 500}, {kAudioRangeLowLimitB, kAudioTrimLimit}},
    };
    // All rows share one component, so each setter starts from what the row before it left.
    for (const Case& k : cases) {
        k.set(c, k.value);
        EXPECT_EQ((c->*k.field).low, k.kept.low) << k.value.low;
        EXPECT_EQ((c->*k.field).high, k.kept.high) << k.value.high;
    }
}

TEST_F(AudioRangeComponentTest, ComparedSettersNotifyOnlyOnAChange) {
    AudioRangeComponent_SetResolution(c, 0);
    EXPECT_EQ(c->resolution, 1);
    EXPECT_EQ(Notifications(), 0);  // 1 was stored already
    AudioRangeComponent_SetResolution(c, 20000);
    EXPECT_EQ(c->resolution, 10000);
    AudioRangeComponent_SetRangeA(c, AudioFloatPair{0, 5});
    AudioRangeComponent_SetRangeA(c, AudioFloatPair{0, 5});
    // One for the resolution and one for the first range; the repeated {0, 5} adds none.
    EXPECT_EQ(Notifications(), 2);
    AudioRangeComponent_SetOptionFlag(c, 2, true);
    AudioRangeComponent_SetOptionFlag(c, 2, true);
    AudioRangeComponent_SetChoice(c, 3, 8);
    EXPECT_EQ(c->optionFlagC, 1);
    EXPECT_EQ(c->choiceD, 8);
    // The flag adds one, its repeat none, and the choice one.
    EXPECT_EQ(Notifications(), 4);
    AudioRangeComponent_SetSpreadValue(c, NAN);
    AudioRangeComponent_SetSpreadValue(c, NAN);
    // Both NaN calls count, because a stored NaN never equals the new one: 4 + 2 = 6.
    EXPECT_EQ(Notifications(), 6);
}

TEST_F(AudioRangeComponentTest, LevelAndTrimApplyAfterTheirNotification) {
    AudioRangeComponent_SetLevelValue(c, 5.0f);  // clamped to 0: unchanged
    EXPECT_EQ(c->applyCount, 0);
    AudioRangeComponent_SetLevelValue(c, -200.0f);
    EXPECT_EQ(c->levelValue, kAudioRangeLowLimitA);
    EXPECT_EQ(c->levelValuePending, kAudioRangeLowLimitA);
    EXPECT_EQ(c->lastApplied, 0);
    AudioRangeComponent_SetTrimValue(c, 50.0f);
    EXPECT_EQ(c->trimValue, kAudioTrimLimit);
    EXPECT_EQ(c->trimValuePending, kAudioTrimLimit);
    EXPECT_EQ(c->lastApplied, 1);
    // Only the two effective changes applied; the level of 5 returned before reaching that step.
    EXPECT_EQ(c->applyCount, 2);
    EXPECT_EQ(Notifications(), 2);
    // A direct call takes the number as given, even one that no setter uses.
    AudioRangeComponent_Apply(c, 7);
    EXPECT_EQ(c->lastApplied, 7);
}

TEST_F(AudioRangeComponentTest, VariantIndexByTheEnginesCount) {
    struct Case {
        int32_t count, value, kept;
    } cases[] = {{3, 5, 2}, {0, 5, 0}, {3, -1, 0}, {3, 1, 1}, {-4, 2, 0}};
    for (const Case& k : cases) {
        // The base VariantCount answers this field, so writing it stands for the engine's count.
        // For -4 the upper index is 0, so a value of 2 is kept as 0.
        c->variantCount = k.count;
        AudioRangeComponent_SetVariantIndex(c, k.value);
        EXPECT_EQ(c->variantIndex, k.kept) << k.count << " " << k.value;
    }
}

TEST_F(AudioRangeComponentTest, EntryIdsReplaceBothCopiesAndApplyWithTwo) {
    const int32_t ids[] = {4, 0, -6};
    AudioRangeComponent_SetEntryIds(c, ids, 3);
    ASSERT_EQ(c->entryIds.count, 3u);
    EXPECT_EQ(c->entryIds[2], -6);
    EXPECT_EQ(c->entryIdsPending[0], 4);
    EXPECT_EQ(c->entryUpdates, 1);
    EXPECT_EQ(c->lastApplied, 2);
    // Replacing two arrays is one change to listeners, so it notifies once.
    EXPECT_EQ(Notifications(), 1);
    // A null pointer is allowed with a count of 0, as the range is then empty.
    AudioRangeComponent_SetEntryIds(c, nullptr, 0);
    EXPECT_TRUE(c->entryIds.empty());
}

}  // namespace
}  // namespace orrery
