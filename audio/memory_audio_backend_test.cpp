/*
 * Checks the in-memory audio back end on its own, with a fresh instance in each test. The tests
 * cover the call log and preset result codes, the bounds of sample transfers, and driver, effect
 * and spectrum queries. State goes in through back-end calls or by direct writes to fields such as
 * drivers, then is read back through the calls under test.
 */
#include "audio/memory_audio_backend.h"

#include <gtest/gtest.h>

#include <vector>

namespace orrery {
namespace {

TEST(MemoryAudioBackendTest, CallsAreRecordedAndAnswerTheCodeSetForThem) {
    MemoryAudioBackend backend;
    BackendSystem* system = nullptr;
    ASSERT_EQ(backend.System_Open(&system), kAudioOk);
    int32_t rate = 0, mode = 0, channels = 0;
    EXPECT_EQ(backend.System_GetOutputFormat(system, &rate, &mode, &channels), kAudioOk);
    EXPECT_EQ(rate, 48000);
    EXPECT_EQ(channels, 2);
    backend.SetResult("System_GetOutputFormat", 30);
    rate = 7;
    EXPECT_EQ(backend.System_GetOutputFormat(system, &rate, nullptr, nullptr), 30);
    EXPECT_EQ(rate, 7);  // a failing call changes nothing
    BackendChannel* channel = backend.CreateChannel();
    EXPECT_EQ(backend.Channel_Schedule(channel, 1, 2, 3), kAudioOk);
    const auto calls = backend.CallsNamed("Channel_Schedule");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].target, channel);
    EXPECT_EQ(calls[0].args, (std::vector<double>{1, 2, 3}));
    // System_Open, both format queries and Channel_Schedule make four: the call answered with 30
    // is logged too, while SetResult and CreateChannel are not.
    EXPECT_EQ(backend.calls.size(), 4u);
}

TEST(MemoryAudioBackendTest, SampleTransfersStayInsideTheSound) {
    MemoryAudioBackend backend;
    BackendSound* sound = backend.CreateSound(2, 4, 8000.0f);
    const float in[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    float out[8] = {};
    EXPECT_EQ(backend.Sound_WriteSamples(sound, in, 8, 0), kAudioOk);
    // The count is in samples but the offset is in frames: offset 2 in a two-channel sound starts
    // at sample 4, so out receives 5 to 8.
    EXPECT_EQ(backend.Sound_ReadSamples(sound, out, 4, 2), kAudioOk);
    EXPECT_EQ(out[0], 5.0f);
    EXPECT_EQ(out[3], 8.0f);
    EXPECT_NE(backend.Sound_ReadSamples(sound, out, 2, 4), kAudioOk);
    // An empty transfer at the very end, frame 4 of 4, is accepted, although two samples from
    // there are refused.
    EXPECT_EQ(backend.Sound_ReadSamples(sound, out, 0, 4), kAudioOk);
    EXPECT_NE(backend.Sound_ReadSamples(sound, out, 2, -1), kAudioOk);
    EXPECT_NE(backend.Sound_WriteSamples(sound, in, 9, 0), kAudioOk);
    EXPECT_NE(backend.Sound_ReadSamples(nullptr, out, 2, 0), kAudioOk);
    EXPECT_NE(backend.Sound_WriteSamples(sound, nullptr, 2, 0), kAudioOk);
    EXPECT_NE(backend.Sound_ReadSamples(sound, out, 2, INT64_MAX), kAudioOk);
}

TEST(MemoryAudioBackendTest, DriversEffectsAndSpectra) {
    MemoryAudioBackend backend;
    BackendSystem* system = backend.System();
    system->drivers = {{std::string(260, 'a'), {5, 6}}};
    char name[kAudioDriverNameLength + 1];
    AudioDeviceId id{0, 0};
    EXPECT_EQ(backend.System_GetDriverInfo(system, 0, name, &id), kAudioOk);
    EXPECT_EQ(std::string(name).size(), 255u);
    EXPECT_TRUE(AudioDeviceId_Equal(id, AudioDeviceId{5, 6}));
    EXPECT_NE(backend.System_GetDriverInfo(system, 1, name, &id), kAudioOk);
    BackendEffect* effect = nullptr;
    ASSERT_EQ(backend.System_CreateEffect(system, &effect), kAudioOk);
    EXPECT_EQ(effect->parameters.size(), 8u);
    system->master.spectra = {{1, 2}};
    // Prefilled with 9 so that the expected zeros prove the bins past the two stored ones are
    // written, not skipped.
    std::vector<float> bins(4, 9.0f);
    EXPECT_EQ(backend.Group_GetSpectrum(&system->master, bins.data(), 4, 0, 1), kAudioOk);
    EXPECT_EQ(bins, (std::vector<float>{1, 2, 0, 0}));
}

}  // namespace
}  // namespace orrery
