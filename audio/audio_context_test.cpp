/*
 * Runs the AudioContext functions and the speaker-mode table against a fake back end that records
 * calls, and checks return values, stored fields, back-end calls and log entries. The fixture
 * supplies context, backend and log. A test either edits the fake system's state or forces a
 * result code for one named back-end function, then calls the function under test. Several tests
 * null context->system to take the path without a system.
 */
#include "audio/audio_context.h"

#include <gtest/gtest.h>

#include <cmath>

#include "audio/audio_manager.h"
#include "audio/audio_test_support.h"
#include "objects/identity/instance_id_map.h"

namespace orrery {
namespace {

using testing::AudioTest;

// A mode outside 0..12 counts as 0 channels, the same answer mode 0 gives.
TEST(SpeakerModeTest, ChannelCountsByMode) {
    const int32_t expected[] = {0, 1, 2, 4, 5, 6, 8, 2, 2, 2, 8, 12, 14};
    for (int32_t mode = 0; mode < 13; ++mode) EXPECT_EQ(SpeakerMode_ChannelCount(mode), expected[mode]) << mode;
    EXPECT_EQ(SpeakerMode_ChannelCount(13), 0);
    EXPECT_EQ(SpeakerMode_ChannelCount(-1), 0);
    // Negating this value would overflow, so it tests the lower bound harder than -1 does.
    EXPECT_EQ(SpeakerMode_ChannelCount(INT32_MIN), 0);
}

class AudioContextTest : public AudioTest {};

TEST_F(AudioContextTest, TheContextLivesInItsManagerSlot) {
    EXPECT_EQ(AudioContext_Get(), context);
    EXPECT_NE(context->system, nullptr);
    EXPECT_EQ(context->primaryGroup, &backend.System()->primary);
    EXPECT_EQ(context->secondaryGroup, &backend.System()->secondary);
}

TEST_F(AudioContextTest, MasterVolumeGoesToBothGroupsBeforeTheStore) {
    AudioContext_SetMasterVolume(context, 0.25f);
    const auto calls = backend.CallsNamed("Group_SetVolume");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].target, context->primaryGroup);
    EXPECT_EQ(calls[1].target, context->secondaryGroup);
    // 0.25 has an exact binary form, so the exact comparison holds for both float and double.
    EXPECT_EQ(calls[0].args[0], 0.25);
    EXPECT_EQ(AudioContext_GetMasterVolume(context), 0.25f);

    // Without a system nothing is stored, and a failing group call is not checked.
    BackendSystem* system = context->system;
    context->system = nullptr;
    AudioContext_SetMasterVolume(context, 0.75f);
    EXPECT_EQ(AudioContext_GetMasterVolume(context), 0.25f);
    // The system has to be back before the failing call is tried; without it the setter stores
    // nothing and the failure would not be reached.
    context->system = system;
    backend.SetResult("Group_SetVolume", 36);
    AudioContext_SetMasterVolume(context, 0.5f);
    EXPECT_EQ(AudioContext_GetMasterVolume(context), 0.5f);
    EXPECT_EQ(log.Count(), 0u);
}

TEST_F(AudioContextTest, PauseAppliesOnlyOnAChange) {
    // The context starts unpaused, so false is no change and must not reach the back end.
    AudioContext_SetPaused(context, false);
    EXPECT_TRUE(backend.CallsNamed("System_SetPaused").empty());
    AudioContext_SetPaused(context, true);
    AudioContext_SetPaused(context, true);
    ASSERT_EQ(backend.CallsNamed("System_SetPaused").size(), 1u);
    EXPECT_TRUE(AudioContext_GetPaused(context));
    EXPECT_TRUE(backend.System()->paused);
}

// Only the mode decides the refusal. The other four values are all 7, so comparing fieldB with its
// earlier value shows that a refused configuration is not partly copied.
TEST_F(AudioContextTest, AConfigurationOfModeZeroIsRefusedUnapplied) {
    AudioError error = AudioError::kNone;
    const AudioConfiguration before = AudioContext_GetConfiguration(context);
    EXPECT_FALSE(AudioContext_SetConfiguration(context, AudioConfiguration{0, 7, 7, 7, 7}, &error));
    EXPECT_EQ(error, AudioError::kArgument);
    EXPECT_EQ(AudioContext_GetConfiguration(context).fieldB, before.fieldB);
    // Cleared so that the kArgument from the refused call cannot be mistaken for a result of the
    // accepted one.
    error = AudioError::kNone;
    EXPECT_TRUE(AudioContext_SetConfiguration(context, AudioConfiguration{2, 3, 4, 5, 6}, &error));
    EXPECT_EQ(error, AudioError::kNone);
    EXPECT_EQ(AudioContext_GetConfiguration(context).fieldE, 6);
}

TEST_F(AudioContextTest, AMissingBackEndIsReportedOnlyWhenAudioIsDisabled) {
    EXPECT_EQ(AudioContext_GetOutputRate(context), 48000);
    context->system = nullptr;
    EXPECT_EQ(AudioContext_GetOutputRate(context), 0);
    EXPECT_EQ(log.Count(), 0u);
    AudioContext_SetDisabled(context, true);
    EXPECT_EQ(AudioContext_GetOutputRate(context), 0);
    EXPECT_EQ(AudioContext_GetOutputRate(context), 0);
    // Two queries while disabled give two entries, so the report is made per call and not just
    // once. The count is read before the input queries below, which are checked only for their
    // neutral results.
    EXPECT_EQ(log.Count(), 2u);
    EXPECT_EQ(log.Entries()[0].kind, kLogKindError);
    EXPECT_FALSE(AudioContext_IsInputActive(context, 0));
    EXPECT_EQ(AudioContext_GetInputPosition(context, 0), 0);
}

TEST_F(AudioContextTest, BufferLayoutIsCheckedAndHealthIsTheStatus) {
    int32_t length = 0, count = 0;
    AudioContext_GetBufferLayout(context, &length, &count);
    EXPECT_EQ(length, 1024);
    EXPECT_EQ(count, 4);
    backend.SetResult("System_GetBufferLayout", 46);
    AudioContext_GetBufferLayout(context, &length, &count);
    EXPECT_TRUE(log.Contains("System_GetBufferLayout"));
    // The failed layout query leaves health untouched; only the system's own status, set to 91
    // next, turns it false.
    EXPECT_TRUE(AudioContext_IsSystemHealthy(context));
    backend.System()->status = 91;
    EXPECT_FALSE(AudioContext_IsSystemHealthy(context));
}

// A non-empty name is searched among the drivers and gives -1 when absent. An empty name searches
// by selectedDeviceId instead, and an id that matches nothing gives 0. Headset {3, 4} and Dock {3,
// 5} differ only in the second half, so both halves must be compared to get index 2.
TEST_F(AudioContextTest, FindDeviceIndexByNameOrBySelectedDriver) {
    backend.System()->drivers = {{"Speakers", {1, 2}}, {"Headset", {3, 4}}, {"Dock", {3, 5}}};
    struct Case {
        const char* name;
        AudioDeviceId selected;
        int32_t expected;
    } cases[] = {
        {"Headset", {0, 0}, 1}, {"Dock", {0, 0}, 2}, {"Nowhere", {0, 0}, -1},
        {"", {3, 5}, 2},        {"", {1, 2}, 0},     {"", {9, 9}, 0},
    };
    for (const Case& c : cases) {
        context->selectedDeviceId = c.selected;
        EXPECT_EQ(AudioContext_FindDeviceIndex(context, c.name), c.expected) << c.name;
    }
    // A failed driver count makes the empty-name search give -1 instead of the usual 0, while the
    // search by name still finds index 1.
    backend.SetResult("System_GetDriverCount", 36);
    EXPECT_EQ(AudioContext_FindDeviceIndex(context, ""), -1);
    EXPECT_EQ(AudioContext_FindDeviceIndex(context, "Headset"), 1);
}

TEST_F(AudioContextTest, ANonEmptyNameWithoutDevicesFindsNothing) {
    EXPECT_EQ(AudioContext_FindDeviceIndex(context, "Speakers"), -1);
    // A driver name longer than the back end writes is cut at 255 characters.
    backend.System()->drivers = {{std::string(300, 'x'), {1, 1}}};
    const auto names = AudioContext_GetDeviceNames(context);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].size(), 255u);
}

TEST_F(AudioContextTest, InputSessionsRecordIntoANewAsset) {
    const int32_t id = AudioContext_StartInput(context, 3, true, 2.9f, 8000);
    ASSERT_NE(id, 0);
    // ResolveInstanceId takes the id through a pointer, so it gets a copy.
    int32_t resolved = id;
    auto* asset = SoundAsset_Cast(ResolveInstanceId(&resolved));
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->soundRef->handle->samples.size(), 2u * 8000u);  // 2.9 s cut to 2
    EXPECT_TRUE(AudioContext_IsInputActive(context, 3));
    ASSERT_EQ(context->recordingMap.count(3), 1u);
    int32_t a = -1, b = -1;
    backend.System()->inputCaps[0] = 44100;
    backend.System()->inputCaps[1] = 2;
    AudioContext_GetInputCaps(context, 3, &a, &b);
    EXPECT_EQ(a, 44100);
    EXPECT_EQ(b, 2);
    // Device 4 has no session, so ending it must leave the session of device 3 in the map.
    AudioContext_EndInput(context, 4);
    EXPECT_EQ(context->recordingMap.size(), 1u);
    AudioContext_EndInput(context, 3);
    EXPECT_TRUE(context->recordingMap.empty());
    EXPECT_FALSE(AudioContext_IsInputActive(context, 3));
    // A length that is not a number starts no session and gives id 0.
    EXPECT_EQ(AudioContext_StartInput(context, 1, false, NAN, 8000), 0);
    // Ending the session does not destroy the recorded asset, so the test has to.
    Object_Destroy(asset);
}

// Beginning a capture saves the current output, puts configuredOutput in its place and clears both
// flags; ending it restores the saved one.
TEST_F(AudioContextTest, CaptureModeSavesAndReplacesTheOutputOnce) {
    backend.System()->outputSettings = {44100, 7, 1};
    context->configuredOutput = {48000, 9, 2};
    AudioCaptureFlags* flags = AudioCaptureFlags_Get();
    flags->first = 1;
    flags->second = 1;
    EXPECT_TRUE(AudioContext_BeginCapture(context));
    EXPECT_EQ(context->savedOutput.rate, 44100);
    EXPECT_EQ(backend.System()->outputSettings.bufferWord, 9u);
    EXPECT_EQ(flags->first.load(), 0);
    EXPECT_EQ(flags->second.load(), 0);
    // The output is changed between the two begins so that a second save would show: savedOutput
    // would become 22050. It stays 44100, and that is what EndCapture puts back.
    backend.System()->outputSettings = {22050, 1, 1};
    EXPECT_FALSE(AudioContext_BeginCapture(context));
    EXPECT_EQ(context->savedOutput.rate, 44100);
    EXPECT_EQ(log.Count(), 1u);
    AudioContext_EndCapture(context);
    EXPECT_EQ(backend.System()->outputSettings.rate, 44100);
    EXPECT_EQ(context->captureActive, 0);
}

TEST_F(AudioContextTest, CaptureFramesAreWholeBuffers) {
    // Outside a capture the answer is 0 and the call is logged.
    EXPECT_EQ(AudioContext_GetCaptureFrames(context), 0);
    EXPECT_EQ(log.Count(), 1u);
    ASSERT_TRUE(AudioContext_BeginCapture(context));
    context->captureClock = 0.1;  // 4800 samples at 48000
    // 4800 samples hold four whole buffers of 1024, so the result is 4 * 1024 = 4096 and the
    // remaining 704 are left out.
    EXPECT_EQ(AudioContext_GetCaptureFrames(context), 4096);
    context->captureClock = 0.01;
    // 0.01 s is 480 samples, less than one buffer.
    EXPECT_EQ(AudioContext_GetCaptureFrames(context), 0);
    // A buffer length of 0 must give 0 frames and never be divided by.
    backend.System()->bufferLength = 0;
    context->captureClock = 1.0;
    EXPECT_EQ(AudioContext_GetCaptureFrames(context), 0);
}

TEST_F(AudioContextTest, TextsAndStoredFields) {
    context->settingA = 5;
    context->settingB = -6;
    EXPECT_EQ(AudioContext_GetSettingA(context), 5);
    EXPECT_EQ(AudioContext_GetSettingB(context), -6);
    EXPECT_NE(AudioContext_GetTextA(context), nullptr);
    EXPECT_FALSE(AudioContext_HasInputState(context));
    // TextB depends on the system: without one the result is null, not an empty text.
    context->system = nullptr;
    EXPECT_EQ(AudioContext_GetTextB(context), nullptr);
}

}  // namespace
}  // namespace orrery
