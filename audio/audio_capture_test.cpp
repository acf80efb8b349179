/*
 * Drives the four sample and spectrum calls against a fake back end that records each call and can
 * be told to fail. Every case looks at up to three things: the error returned, the back-end calls
 * made and the floats left in the caller's buffer. Buffers start with a marker value, so an
 * untouched element can be told from a written one.
 */
#include "audio/audio_capture.h"

#include <gtest/gtest.h>

#include <vector>

#include "audio/audio_manager.h"
#include "audio/audio_test_support.h"

namespace orrery {
namespace {

using testing::AudioTest;

TEST(AudioSpectrumTest, LengthRule) {
    // The accepted set includes both ends of the range, 64 and 8192.
    for (int32_t n : {64, 128, 1024, 8192}) EXPECT_TRUE(AudioSpectrum_IsValidLength(n)) << n;
    // 0 passes the power-of-two test but 0 - 64u wraps to 4294967232, above 8128, so the range
    // test refuses it; 32 wraps the same way.
    for (int32_t n : {0, 32, 100, 16384, -64, 63, 65}) EXPECT_FALSE(AudioSpectrum_IsValidLength(n)) << n;
}

class AudioCaptureTest : public AudioTest {};

TEST_F(AudioCaptureTest, GlobalSpectrumAsksForTheCallersBinsAndChecksTheChannel) {
    std::vector<float> bins(128, -1.0f);
    EXPECT_EQ(AudioContext_GetSpectrumData(context, bins.data(), 128, 1, 3), AudioError::kNone);
    auto calls = backend.CallsNamed("Group_GetSpectrum");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].target, &backend.System()->master);
    EXPECT_EQ(calls[0].args[1], 128.0);
    EXPECT_EQ(calls[0].args[2], 1.0);
    EXPECT_EQ(calls[0].args[3], 3.0);
    // Channel 1 was accepted above, so 2 is the first index past the end. Both bad channels must
    // be refused before the group is asked, which the unchanged call counts below show.
    for (int32_t channel : {2, -1}) {
        EXPECT_EQ(AudioContext_GetSpectrumData(context, bins.data(), 128, channel, 3), AudioError::kArgument);
        EXPECT_EQ(AudioContext_GetOutputData(context, bins.data(), 128, channel), AudioError::kArgument);
    }
    EXPECT_EQ(backend.CallsNamed("Group_GetSpectrum").size(), 1u);
    EXPECT_TRUE(backend.CallsNamed("Group_GetOutputData").empty());
    backend.SetResult("System_GetOutputFormat", 36);  // an unknown count is out of range
    EXPECT_EQ(AudioContext_GetSpectrumData(context, bins.data(), 128, 0, 3), AudioError::kArgument);
}

TEST_F(AudioCaptureTest, SizeRefusalsAreLoggedAndTouchNothing) {
    // One float more than the emitter limit, so data[16384] shows whether the accepted copy writes
    // past n.
    std::vector<float> data(16385, 5.0f);
    for (int32_t n : {32, 100, 16384, 0}) {
        EXPECT_EQ(AudioContext_GetSpectrumData(context, data.data(), n, 0, 0), AudioError::kNone);
    }
    AudioEmitter* emitter = Make<AudioEmitter>();
    EXPECT_EQ(AudioEmitter_GetSpectrumData(emitter, data.data(), 100, 0, 0), AudioError::kNone);
    EXPECT_EQ(AudioEmitter_GetOutputData(emitter, data.data(), 16385, 0), AudioError::kNone);
    // Four sizes refused by the context call and two by the emitter calls, one log entry each.
    EXPECT_EQ(log.Count(), 6u);
    EXPECT_EQ(data[0], 5.0f);
    EXPECT_TRUE(backend.CallsNamed("Group_GetSpectrum").empty());
    EXPECT_EQ(AudioEmitter_GetOutputData(emitter, data.data(), 16384, 9), AudioError::kNone);
    EXPECT_EQ(data[16383], 0.0f);  // not playing: zero-filled, exactly n values
    EXPECT_EQ(data[16384], 5.0f);
}

TEST_F(AudioCaptureTest, GlobalOutputWithoutTheBackEndOrItsGroup) {
    std::vector<float> data(64, 1.0f);
    backend.SetResult("System_GetMasterGroup", 36);
    // Channel 7 would be an argument error if it were checked; kNone shows that the call ends
    // earlier when it has no group.
    EXPECT_EQ(AudioContext_GetOutputData(context, data.data(), 64, 7), AudioError::kNone);  // skipped silently
    context->system = nullptr;
    EXPECT_EQ(AudioContext_GetOutputData(context, data.data(), 64, 7), AudioError::kNone);
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_TRUE(backend.CallsNamed("Group_GetOutputData").empty());
}

TEST_F(AudioCaptureTest, EmitterCallsReadThePlayingChannel) {
    AudioEmitter* emitter = Make<AudioEmitter>();
    SoundAsset* asset = MakeSound(1, 10, 8000);
    emitter->assetId = asset->instanceId;
    // Playing gives the emitter the channel that the capture calls read.
    ASSERT_TRUE(AudioManager_Play(emitter));
    BackendChannel* channel = emitter->captureChannel;
    ASSERT_NE(channel, nullptr);
    channel->latestSamples = {{1, 2, 3}};
    channel->spectra = {{0.5f}, {0.25f}};
    std::vector<float> data(64, -1.0f);
    EXPECT_EQ(AudioEmitter_GetOutputData(emitter, data.data(), 64, 5), AudioError::kNone);  // channel unchecked
    EXPECT_EQ(AudioEmitter_GetOutputData(emitter, data.data(), 64, 0), AudioError::kNone);
    EXPECT_EQ(data[2], 3.0f);
    EXPECT_EQ(AudioEmitter_GetSpectrumData(emitter, data.data(), 64, 1, 2), AudioError::kNone);
    EXPECT_EQ(data[0], 0.25f);
    // The fake holds two spectra, so channel 2 is out of range here, although the sample copy took
    // channel 5.
    EXPECT_EQ(AudioEmitter_GetSpectrumData(emitter, data.data(), 64, 2, 2), AudioError::kArgument);
    // A back-end failure is logged by name and not returned as an error.
    backend.SetResult("Channel_GetSpectrum", 37);
    EXPECT_EQ(AudioEmitter_GetSpectrumData(emitter, data.data(), 64, 0, 2), AudioError::kNone);
    EXPECT_TRUE(log.Contains("Channel_GetSpectrum"));
}

}  // namespace
}  // namespace orrery
