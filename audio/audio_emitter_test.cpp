/*
 * Exercises the emitter's operations against a recording backend: position, scheduling, asset and
 * target changes, pausing, effect parameters and forwarded values. Most tests compare the emitter
 * with and without a playing channel, since that decides whether an operation reaches the backend
 * or stays with stored fields. Results are read from the emitter's fields, the backend's recorded
 * calls, the log and the notification count. Objects that live on a test's stack are detached from
 * the emitter before the test ends.
 */
#include "audio/audio_emitter.h"

#include <gtest/gtest.h>

#include <cmath>

#include "audio/audio_manager.h"
#include "audio/audio_test_support.h"

namespace orrery {
namespace {

using testing::AudioTest;

// Starts with a sound at 44100 samples per second assigned but not playing, so a test picks for
// itself when a channel exists.
class AudioEmitterTest : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        emitter = Make<AudioEmitter>();
        asset = MakeSound(2, 100000, 44100);
        AudioEmitter_SetAsset(emitter, asset);
    }
    // Returns the backend's channel, reached through the emitter's channel reference, so that
    // tests can set its position and inspect its state.
    BackendChannel* Play() {
        EXPECT_TRUE(AudioManager_Play(emitter));
        return emitter->channelRef->channel->backendChannel;
    }
    AudioEmitter* emitter = nullptr;
    SoundAsset* asset = nullptr;
};

TEST_F(AudioEmitterTest, TimeComesFromTheBackEndChannel) {
    BackendChannel* channel = Play();
    // 88200 samples at 44100 per second are 2 seconds.
    channel->position = 88200;
    EXPECT_EQ(AudioEmitter_GetTime(emitter), 2.0f);
    EXPECT_EQ(AudioEmitter_GetTimeSamples(emitter), 88200);
    const auto calls = backend.CallsNamed("Channel_GetPosition");
    // One query for each getter: seconds are worked out from the sample position and not asked for
    // separately.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].args[0], 2.0);  // unit: samples
    EXPECT_EQ(log.Count(), 0u);
}

TEST_F(AudioEmitterTest, AFailedPositionQueryFallsBackToTheStoredPosition) {
    Play();
    // Differs from the channel's own position, so the results below can come from the stored field
    // alone: 22050 / 44100 = 0.5.
    emitter->storedSamplePosition = 22050;
    backend.SetResult("Channel_GetPosition", 17);
    EXPECT_EQ(AudioEmitter_GetTime(emitter), 0.5f);
    EXPECT_EQ(AudioEmitter_GetTimeSamples(emitter), 22050);
    // Both getters meet the failing query, and each logs it once.
    ASSERT_EQ(log.Count(), 2u);
    EXPECT_TRUE(log.Contains("Channel_GetPosition"));
    EXPECT_TRUE(log.Contains(ResultCode_Message(17)));
}

TEST_F(AudioEmitterTest, PositionWithoutABackEndChannelOrWithoutAChannel) {
    // With no channel reference at all, the emitter's own stored position answers.
    emitter->storedSamplePosition = 441;
    EXPECT_EQ(AudioEmitter_GetTimeSamples(emitter), 441);
    // A channel object without a backend channel: its position wins over the emitter's 441, and
    // 882 / 44100 = 0.02 seconds.
    AudioChannelObject object;
    object.position = 882;
    AudioChannelRef ref{&object};
    emitter->channelRef = &ref;
    EXPECT_EQ(AudioEmitter_GetTimeSamples(emitter), 882);
    EXPECT_FLOAT_EQ(AudioEmitter_GetTime(emitter), 0.02f);
    // The reference is a local of this test, so the emitter must let go of it before it goes out
    // of scope.
    emitter->channelRef = nullptr;
    EXPECT_TRUE(backend.CallsNamed("Channel_GetPosition").empty());
}

TEST_F(AudioEmitterTest, AnAssetOutsideTheSoundClassesAnswersZeroWithAWarning) {
    AudioEmitter* other = Make<AudioEmitter>();
    // The id leads to a real object of the wrong class, which is a different case from an id that
    // finds nothing.
    emitter->assetId = other->instanceId;
    emitter->storedSamplePosition = 100;
    EXPECT_EQ(AudioEmitter_GetTime(emitter), 0.0f);
    EXPECT_EQ(AudioEmitter_GetTimeSamples(emitter), 0);
    AudioEmitter_SetTime(emitter, 1.0f);
    // The refused write leaves the old position of 100 in place.
    EXPECT_EQ(emitter->storedSamplePosition, 100);
    const auto entries = log.Entries();
    // Two reads and one write give one warning each, all naming the emitter and not the wrong
    // asset.
    ASSERT_EQ(entries.size(), 3u);
    for (const auto& entry : entries) {
        EXPECT_EQ(entry.kind, kLogKindValueWarning);
        EXPECT_EQ(entry.instanceId, emitter->instanceId);
    }
}

TEST_F(AudioEmitterTest, ZeroFrequencyAnswersZeroWithoutAsking) {
    Play();
    // Changed after playing began, so a channel exists and could be asked; the zero frequency must
    // end the call before that, and before any division by it.
    asset->storedFrequency = 0;
    EXPECT_EQ(AudioEmitter_GetTime(emitter), 0.0f);
    EXPECT_TRUE(backend.CallsNamed("Channel_GetPosition").empty());
}

TEST_F(AudioEmitterTest, SetTimeTruncatesTheProductAndAlwaysStores) {
    // Compared as unsigned so that the negative case shows its bit pattern: -0.5 * 44100 is kept
    // as -22050. NaN, infinity and a product far beyond the integer range are kept as 0.
    struct Case {
        float seconds;
        uint32_t samples;
    } cases[] = {{0.5f, 22050}, {-0.5f, static_cast<uint32_t>(-22050)}, {NAN, 0}, {INFINITY, 0}, {1e30f, 0}};
    for (const Case& c : cases) {
        // Nothing is playing yet, so this also shows that the position is stored without a
        // channel.
        AudioEmitter_SetTime(emitter, c.seconds);
        EXPECT_EQ(static_cast<uint32_t>(emitter->storedSamplePosition), c.samples) << c.seconds;
    }
    BackendChannel* channel = Play();
    backend.ClearCalls();
    // With a channel the position goes to both places: one backend call, and the emitter's stored
    // copy.
    AudioEmitter_SetTimeSamples(emitter, 1234);
    EXPECT_EQ(channel->position, 1234u);
    EXPECT_EQ(emitter->storedSamplePosition, 1234);
    EXPECT_EQ(backend.CallsNamed("Channel_SetPosition").size(), 1u);
}

TEST_F(AudioEmitterTest, ScheduledStartOnTheOutputClock) {
    // A base other than zero shows that the schedule is relative to the output clock: 1.5 * 48000
    // + 1000 = 73000.
    context->clockBase = 1000;
    BackendChannel* channel = Play();
    AudioEmitter_ScheduleStart(emitter, 1.5);
    auto calls = backend.CallsNamed("Channel_Schedule");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].target, channel);
    // The arguments are 1 for a start or 2 for a stop, then the high and the low 32 bits of the
    // clock value.
    EXPECT_EQ(calls[0].args, (std::vector<double>{1, 0, 73000}));
    EXPECT_EQ(emitter->scheduledStartSet, 1);
    // Start and stop keep separate marks; scheduling one must not set the other.
    EXPECT_EQ(emitter->scheduledStopSet, 0);

    // Zero seconds lands on the clock base itself, 1000.
    AudioEmitter_ScheduleStop(emitter, 0.0);
    AudioEmitter_ScheduleStop(emitter, 100000.0);  // 4.8e9 samples: the high word is used
    AudioEmitter_ScheduleStop(emitter, -1.0);      // wraps as the unsigned conversion does
    calls = backend.CallsNamed("Channel_Schedule");
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[1].args, (std::vector<double>{2, 0, 1000}));
    // 4800001000 does not fit in 32 bits: the high word is 1 and the low word 505033704.
    const uint64_t far = 4800000000ull + 1000;
    EXPECT_EQ(calls[2].args, (std::vector<double>{2, double(far >> 32), double(uint32_t(far))}));
    // -48000 + 1000 wraps to 2^64 - 47000, so the high word has all its bits set.
    const uint64_t wrapped = static_cast<uint64_t>(-48000) + 1000;
    EXPECT_EQ(calls[3].args, (std::vector<double>{2, double(wrapped >> 32), double(uint32_t(wrapped))}));
    EXPECT_EQ(emitter->scheduledStopSet, 1);
}

TEST_F(AudioEmitterTest, SchedulingWithoutAChannelOnlyChecksTheAsset) {
    // The asset is valid, so there is no log entry, but without a channel nothing is scheduled or
    // marked and the output format is not even queried.
    AudioEmitter_ScheduleStart(emitter, 1.5);
    EXPECT_EQ(emitter->scheduledStartSet, 0);
    EXPECT_TRUE(backend.CallsNamed("System_GetOutputFormat").empty());
    // Without an asset the call logs, which shows that the asset is checked before the missing
    // channel ends the call.
    emitter->assetId = 0;
    AudioEmitter_ScheduleStart(emitter, 1.5);
    EXPECT_EQ(log.Count(), 1u);
}

TEST_F(AudioEmitterTest, AnotherAssetStopsTheEmitterTheSameOneDoesNothing) {
    BackendChannel* channel = Play();
    // Playing may notify as well, so later counts are compared with this value and not with zero.
    const int before = Notifications();
    AudioEmitter_SetAsset(emitter, asset);
    // Assigning the same asset must not interrupt playback.
    EXPECT_NE(emitter->channelRef, nullptr);
    EXPECT_EQ(Notifications(), before);
    SoundAsset* other = MakeSound(1, 10, 8000);
    AudioEmitter_SetAsset(emitter, other);
    EXPECT_EQ(emitter->channelRef, nullptr);
    // The channel pointer was taken before the change, as the emitter's reference to it is gone by
    // now.
    EXPECT_TRUE(channel->stopped);
    const auto stops = backend.CallsNamed("Channel_Stop");
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].args[0], 0.0);  // stopped with false
    EXPECT_EQ(emitter->assetId, other->instanceId);
    EXPECT_EQ(Notifications(), before + 1);
    EXPECT_EQ(AudioEmitter_GetAsset(emitter), other);
    // Null is accepted and clears the asset.
    AudioEmitter_SetAsset(emitter, nullptr);
    EXPECT_EQ(AudioEmitter_GetAsset(emitter), nullptr);
}

TEST_F(AudioEmitterTest, AssetsOfThePlayerFamilyGetAFreshPlayer) {
    AudioPlayerAsset* first = Make<AudioPlayerAsset>();
    AudioPlayerAsset* second = Make<AudioPlayerAsset>();
    AudioEmitter_SetAsset(emitter, first);
    ASSERT_NE(emitter->player, nullptr);
    // A new player counts as active; state 3 below does not.
    EXPECT_TRUE(AudioEmitter_GetPlayerActive(emitter));
    emitter->player->state = 3;
    EXPECT_FALSE(AudioEmitter_GetPlayerActive(emitter));
    AudioEmitter_RunPlayer(emitter);
    // Leaves a state and a run count behind, so that a reused player would be noticed after the
    // next asset.
    EXPECT_EQ(emitter->player->runCount, 1);
    AudioEmitter_SetAsset(emitter, second);
    ASSERT_NE(emitter->player, nullptr);
    // Both fields are back at zero, so the second asset did not inherit the first one's player
    // data.
    EXPECT_EQ(emitter->player->state, 0);
    EXPECT_EQ(emitter->player->runCount, 0);
    ASSERT_NE(AudioEmitter_GetSegments(emitter), nullptr);
    AudioEmitter_SetAsset(emitter, asset);
    AudioEmitter_RunPlayer(emitter);  // not of the family: nothing
    // A player can still be read after the switch to a plain sound, so RunPlayer has to go by the
    // asset and not by the pointer.
    EXPECT_EQ(emitter->player->runCount, 0);
}

TEST_F(AudioEmitterTest, OutputTargetMarksTheEmitterAndApplies) {
    AudioEmitter* target = Make<AudioEmitter>();
    Play();
    backend.ClearCalls();
    // Set to a nonzero value so that the reset to 0 can be seen.
    emitter->updateStamp = 9;
    AudioEmitter_SetOutputTarget(emitter, target);
    EXPECT_EQ(emitter->needsUpdate, 1);
    EXPECT_EQ(emitter->updateStamp, 0u);
    // One volume call on the playing channel shows that the change was applied at once, besides
    // being marked for a rebuild.
    EXPECT_EQ(backend.CallsNamed("Channel_SetVolume").size(), 1u);
    EXPECT_EQ(AudioEmitter_GetOutputTarget(emitter), target);
    const int before = Notifications();
    // The same target again is no change and must not notify.
    AudioEmitter_SetOutputTarget(emitter, target);
    EXPECT_EQ(Notifications(), before);
}

TEST_F(AudioEmitterTest, PauseAndResume) {
    // Not playing: pause stores and updates, without a notification.
    int before = Notifications();
    // The pause is remembered without a channel, though Resume below needs one and so leaves the
    // mark set.
    AudioEmitter_Pause(emitter);
    EXPECT_EQ(emitter->pausedByScript, 1);
    EXPECT_EQ(Notifications(), before);
    AudioEmitter_Resume(emitter);  // no channel: nothing
    EXPECT_EQ(emitter->pausedByScript, 1);

    // Cleared by hand because Resume did not do it; otherwise the Pause after playing would find
    // the emitter already paused and not notify.
    emitter->pausedByScript = 0;
    BackendChannel* channel = Play();
    AudioEmitter_Pause(emitter);
    EXPECT_EQ(Notifications(), before + 1);
    EXPECT_TRUE(channel->paused);
    AudioEmitter_Pause(emitter);  // already paused: no notification, still updated
    EXPECT_EQ(Notifications(), before + 1);
    // Two pauses gave two backend calls, so the second reached the channel despite being no
    // change.
    EXPECT_EQ(backend.CallsNamed("Channel_SetPaused").size(), 2u);
    AudioEmitter_Resume(emitter);
    EXPECT_EQ(Notifications(), before + 2);
    // Resume has to undo both the emitter's mark and the channel's paused state.
    EXPECT_EQ(emitter->pausedByScript, 0);
    EXPECT_FALSE(channel->paused);
    AudioEmitter_Resume(emitter);  // not paused: nothing
    EXPECT_EQ(Notifications(), before + 2);
}

TEST_F(AudioEmitterTest, EffectParametersCreateTheStageOnDemand) {
    float value = 0.0f;
    // While the effect flag is off the write is refused and no stage is made.
    EXPECT_FALSE(AudioEmitter_SetEffectParam(emitter, 0, 1.0f));
    emitter->properties.effectFlag = 1;
    // The first accepted write makes the stage and then sets the value, which the read below
    // finds.
    EXPECT_TRUE(AudioEmitter_SetEffectParam(emitter, 2, 0.75f));
    ASSERT_NE(emitter->effectParams, nullptr);
    EXPECT_TRUE(AudioEmitter_GetEffectParam(emitter, 2, &value));
    EXPECT_EQ(value, 0.75f);
    EXPECT_FALSE(AudioEmitter_SetEffectParam(emitter, 8, 1.0f));   // past the stage's count
    EXPECT_FALSE(AudioEmitter_GetEffectParam(emitter, -1, &value));
    // A single creation over the whole test: later reads and writes, including the refused ones,
    // use the stage already there.
    EXPECT_EQ(backend.CallsNamed("System_CreateEffect").size(), 1u);
}

TEST_F(AudioEmitterTest, CachedParametersSkipTheUnsetMarker) {
    // The middle slot holds the marker for a value never set, which must read as missing and not
    // as a number.
    float values[3] = {0.5f, kAudioCachedParamUnset, 2.0f};
    AudioCachedParams cached{values, 3};
    float out = -1.0f;
    // Without a cached block even a valid index fails.
    EXPECT_FALSE(AudioEmitter_GetCachedParam(emitter, 0, &out));
    emitter->cachedParams = &cached;
    EXPECT_TRUE(AudioEmitter_GetCachedParam(emitter, 0, &out));
    EXPECT_EQ(out, 0.5f);
    out = -1.0f;
    // Covers the unset slot, the index equal to the count and a negative index. The later check on
    // out shows that failed reads leave it untouched.
    for (int32_t index : {1, 3, -1}) EXPECT_FALSE(AudioEmitter_GetCachedParam(emitter, index, &out)) << index;
    EXPECT_FALSE(AudioEmitter_GetCachedParam(emitter, 2, nullptr));
    EXPECT_EQ(out, -1.0f);
    // The block and its values are locals, so the emitter must not keep the pointer.
    emitter->cachedParams = nullptr;
}

TEST_F(AudioEmitterTest, ForwardedValues) {
    // Zero is a quiet case with no log entry, and the forwarded value stays at 0.
    AudioEmitter_ForwardScaledCount(emitter, 0);
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_EQ(emitter->forwardedDouble, 0.0);
    // The largest 64-bit count must be converted as unsigned; read as signed it would become -1
    // and give a negative product.
    AudioEmitter_ForwardScaledCount(emitter, 0xFFFFFFFFFFFFFFFFull);
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_EQ(emitter->forwardedDouble, 18446744073709551615.0 * kAudioScaledCountFactor);
    AudioEmitter_ApplyFiniteFloat(emitter, NAN);
    AudioEmitter_ApplyFiniteFloat(emitter, INFINITY);
    // NaN and infinity each add an entry to the one already there, 1 + 2 = 3.
    EXPECT_EQ(log.Count(), 3u);
    AudioEmitter_ApplyFiniteFloat(emitter, 0.5f);
    EXPECT_EQ(emitter->forwardedFloat, 0.5f);
    AudioTimeSource source{77};
    // No time source answers 0; with one attached, its value is passed on.
    EXPECT_EQ(AudioEmitter_GetTimeSourceValue(emitter), 0u);
    emitter->timeSource = &source;
    EXPECT_EQ(AudioEmitter_GetTimeSourceValue(emitter), 77u);
    emitter->timeSource = nullptr;
}

// A source that checks how it is called: the array arrives already sized for one value, and
// filling that slot is the whole answer.
struct OneValue : AudioValueSource {
    void FillValues(LabeledArray<float>& values) override {
        EXPECT_EQ(values.count, 1u);
        EXPECT_EQ(values.label, 1);
        values.data[0] = 0.375f;
    }
};

TEST_F(AudioEmitterTest, PlayerValueThroughAValidNodeHandle) {
    AudioPlayerAsset* family = Make<AudioPlayerAsset>();
    AudioEmitter_SetAsset(emitter, family);
    // A player without a node gives the default, which sets the baseline for the stale handle at
    // the end.
    EXPECT_EQ(AudioEmitter_GetPlayerValue(emitter), kAudioPlayerValueDefault);
    HandleEntryPool pool;
    HandleEntryPool_Init(&pool, 58);
    HandleEntry* entry = HandleEntryPool_Acquire(&pool);
    OneValue source;
    AudioGraphNode node{&source};
    entry->target.store(&node);
    // The handle carries the entry's version with the lowest bit set, so it is tied to this use of
    // the entry and not just to its address.
    emitter->player->node = NodeHandle{entry, static_cast<int32_t>(entry->version.load()) | 1};
    EXPECT_EQ(AudioEmitter_GetPlayerValue(emitter), 0.375f);
    HandleEntryPool_Release(&pool, entry);
    // The player still holds the same handle, but its entry was released, so the lookup must fail
    // and return the default without calling the source.
    EXPECT_EQ(AudioEmitter_GetPlayerValue(emitter), kAudioPlayerValueDefault);
    // Cleared before the pool goes, so the player keeps no pointer to one of its entries.
    emitter->player->node = NodeHandle{nullptr, 0};
    HandleEntryPool_Destroy(&pool);
}

}  // namespace
}  // namespace orrery
