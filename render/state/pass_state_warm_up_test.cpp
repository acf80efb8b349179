/*
 * Drives the warm-up against a recording device, so the checks can read the captured pipeline,
 * vertex-input and state-object calls next to the collection's warmed and skipped counters. A test
 * calls Start with a slot count, adds usages under the one recorded variant, runs a warm-up and
 * completes the fence it gets back. Slot counts above zero take the request path, zero takes the
 * dummy-draw path. The installed device, the shader registration and the settings profile are
 * shared state outside the fixture, so Start sets them and TearDown puts them back.
 */
#include "render/state/pass_state_warm_up.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "gfx/device/recording_device.h"
#include "gfx/device/recording_device_testing.h"
#include "gfx/shader_system.h"
#include "objects/identity/engine_object.h"
#include "services/jobs/job_queue.h"
#include "services/logging/log_report.h"
#include "gfx/render_settings.h"

namespace orrery {
namespace {

constexpr uint16_t kLabel = 301;
// Reads channels 0, 1 and 3 and supplies channel 1 itself.
constexpr uint32_t kInputWord = (0b1011u << 4) | (0b0010u << 20);

// A live shader with one program, a recording device with `slots` warm-up
// slots, and a collection recorded on it with one variant.
class WarmUp : public ::testing::Test {
protected:
    // The capabilities are edited before the device is installed, and the shader is registered
    // before its variant is added. The collection's settingA and description get the current
    // device kind and profile name, so a warm-up logs no mismatch unless a test changes one of
    // them. A failed ASSERT in here returns from Start only; the calling test runs on.
    void Start(int32_t slots, int32_t deviceKind = 7) {
        IdentityTables_Init();
        EditCapabilities(device, [&](DeviceCapabilities& caps) {
            caps.deviceKind = deviceKind;
            caps.warmUpSlotCount = slots;
        });
        // Kept for TearDown; calling Start twice without restoring in between would save the
        // fixture's own device here.
        previous = SetGraphicsDevice(&device);
        shader.name = "Lit";
        shader.programs.push_back({0, 0, "", ShaderProgramInfo{7, kInputWord, 0, 0, {}}});
        Object_RegisterNewInstance(&shader);
        SettingsProfile_SetCurrentName("High");
        collection = PipelineStateCatalog_Create(kLabel);
        collection->settingA = deviceKind;
        collection->settingB = 2;
        ShortString_Assign(collection->description, "High", 4);
        key = VariantKey_Compute(shader, 0, 0, "", 0);
        ASSERT_TRUE(PassStateCollection_AddVariant(collection, key, shader, 0, 0, "", 0));
        VertexLayoutDesc_Init();
        RenderPassDesc_Init(&pass);
        pass.passValues[0] = 1;  // attachments
        pass.passValues[1] = 1;  // sub-passes
        const int32_t values[5] = {3, 1, -1, 2, 4};
        std::memcpy(&pass.passValues[2], values, sizeof values);
        pass.subpasses[0].subpassValue = 0b101110;  // bits 1, 2, 3, 5
        pass.subpasses[0].listA.used = 1;
        RenderStateBlock_Init(&state);
        state.depthFlag = 1;
    }
    void VertexLayoutDesc_Init() {
        std::memset(&layout, 0, sizeof layout);
        // Copies the first byte of the channel number, which on a little-endian machine is its low
        // byte. Entries not listed stay all zero from the memset.
        for (uint32_t channel : {0u, 1u, 3u}) std::memcpy(&layout.channels[channel], &channel, 1);
        layout.channels[3].stream = 1;
        layout.layoutValue = 2;
    }
    // The n usages of one call differ only in valueE, which is what keeps them separate entries. A
    // second call starts at 0x30 again, so a test must change the pass, layout or state first to
    // get new usages.
    void AddUsages(int n) {
        for (int i = 0; i < n; ++i) {
            PipelineDrawValues values{};
            values.valueE = 0x30 + i;
            values.flagA = 1;
            values.flagD = 1;
            ASSERT_TRUE(PassStateCollection_AddUsage(collection, key, layout, pass, state, values));
        }
    }
    // A variant of a shader whose instance id no longer resolves.
    VariantKey AddGoneVariant() {
        // A local that is never registered: its id finds no object, and the shader itself is
        // destroyed on return, leaving only the recorded variant.
        Shader gone(kLabel);
        gone.name = "Gone";
        gone.instanceId = 987654;
        const VariantKey goneKey = VariantKey_Compute(gone, 0, 0, "", 0);
        EXPECT_TRUE(PassStateCollection_AddVariant(collection, goneKey, gone, 0, 0, "", 0));
        return goneKey;
    }
    // The collection is null when a test has already destroyed it; testing for that prevents a
    // second destroy.
    void TearDown() override {
        if (collection != nullptr) PipelineStateCatalog_Destroy(collection);
        Object_UnregisterInstance(&shader);
        SetGraphicsDevice(previous);
        SettingsProfile_SetCurrentName("");
    }
    // Signalled before it is returned, so waiting on it does not block, yet unlike an empty
    // JobFence it has a job that can be recognised as the dependency of a recorded call.
    static JobFence Passed() {
        const JobFence f = JobFence_CreatePending();
        JobFence_Signal(f);
        return f;
    }

    RecordingGraphicsDevice device;
    GraphicsDevice* previous = nullptr;
    Shader shader{kLabel};
    PassStateCollection* collection = nullptr;
    VariantKey key{};
    // The layout, pass and state hold no values until Start fills them. AddUsages records them as
    // they are at the time of the call, so a test edits them before adding.
    VertexLayoutDesc layout;
    RenderPassDesc pass;
    RenderStateDesc state;
};

// Five usages with a budget of 2 take three calls, making 2, 2 and 1 requests; a fourth call finds
// nothing left and the total stays at 5.
TEST_F(WarmUp, RingSpreadsRequestsAndProgressContinuesWhereItStopped) {
    Start(2);
    AddUsages(5);
    const JobFence caller = Passed();
    const JobFence first = PassStateCollection_WarmUp(collection, 2, caller);
    auto calls = device.Calls<device_call::CreatePipelineState>();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(collection->warmed, 2u);
    for (const auto& c : calls)
        EXPECT_EQ(c.dependency.job, caller.job) << "empty slots: the caller's fence alone";
    EXPECT_TRUE(JobFence_IsCombined(first)) << "two ring fences";
    JobFence_Complete(JobScheduler_Global(), first, 1);
    // Each of the two slots holds the fence of the request that went through it, which is what the
    // next round has to chain on.
    EXPECT_EQ(collection->fenceRing[0].id, calls[0].result.id);
    EXPECT_EQ(collection->fenceRing[1].id, calls[1].result.id);
    EXPECT_FALSE(PassStateCollection_IsWarmedUp(collection));

    const JobFence second = PassStateCollection_WarmUp(collection, 2, caller);
    JobFence_Complete(JobScheduler_Global(), second, 1);
    calls = device.Calls<device_call::CreatePipelineState>();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_TRUE(JobFence_IsCombined(calls[2].dependency)) << "slot 0's fence with the caller's";
    EXPECT_TRUE(JobFence_IsCombined(calls[3].dependency));
    // The table's order is not something to rely on, so the done bytes are counted, not checked by
    // position.
    std::vector<int> done;
    for (const auto& u : CatalogPassMap_Find(&collection->passes, key)->value.stateKeys)
        done.push_back(u.done);
    EXPECT_EQ(std::count(done.begin(), done.end(), 1), 4);
    EXPECT_EQ(collection->warmed, 4u);

    const JobFence last = PassStateCollection_WarmUp(collection, 2, JobFence{});
    JobFence_Complete(JobScheduler_Global(), last, 1);
    EXPECT_EQ(device.Calls<device_call::CreatePipelineState>().size(), 5u) << "one usage was left";
    EXPECT_TRUE(PassStateCollection_IsWarmedUp(collection));
    JobFence_Complete(JobScheduler_Global(), PassStateCollection_WarmUp(collection, 2, JobFence{}), 1);
    EXPECT_EQ(device.Calls<device_call::CreatePipelineState>().size(), 5u);
}

TEST_F(WarmUp, RequestCarriesThePackedPassWordStatesAndTheProgramsChannels) {
    Start(1);
    AddUsages(1);
    JobFence_Complete(JobScheduler_Global(), PassStateCollection_WarmUpAll(collection, JobFence{}), 1);
    const auto calls = device.Calls<device_call::CreatePipelineState>();
    ASSERT_EQ(calls.size(), 1u);
    const DevicePipelineRequest& r = *calls[0].request;
    // Bits 24 to 27 carry the attachment count, here the 1 set in Start.
    EXPECT_EQ(r.passWord, 0x3122F104u);
    EXPECT_EQ(r.flags, 0x10u | 1u | 8u) << "flag bytes 2 and 4 set";
    EXPECT_EQ(r.lowBits, 0u);
    ASSERT_EQ(r.subpassCount, 1u);
    // Equals the recorded subpassValue moved down one bit: 0b101110 becomes 0b10111.
    EXPECT_EQ(r.subpasses[0].flags, 0b10111u);
    EXPECT_EQ(r.subpasses[0].firstCount, 1u);
    const auto inputs = device.Calls<device_call::CreateVertexInput>();
    ASSERT_EQ(inputs.size(), 1u);
    // The program reads 0b1011 and supplies 0b0010 itself, so 0b1001 is left for the vertex
    // layout. Channel 1 is in the recorded layout too, but is left out of the input.
    EXPECT_EQ(inputs[0].mask, 0b1001u);
    EXPECT_NE(inputs[0].channels[3], 0u);
    EXPECT_EQ(inputs[0].channels[1], 0u) << "supplied by the program";
    const auto states = device.Calls<device_call::CreateStateObject>();
    ASSERT_EQ(states.size(), 4u);
    const DeviceStateKind order[] = {DeviceStateKind::kBlend, DeviceStateKind::kDepth,
                                     DeviceStateKind::kStencil, DeviceStateKind::kRaster};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(states[i].kind, order[i]);
    // This is the depthFlag that Start set to 1.
    EXPECT_EQ(states[1].bytes[0], 1u) << "depth from offset 84";
    EXPECT_EQ(ShaderSystem_CompileRequestCount() > 0, true);
}

// With bit 8 read, the mask is exactly 0xFF0, even for 0x141, whose bit 0 is dropped. With bit 6
// but not bit 8, bits 4 to 7 are filled in and the rest is kept, so 0x41 gives 0xF1. With neither,
// 0x3F passes unchanged.
TEST_F(WarmUp, ProgramMasksWiden) {
    struct Case {
        uint32_t reads;
        uint32_t mask;
    };
    for (const Case& c : {Case{0x100, 0xFF0}, Case{0x141, 0xFF0}, Case{0x41, 0xF1}, Case{0x3F, 0x3F}}) {
        Start(1);
        AddUsages(1);
        // Only the read bits are set, so no channel counts as supplied by the program and the mask
        // shows the widening alone. The change comes after the variant was recorded and still
        // takes effect, since the program is looked up during the warm-up.
        shader.programs[0].info.inputWord = c.reads << 4;
        JobFence_Complete(JobScheduler_Global(), PassStateCollection_WarmUpAll(collection, JobFence{}), 1);
        const auto inputs = device.Calls<device_call::CreateVertexInput>();
        ASSERT_FALSE(inputs.empty());
        // The same device records all rounds, so the last entry is the one that belongs to this
        // case.
        EXPECT_EQ(inputs.back().mask, c.mask) << c.reads;
        // Undoes Start by hand, because the loop calls it again: the program list must hold one
        // program, and the previous device must be back before Start saves it anew.
        PipelineStateCatalog_Destroy(collection);
        collection = nullptr;
        Object_UnregisterInstance(&shader);
        shader.programs.clear();
        SetGraphicsDevice(previous);
    }
}

TEST_F(WarmUp, GoneShadersSkipTheirUsagesOnceAndMismatchesAreReported) {
    Start(2);
    AddUsages(3);
    const VariantKey goneKey = AddGoneVariant();
    for (int i = 0; i < 2; ++i) {
        PipelineDrawValues values{};
        values.valueE = i;
        PassStateCollection_AddUsage(collection, goneKey, layout, pass, state, values);
    }
    // The device kind is 7 and the profile was High when the collection was made, so each of the
    // two changes causes one report.
    collection->settingA = 99;
    SettingsProfile_SetCurrentName("Low");
    LogCapture log;
    // A budget of 100 exceeds the five usages, so one call handles them all: three warmed, and two
    // skipped because their shader is gone.
    JobFence_Complete(JobScheduler_Global(), PassStateCollection_WarmUp(collection, 100, JobFence{}), 1);
    EXPECT_EQ(log.Count(), 2u) << "device kind and profile";
    EXPECT_EQ(collection->skipped, 2u);
    EXPECT_EQ(collection->warmed, 3u) << "the mismatched collection still warms up";
    JobFence_Complete(JobScheduler_Global(), PassStateCollection_WarmUp(collection, 100, JobFence{}), 1);
    EXPECT_EQ(collection->skipped, 2u) << "counted once";
    EXPECT_TRUE(PassStateCollection_IsWarmedUp(collection));
}

TEST_F(WarmUp, PassLayoutsWithoutTargetsMakeNoRequestAndLoadedCountsAreBounded) {
    Start(1);
    pass.passValues[0] = 0;
    AddUsages(1);
    // Changing the pass between the two calls is what makes the second usage a new entry, since
    // valueE is 0x30 in both.
    pass.passValues[0] = 1;
    pass.passValues[1] = 1000;  // as a corrupt load would leave it
    pass.subpasses[0].listA.used = 500;
    AddUsages(1);
    LogCapture log;
    JobFence_Complete(JobScheduler_Global(), PassStateCollection_WarmUpAll(collection, Passed()), 1);
    EXPECT_EQ(log.Count(), 1u);
    const auto calls = device.Calls<device_call::CreatePipelineState>();
    ASSERT_EQ(calls.size(), 1u);
    // The stored 1000 sub-passes and 500 list entries are cut to 16 and 8 in the request.
    EXPECT_EQ(calls[0].request->subpassCount, 16u);
    EXPECT_EQ(calls[0].request->subpasses[0].firstCount, 8u);
    // The usage without attachments counts as warmed although it made no request, so progress
    // moves past it and it is not tried again.
    EXPECT_EQ(collection->warmed, 2u);
}

TEST_F(WarmUp, WithoutSlotsEachVariantIsWarmedAtOnceWithAZeroedDummyBuffer) {
    Start(0);
    AddUsages(2);
    AddGoneVariant();
    // The immediate path has nothing to wait for, hence the empty fence.
    EXPECT_TRUE(PassStateCollection_WarmUpProgressive(collection, 1, JobFence{}).job == nullptr);
    const auto commits = device.Calls<device_call::CommitTransientVertices>();
    ASSERT_EQ(commits.size(), 1u);
    // Three vertices of three 32-bit floats: 3 * 12 = 36 bytes, all zero.
    EXPECT_EQ(commits[0].bytes, std::vector<uint8_t>(36, 0));
    // Either variant may come first in the table, so after one step only the sum is certain.
    EXPECT_EQ(collection->warmed + collection->skipped, 1u);
    EXPECT_FALSE(PassStateCollection_IsWarmedUp(collection));
    PassStateCollection_WarmUpProgressive(collection, 1, JobFence{});
    EXPECT_EQ(collection->warmed, 1u);
    EXPECT_EQ(collection->skipped, 1u);
    EXPECT_TRUE(PassStateCollection_IsWarmedUp(collection)) << "two variants";
    EXPECT_TRUE(device.Calls<device_call::CreatePipelineState>().empty());
}

// For this device kind no vertex buffer is even begun, and the counter stays at 0.
TEST_F(WarmUp, NullDeviceKindHasNothingToDrawWith) {
    Start(0, kNullDeviceKind);
    AddUsages(1);
    PassStateCollection_WarmUpAll(collection, JobFence{});
    EXPECT_TRUE(device.Calls<device_call::BeginTransientVertices>().empty());
    EXPECT_EQ(collection->warmed, 0u);
}

}  // namespace
}  // namespace orrery

#include "render/catalog/pipeline_state_catalog_transfer.h"
#include "render/state/pass_state_queries.h"
#include "serialize/streams/stream_test_support.h"

namespace orrery {
namespace {

// A stored collection whose pass layout claims more attachments, sub-passes
// and list entries than the records hold: reading it keeps the stored
// counts, and neither the read-back nor the request building walks past the
// fixed arrays.
TEST_F(WarmUp, LoadedCountsPastTheRecordsAreNeverLoopBounds) {
    Start(1);
    pass.passValues[0] = 1000;
    // A negative count must not pass as a small one: -1 ends up as the upper bound of 16 in both
    // checks below.
    pass.passValues[1] = -1;
    pass.subpasses[0].listA.used = 500;
    AddUsages(1);
    testing::WriterFixture w;
    PipelineStateCatalog_BinaryWrite(collection, &w.writer);
    const std::vector<uint8_t> bytes = w.Bytes();
    PipelineStateCatalog* loaded = PipelineStateCatalog_Create(kLabel);
    testing::ReaderFixture r(bytes);
    PipelineStateCatalog_BinaryRead(loaded, &r.reader);
    ASSERT_EQ(PassStateCollection_TotalUsages(loaded), 1u);
    // Refers into the loaded table, so the loaded collection has to live until the request has
    // been built.
    const PassStateUsage& usage = loaded->passes.begin()->value.stateKeys.begin()->key;

    PassStateDesc desc;
    PassStateDesc_Init(&desc);
    PassStateCollection_DescribeUsage(loaded, usage, &desc);
    EXPECT_EQ(desc.attachments.count, 8u);
    EXPECT_EQ(desc.secondList.count, 16u);
    PassDescription_Destroy(&desc);

    JobFence fence{};
    // Calls the builder directly with an empty program, so no shader has to resolve and only the
    // loaded counts matter.
    ASSERT_TRUE(PipelineRequest_Build(loaded, &fence, &device, usage, ShaderProgramInfo{}, JobFence{}));
    const auto calls = device.Calls<device_call::CreatePipelineState>();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].request->subpassCount, 16u);
    EXPECT_EQ(calls[0].request->subpasses[0].firstCount, 8u);
    EXPECT_EQ(calls[0].request->passWord >> 24 & 0xFu, 8u);
    PipelineStateCatalog_Destroy(loaded);
}

}  // namespace
}  // namespace orrery
