/*
 * Exercises the sample provider, a ring of interleaved floats addressed by id, on a single thread.
 * Tests create a provider, push and consume through the id-based functions, and use
 * SampleProviderRef to plant or read its fields directly. Callback reports go to static vectors in
 * Calls, which the fixture empties before each test. Positions count samples while pushes, the
 * reserve and callback reports count frames, so the two differ by a factor of two in stereo cases.
 */
#include "audio/sample_provider.h"

#include <gtest/gtest.h>

#include <vector>

#include "audio/audio_test_support.h"

namespace orrery {
namespace {

using testing::AudioTest;

// The callbacks are plain functions with no captured state, so results go to static members. Each
// report becomes one row of user value, provider id and frame count, which lets a test compare a
// whole call at once.
struct Calls {
    static inline std::vector<std::vector<int64_t>> threshold;
    static inline std::vector<std::vector<int64_t>> overflow;
    static void Threshold(void* user, uint32_t id, int32_t frames) {
        threshold.push_back({reinterpret_cast<intptr_t>(user), id, frames});
    }
    static void Overflow(void* user, uint32_t id, int32_t frames) {
        overflow.push_back({reinterpret_cast<intptr_t>(user), id, frames});
    }
};

class SampleProviderTest : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        // The rows are static and outlive a test; without clearing, the size checks would count
        // reports from earlier tests.
        Calls::threshold.clear();
        Calls::overflow.clear();
    }
    void* User(intptr_t v) { return reinterpret_cast<void*>(v); }
};

TEST_F(SampleProviderTest, APushThatDoesNotFitReportsTheDroppedFrames) {
    const uint32_t id = SampleProvider_Create(2, 48000, 4);  // 8 samples
    SampleProvider_SetOverflowCallback(id, &Calls::Overflow, User(5));
    {
        SampleProviderRef p(id);
        // Six of the eight samples are taken, leaving room for one stereo frame. The push of three
        // therefore stores 1 and 2 in slots 6 and 7 and reports two frames dropped.
        p->writePosition = 6;
        p->thresholdFrames = -1;  // never reached
    }
    const float samples[6] = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(SampleProvider_PushSamples(id, samples, 3), 1);
    SampleProviderRef p(id);
    // The position reaches the capacity and is not folded back to 0, where a full ring would look
    // like an empty one.
    EXPECT_EQ(p->writePosition.load(), 8u);
    EXPECT_EQ(p->bufferData[6], 1.0f);
    EXPECT_EQ(p->bufferData[7], 2.0f);
    ASSERT_EQ(Calls::overflow.size(), 1u);
    EXPECT_EQ(Calls::overflow[0], (std::vector<int64_t>{5, id, 2}));
    EXPECT_TRUE(Calls::threshold.empty());
}

TEST_F(SampleProviderTest, PushesWrapAroundTheRing) {
    const uint32_t id = SampleProvider_Create(1, 8000, 8);
    {
        SampleProviderRef p(id);
        // Equal positions mean an empty ring. Starting at slot 6, the eight accepted samples fill
        // slots 6 and 7 and then 0 to 5, so sample 2 lands in slot 0 and sample 7 in slot 5.
        p->readPosition = 6;
        p->writePosition = 6;
    }
    const float samples[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    SampleProvider_SetOverflowCallback(id, &Calls::Overflow, nullptr);
    EXPECT_EQ(SampleProvider_PushSamples(id, samples, 10), 8);
    SampleProviderRef p(id);
    EXPECT_EQ(p->bufferData[7], 1.0f);
    EXPECT_EQ(p->bufferData[0], 2.0f);
    EXPECT_EQ(p->bufferData[5], 7.0f);
    EXPECT_EQ(Calls::overflow[0][2], 2);
    float out[8] = {};
    EXPECT_EQ(SampleProvider_Consume(id, out, 8), 8);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[7], 7.0f);
    EXPECT_EQ(SampleProvider_GetFreeFrames(id), 8);
}

TEST_F(SampleProviderTest, FrameCountsAndTheReserve) {
    const uint32_t id = SampleProvider_Create(2, 44100, 512);
    EXPECT_EQ(SampleProvider_GetCapacityFrames(id), 512);
    std::vector<float> samples(200, 0.5f);
    EXPECT_EQ(SampleProvider_PushSamples(id, samples.data(), 100), 100);
    EXPECT_EQ(SampleProvider_GetAvailableFrames(id), 100);
    EXPECT_EQ(SampleProvider_GetFreeFrames(id), 412);
    {
        SampleProviderRef p(id);
        p->reserveFrames = 30;
    }
    EXPECT_EQ(SampleProvider_GetAvailableFrames(id), 70);
    {
        SampleProviderRef p(id);
        // A reserve one larger than the 100 stored frames must give 0 and not -1. The reserve
        // lowers the available count without removing frames.
        p->reserveFrames = 101;
    }
    EXPECT_EQ(SampleProvider_GetAvailableFrames(id), 0);
    uint16_t channels = 0;
    uint32_t rate = 0;
    SampleProvider_GetFormat(id, &channels, &rate);
    EXPECT_EQ(channels, 2);
    EXPECT_EQ(rate, 44100u);
}

TEST_F(SampleProviderTest, TheThresholdIsReportedWhenFreeSpaceCrossesIt) {
    const uint32_t id = SampleProvider_Create(1, 8000, 256);
    SampleProvider_SetThresholdFrames(id, 200);
    SampleProvider_SetThresholdCallback(id, &Calls::Threshold, User(9));
    std::vector<float> samples(100, 1.0f);
    EXPECT_EQ(SampleProvider_PushSamples(id, samples.data(), 40), 40);  // 216 free: above
    EXPECT_TRUE(Calls::threshold.empty());
    EXPECT_EQ(SampleProvider_PushSamples(id, samples.data(), 40), 40);  // 176 free: crossed
    ASSERT_EQ(Calls::threshold.size(), 1u);
    // With the mode flag off the report is the free space less 64: 256 - 80 = 176 free, reported
    // as 112.
    EXPECT_EQ(Calls::threshold[0], (std::vector<int64_t>{9, id, 176 - 64}));
    EXPECT_EQ(SampleProvider_PushSamples(id, samples.data(), 40), 40);  // still below: once only
    EXPECT_EQ(Calls::threshold.size(), 1u);
    SampleProvider_SetModeFlag(id, true);
    SampleProvider_SetThresholdFrames(id, 300);  // a larger threshold reports again, unreduced
    // In all 121 samples are now stored, so 135 are free. That is below 300, and with the mode
    // flag on the report carries 135 as it stands.
    EXPECT_EQ(SampleProvider_PushSamples(id, samples.data(), 1), 1);
    ASSERT_EQ(Calls::threshold.size(), 2u);
    EXPECT_EQ(Calls::threshold[1][2], 256 - 121);
    SampleProvider_ClearThresholdCallback(id);
    SampleProvider_SetThresholdFrames(id, 400);
    EXPECT_EQ(SampleProvider_PushSamples(id, samples.data(), 1), 1);
    EXPECT_EQ(Calls::threshold.size(), 2u);
}

TEST_F(SampleProviderTest, ModeFlagMarksOnlyARealChange) {
    const uint32_t id = SampleProvider_Create(1, 8000, 16);
    SampleProvider_SetModeFlag(id, false);
    EXPECT_EQ(SampleProviderRef(id)->modeChanged, 0);
    SampleProvider_SetModeFlag(id, true);
    EXPECT_TRUE(SampleProvider_GetModeFlag(id));
    EXPECT_EQ(SampleProviderRef(id)->modeChanged, 1);
}

TEST_F(SampleProviderTest, UnknownIdsAndBadPushesGiveNeutralResults) {
    const uint32_t unknown = 4242;
    const float samples[4] = {};
    EXPECT_FALSE(SampleProvider_Exists(unknown));
    EXPECT_EQ(SampleProvider_PushSamples(unknown, samples, 2), 0);
    EXPECT_EQ(SampleProvider_GetCapacityFrames(unknown), 0);
    EXPECT_EQ(SampleProvider_GetFreeFrames(unknown), 0);
    EXPECT_FALSE(SampleProvider_GetManagedEventsEnabled(unknown));
    // Starting from 7 makes it visible that the call writes 0 for an unknown id rather than
    // leaving the output alone.
    uint16_t channels = 7;
    uint32_t rate = 7;
    SampleProvider_GetFormat(unknown, &channels, &rate);
    EXPECT_EQ(channels, 0);
    AudioError error = AudioError::kNone;
    SampleProvider_GetValue(unknown, &error);
    EXPECT_EQ(error, AudioError::kArgument);

    const uint32_t id = SampleProvider_Create(2, 8000, 16);
    // INT32_MIN can be neither negated nor doubled in 32 bits, so the push has to turn it down
    // before any such arithmetic.
    for (int32_t frames : {0, -1, INT32_MIN}) EXPECT_EQ(SampleProvider_PushSamples(id, samples, frames), 0);
    EXPECT_EQ(SampleProvider_PushSamples(id, nullptr, 2), 0);
    EXPECT_EQ(SampleProviderRef(id)->writePosition.load(), 0u);
    error = AudioError::kNone;
    SampleProviderRef(id)->providerValue = 0.5f;
    EXPECT_EQ(SampleProvider_GetValue(id, &error), 0.5f);
    EXPECT_EQ(error, AudioError::kNone);
    SampleProvider_Destroy(id);
    EXPECT_FALSE(SampleProvider_Exists(id));
    EXPECT_EQ(SampleProvider_Create(0, 8000, 16), 0u);
    EXPECT_EQ(SampleProvider_GetConsumeCallback(), &SampleProvider_Consume);
}

TEST_F(SampleProviderTest, AHeldProviderOutlivesItsRemoval) {
    const uint32_t id = SampleProvider_Create(1, 8000, 16);
    // Taken before the removal, this ref keeps the provider alive although its id no longer
    // resolves.
    SampleProviderRef held(id);
    SampleProvider_Destroy(id);
    EXPECT_FALSE(SampleProvider_Exists(id));
    EXPECT_EQ(held->capacity, 16u);  // freed when held lets go
}

}  // namespace
}  // namespace orrery
