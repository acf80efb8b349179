/*
 * Pins down how the property setters differ: what they clamp, when they notify, when they mark a
 * rebuild and when they reach the engine. The fixture starts from a playing emitter with cleared
 * counters, so the counts in a test come from its own setter calls. Engine work is seen through
 * the calls recorded by the backend.
 */
#include "audio/audio_emitter_properties.h"

#include <gtest/gtest.h>

#include <cmath>

#include "audio/audio_manager.h"
#include "audio/audio_test_support.h"

namespace orrery {
namespace {

using testing::AudioTest;

class AudioEmitterPropertiesTest : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        emitter = Make<AudioEmitter>();
        SoundAsset* asset = MakeSound(1, 64, 8000);
        emitter->assetId = asset->instanceId;
        // The emitter has to be playing, or there would be no channel on which the engine calls
        // could show.
        ASSERT_TRUE(AudioManager_Play(emitter));
        // Playing leaves backend calls and notifications behind; both are cleared so that tests
        // count from zero.
        backend.ClearCalls();
        testing::AudioNotifications::count = 0;
    }
    // Uses volume calls as the measure of AudioManager_Apply, counting one for each apply on the
    // playing channel.
    size_t Applies() const { return backend.CallsNamed("Channel_SetVolume").size(); }
    AudioEmitter* emitter = nullptr;
};

TEST_F(AudioEmitterPropertiesTest, ClampsOfTheNumbers) {
    // Pairs a setter with the field it writes, so that one loop can cover setters with the same
    // signature.
    struct Case {
        void (*set)(AudioEmitter*, float);
        float AudioEmitterProperties::*field;
        float value;
        float kept;
    } cases[] = {
        {&AudioEmitter_SetLevelA, &AudioEmitterProperties::levelA, -1.0f, 0.0f},
        {&AudioEmitter_SetLevelA, &AudioEmitterProperties::levelA, 7.0f, kAudioLevelALimit},
        {&AudioEmitter_SetLevelB, &AudioEmitterProperties::levelB, -9.0f, kAudioLevelBMin},
        {&AudioEmitter_SetLevelB, &AudioEmitterProperties::levelB, 9.0f, kAudioLevelBMax},
        {&AudioEmitter_SetRangeLow, &AudioEmitterProperties::rangeLow, 900.0f, 500.0f},  // rangeHigh
        {&AudioEmitter_SetRangeLow, &AudioEmitterProperties::rangeLow, -3.0f, 0.0f},
        {&AudioEmitter_SetRangeHigh, &AudioEmitterProperties::rangeHigh, -3.0f, 0.0f},  // rangeLow
    };
    // The rows share one emitter and depend on their order: rangeLow is back at 0 when the last
    // row runs, so rangeHigh -3 is raised to 0.
    for (const Case& c : cases) {
        c.set(emitter, c.value);
        EXPECT_EQ(emitter->properties.*c.field, c.kept) << c.value;
    }
    // Covers below, above, exactly at and inside the range 0..256.
    for (auto [value, kept] : {std::pair{-5, 0}, {300, 256}, {256, 256}, {17, 17}}) {
        AudioEmitter_SetRankValue(emitter, value);
        EXPECT_EQ(emitter->properties.rankValue, kept);
    }
}

TEST_F(AudioEmitterPropertiesTest, ComparedSettersNotifyOnlyOnAChangeAndNaNAlwaysChanges) {
    AudioEmitter_SetLevelA(emitter, 0.5f);
    AudioEmitter_SetLevelA(emitter, 0.5f);
    AudioEmitter_SetModeValue(emitter, 3);
    AudioEmitter_SetModeValue(emitter, 3);
    AudioEmitter_SetFlagB(emitter, true);
    AudioEmitter_SetFlagB(emitter, true);
    AudioEmitter_SetFlagI(emitter, true);
    AudioEmitter_SetFlagI(emitter, true);
    // Four setters are called twice each, and the second call of each pair finds an equal value.
    EXPECT_EQ(Notifications(), 4);
    AudioEmitter_SetLevelB(emitter, NAN);
    AudioEmitter_SetLevelB(emitter, NAN);
    // Two NaN writes add two notifications, 4 + 2 = 6, as NaN never equals the stored NaN.
    EXPECT_EQ(Notifications(), 6);
    EXPECT_TRUE(std::isnan(emitter->properties.levelB));
    // None of these setters marks a rebuild or applies, even after a real change.
    EXPECT_EQ(emitter->needsUpdate, 0);
    EXPECT_EQ(Applies(), 0u);
}

TEST_F(AudioEmitterPropertiesTest, FlagsWithALastColumnRunItEvenWhenEqual) {
    // A nonzero stamp makes it visible whether the rebuild mark was set, since marking resets it
    // to 0.
    emitter->updateStamp = 5;
    AudioEmitter_SetFlagD(emitter, false);  // equal: apply only
    EXPECT_EQ(Notifications(), 0);
    EXPECT_EQ(emitter->needsUpdate, 0);
    EXPECT_EQ(emitter->updateStamp, 5u);
    EXPECT_EQ(Applies(), 1u);
    AudioEmitter_SetFlagE(emitter, true);
    EXPECT_EQ(Notifications(), 1);
    EXPECT_EQ(emitter->needsUpdate, 1);
    EXPECT_EQ(emitter->updateStamp, 0u);
    EXPECT_EQ(Applies(), 2u);
    // Cleared by hand, otherwise the mark left by flagE would hide that flagF sets none.
    emitter->needsUpdate = 0;
    AudioEmitter_SetFlagF(emitter, true);
    AudioEmitter_SetFlagF(emitter, true);
    EXPECT_EQ(Notifications(), 2);
    EXPECT_EQ(emitter->needsUpdate, 0);
    // Two calls for flagF bring the applies from 2 to 4, although the second one changed nothing.
    EXPECT_EQ(Applies(), 4u);

    AudioEmitter_SetFlagC(emitter, false);  // equal, no stage: nothing
    EXPECT_TRUE(backend.CallsNamed("Effect_SetParameter").empty());
    // Written directly to avoid the setter's own engine work; the stage is then made by the
    // parameter read below.
    emitter->properties.effectFlag = 1;
    float unused = 0;
    ASSERT_TRUE(AudioEmitter_GetEffectParam(emitter, 0, &unused));  // creates the stage
    // Removes the calls made while creating the stage, so the single parameter call below belongs
    // to the setter.
    backend.ClearCalls();
    AudioEmitter_SetFlagC(emitter, false);  // equal, with a stage: the stage is updated
    EXPECT_EQ(backend.CallsNamed("Effect_SetParameter").size(), 1u);
    EXPECT_EQ(Notifications(), 2);
    AudioEmitter_SetFlagC(emitter, true);
    EXPECT_EQ(Notifications(), 3);
    EXPECT_EQ(emitter->needsUpdate, 1);
}

TEST_F(AudioEmitterPropertiesTest, FlagsThatCallTheEngineOnAChangeOnly) {
    // The flag is already off, so this must not apply.
    AudioEmitter_SetFlagH(emitter, false);
    EXPECT_EQ(Applies(), 0u);
    AudioEmitter_SetFlagH(emitter, true);
    EXPECT_EQ(Applies(), 1u);
    EXPECT_EQ(Notifications(), 0);  // flagH never notifies
    AudioEmitter_SetFlagG(emitter, false);
    // An equal value must not touch the paused state; the change below does so once.
    EXPECT_TRUE(backend.CallsNamed("Channel_SetPaused").empty());
    AudioEmitter_SetFlagG(emitter, true);
    EXPECT_EQ(backend.CallsNamed("Channel_SetPaused").size(), 1u);
    EXPECT_EQ(Notifications(), 1);
    AudioEmitter_SetIntJ(emitter, 4);
    // The repeated value changes nothing visible, and intJ never notifies.
    AudioEmitter_SetIntJ(emitter, 4);
    EXPECT_EQ(emitter->intJ, 4);
    EXPECT_EQ(Notifications(), 1);
    AudioEmitter_SetFlagA(emitter, true);
    EXPECT_EQ(emitter->properties.flagA, 1);
    // One apply came from flagH and the second comes from the manager's handling of flagA.
    EXPECT_EQ(Applies(), 2u);
    AudioEmitter_SetEffectFlag(emitter, true);
    EXPECT_EQ(emitter->properties.effectFlag, 1);
    EXPECT_NE(emitter->effectParams, nullptr);  // playing: the stage is made at once
}

}  // namespace
}  // namespace orrery
