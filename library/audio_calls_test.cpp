// The audio entry points as scripts call them on a started library: found
// by name, acting on the context start-up put in place over the in-memory
// back end, their argument errors raised as the runtime's exceptions.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "audio/audio_context.h"
#include "audio/memory_audio_backend.h"
#include "bindings/script4/audio_context_bindings.h"
#include "library/script_call_test_support.h"

namespace orrery {
namespace {

class AudioCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        context = AudioContext_Get();
        ASSERT_NE(context, nullptr);
        backend = static_cast<MemoryAudioBackend*>(context->backend);
        ASSERT_NE(backend, nullptr);
        ASSERT_NE(context->system, nullptr);
        backend->ClearCalls();
    }

    AudioContext* context = nullptr;
    MemoryAudioBackend* backend = nullptr;
};

TEST_F(AudioCallsTest, EveryEntryPointIsFoundByName) {
    for (BindingTable bindings : {AudioContextBindings_Table()}) {
        ASSERT_FALSE(bindings.empty());
        for (const BindingEntry& entry : bindings)
            EXPECT_EQ(table->findEntryPoint(entry.name), entry.function) << entry.name;
    }
}

TEST_F(AudioCallsTest, MasterVolumeReachesBothGroupsAndIsReadBack) {
    Call<void>("AudioContext_SetMasterVolume", 0.25f);
    EXPECT_EQ(context->primaryGroup->volume, 0.25f);
    EXPECT_EQ(context->secondaryGroup->volume, 0.25f);
    EXPECT_EQ(Call<float>("AudioContext_GetMasterVolume"), 0.25f);

    // Without a system nothing is applied and nothing stored.
    BackendSystem* const system = context->system;
    context->system = nullptr;
    Call<void>("AudioContext_SetMasterVolume", 0.75f);
    context->system = system;
    EXPECT_EQ(Call<float>("AudioContext_GetMasterVolume"), 0.25f);
}

TEST_F(AudioCallsTest, PauseAppliesOnlyOnAChange) {
    ASSERT_FALSE(Call<bool>("AudioContext_GetPaused"));
    Call<void>("AudioContext_SetPaused", uint8_t{0});
    EXPECT_TRUE(backend->CallsNamed("System_SetPaused").empty());
    Call<void>("AudioContext_SetPaused", uint8_t{7});
    EXPECT_TRUE(Call<bool>("AudioContext_GetPaused"));
    EXPECT_EQ(context->pausedFlag, 1);
    EXPECT_EQ(backend->CallsNamed("System_SetPaused").size(), 1u);
    EXPECT_TRUE(context->system->paused);
    Call<void>("AudioContext_SetPaused", uint8_t{1});
    EXPECT_EQ(backend->CallsNamed("System_SetPaused").size(), 1u);
}

TEST_F(AudioCallsTest, ConfigurationModeZeroRaisesAnArgumentErrorAndAppliesNothing) {
    const AudioConfiguration before = context->configuration;
    const AudioConfiguration bad{0, 5, 6, 7, 8};
    EXPECT_EQ(RaisedClass<bool>("AudioContext_SetConfiguration", &bad), "System.ArgumentException");
    EXPECT_EQ(context->configuration.fieldB, before.fieldB);

    const AudioConfiguration good{2, 5, 6, 7, 8};
    EXPECT_TRUE(Call<bool>("AudioContext_SetConfiguration", &good));
    AudioConfiguration out{};
    Call<void>("AudioContext_GetConfiguration", &out);
    EXPECT_EQ(out.mode, 2);
    EXPECT_EQ(out.fieldE, 8);
}

TEST_F(AudioCallsTest, OutputRateAndBufferLayoutComeFromTheBackEnd) {
    context->system->outputRate = 44100;
    context->system->bufferLength = 512;
    context->system->bufferCount = 3;
    EXPECT_EQ(Call<int32_t>("AudioContext_GetOutputRate"), 44100);
    int32_t length = 0;
    int32_t count = 0;
    Call<void>("AudioContext_GetBufferLayout", &length, &count);
    EXPECT_EQ(length, 512);
    EXPECT_EQ(count, 3);
    EXPECT_TRUE(Call<bool>("AudioContext_IsSystemHealthy"));

    // A missing back end answers the neutral values.
    BackendSystem* const system = context->system;
    context->system = nullptr;
    EXPECT_EQ(Call<int32_t>("AudioContext_GetOutputRate"), 0);
    EXPECT_FALSE(Call<bool>("AudioContext_IsSystemHealthy"));
    context->system = system;
}

TEST_F(AudioCallsTest, SpeakerModesAndTheDisabledSwitch) {
    const struct {
        int32_t mode;
        int32_t channels;
    } cases[] = {{-1, 0}, {0, 0}, {1, 1}, {7, 2}, {9, 2}, {10, 8}, {12, 14}, {13, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(Call<int32_t>("SpeakerMode_ChannelCount", c.mode), c.channels) << c.mode;

    Call<void>("AudioContext_SetDisabled", uint8_t{2});
    EXPECT_EQ(context->disabled, 1);
    EXPECT_TRUE(Call<bool>("AudioContext_GetDisabled"));
    Call<void>("AudioContext_SetDisabled", uint8_t{0});
    EXPECT_FALSE(Call<bool>("AudioContext_GetDisabled"));
}

}  // namespace
}  // namespace orrery
