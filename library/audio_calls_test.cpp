// The audio entry points as scripts call them on a started library: found
// by name, acting on the context start-up put in place over the in-memory
// back end, their argument errors raised as the runtime's exceptions.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "audio/audio_context.h"
#include "audio/audio_effect_components.h"
#include "audio/audio_emitter.h"
#include "audio/audio_emitter_curves.h"
#include "audio/audio_emitter_properties.h"
#include "audio/audio_groups.h"
#include "audio/audio_masked_settings_component.h"
#include "audio/audio_range_component.h"
#include "audio/audio_script_objects.h"
#include "audio/audio_manager.h"
#include "audio/memory_audio_backend.h"
#include "audio/audio_playback_node.h"
#include "audio/sample_provider.h"
#include "audio/sound_asset.h"
#include "bindings/audio/audio_capture_bindings.h"
#include "bindings/audio/audio_component_bindings.h"
#include "bindings/audio/audio_context_bindings.h"
#include "bindings/audio/audio_device_bindings.h"
#include "bindings/audio/audio_effect_bindings.h"
#include "bindings/audio/audio_emitter_bindings.h"
#include "bindings/audio/audio_group_bindings.h"
#include "bindings/audio/audio_module_bindings.h"
#include "bindings/audio/audio_playback_node_bindings.h"
#include "bindings/audio/sample_provider_bindings.h"
#include "bindings/audio/sound_asset_bindings.h"
#include "core/memory/memory_label.h"
#include "library/script_call_test_support.h"
#include "objects/float_curve.h"
#include "services/memory/allocator_hub.h"
#include "objects/identity/engine_object.h"
#include "scripting/binding_array.h"
#include "scripting/managed_arrays.h"
#include "scripting/managed_strings.h"
#include "scripting/native_object_wrapper.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// Drives the audio entry points by name and checks what they leave in the native objects, in the
// recorded back-end calls and in the captured log. SetUp lets the base fixture start first, then
// borrows the context and its in-memory back end and clears the call record. Helpers build assets,
// emitters and playback graphs, mostly through the same entry points, and put engine objects into
// one list that TearDown destroys before the base fixture shuts down. Tests change the shared
// context directly to stage a case, and those that take its system pointer away put it back before
// they end.
class AudioCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        // The base set-up has to run first, since the context fetched on the following line comes
        // from the start-up it performs.
        ScriptCallTest::SetUp();
        context = AudioContext_Get();
        ASSERT_NE(context, nullptr);
        // An unchecked downcast: it holds only while start-up installs the in-memory back end, and
        // with another back end the recorded calls read through this pointer would be garbage.
        backend = static_cast<MemoryAudioBackend*>(context->backend);
        ASSERT_NE(backend, nullptr);
        ASSERT_NE(context->system, nullptr);
        // Drops what start-up recorded, so a test that counts calls or expects none sees just its
        // own.
        backend->ClearCalls();
    }
    void TearDown() override {
        // Objects are destroyed in the order they were made, and before the base tear-down,
        // because destroying them still needs the started library.
        for (EngineObject* object : made) Object_Destroy(object);
        ScriptCallTest::TearDown();
    }

    // A sound asset made and set up through its entry points.
    SoundAsset* Sound(int32_t channels, int32_t frames, int32_t frequency) {
        // The entry point answers a managed wrapper; the native asset behind it is what the later
        // calls take as their first argument.
        ScriptObject* wrapper = Call<ScriptObject*>("SoundAsset_CreateFromScript");
        auto* asset = static_cast<SoundAsset*>(ManagedToNativeObject(wrapper));
        // EXPECT with a manual return stands here because the ASSERT macros return without a value
        // and so cannot be used in a function that returns a pointer. A caller may therefore get
        // null.
        EXPECT_NE(asset, nullptr);
        if (asset == nullptr) return nullptr;
        // Listed before it is initialised, so TearDown destroys the asset even when a later step
        // of the test fails.
        made.push_back(asset);
        const std::u16string name = u"tone";
        ScriptStringView view = View(name);
        // The entry point takes frames before channels, the reverse of this helper's own order.
        // Sound(2, 8, 22050) thus passes 8 frames, then 2 channels, then the frequency; swapping
        // the two would still compile.
        Call<void>("SoundAsset_Initialise", asset, &view, frames, static_cast<uint16_t>(channels), frequency,
                   uint8_t{0});
        return asset;
    }
    // A registered emitter playing a stereo asset of frequency 44100.
    AudioEmitter* PlayingEmitter() {
        // The emitter is built by hand: aligned memory first, then the constructor in place, then
        // registration. The allocation and the constructor are given the same label, 58, and have
        // to stay in step.
        void* memory = MemoryLabel_Allocate(sizeof(AudioEmitter), 16, 58, __FILE__, __LINE__);
        auto* emitter = new (memory) AudioEmitter(58);
        Object_RegisterNewInstance(emitter);
        made.push_back(emitter);
        // 100000 frames at 44100 per second last about 2.27 seconds, long enough for a test to put
        // the channel at 88200, the two-second mark, and still be inside the sound.
        SoundAsset* asset = Sound(2, 100000, 44100);
        Call<void>("AudioEmitter_SetAsset", emitter, static_cast<EngineObject*>(asset));
        // Playing goes straight to the manager rather than through an entry point, and it comes
        // after the asset is set because the emitter needs something to play.
        EXPECT_TRUE(AudioManager_Play(emitter));
        // Starting playback makes back-end calls of its own; they are cleared so the scheduling
        // test can expect exactly one recorded call.
        backend->ClearCalls();
        return emitter;
    }
    // Follows the emitter's channel reference to the back end's channel with no null checks, so it
    // may be used only on an emitter that has a channel, as one from PlayingEmitter does.
    BackendChannel* ChannelOf(AudioEmitter* emitter) { return emitter->channelRef->channel->backendChannel; }
    // A new graph holding one node of a mono asset, the node made through
    // its entry point; the test destroys the graph.
    struct GraphWithNode {
        // The graph belongs to the test that asked for it, while the asset is in the fixture's
        // list and is destroyed later, in TearDown. The asset thus outlives the graph whose node
        // names it.
        AudioPlaybackGraph* graph;
        NodeHandle graphHandle;
        SoundAsset* asset;
        NodeHandle node;
    };
    // The local variable hides the fixture's list of the same name inside this function. Sound
    // still adds the asset to the list, because it is a member function and sees the member.
    GraphWithNode NewGraphWithNode(uint8_t flag) {
        GraphWithNode made{AudioPlaybackGraph_Create(), {nullptr, 0}, Sound(1, 100, 8000), {nullptr, 0}};
        // The graph handle is filled in before the node is made, since the create call finds the
        // graph through it and then writes the new node's handle into the last field.
        made.graphHandle = AudioPlaybackGraph_GetHandle(made.graph);
        EXPECT_TRUE(Call<bool>("PlaybackNode_Create", &made.graphHandle, static_cast<EngineObject*>(made.asset), flag,
                               &made.node));
        return made;
    }

    // Whatever is put here is destroyed once by TearDown, so a test must not destroy it itself and
    // must not add an object that lives on the stack.
    std::vector<EngineObject*> made;
    // Constructed with the fixture, so it is already there when SetUp runs. Tests that may have
    // logged earlier take the count first and compare with one more than that.
    LogCapture log;

    // Both pointers are borrowed from the started library; nothing here deletes them, and they are
    // good for one test.
    AudioContext* context = nullptr;
    MemoryAudioBackend* backend = nullptr;
};

// Walks the binding tables and asks the runtime's own table for each name. Comparing the function
// pointers, not merely the presence of a name, also catches two tables that register different
// functions under one name.
TEST_F(AudioCallsTest, EveryEntryPointIsFoundByName) {
    for (BindingTable bindings :
         {AudioContextBindings_Table(), SoundAssetBindings_Table(), AudioEmitterBindings_Table(),
          AudioPlaybackNodeBindings_Table(), AudioDeviceBindings_Table(), AudioCaptureBindings_Table(),
          AudioEffectBindings_Table(), AudioGroupBindings_Table(), SampleProviderBindings_Table(),
          AudioComponentBindings_Table(), AudioModuleBindings_Table()}) {
        // An empty table would let the loop below pass without checking anything.
        ASSERT_FALSE(bindings.empty());
        for (const BindingEntry& entry : bindings)
            EXPECT_EQ(table->findEntryPoint(entry.name), entry.function) << entry.name;
    }
}

TEST_F(AudioCallsTest, MasterVolumeReachesBothGroupsAndIsReadBack) {
    // 0.25 has an exact binary form, so the values can be compared for equality after passing
    // through the groups and back.
    Call<void>("AudioContext_SetMasterVolume", 0.25f);
    EXPECT_EQ(context->primaryGroup->volume, 0.25f);
    EXPECT_EQ(context->secondaryGroup->volume, 0.25f);
    EXPECT_EQ(Call<float>("AudioContext_GetMasterVolume"), 0.25f);

    // Without a system nothing is applied and nothing stored.
    BackendSystem* const system = context->system;
    // With the pointer gone the setter has to leave the stored volume alone as well. The following
    // read would give 0.75 if the value were kept for later.
    context->system = nullptr;
    Call<void>("AudioContext_SetMasterVolume", 0.75f);
    // Put back before the volume is read, so the 0.25 answer comes from a normal context, and so
    // tear-down finds the system where start-up left it.
    context->system = system;
    EXPECT_EQ(Call<float>("AudioContext_GetMasterVolume"), 0.25f);
}

TEST_F(AudioCallsTest, PauseAppliesOnlyOnAChange) {
    ASSERT_FALSE(Call<bool>("AudioContext_GetPaused"));
    // Asking for the state that already holds must not reach the back end at all.
    Call<void>("AudioContext_SetPaused", uint8_t{0});
    EXPECT_TRUE(backend->CallsNamed("System_SetPaused").empty());
    // Any non-zero byte means paused and is stored as 1. Were 7 stored as it came, the later call
    // with 1 would look like a change and be sent to the back end a second time.
    Call<void>("AudioContext_SetPaused", uint8_t{7});
    EXPECT_TRUE(Call<bool>("AudioContext_GetPaused"));
    EXPECT_EQ(context->pausedFlag, 1);
    EXPECT_EQ(backend->CallsNamed("System_SetPaused").size(), 1u);
    EXPECT_TRUE(context->system->paused);
    Call<void>("AudioContext_SetPaused", uint8_t{1});
    // The count is still 1: the third call named the state the second had already set.
    EXPECT_EQ(backend->CallsNamed("System_SetPaused").size(), 1u);
}

TEST_F(AudioCallsTest, ConfigurationModeZeroRaisesAnArgumentErrorAndAppliesNothing) {
    // A copy by value, so it keeps the old settings for comparison whatever the refused call does
    // to the context.
    const AudioConfiguration before = context->configuration;
    // The first member is the mode; zero there is what makes the record unacceptable. The other
    // values differ from one another, so a mixed-up field would show.
    const AudioConfiguration bad{0, 5, 6, 7, 8};
    EXPECT_EQ(RaisedClass<bool>("AudioContext_SetConfiguration", &bad), "System.ArgumentException");
    EXPECT_EQ(context->configuration.fieldB, before.fieldB);

    const AudioConfiguration good{2, 5, 6, 7, 8};
    EXPECT_TRUE(Call<bool>("AudioContext_SetConfiguration", &good));
    // Starts out zeroed, so the 2 and the 8 checked below must have been written by the getter.
    AudioConfiguration out{};
    Call<void>("AudioContext_GetConfiguration", &out);
    EXPECT_EQ(out.mode, 2);
    EXPECT_EQ(out.fieldE, 8);
}

TEST_F(AudioCallsTest, OutputRateAndBufferLayoutComeFromTheBackEnd) {
    // The numbers are planted in the in-memory system itself, which shows the getters read the
    // back end's state and not a copy in the context's configuration.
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
    // Without a system the rate is 0 and the health check is false; neither call raises. The
    // pointer goes back at the end of the test.
    context->system = nullptr;
    EXPECT_EQ(Call<int32_t>("AudioContext_GetOutputRate"), 0);
    EXPECT_FALSE(Call<bool>("AudioContext_IsSystemHealthy"));
    context->system = system;
}

TEST_F(AudioCallsTest, SpeakerModesAndTheDisabledSwitch) {
    // The channel count is looked up, not computed: modes 7 and 9 both give 2, while 10 gives 8
    // and 12 gives 14. The values just outside, -1 and 13, give 0 like mode 0.
    const struct {
        int32_t mode;
        int32_t channels;
    } cases[] = {{-1, 0}, {0, 0}, {1, 1}, {7, 2}, {9, 2}, {10, 8}, {12, 14}, {13, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(Call<int32_t>("SpeakerMode_ChannelCount", c.mode), c.channels) << c.mode;

    // The byte 2 comes out as 1, since the switch is kept as 0 or 1 whatever non-zero value a
    // script passes.
    Call<void>("AudioContext_SetDisabled", uint8_t{2});
    EXPECT_EQ(context->disabled, 1);
    EXPECT_TRUE(Call<bool>("AudioContext_GetDisabled"));
    Call<void>("AudioContext_SetDisabled", uint8_t{0});
    EXPECT_FALSE(Call<bool>("AudioContext_GetDisabled"));
}

TEST_F(AudioCallsTest, SoundAssetSamplesMoveByWholeFrames) {
    // Eight stereo frames hold sixteen samples, with frame indices 0 to 7. The ranges below are
    // chosen against these numbers.
    SoundAsset* asset = Sound(2, 8, 22050);
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(Call<int32_t>("SoundAsset_GetFrequency", asset), 22050);
    EXPECT_EQ(Call<int32_t>("SoundAsset_GetChannelCount", asset), 2);
    ScriptStringView name{nullptr, 0};
    Call<void>("SoundAsset_GetName", asset, &name);
    EXPECT_EQ(TakeText(&name), "tone");

    // Five samples of a stereo sound: two frames move, the fifth stays.
    float in[5] = {1, 2, 3, 4, 5};
    // The span counts single samples, whereas the offset passed with it counts frames. Five
    // samples are 5 / 2 = 2 whole frames, and the call still succeeds though one sample is left
    // over.
    ScriptArraySpan source{in, 5};
    EXPECT_TRUE(Call<bool>("SoundAsset_WriteSamples", asset, &source, int32_t{1}));
    // The last element starts at -1, a value never written to the asset, so it shows whether the
    // read touches the leftover slot.
    float out[5] = {0, 0, 0, 0, -1};
    ScriptArraySpan target{out, 5};
    // Reads at the same frame offset as the write, so the four samples that moved come back in
    // order: out[0] is 1 and out[3] is 4.
    EXPECT_TRUE(Call<bool>("SoundAsset_ReadSamples", asset, &target, int32_t{1}));
    EXPECT_EQ(out[0], 1.0f);
    EXPECT_EQ(out[3], 4.0f);
    EXPECT_EQ(out[4], -1.0f);

    // Bad buffers and ranges past the sound's end refuse the transfer.
    const struct {
        const char* what;
        ScriptArraySpan span;
        int32_t offset;
    } cases[] = {
        {"no storage", {nullptr, 4}, 0},
        {"negative count", {out, -4}, 0},
        {"negative offset", {out, 4}, -1},
        {"past the end", {out, 4}, 7},
    };
    // The last case shows the offset's unit: four samples are two frames, and from frame 7 they
    // would need frame 8, which is one too many. Counted in samples, 7 + 4 = 11 would have fitted
    // into sixteen. Refusal is a false result, not an exception.
    for (const auto& c : cases) {
        EXPECT_FALSE(Call<bool>("SoundAsset_ReadSamples", asset, &c.span, c.offset)) << c.what;
        EXPECT_FALSE(Call<bool>("SoundAsset_WriteSamples", asset, &c.span, c.offset)) << c.what;
    }
}

TEST_F(AudioCallsTest, EmitterTimeComesFromTheBackEndChannelOrTheStoredPosition) {
    AudioEmitter* emitter = PlayingEmitter();
    // 88200 frames at the asset's 44100 per second make 2.0 seconds, while the sample form of the
    // getter returns the position undivided.
    ChannelOf(emitter)->position = 88200;
    EXPECT_EQ(Call<float>("AudioEmitter_GetTime", emitter), 2.0f);
    EXPECT_EQ(Call<int32_t>("AudioEmitter_GetTimeSamples", emitter), 88200);
    EXPECT_EQ(log.Count(), 0u);

    // The stored position is set to a different place, 22050 frames or 0.5 seconds, so the answer
    // tells which of the two sources was used.
    emitter->storedSamplePosition = 22050;
    // Makes the back end's position query fail with a non-zero result. The getter then falls back
    // to the stored position and logs the failure once.
    backend->SetResult("Channel_GetPosition", 17);
    EXPECT_EQ(Call<float>("AudioEmitter_GetTime", emitter), 0.5f);
    EXPECT_EQ(log.Count(), 1u);
    // The query works again from here, so the next log entry can come only from the asset lookup.
    backend->SetResult("Channel_GetPosition", 0);

    // An asset outside the sound-asset classes answers 0 and names the emitter.
    emitter->assetId = emitter->instanceId;
    // The emitter's own id stands in as the asset: it resolves to a live object, but of the wrong
    // class, so the class check is what fails and not the lookup.
    EXPECT_EQ(Call<float>("AudioEmitter_GetTime", emitter), 0.0f);
    EXPECT_EQ(log.Count(), 2u);
}

// Converting a float that does not fit into an integer is undefined in C++, so the setter needs a
// fixed answer for such values. NaN and infinity give 0, while one second gives 44100 frames.
TEST_F(AudioCallsTest, EmitterSetTimeTruncatesUnrepresentableSecondsByTheRule) {
    AudioEmitter* emitter = PlayingEmitter();
    const struct {
        float seconds;
        int32_t stored;
    } cases[] = {
        {1.0f, 44100},
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {std::numeric_limits<float>::infinity(), 0},
        {-1.0f, -44100},
    };
    // The stored position is read directly because the getter would prefer the channel's. Minus
    // one second is stored as -44100: the setter does not clamp negative times at this point.
    for (const auto& c : cases) {
        Call<void>("AudioEmitter_SetTime", emitter, c.seconds);
        EXPECT_EQ(emitter->storedSamplePosition, c.stored) << c.seconds;
    }
}

TEST_F(AudioCallsTest, EmitterScheduleStartRunsOnTheOutputClock) {
    AudioEmitter* emitter = PlayingEmitter();
    // The start is the clock base plus the delay in output frames: 1000 + 1.5 * 48000 = 73000. The
    // output rate differs from the asset's 44100 on purpose of the check: with the asset's rate
    // the sum would be 67150.
    context->clockBase = 1000;
    context->system->outputRate = 48000;
    Call<void>("AudioEmitter_ScheduleStart", emitter, 1.5);
    const auto calls = backend->CallsNamed("Channel_Schedule");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].target, ChannelOf(emitter));
    // The leading 1 goes with a start and the leading 2, below, with a stop; the last number is
    // the clock position.
    EXPECT_EQ(calls[0].args, (std::vector<double>{1, 0, 73000}));
    EXPECT_EQ(emitter->scheduledStartSet, 1);
    Call<void>("AudioEmitter_ScheduleStop", emitter, 0.0);
    // No delay gives the clock base itself, 1000. The record now holds the start as well, so the
    // newest entry is taken.
    EXPECT_EQ(backend->CallsNamed("Channel_Schedule").back().args, (std::vector<double>{2, 0, 1000}));

    // A scheduled start does not keep the emitter playing: an explicit stop ends it even though
    // the start lies ahead on the clock.
    Call<void>("AudioEmitter_Stop", emitter, uint8_t{1});
    EXPECT_FALSE(Call<bool>("AudioEmitter_IsPlaying", emitter));
}

TEST_F(AudioCallsTest, SpectrumOfTheMixChecksTheChannelAfterReleasingTheArray) {
    // Two output channels make 0 and 1 the valid channel arguments, which is why 2 is the first
    // refused number below.
    context->system->outputChannels = 2;
    std::vector<float> bins(128, -1.0f);
    ScriptArraySpan array{bins.data(), 128};
    Call<void>("AudioContext_GetSpectrumData", &array, int32_t{1}, int32_t{3});
    auto calls = backend->CallsNamed("Group_GetSpectrum");
    ASSERT_EQ(calls.size(), 1u);
    // The back end is given the array's length, the channel and the last argument unchanged, in
    // that order.
    EXPECT_EQ(calls[0].args[1], 128.0);
    EXPECT_EQ(calls[0].args[2], 1.0);
    EXPECT_EQ(calls[0].args[3], 3.0);

    // One channel past the end and one below zero: both raise, and the count after the loop shows
    // that neither request reached the back end.
    for (int32_t channel : {2, -1}) {
        EXPECT_EQ(RaisedClass("AudioContext_GetSpectrumData", &array, channel, int32_t{3}),
                  "System.ArgumentException")
            << channel;
    }
    EXPECT_EQ(backend->CallsNamed("Group_GetSpectrum").size(), 1u);

    // A refused length is only logged; the array stays as it was.
    std::vector<float> odd(100, -1.0f);
    ScriptArraySpan oddArray{odd.data(), 100};
    // Earlier calls may have logged, so the check is for one entry more than now. A length of 100
    // raises nothing, unlike a wrong channel, and a script sees just its untouched array.
    const size_t logged = log.Count();
    Call<void>("AudioContext_GetSpectrumData", &oddArray, int32_t{0}, int32_t{0});
    EXPECT_EQ(log.Count(), logged + 1);
    EXPECT_EQ(odd[0], -1.0f);
}

TEST_F(AudioCallsTest, AnEmitterThatIsNotPlayingGivesZeroedOutput) {
    AudioEmitter* emitter = PlayingEmitter();
    Call<void>("AudioEmitter_Stop", emitter, uint8_t{0});
    // Filled with -1 so that the zeros checked below must have been written by the call, not left
    // over from the buffer's creation.
    std::vector<float> samples(64, -1.0f);
    ScriptArraySpan array{samples.data(), 64};
    Call<void>("AudioEmitter_GetOutputData", emitter, &array, int32_t{0});
    for (float value : samples) EXPECT_EQ(value, 0.0f);
}

TEST_F(AudioCallsTest, DeviceLookupByNameAndBySelectedId) {
    context->system->drivers = {{"first", {1, 2}}, {"second", {3, 4}}};
    // Matches the second driver, so index 1 cannot be confused with a default that would pick the
    // first.
    context->selectedDeviceId = {3, 4};
    const std::u16string second = u"second";
    const std::u16string missing = u"none";
    const std::u16string empty;
    ScriptStringView secondView = View(second);
    ScriptStringView missingView = View(missing);
    ScriptStringView emptyView = View(empty);
    EXPECT_EQ(Call<int32_t>("AudioContext_FindDeviceIndex", &secondView), 1);
    EXPECT_EQ(Call<int32_t>("AudioContext_FindDeviceIndex", &missingView), -1);
    // An empty name asks for the selected device, found by its id; a name that matches no driver
    // gives -1 instead of falling back to it.
    EXPECT_EQ(Call<int32_t>("AudioContext_FindDeviceIndex", &emptyView), 1);
    EXPECT_NE(Call<ScriptObject*>("AudioContext_GetDeviceNames"), nullptr);
}

TEST_F(AudioCallsTest, PlaybackNodesAreReachedOnlyThroughLiveHandles) {
    const auto [graph, graphHandle, asset, node] = NewGraphWithNode(uint8_t{1});
    // A null entry would mean the node was never made, and the calls below would then raise for
    // the wrong reason.
    ASSERT_NE(node.entry, nullptr);
    Call<void>("PlaybackNode_SetGain", &node, 0.5f);
    EXPECT_EQ(Call<float>("PlaybackNode_GetGain", &node), 0.5f);
    Call<void>("PlaybackNode_SetTimeA", &node, 2.0);
    EXPECT_EQ(Call<double>("PlaybackNode_GetTimeA", &node), 2.0);
    // After these setters bit 0 of the node's dirty word is set. It is masked out because other
    // bits may be set too.
    EXPECT_EQ(AudioPlaybackNode_FromHandle(node)->nodeDirty & 1, 1);
    // The getter has to return the very wrapper the id lookup gives, not a second wrapper for the
    // same asset.
    EXPECT_EQ(Call<ScriptObject*>("PlaybackNode_GetAsset", &node), InstanceId_ToManagedWrapper(asset->instanceId));

    const NodeHandle null{nullptr, 0};
    // Same entry but a version two higher, which leaves bit 0 as it was. The entry itself is still
    // live, so only the version comparison can turn this handle away.
    const NodeHandle stale{node.entry, node.version + 2};
    // The two failures are told apart for scripts: a handle with no entry is a null reference, one
    // whose version does not match is an argument error.
    EXPECT_EQ(RaisedClass<float>("PlaybackNode_GetGain", &null), "System.NullReferenceException");
    EXPECT_EQ(RaisedClass<float>("PlaybackNode_GetGain", &stale), "System.ArgumentException");
    NodeHandle out{nullptr, 0};
    EXPECT_EQ(RaisedClass<bool>("PlaybackNode_Create", &null, static_cast<EngineObject*>(asset), uint8_t{0}, &out),
              "System.NullReferenceException");
    // Destroyed last, because the live node and its version are needed for the stale-handle checks
    // above.
    AudioPlaybackGraph_Destroy(graph);
}

TEST_F(AudioCallsTest, NodeAssetAndPositionGoThroughTheHandle) {
    const auto [graph, graphHandle, first, node] = NewGraphWithNode(uint8_t{0});
    SoundAsset* second = Sound(1, 100, 8000);
    // The node keeps the asset's instance id, not a pointer, which is what the next check
    // compares.
    Call<void>("PlaybackNode_SetAssetObject", &node, static_cast<EngineObject*>(second));
    EXPECT_EQ(AudioPlaybackNode_FromHandle(node)->assetId, second->instanceId);
    // Null is accepted and clears the asset; both the asset and the type getter then answer null
    // without raising.
    Call<void>("PlaybackNode_SetAssetObject", &node, static_cast<EngineObject*>(nullptr));
    EXPECT_EQ(Call<ScriptObject*>("PlaybackNode_GetAsset", &node), nullptr);
    EXPECT_EQ(Call<ScriptObject*>("PlaybackNode_GetTypeObject", &node), nullptr);

    // Without a channel the position goes nowhere; with one it reaches the
    // back end, a negative one as the start.
    Call<void>("PlaybackNode_Invoke", &node, int32_t{5});
    EXPECT_TRUE(backend->CallsNamed("Channel_SetPosition").empty());
    AudioPlaybackNode* native = AudioPlaybackNode_FromHandle(node);
    // The node is given a hand-made channel with a real back-end channel behind it, so the same
    // call that went nowhere above now has somewhere to arrive. The test does not delete it
    // afterwards.
    native->channelRef = new AudioChannelRef{new AudioChannelObject{}};
    native->channelRef->channel->backendChannel = backend->CreateChannel();
    const struct {
        int32_t samples;
        int32_t stored;
    } cases[] = {{300, 300}, {-7, 0}};
    // Both the channel's own position and the number sent to the back end are compared, so -7 has
    // to become 0 before it is stored and before it is forwarded.
    for (const auto& c : cases) {
        Call<void>("PlaybackNode_Invoke", &node, c.samples);
        EXPECT_EQ(native->channelRef->channel->position, c.stored) << c.samples;
        EXPECT_EQ(backend->CallsNamed("Channel_SetPosition").back().args[0], c.stored) << c.samples;
    }

    const NodeHandle null{nullptr, 0};
    const NodeHandle stale{node.entry, node.version + 2};
    EXPECT_EQ(RaisedClass("PlaybackNode_SetAssetObject", &stale, static_cast<EngineObject*>(second)),
              "System.ArgumentException");
    EXPECT_EQ(RaisedClass("PlaybackNode_Invoke", &stale, int32_t{0}), "System.ArgumentException");
    EXPECT_EQ(RaisedClass<ScriptObject*>("PlaybackNode_GetTypeObject", &null), "System.NullReferenceException");
    AudioPlaybackGraph_Destroy(graph);
}

TEST_F(AudioCallsTest, GraphOperationsGoThroughTheGraphsOwnHandle) {
    const auto [graph, graphHandle, asset, node] = NewGraphWithNode(uint8_t{0});
    EXPECT_EQ(Call<int32_t>("PlaybackGraph_GetNodeCount", &graphHandle), 1);

    // The wrapper is kept rooted because its raw pointer is compared again after further calls
    // into the runtime.
    ScriptObject* owner = runtime->Keep(InstanceId_ToManagedWrapper(asset->instanceId));
    Call<void>("PlaybackGraph_SetOwner", &graphHandle, owner);
    // The owner is recorded by instance id; the getter finds the wrapper again from that id, and a
    // null owner reads back as null.
    EXPECT_EQ(graph->ownerId, asset->instanceId);
    EXPECT_EQ(Call<ScriptObject*>("PlaybackGraph_GetOwner", &graphHandle), owner);
    Call<void>("PlaybackGraph_SetOwner", &graphHandle, static_cast<ScriptObject*>(nullptr));
    EXPECT_EQ(Call<ScriptObject*>("PlaybackGraph_GetOwner", &graphHandle), nullptr);

    AudioPlaybackNode* native = AudioPlaybackNode_FromHandle(node);
    // The graph's pause is passed on to its nodes' channels, so the node needs a channel for the
    // effect to be visible.
    native->channelRef = new AudioChannelRef{new AudioChannelObject{}};
    // The byte 9 is turned into 1 before it is stored in the graph and in the channel.
    Call<void>("PlaybackGraph_SetPaused", &graphHandle, uint8_t{9});
    EXPECT_EQ(graph->paused, 1);
    EXPECT_EQ(native->channelRef->channel->paused, 1);

    // A handle of the other kind names nothing: each side raises the
    // argument error instead of reading one object as the other.
    EXPECT_EQ(RaisedClass<int32_t>("PlaybackGraph_GetNodeCount", &node), "System.ArgumentException");
    EXPECT_EQ(RaisedClass<float>("PlaybackNode_GetGain", &graphHandle), "System.ArgumentException");
    NodeHandle out{nullptr, 0};
    EXPECT_EQ(RaisedClass<bool>("PlaybackNode_Create", &node, static_cast<EngineObject*>(asset), uint8_t{0}, &out),
              "System.ArgumentException");
    const NodeHandle null{nullptr, 0};
    EXPECT_EQ(RaisedClass("PlaybackGraph_SetPaused", &null, uint8_t{0}), "System.NullReferenceException");
    AudioPlaybackGraph_Destroy(graph);
    // The handle's contents have not changed; the graph behind it is gone. That gives the argument
    // error of a stale handle, not the null reference that an empty handle gives.
    const NodeHandle stale = graphHandle;
    EXPECT_EQ(RaisedClass<ScriptObject*>("PlaybackGraph_GetOwner", &stale), "System.ArgumentException");
}

TEST_F(AudioCallsTest, EmitterObjectQueryMatchesOnlyItsOwnAsset) {
    AudioEmitter* emitter = PlayingEmitter();
    ScriptObject* asset = runtime->Keep(InstanceId_ToManagedWrapper(emitter->assetId));
    // The emitter's own wrapper serves as the other object: it is live and wrapped like the asset,
    // so only a comparison of identity can answer 0. A null object also answers 0 and does not
    // raise.
    ScriptObject* other = runtime->Keep(InstanceId_ToManagedWrapper(emitter->instanceId));
    EXPECT_EQ(Call<int32_t>("AudioEmitter_CallWithObject", emitter, asset), 1);
    EXPECT_EQ(Call<int32_t>("AudioEmitter_CallWithObject", emitter, other), 0);
    EXPECT_EQ(Call<int32_t>("AudioEmitter_CallWithObject", emitter, static_cast<ScriptObject*>(nullptr)), 0);
}

TEST_F(AudioCallsTest, ContextForwardersResendThePauseAndListNoCaptures) {
    Call<void>("AudioContext_SetPaused", uint8_t{1});
    // The pause itself made a back-end call; with that cleared, the one call found below must come
    // from the forwarder. It sends the current state again although nothing changed, unlike the
    // setter.
    backend->ClearCalls();
    Call<void>("AudioContext_Invoke");
    const auto calls = backend->CallsNamed("System_SetPaused");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args[0], 1.0);
    Call<void>("AudioContext_SetPaused", uint8_t{0});

    // Leaving the capture mode gives the back end its saved output back,
    // once.
    ASSERT_TRUE(Call<bool>("AudioContext_BeginCapture"));
    backend->ClearCalls();
    Call<void>("AudioContext_EndCapture");
    // The second end finds capture already inactive and does nothing, so the back end's output
    // settings are restored once and not overwritten a second time.
    Call<void>("AudioContext_EndCapture");
    EXPECT_EQ(context->captureActive, 0);
    EXPECT_EQ(backend->CallsNamed("System_SetOutputSettings").size(), 1u);

    // The record type is defined before the call, because the list returned is an array of it.
    // With no captures the answer is an array of length 0, not null.
    runtime->DefineValueType("Orrery", "Orrery.Audio", "AudioCaptureListRecord", 32, 8);
    ScriptObject* list = runtime->Keep(Call<ScriptObject*>("AudioContext_GetCaptureList"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(ScriptArray_RawLength(list), 0);
}

TEST_F(AudioCallsTest, EffectParametersStoreBeforeThePushAndTheSelectorCompares) {
    // Lives on the stack and is destroyed by its own scope, so it must stay out of the fixture's
    // list.
    AudioEffectComponentA a(58);
    Call<void>("AudioEffectComponentA_SetParamA7", &a, 0.5f);
    EXPECT_EQ(Call<float>("AudioEffectComponentA_GetParamA7", &a), 0.5f);
    EXPECT_EQ(a.secondUpdates, 1);
    Call<void>("AudioEffectComponentA_SetParamA7", &a, 0.5f);
    // Setting an equal value pushes the parameters again: the update count goes from 1 to 2. This
    // setter makes no comparison.
    EXPECT_EQ(a.secondUpdates, 2);
    Call<void>("AudioEffectComponentA_SetParamA9", &a, int32_t{3});
    EXPECT_EQ(Call<int32_t>("AudioEffectComponentA_GetParamA9", &a), 3);
    // The selector does compare: 0 is what a new component already holds, so no update follows,
    // while 2 is a change and gives one.
    Call<void>("AudioEffectComponentA_SetSelectorA", &a, int32_t{0});
    EXPECT_EQ(a.selectorUpdates, 0);
    Call<void>("AudioEffectComponentA_SetSelectorA", &a, int32_t{2});
    EXPECT_EQ(a.selectorUpdates, 1);

    AudioEffectComponentB b(58);
    Call<void>("AudioEffectComponentB_SetParamB15", &b, 4.0f);
    EXPECT_EQ(Call<float>("AudioEffectComponentB_GetParamB15", &b), 4.0f);
    EXPECT_EQ(b.applyCount, 1);
    const struct {
        float in;
        float stored;
    } cases[] = {{2.9f, 2.0f}, {0.5f, 0.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    // The setter drops the fraction: 2.9 is kept as 2 and 0.5 as 0. NaN becomes 0 instead of being
    // stored or raised.
    for (const auto& c : cases) {
        Call<void>("AudioEffectComponentB_SetParamB1Rounded", &b, c.in);
        EXPECT_EQ(Call<float>("AudioEffectComponentB_GetParamB1", &b), c.stored) << c.in;
    }
}

TEST_F(AudioCallsTest, MaskedSettingsMarkTheirBitsEvenForEqualValuesAndTheRampDoesNotNotify) {
    AudioMaskedSettingsComponent c(58);
    // Cleared first so the mask afterwards shows just the bits of the two setters called here.
    c.changeMask = 0;
    Call<void>("AudioMaskedSettingsComponent_SetMixA", &c, c.mixA);
    Call<void>("AudioMaskedSettingsComponent_SetSwitchC", &c, c.switchC);
    // 0x14 is 0x10 and 0x04 together, one bit from each setter, even though both were handed the
    // value already stored.
    EXPECT_EQ(c.changeMask, 0x14);
    // With the flag 0 the ramp runs from kAudioUnitLimit to 0 over the given time. It records its
    // own start, target and time and leaves the stored mix value alone.
    Call<void>("AudioMaskedSettingsComponent_Ramp", &c, uint8_t{0}, 0.25f);
    EXPECT_EQ(c.rampActive, 1);
    EXPECT_EQ(c.rampTarget, 0.0f);
    EXPECT_EQ(c.rampStart, kAudioUnitLimit);
    EXPECT_EQ(c.rampTime, 0.25f);
    EXPECT_EQ(Call<float>("AudioMaskedSettingsComponent_GetMixA", &c), c.mixA);
}

// Components and the engine objects their id arrays name, with wrappers the
// test keeps rooted.
class AudioComponentCallsTest : public AudioCallsTest {
protected:
    template <class T>
    T* New() {
        // The fixture's list is handed to the helper, and the tests below do not destroy what they
        // get from here.
        return NewEngineObject<T>(made, 58);
    }
    // A wrapper whose native object was never made.
    ScriptObject* EmptyWrapper() { return runtime->Keep(static_cast<ScriptObject*>(host->newObject("GameEntity"))); }
};

TEST_F(AudioComponentCallsTest, RangePairsAndNumbersKeepTheirClampedValues) {
    auto* c = New<AudioRangeComponent>();
    struct PairCase {
        const char* setter;
        const char* getter;
        AudioFloatPair in;
        AudioFloatPair kept;
    };
    // Low ends are held between a negative limit and 0, high ends between 0 and a positive limit.
    // So {2, -1} becomes {0, 0}. Step ranges are also brought to whole numbers: {-2.5, 3.4}
    // becomes {-3, 3}. The letters in the limit constants do not follow those of the entry points:
    // range A uses the C limits, range C the low limit B.
    const PairCase pairs[] = {
        {"AudioRangeComponent_SetStepRange", "AudioRangeComponent_GetStepRange", {-30.0f, 12.0f}, {-10.0f, 10.0f}},
        {"AudioRangeComponent_SetStepRange", "AudioRangeComponent_GetStepRange", {2.0f, -1.0f}, {0.0f, 0.0f}},
        {"AudioRangeComponent_SetStepRange", "AudioRangeComponent_GetStepRange", {-2.5f, 3.4f}, {-3.0f, 3.0f}},
        {"AudioRangeComponent_SetRangeA", "AudioRangeComponent_GetRangeA", {-500.0f, 500.0f},
         {kAudioRangeLowLimitC, kAudioRangeHighLimitC}},
        {"AudioRangeComponent_SetRangeB", "AudioRangeComponent_GetRangeB", {3.0f, -3.0f}, {0.0f, 0.0f}},
        {"AudioRangeComponent_SetRangeC", "AudioRangeComponent_GetRangeC", {-500.0f, 500.0f},
         {kAudioRangeLowLimitB, kAudioTrimLimit}},
    };
    for (const PairCase& p : pairs) {
        Call<void>(p.setter, c, &p.in);
        // Starts at 99, outside the step limits, so a getter that wrote nothing would not pass by
        // accident.
        AudioFloatPair out{99.0f, 99.0f};
        Call<void>(p.getter, c, &out);
        EXPECT_EQ(out.low, p.kept.low) << p.setter << " " << p.in.low;
        EXPECT_EQ(out.high, p.kept.high) << p.setter << " " << p.in.high;
    }
    EXPECT_EQ(RaisedClass("AudioRangeComponent_SetRangeA", c, static_cast<const AudioFloatPair*>(nullptr)),
              "System.NullReferenceException");

    // The resolution is held between 1 and 10000, so 0 becomes 1 and 20000 becomes 10000.
    Call<void>("AudioRangeComponent_SetResolution", c, int32_t{0});
    EXPECT_EQ(c->resolution, 1);
    Call<void>("AudioRangeComponent_SetResolution", c, int32_t{20000});
    EXPECT_EQ(c->resolution, 10000);
    // The index is bounded by the current number of variants: with 3 of them the last valid index
    // is 2, and 5 is brought down to it.
    c->variantCount = 3;
    Call<void>("AudioRangeComponent_SetVariantIndex", c, int32_t{5});
    EXPECT_EQ(c->variantIndex, 2);
    // 0x40 has bit 0 clear, so this passes only if the byte is tested for non-zero and not cut
    // down to its lowest bit.
    Call<void>("AudioRangeComponent_SetOptionFlagC", c, uint8_t{0x40});
    EXPECT_EQ(c->optionFlagC, 1);
    EXPECT_TRUE(Call<bool>("AudioRangeComponent_GetOptionFlagC", c));
    Call<void>("AudioRangeComponent_SetChoiceC", c, int32_t{-7});
    EXPECT_EQ(Call<int32_t>("AudioRangeComponent_GetChoiceC", c), -7);
    // The level applies with 0 only when it changed.
    Call<void>("AudioRangeComponent_SetLevelValue", c, -200.0f);
    EXPECT_EQ(Call<float>("AudioRangeComponent_GetLevelValue", c), kAudioRangeLowLimitA);
    EXPECT_EQ(c->lastApplied, 0);
    const int32_t applied = c->applyCount;
    // -300 is clamped to the same limit as -200 before. The comparison is made with the clamped
    // value, so no change is seen and nothing is applied again.
    Call<void>("AudioRangeComponent_SetLevelValue", c, -300.0f);
    EXPECT_EQ(c->applyCount, applied);
    Call<void>("AudioRangeComponent_Apply", c, int32_t{7});
    EXPECT_EQ(c->lastApplied, 7);
}

TEST_F(AudioComponentCallsTest, ObjectArraysBecomeIdsWithZeroForNullsAndComeBackAsWrappers) {
    auto* range = New<AudioRangeComponent>();
    auto* masked = New<AudioMaskedSettingsComponent>();
    EngineObject* a = New<EngineObject>();
    EngineObject* b = New<EngineObject>();
    // A null element and a wrapper without a native object both turn into id 0. They keep their
    // places, so positions in the array and in the ids still correspond.
    ScriptObject* objects = ObjectArray({Wrap(a), nullptr, EmptyWrapper(), Wrap(b)});

    Call<void>("AudioRangeComponent_SetEntryIds", range, objects);
    const std::vector<int32_t> ids{a->instanceId, 0, 0, b->instanceId};
    EXPECT_EQ(std::vector<int32_t>(range->entryIds.begin(), range->entryIds.end()), ids);
    // The ids are stored in two arrays, and both must hold the new list after one call.
    EXPECT_EQ(std::vector<int32_t>(range->entryIdsPending.begin(), range->entryIdsPending.end()), ids);
    EXPECT_EQ(range->entryUpdates, 1);
    EXPECT_EQ(range->lastApplied, 2);
    ScriptObject* back = runtime->Keep(Call<ScriptObject*>("AudioRangeComponent_GetEntryIds", range));
    // Id 0 comes back as null for both gaps; the empty wrapper passed in is not returned.
    EXPECT_EQ(NativesOf(back), (std::vector<EngineObject*>{a, nullptr, nullptr, b}));

    masked->changeMask = 0;
    Call<void>("AudioMaskedSettingsComponent_SetObjectIds", masked, objects);
    EXPECT_EQ(std::vector<int32_t>(masked->objectIds.begin(), masked->objectIds.end()), ids);
    EXPECT_EQ(masked->changeMask, kMaskedGroupObjects);
    back = runtime->Keep(Call<ScriptObject*>("AudioMaskedSettingsComponent_GetObjectIds", masked));
    EXPECT_EQ(NativesOf(back), (std::vector<EngineObject*>{a, nullptr, nullptr, b}));

    // An element that is no engine object: raised, and nothing replaced.
    ScriptObject* text = runtime->Keep(runtime->NewStringFromUtf8("not an object"));
    // A valid object comes first, then the string. A setter that stored while converting would
    // already have replaced something by the time it met the string, so the counts of 4 show that
    // conversion finishes before anything is stored.
    ScriptObject* bad = ObjectArray({Wrap(b), text});
    EXPECT_EQ(RaisedClass("AudioMaskedSettingsComponent_SetObjectIds", masked, bad), "System.ArgumentException");
    EXPECT_EQ(RaisedClass("AudioRangeComponent_SetEntryIds", range, bad), "System.ArgumentException");
    EXPECT_EQ(masked->objectIds.count, 4u);
    EXPECT_EQ(range->entryIds.count, 4u);
    EXPECT_EQ(range->entryUpdates, 1);

    // A null array empties the ids.
    Call<void>("AudioRangeComponent_SetEntryIds", range, static_cast<ScriptObject*>(nullptr));
    EXPECT_EQ(range->entryIds.count, 0u);
}

TEST_F(AudioComponentCallsTest, ObjectPairsWalkBothMembersOfEachRecord) {
    // The record is two references side by side, at offsets 0 and 8 of 16 bytes. The array can
    // therefore also be walked as plain reference slots, with slot i being member i % 2 of record
    // i / 2.
    ScriptClass* pairClass = runtime->DefineValueType("Orrery", "Orrery.Audio", "ObjectPair", 16, 8);
    runtime->AddFieldAt(pairClass, "first", runtime->engineObjectClass(), 0);
    runtime->AddFieldAt(pairClass, "second", runtime->engineObjectClass(), 8);
    auto* masked = New<AudioMaskedSettingsComponent>();
    EngineObject* a = New<EngineObject>();
    EngineObject* b = New<EngineObject>();
    ScriptObject* pairs = runtime->Keep(runtime->NewArray(pairClass, 2));
    ScriptObject* members[4] = {Wrap(a), nullptr, Wrap(b), Wrap(a)};
    // Two records give four slots, filled as {a, null} and {b, a}. One object appears twice and
    // one member is null, so mixed-up members would be noticed.
    for (size_t i = 0; i < 4; ++i) *ScriptArray_ReferenceSlot(pairs, i) = members[i];

    masked->changeMask = 0;
    Call<void>("AudioMaskedSettingsComponent_SetObjectPairs", masked, pairs);
    ASSERT_EQ(masked->objectPairs.count, 2u);
    EXPECT_EQ(masked->objectPairs[0].first, a->instanceId);
    EXPECT_EQ(masked->objectPairs[0].second, 0);
    EXPECT_EQ(masked->objectPairs[1].first, b->instanceId);
    EXPECT_EQ(masked->objectPairs[1].second, a->instanceId);
    EXPECT_EQ(masked->changeMask, kMaskedGroupObjects);

    ScriptObject* back = runtime->Keep(Call<ScriptObject*>("AudioMaskedSettingsComponent_GetObjectPairs", masked));
    ASSERT_EQ(ScriptArray_RawLength(back), 2);
    // The returned array must have the pair type as its element type, so that a script can use it
    // as the array it declared.
    EXPECT_EQ(back->klass, runtime->ArrayClassOf(pairClass));
    std::vector<EngineObject*> got;
    for (size_t i = 0; i < 4; ++i) got.push_back(ManagedToNativeObject(*ScriptArray_ReferenceSlot(back, i)));
    EXPECT_EQ(got, (std::vector<EngineObject*>{a, nullptr, b, a}));

    // An array of single references is not an array of pairs.
    ScriptObject* singles = ObjectArray({Wrap(a), Wrap(b)});
    // Two single references take 16 bytes, but two pairs take 32, so reading this array as pairs
    // would run past its end. The call has to raise, whatever the class, since an empty string
    // means nothing was raised, and the old pairs stay.
    EXPECT_NE(RaisedClass("AudioMaskedSettingsComponent_SetObjectPairs", masked, singles), "");
    EXPECT_EQ(masked->objectPairs.count, 2u);
}

TEST_F(AudioComponentCallsTest, SegmentsCopyThePlayersRecordsWithTheirObjectsWrapped) {
    // The element type is defined up front with its size and the place of its single reference;
    // the entry point makes arrays of it even when there is nothing to copy.
    ScriptClass* segmentClass = runtime->DefineValueType("Orrery", "Orrery.Audio", "AudioSegment", 48, 8);
    runtime->AddFieldAt(segmentClass, "target", runtime->engineObjectClass(), 0);
    auto* emitter = New<AudioEmitter>();
    // Without a player: an empty array of the segment type.
    ScriptObject* none = runtime->Keep(Call<ScriptObject*>("AudioEmitter_GetSegments", emitter));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(ScriptArray_RawLength(none), 0);
    EXPECT_EQ(none->klass, runtime->ArrayClassOf(segmentClass));

    auto* asset = New<AudioPlayerAsset>();
    Call<void>("AudioEmitter_SetAsset", emitter, static_cast<EngineObject*>(asset));
    // Setting a player asset is what gives the emitter a player; its segment list is then filled
    // directly.
    ASSERT_NE(emitter->player, nullptr);
    EngineObject* target = New<EngineObject>();
    LabeledArray_PushBack(emitter->player->segments,
                          AudioSegmentRecord{target->instanceId, 0x1122334455667788ull, -1, 2, 3, 0xDEAD, 5, 6});
    // The id belongs to no object, so the copy has to give a null reference and still carry over
    // the remaining values.
    LabeledArray_PushBack(emitter->player->segments, AudioSegmentRecord{987654, 1, 2, 3, 4, 0xDEAD, 5, 6});

    ScriptObject* segments = runtime->Keep(Call<ScriptObject*>("AudioEmitter_GetSegments", emitter));
    ASSERT_EQ(ScriptArray_RawLength(segments), 2);
    // Mirrors the managed record: 8 + 8 + 4 + 4 + 8 + 8 + 4 = 44 bytes, padded to the 48 given
    // above. The native record has one word more, marked 0xDEAD here, so everything after valueD
    // is copied from one place further along.
    struct Managed {
        ScriptObject* object;
        uint64_t valueA;
        int32_t valueB, valueC;
        uint64_t valueD, valueE;
        int32_t valueF;
    };
    const auto* got = reinterpret_cast<const Managed*>(ScriptArray_Data(segments));
    EXPECT_EQ(ManagedToNativeObject(got[0].object), target);
    EXPECT_EQ(got[0].valueA, 0x1122334455667788ull);
    EXPECT_EQ(got[0].valueB, -1);
    EXPECT_EQ(got[0].valueC, 2);
    EXPECT_EQ(got[0].valueD, 3u);
    EXPECT_EQ(got[0].valueE, 5u);  // the engine's own word is not copied
    EXPECT_EQ(got[0].valueF, 6);
    EXPECT_EQ(got[1].object, nullptr);  // an id that resolves to nothing
    EXPECT_EQ(got[1].valueA, 1u);
    // References written into a managed array must go through the runtime's write barrier, or a
    // collector that relies on it could miss the objects they point to. An empty list means no
    // slot was written without it.
    EXPECT_TRUE(runtime->UnbarrieredReferenceSlots().empty());
}

TEST_F(AudioCallsTest, ConstructedAudioObjectsAreSetUpBeforeTheyAreBound) {
    const struct {
        const char* entry;
        const ClassRecord* klass;
    } cases[] = {
        {"AudioPlainObject_Construct", AudioPlainObject_Class()},
        {"AudioEngineObject_Construct", AudioEngineObject_Class()},
    };
    for (const auto& c : cases) {
        // Starts as a bare managed object with no native side; the construct call is what makes
        // the native object and ties the two together.
        ScriptObject* self = runtime->Keep(runtime->NewObject(runtime->engineObjectClass()));
        Call<void>(c.entry, self);
        // The cast checks the type at run time, so an object of an unrelated class gives null and
        // stops the test here.
        auto* native = dynamic_cast<AudioScriptObject*>(ManagedToNativeObject(self));
        ASSERT_NE(native, nullptr) << c.entry;
        made.push_back(native);
        EXPECT_EQ(native->ClassDescriptor(), c.klass) << c.entry;
        EXPECT_EQ(Object_Label(native), 58) << c.entry;
        // Objects made at run time get negative instance ids, which the registration inside the
        // construct call has to have assigned.
        EXPECT_LT(native->instanceId, 0) << c.entry;
        EXPECT_EQ(native->setUps, 1) << c.entry;
        EXPECT_EQ(native->stateMode, 4) << c.entry;
        EXPECT_EQ(native->boundAtStateMode, 0) << c.entry;
        EXPECT_NE(native->managedHandle, 0u) << c.entry;
        EXPECT_EQ(RaisedClass(c.entry, static_cast<ScriptObject*>(nullptr)), "System.NullReferenceException")
            << c.entry;
    }
}

TEST_F(AudioCallsTest, FactoriesClearTheirObjectsAndLeaveThemWithoutAClass) {
    AudioPlainObject* plain = AudioPlainObject_Create(58);
    // The low bits carry the label and the top eleven bits are all set, the mark of an object
    // without a class. This must be checked before registration, which comes last in both halves
    // of the test.
    EXPECT_EQ(plain->headerWord, 58u | 0xFFE00000u);
    EXPECT_EQ(plain->text, kAudioEmptyText);
    EXPECT_EQ(plain->enabled, 1);
    for (uint64_t word : plain->cleared) EXPECT_EQ(word, 0u);
    made.push_back(plain);
    Object_RegisterNewInstance(plain);

    SoundAsset* sound = SoundAsset_Create(58);
    EXPECT_EQ(sound->headerWord, 58u | 0xFFE00000u);
    EXPECT_EQ(sound->backendState, nullptr);
    EXPECT_EQ(sound->clearedPointer, nullptr);
    made.push_back(sound);
    Object_RegisterNewInstance(sound);
    // Only after registration does the object report a class index, and it must fall within the
    // sound-asset classes.
    EXPECT_TRUE(ClassRecord_Contains(SoundAsset_Class(), Object_ClassIndex(sound)));
}

TEST_F(AudioComponentCallsTest, EmitterPropertiesKeepTheirClampedValues) {
    auto* emitter = New<AudioEmitter>();
    // The order of the cases matters, as each runs on the state left by the one before. The high
    // end becomes 20, so a low end of 30 is cut to 20; then a high end of 5 is held up at 20 by
    // that low end.
    const struct {
        const char* setter;
        const char* getter;
        float value;
        float kept;
    } floats[] = {
        {"AudioEmitter_SetLevelA", "AudioEmitter_GetLevelA", 5.0f, kAudioLevelALimit},
        {"AudioEmitter_SetLevelB", "AudioEmitter_GetLevelB", -10.0f, kAudioLevelBMin},
        {"AudioEmitter_SetRangeHigh", "AudioEmitter_GetRangeHigh", 20.0f, 20.0f},
        {"AudioEmitter_SetRangeLow", "AudioEmitter_GetRangeLow", 30.0f, 20.0f},
        {"AudioEmitter_SetRangeHigh", "AudioEmitter_GetRangeHigh", 5.0f, 20.0f},
    };
    for (const auto& c : floats) {
        Call<void>(c.setter, emitter, c.value);
        EXPECT_EQ(Call<float>(c.getter, emitter), c.kept) << c.setter << " " << c.value;
    }
    // Ranks are kept between 0 and 256 with both ends included, so 256 itself passes unchanged and
    // 300 comes down to it.
    const struct {
        int32_t value;
        int32_t kept;
    } ranks[] = {{-5, 0}, {300, 256}, {256, 256}, {7, 7}};
    for (const auto& c : ranks) {
        Call<void>("AudioEmitter_SetRankValue", emitter, c.value);
        EXPECT_EQ(Call<int32_t>("AudioEmitter_GetRankValue", emitter), c.kept) << c.value;
    }

    // Flags arrive as bytes and are kept as 0/1.
    for (const char* name : {"FlagB", "FlagC", "FlagD", "FlagE", "FlagF", "FlagG", "FlagH", "FlagI"}) {
        const std::string setter = std::string("AudioEmitter_Set") + name;
        const std::string getter = std::string("AudioEmitter_Get") + name;
        // Set first and then cleared, so a flag that was already on by default cannot make the
        // check pass.
        Call<void>(setter.c_str(), emitter, uint8_t{7});
        EXPECT_TRUE(Call<bool>(getter.c_str(), emitter)) << name;
        Call<void>(setter.c_str(), emitter, uint8_t{0});
        EXPECT_FALSE(Call<bool>(getter.c_str(), emitter)) << name;
    }
    Call<void>("AudioEmitter_SetFlagB", emitter, uint8_t{200});
    // Read from the native field, since a getter returning bool could hide a stored 200.
    EXPECT_EQ(emitter->properties.flagB, 1);
    Call<void>("AudioEmitter_SetIntJ", emitter, int32_t{-9});
    EXPECT_EQ(Call<int32_t>("AudioEmitter_GetIntJ", emitter), -9);
    Call<void>("AudioEmitter_SetModeValue", emitter, int32_t{3});
    EXPECT_EQ(Call<int32_t>("AudioEmitter_GetModeValue", emitter), 3);
    // These two are set in the native object and read through their getters alone.
    emitter->properties.valueC = 1.5f;
    emitter->flagK = 1;
    EXPECT_EQ(Call<float>("AudioEmitter_GetValueC", emitter), 1.5f);
    EXPECT_TRUE(Call<bool>("AudioEmitter_GetFlagK", emitter));
}

// A level is clamped into its range; NaN is in no range and would pass the
// clamp's comparisons: it is refused and the level kept.
TEST_F(AudioComponentCallsTest, ANaNLevelIsRefusedAndTheLevelKept) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const auto refused = [&](auto* target, const char* setter, const char* getter, float kept) {
        SCOPED_TRACE(setter);
        // A valid level is set first through the same setter, which gives a known value for the
        // refused NaN to leave in place.
        Call<void>(setter, target, kept);
        EXPECT_EQ(RaisedClass(setter, target, nan), "System.ArgumentException");
        EXPECT_EQ(Call<float>(getter, target), kept);
    };
    auto* emitter = New<AudioEmitter>();
    refused(emitter, "AudioEmitter_SetLevelA", "AudioEmitter_GetLevelA", 0.25f);
    refused(emitter, "AudioEmitter_SetLevelB", "AudioEmitter_GetLevelB", 0.5f);
    refused(New<AudioRangeComponent>(), "AudioRangeComponent_SetLevelValue", "AudioRangeComponent_GetLevelValue", -3.0f);
}

TEST_F(AudioComponentCallsTest, CurvesGoInWithinTheTimeLimitAndComeOutAsCopies) {
    auto* emitter = New<AudioEmitter>();
    auto* single = New<SingleCurveComponent>();
    // A curve as scripts hold one: made on its own.
    FloatCurve& curve = *FloatCurve_New(__FILE__, __LINE__);
    for (float time : {0.0f, 1.0f, 2.0f}) FloatCurve_AddKey(&curve, FloatCurveKey{time, time, 0, 0, 0, 0, 0});
    const auto times = [](const FloatCurve* c) {
        std::vector<float> out;
        for (const FloatCurveKey& key : c->keys) out.push_back(key.time);
        return out;
    };
    // Key times 0, 1 and 2 are scaled as a whole so that the last one lands on the limit: the
    // middle key ends at half of it. Keys beyond the limit are neither dropped nor piled up on it.
    const std::vector<float> scaled{0.0f, 0.5f * kAudioCurveTimeLimit, kAudioCurveTimeLimit};

    Call<void>("AudioEmitter_SetCurve", emitter, int32_t{0}, static_cast<const FloatCurve*>(&curve));
    FloatCurve* copy = Call<FloatCurve*>("AudioEmitter_GetCurve", emitter, int32_t{0});
    ASSERT_NE(copy, nullptr);
    // The result must be a separate curve, because the caller releases it; a pointer to the
    // emitter's own curve would be freed twice.
    EXPECT_NE(copy, &emitter->curveKind0);
    EXPECT_EQ(times(copy), scaled);
    FloatCurve_ReleaseCopy(copy);

    // A script frees the copy through the curve release: the copy is made
    // under the label that release frees with.
    const int64_t curveBlocks = AllocatorHub_LabelStats(kFloatCurveLabel).blocks;
    copy = Call<FloatCurve*>("AudioEmitter_GetCurve", emitter, int32_t{1});
    EXPECT_EQ(AllocatorHub_LabelStats(kFloatCurveLabel).blocks, curveBlocks + 1);
    Call<void>("FloatCurve_Destroy", copy);
    EXPECT_EQ(AllocatorHub_LabelStats(kFloatCurveLabel).blocks, curveBlocks);
    Call<void>("SingleCurveComponent_SetCurve", single, static_cast<const FloatCurve*>(&curve));
    copy = Call<FloatCurve*>("SingleCurveComponent_GetCurve", single);
    EXPECT_EQ(times(copy), scaled);
    FloatCurve_ReleaseCopy(copy);

    const size_t logged = log.Count();
    // There is no curve kind 4, so the answer is null with one log entry rather than an exception.
    EXPECT_EQ(Call<FloatCurve*>("AudioEmitter_GetCurve", emitter, int32_t{4}), nullptr);
    EXPECT_EQ(log.Count(), logged + 1);

    // A null curve raises from the plain forms and only fills the pair of
    // the error-pair forms.
    const FloatCurve* none = nullptr;
    EXPECT_EQ(RaisedClass("AudioEmitter_SetCurve", emitter, int32_t{1}, none), "System.ArgumentNullException");
    EXPECT_EQ(RaisedClass("SingleCurveComponent_SetCurve", single, none), "System.ArgumentNullException");
    // Two ways of reporting the same error: the plain setters raise it, the storing forms write it
    // into the pair they are given. A valid curve must leave that pair empty.
    ScriptError pair{};
    Call<void>("AudioEmitter_StoreCurve", emitter, int32_t{1}, none, &pair);
    EXPECT_TRUE(ScriptError_IsPending(pair));
    ScriptError singlePair{};
    Call<void>("SingleCurveComponent_StoreCurve", single, none, &singlePair);
    EXPECT_TRUE(ScriptError_IsPending(singlePair));
    ScriptError clear{};
    Call<void>("AudioEmitter_StoreCurve", emitter, int32_t{1}, static_cast<const FloatCurve*>(&curve), &clear);
    EXPECT_FALSE(ScriptError_IsPending(clear));
    FloatCurve_Delete(&curve, __FILE__, __LINE__);

    // The number views clamp before they make the constant curve.
    Call<void>("AudioEmitter_SetCurveKind3Value", emitter, 2 * kAudioCurveKind3Scale);
    EXPECT_EQ(Call<float>("AudioEmitter_GetCurveKind3Value", emitter), kAudioCurveKind3Scale);
    Call<void>("AudioEmitter_SetCurveKind2Value", emitter, -1.0f);
    EXPECT_EQ(Call<float>("AudioEmitter_GetCurveKind2Value", emitter), 0.0f);
    Call<void>("SingleCurveComponent_SetValue", single, kAudioSingleCurveOffset);
    EXPECT_EQ(Call<float>("SingleCurveComponent_GetValue", single), kAudioSingleCurveOffset);
}

TEST_F(AudioComponentCallsTest, MaskedArraysSettleIntoTheScriptsRecords) {
    auto* c = New<AudioMaskedSettingsComponent>();
    // Written from the script's array, read back into a longer one.
    float in[3] = {0.5f, 1.5f, 2.5f};
    // For a setter the record is input: the values are copied into the component, and the script's
    // pointer and length must be the same afterwards.
    ManagedArrayOut write{in, 3, 1, 0};
    c->changeMask = 0;
    Call<void>("AudioMaskedSettingsComponent_SetEntriesB", c, &write);
    EXPECT_EQ(std::vector<float>(c->entriesB.begin(), c->entriesB.end()), (std::vector<float>{0.5f, 1.5f, 2.5f}));
    EXPECT_EQ(c->changeMask, kMaskedGroupGeneral);
    EXPECT_EQ(write.length, 3);
    EXPECT_EQ(write.data, in);

    // Room for five but only three values to give: the first three are overwritten, the length
    // shrinks to 3 and the last two keep their 9, with no new storage handed out.
    float longer[5] = {9, 9, 9, 9, 9};
    ManagedArrayOut read{longer, 5, 0, -1};
    Call<void>("AudioMaskedSettingsComponent_GetEntriesB", c, &read);
    EXPECT_EQ(read.length, 3);
    EXPECT_EQ(read.size, 3);
    EXPECT_EQ(read.status, kBindingArrayCopied);
    EXPECT_EQ(read.data, longer);
    EXPECT_EQ(std::vector<float>(longer, longer + 5), (std::vector<float>{0.5f, 1.5f, 2.5f, 9, 9}));

    // Too short a script array for the 12-byte entries: handed over whole.
    const AudioVector3 vectors[2] = {{1, 2, 3}, {4, 5, 6}};
    LabeledArray_AssignRange(c->entriesC, vectors, vectors + 2);
    AudioVector3 one[1] = {{0, 0, 0}};
    ManagedArrayOut shortRead{one, 1, 0, -1};
    Call<void>("AudioMaskedSettingsComponent_GetEntriesC", c, &shortRead);
    // With room for one entry and two to deliver, the data pointer is replaced by a blob that now
    // belongs to the receiver, which is why the test releases it. The 6 in the second entry shows
    // that the whole array came, not just the part that would have fitted.
    ASSERT_EQ(shortRead.status, kBindingArrayAdopted);
    EXPECT_EQ(shortRead.length, 2);
    auto* blob = static_cast<LabeledBlob*>(shortRead.data);
    EXPECT_EQ(static_cast<const AudioVector3*>(blob->data)[1].z, 6.0f);
    LabeledBlob_Release(blob);

    // The component's own arrays: empty gives status 4; a short record is
    // pointed at the component's storage, which stays the component's.
    uint64_t eight[1] = {0};
    ManagedArrayOut empty{eight, 1, 0, -1};
    Call<void>("AudioMaskedSettingsComponent_GetEntriesA", c, &empty);
    EXPECT_EQ(empty.status, kBindingArrayEmpty);
    EXPECT_EQ(empty.length, 0);
    LabeledArray_AssignRange(c->entriesE, vectors, vectors + 2);
    ManagedArrayOut own{one, 1, 0, -1};
    Call<void>("AudioMaskedSettingsComponent_GetEntriesE", c, &own);
    // Here too the script's array is short, but the record points at the component's own storage.
    // Unlike the adopted blob it must not be released, and it is good only while the component
    // keeps that array.
    EXPECT_EQ(own.status, kBindingArrayNative);
    EXPECT_EQ(own.data, c->entriesE.data);
    EXPECT_FALSE(c->entriesE.IsBorrowed());

    // entriesA from a plain view of the script's values, with the engine refresh.
    const uint64_t values[2] = {11, 12};
    const ScriptArraySpan span{const_cast<uint64_t*>(values), 2};
    const int32_t refreshes = c->entryRefreshes;
    // The setter also triggers the component's entry refresh, once per successful call, besides
    // marking its bit in the mask.
    Call<void>("AudioMaskedSettingsComponent_SetEntriesA", c, &span);
    EXPECT_EQ(std::vector<uint64_t>(c->entriesA.begin(), c->entriesA.end()), (std::vector<uint64_t>{11, 12}));
    EXPECT_EQ(c->entryRefreshes, refreshes + 1);
    // Masked with the group's bits, because the earlier calls in this test left other bits set.
    EXPECT_EQ(c->changeMask & kMaskedGroupEntriesA, kMaskedGroupEntriesA);
    const ScriptArraySpan negative{const_cast<uint64_t*>(values), -1};
    // A negative count raises before the old entries are dropped, so both values are still there.
    EXPECT_EQ(RaisedClass("AudioMaskedSettingsComponent_SetEntriesA", c, &negative), "System.ArgumentException");
    EXPECT_EQ(c->entriesA.count, 2u);
}

TEST_F(AudioCallsTest, EntryHandlesAreLiveOnlyAtTheirExactVersionWithAPayload) {
    HandleEntryPool pool;
    HandleEntryPool_Init(&pool, 1);
    // Each entry is set up by hand with an even version and, in the first case, a payload. The
    // references are held while a second entry is acquired, so the pool must not move entries it
    // has given out.
    HandleEntry& entry = *HandleEntryPool_Acquire(&pool);
    int payload = 0;
    entry.version.store(6);
    entry.target.store(&payload);
    HandleEntry& empty = *HandleEntryPool_Acquire(&pool);
    empty.version.store(6);
    // Versions and payload as a pool's entry has them, at an address no pool made.
    HandleEntry unknown{};
    unknown.version.store(6);
    unknown.target.store(&payload);
    // A handle is live only if its version equals the entry's exactly, bit 0 is clear, a payload
    // is set and the entry belongs to a pool. The forged address must be turned away without
    // reading through it, since that read would fault.
    const struct {
        const char* what;
        EntryHandle handle;
        bool valid;
    } cases[] = {
        {"exact version", {&entry, 6}, true},
        {"bit 0 set", {&entry, 7}, false},
        {"older version", {&entry, 4}, false},
        {"no payload", {&empty, 6}, false},
        {"null entry", {nullptr, 0}, false},
        {"an entry no pool made", {&unknown, 6}, false},
        {"a forged address", {reinterpret_cast<HandleEntry*>(uintptr_t{0xDEADBEEF}), 1}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Call<bool>("AudioEntryHandle_IsValid", &c.handle), c.valid) << c.what;
    // A missing handle pointer is answered with false and does not raise, unlike the null handles
    // of the playback nodes.
    EXPECT_FALSE(Call<bool>("AudioEntryHandle_IsValid", static_cast<const EntryHandle*>(nullptr)));
    HandleEntryPool_Destroy(&pool);
}

TEST_F(AudioCallsTest, GroupLookupThroughANullHandleRaisesAfterTheNameIsReleased) {
    const NodeHandle null{nullptr, 0};
    const std::u16string name = u"mixer";
    ScriptStringView view = View(name);
    // Filled with sevens so that a write to the result before the exception would be visible.
    AudioDeviceId record{7, 7};
    EXPECT_EQ(RaisedClass("AudioGroup_FindByHandleAndName", &null, &view, &record), "System.NullReferenceException");
    EXPECT_EQ(record.low, 7u);
}

// The callback is a plain function pointer and cannot carry an object, so what it saw is kept in
// static members. These outlive a single test, so a test that expects no call has to reset them
// first.
struct OverflowSeen {
    static inline void* userData = nullptr;
    static inline uint32_t id = 0;
    static inline int32_t frames = -1;
    static void Record(void* data, uint32_t provider, int32_t count) {
        userData = data;
        id = provider;
        frames = count;
    }
};

// A ring the allocator refuses raises the script's out-of-memory error and
// leaves nothing behind: one it is told to refuse (the provider record is
// the label's first request, the ring the second), and one past what any
// memory holds, which no longer ends the process.
TEST_F(AudioCallsTest, ARefusedRingRaisesOutOfMemoryAndMakesNoProvider) {
    const MemoryLabelStats before = AllocatorHub_LabelStats(kSampleProviderLabel);
    {
        ScopedAllocationRefusal refusal(kSampleProviderLabel, 2);
        // The refusal applies inside this block alone; it is lifted at the closing brace so the
        // later create call can succeed.
        EXPECT_EQ(RaisedClass<uint32_t>("SampleProvider_Create", uint16_t{2}, uint32_t{48000}, uint32_t{4}),
                  "System.OutOfMemoryException");
    }
    // 65535 channels times 0x7fffffff frames is about 1.4e14 samples, close to 512 TiB of 4-byte
    // floats. The product does not fit into 32 bits, so a size computed in that width would wrap
    // to something an allocator might grant.
    EXPECT_EQ(RaisedClass<uint32_t>("SampleProvider_Create", uint16_t{65535}, uint32_t{48000}, uint32_t{0x7fffffff}),
              "System.OutOfMemoryException");
    // Equal block counts show that the provider record, which was allocated before the refused
    // ring, has been given back.
    EXPECT_EQ(AllocatorHub_LabelStats(kSampleProviderLabel).blocks, before.blocks);
    const uint32_t id = Call<uint32_t>("SampleProvider_Create", uint16_t{2}, uint32_t{48000}, uint32_t{4});
    EXPECT_NE(id, 0u);
    Call<void>("SampleProvider_Destroy", id);
}

TEST_F(AudioCallsTest, PushIntoAFullRingCopiesWhatFitsAndReportsTheOverflow) {
    // Four stereo frames make a ring of eight samples. Nothing in the test reads from it, so once
    // full it stays full.
    const uint32_t id = Call<uint32_t>("SampleProvider_Create", uint16_t{2}, uint32_t{48000}, uint32_t{4});
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(Call<bool>("SampleProvider_Exists", id));
    EXPECT_EQ(Call<int32_t>("SampleProvider_GetCapacityFrames", id), 4);
    int marker = 0;
    Call<void>("SampleProvider_SetOverflowCallback", id, &OverflowSeen::Record, static_cast<void*>(&marker));

    const float first[6] = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(Call<int32_t>("SampleProvider_PushSamples", id, first, int32_t{3}), 3);
    const float more[6] = {7, 8, 9, 10, 11, 12};
    // One frame is free after the first push of three, so one of these three is taken and the
    // callback is told of the other two.
    EXPECT_EQ(Call<int32_t>("SampleProvider_PushSamples", id, more, int32_t{3}), 1);
    EXPECT_EQ(OverflowSeen::userData, &marker);
    EXPECT_EQ(OverflowSeen::id, id);
    EXPECT_EQ(OverflowSeen::frames, 2);
    {
        SampleProviderRef provider(id);
        ASSERT_TRUE(provider);
        // The write position counts samples: four frames of two channels give 8. The one frame
        // that fitted went to the last two slots.
        EXPECT_EQ(provider->writePosition.load(), 8u);
        EXPECT_EQ(provider->bufferData[6], 7.0f);
        EXPECT_EQ(provider->bufferData[7], 8.0f);
    }

    // A null user-data pointer is the script's to pass; a null callback is
    // one not set, so a push that overflows then reaches nothing.
    EXPECT_EQ(RaisedClass<void>("SampleProvider_SetOverflowCallback", id, &OverflowSeen::Record,
                                static_cast<void*>(nullptr)),
              "");
    // The ring is full, so nothing is taken. The recorded pointer changing from the marker to null
    // shows the callback still ran, with null as its user data.
    EXPECT_EQ(Call<int32_t>("SampleProvider_PushSamples", id, more, int32_t{1}), 0);
    EXPECT_EQ(OverflowSeen::userData, nullptr);
    // Reset by hand: if the callback were still reached, the push below would set this to 1.
    OverflowSeen::frames = 0;
    for (const char* setter : {"SampleProvider_SetOverflowCallback", "SampleProvider_SetThresholdCallback"})
        EXPECT_EQ(RaisedClass<void>(setter, id, static_cast<SampleProviderCallback>(nullptr),
                                    static_cast<void*>(nullptr)),
                  "")
            << setter;
    EXPECT_EQ(Call<int32_t>("SampleProvider_PushSamples", id, more, int32_t{1}), 0);
    EXPECT_EQ(OverflowSeen::frames, 0);

    // Nothing to push pushes nothing.
    EXPECT_EQ(Call<int32_t>("SampleProvider_PushSamples", id, static_cast<const float*>(nullptr), int32_t{2}), 0);
    // A null source and a negative count both give 0 and raise nothing, and so does a push to a
    // provider that no longer exists.
    EXPECT_EQ(Call<int32_t>("SampleProvider_PushSamples", id, first, int32_t{-1}), 0);
    Call<void>("SampleProvider_Destroy", id);
    EXPECT_FALSE(Call<bool>("SampleProvider_Exists", id));
    EXPECT_EQ(Call<int32_t>("SampleProvider_PushSamples", id, first, int32_t{1}), 0);
}

// No channels or no frames is no ring and no provider (id 0, no error); a
// rate of 0 is only reported back, nothing divides by it, so the provider
// is made and takes samples.
TEST_F(AudioCallsTest, AProviderWithoutChannelsOrFramesIsNoneAndARateOfZeroIsKept) {
    for (const auto& [channels, frames] : {std::pair<uint16_t, uint32_t>{0, 4}, {2, 0}, {0, 0}})
        EXPECT_EQ(Call<uint32_t>("SampleProvider_Create", channels, uint32_t{48000}, frames), 0u)
            << channels << " x " << frames;
    const uint32_t id = Call<uint32_t>("SampleProvider_Create", uint16_t{2}, uint32_t{0}, uint32_t{4});
    ASSERT_NE(id, 0u);
    uint16_t channels = 0;
    // Starts at 1 so that the 0 read back must come from the provider.
    uint32_t rate = 1;
    Call<void>("SampleProvider_GetFormat", id, &channels, &rate);
    EXPECT_EQ(channels, 2u);
    EXPECT_EQ(rate, 0u);
    const float samples[4] = {1, 2, 3, 4};
    EXPECT_EQ(Call<int32_t>("SampleProvider_PushSamples", id, samples, int32_t{2}), 2);
    EXPECT_EQ(Call<int32_t>("SampleProvider_GetAvailableFrames", id), 2);
    Call<void>("SampleProvider_Destroy", id);
}

TEST_F(AudioCallsTest, ReplacingAProvidersHandlerFreesTheOldHandle) {
    const uint32_t id = Call<uint32_t>("SampleProvider_Create", uint16_t{1}, uint32_t{8000}, uint32_t{4});
    ASSERT_NE(id, 0u);
    // Both objects are kept rooted for the whole test. A handle whose target reads as null further
    // down has therefore been freed; the object has not simply been collected.
    ScriptObject* first = runtime->Keep(runtime->NewObject(runtime->engineObjectClass()));
    ScriptObject* second = runtime->Keep(runtime->NewObject(runtime->engineObjectClass()));
    Call<void>("SampleProvider_SetHandler", id, first);
    EXPECT_EQ(Call<ScriptObject*>("SampleProvider_GetHandler", id), first);
    // The handle's raw word is noted before the replacement, as the provider forgets it when the
    // new handler is set.
    const uintptr_t firstHandle = SampleProvider_GetHandlerWord(id);
    ASSERT_NE(firstHandle, 0u);

    Call<void>("SampleProvider_SetHandler", id, second);
    EXPECT_EQ(Call<ScriptObject*>("SampleProvider_GetHandler", id), second);
    EXPECT_EQ(runtime->HandleTarget(firstHandle), nullptr);
    const uintptr_t secondHandle = SampleProvider_GetHandlerWord(id);

    Call<void>("SampleProvider_SetHandler", id, static_cast<ScriptObject*>(nullptr));
    EXPECT_EQ(Call<ScriptObject*>("SampleProvider_GetHandler", id), nullptr);
    // Clearing the handler leaves the word at 0 and frees the handle too, instead of keeping a
    // handle that points at nothing.
    EXPECT_EQ(SampleProvider_GetHandlerWord(id), 0u);
    EXPECT_EQ(runtime->HandleTarget(secondHandle), nullptr);

    // Destroying the provider lets its handler go.
    Call<void>("SampleProvider_SetHandler", id, first);
    const uintptr_t lastHandle = SampleProvider_GetHandlerWord(id);
    Call<void>("SampleProvider_Destroy", id);
    EXPECT_EQ(runtime->HandleTarget(lastHandle), nullptr);

    // An unknown provider keeps nothing and answers null.
    Call<void>("SampleProvider_SetHandler", id, first);
    // Setting a handler on the destroyed provider is ignored without an error, and the getter
    // answers null.
    EXPECT_EQ(Call<ScriptObject*>("SampleProvider_GetHandler", id), nullptr);
}

TEST_F(AudioCallsTest, ValueOfAnUnknownProviderRaisesAnArgumentError) {
    // Unlike the handler getter and the push, which answer null or 0 for an id that names no
    // provider, this one raises.
    EXPECT_EQ(RaisedClass<float>("SampleProvider_GetValue", uint32_t{0xFFFF}), "System.ArgumentException");
}

}  // namespace
}  // namespace orrery
