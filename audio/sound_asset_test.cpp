/*
 * Checks sound assets against a back end that records its calls, with the context, back end and
 * asset makers supplied by the AudioTest fixture. Some tests set asset fields directly to reach a
 * state; others go through MakeSound and LoadData and then inspect results, listener counts or
 * recorded calls. The recorded calls show whether a refusal came from the asset code or from the
 * back end.
 */
#include "audio/sound_asset.h"

#include <gtest/gtest.h>

#include <vector>

#include "audio/audio_test_support.h"

namespace orrery {
namespace {

using testing::AudioTest;

class SoundAssetTest : public AudioTest {};

struct CountingListener : AudioAssetChangeListener {
    int told = 0;
    void OnAssetDataChanged(SoundAsset*) override { ++told; }
};

TEST_F(SoundAssetTest, TheFactoryMakesTheWholeClearedObject) {
    SoundAsset* asset = SoundAsset_Create(58);
    EXPECT_EQ(sizeof(*asset), 200u);
    EXPECT_EQ(asset->backendState, nullptr);
    EXPECT_EQ(asset->clearedPointer, nullptr);
    EXPECT_EQ(Object_Label(asset), 58);
    // The factory leaves the object unregistered, so the test does this itself before the cast and
    // Object_Destroy.
    Object_RegisterNewInstance(asset);
    EXPECT_EQ(SoundAsset_Cast(asset), asset);
    Object_Destroy(asset);
}

TEST_F(SoundAssetTest, LoadStateMapsTheAssetsOwnState) {
    SoundAsset* asset = Make<SoundAsset>();
    // Indexed by internalState. Entries 5 and 6 lie past the asset's range of 0 to 4 and, like -1
    // below, read as 0.
    const int32_t expected[] = {0, 1, 1, 2, 3, 0, 0};
    for (int32_t state = 0; state < 7; ++state) {
        asset->internalState = state;
        EXPECT_EQ(SoundAsset_GetLoadState(asset), expected[state]) << state;
    }
    asset->internalState = -1;
    EXPECT_EQ(SoundAsset_GetLoadState(asset), 0);
    SoundAssetBackendState state;
    asset->backendState = &state;
    EXPECT_EQ(SoundAsset_GetLoadState(asset), 0);
    state.dataReady = true;
    EXPECT_EQ(SoundAsset_GetLoadState(asset), 2);
    // The destructor deletes backendState, and this one lives on the stack, so it must be detached
    // first.
    asset->backendState = nullptr;
}

TEST_F(SoundAssetTest, FrequencyComesFromTheBackEndOnlyWhileItHoldsTheAsset) {
    SoundAsset* asset = MakeSound(2, 16, 22050);
    // The fraction tells truncation from rounding, which would give 44101. The stored 22050
    // differs, so the source of each answer shows.
    asset->soundRef->handle->defaultFrequency = 44100.9f;
    EXPECT_EQ(SoundAsset_GetFrequency(asset), 22050);  // no back-end state yet
    EXPECT_TRUE(SoundAsset_LoadData(asset));
    ASSERT_NE(asset->backendState, nullptr);
    EXPECT_EQ(SoundAsset_GetFrequency(asset), 44100);
    AudioContext_SetDisabled(context, true);
    EXPECT_EQ(SoundAsset_GetFrequency(asset), 22050);
}

TEST_F(SoundAssetTest, LoadingTellsTheListenerOnceAndNotWhileDisabled) {
    CountingListener listener;
    context->assetChangeListener = &listener;
    SoundAsset* asset = MakeSound(1, 4, 8000);
    AudioContext_SetDisabled(context, true);
    EXPECT_TRUE(SoundAsset_LoadData(asset));
    EXPECT_EQ(listener.told, 0);
    EXPECT_EQ(asset->backendState, nullptr);
    AudioContext_SetDisabled(context, false);
    EXPECT_TRUE(SoundAsset_LoadData(asset));
    EXPECT_TRUE(SoundAsset_LoadData(asset));
    EXPECT_EQ(listener.told, 1);
    // The listener is a local, so the context must drop its pointer before the test returns.
    context->assetChangeListener = nullptr;
}

TEST_F(SoundAssetTest, TransfersMoveWholeFrames) {
    // Ten samples over three channels move 10 / 3 * 3 = 9. At offset 60, ten stereo samples are
    // five frames and would end at 65 in a 64-frame sound, so the transfer fails.
    struct Case {
        int32_t channels;
        uint64_t count;
        int32_t offset;
        bool ok;
        uint64_t moved;
    } cases[] = {
        {2, 10, 0, true, 10}, {3, 10, 0, true, 9}, {2, 11, 1, true, 10},
        {2, 10, -1, false, 0}, {2, 10, 60, false, 0}, {2, 0, 0, true, 0},
    };
    for (const Case& c : cases) {
        SoundAsset* asset = MakeSound(c.channels, 64, 8000);
        std::vector<float> source(c.count + 1, 7.0f);
        backend.ClearCalls();
        EXPECT_EQ(SoundAsset_WriteSamples(asset, source.data(), c.count, c.offset), c.ok) << c.channels << c.count;
        const auto calls = backend.CallsNamed("Sound_WriteSamples");
        // Bad offsets and a zero count also reach the back end once, so the asset code does not
        // filter them.
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].args[0], static_cast<double>(c.count / c.channels * c.channels));
        // The spare element keeps back[c.moved] in range when every sample moves.
        std::vector<float> back(c.count + 1, -1.0f);
        EXPECT_EQ(SoundAsset_ReadSamples(asset, back.data(), c.count, c.offset), c.ok);
        if (c.ok) {
            for (uint64_t i = 0; i < c.moved; ++i) EXPECT_EQ(back[i], 7.0f);
            EXPECT_EQ(back[c.moved], -1.0f);  // the partial frame stays untouched
        }
    }
}

TEST_F(SoundAssetTest, TransfersAreRefusedWithoutChannelsOrWhileDisabled) {
    // Made without SoundAsset_Initialise, so its channel count is still 0 and the transfers stop
    // before the back end.
    SoundAsset* empty = Make<SoundAsset>();
    float buffer[4] = {};
    EXPECT_FALSE(SoundAsset_ReadSamples(empty, buffer, 4, 0));
    EXPECT_FALSE(SoundAsset_WriteSamples(empty, buffer, 4, 0));
    EXPECT_TRUE(backend.CallsNamed("Sound_ReadSamples").empty());
    SoundAsset* asset = MakeSound(2, 8, 8000);
    AudioContext_SetDisabled(context, true);
    EXPECT_FALSE(SoundAsset_WriteSamples(asset, buffer, 4, 0));
    EXPECT_TRUE(backend.CallsNamed("Sound_WriteSamples").empty());
}

TEST_F(SoundAssetTest, InitialiseNamesTheAsset) {
    SoundAsset* asset = MakeSound(2, 8, 11025);
    EXPECT_STREQ(asset->GetName(), "tone");
    EXPECT_EQ(asset->storedFrequency, 11025);
    EXPECT_EQ(SoundAsset_GetChannelCount(asset), 2);
    EXPECT_FALSE(SoundAsset_GetFlag(asset));
}

}  // namespace
}  // namespace orrery
