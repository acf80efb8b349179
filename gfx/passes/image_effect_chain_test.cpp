// Image-effect chains over pooled temporaries: the ping-pong, the source
// copy, the copy-back, the low-range switch and the pool balance.
#include "gfx/passes/image_effect_chain.h"

#include <gtest/gtest.h>

#include <memory>

#include "gfx/passes/blit_variants.h"
#include "gfx/passes/pass_test_support.h"
#include "gfx/passes/temporary_target_pool.h"
#include "gfx/render_target_texture.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// The pointers are kept for identity checks only. The temporaries are back in the pool once the
// run ends, so the tests compare them and never read through them.
struct EffectCall {
    RenderTargetTexture* source;
    RenderTargetTexture* destination;
    // Taken during the call, because a pooled target may be handed out again with another format
    // later in the same run; -1 stands for a null destination.
    int32_t destinationFormat;
};
struct Recorder {
    std::vector<EffectCall> calls;
};
void RecordEffect(void* effect, RenderTargetTexture* source, RenderTargetTexture* destination) {
    static_cast<Recorder*>(effect)->calls.push_back(
        {source, destination, destination != nullptr ? destination->desc.colorFormat : -1});
}

// Supplies two 32 by 16 textures, a registered copy shader and a recorder that stands in for real
// effects. Nothing is drawn by the recorded effects themselves, so the quads the device counts
// come from the chain's own copies.
struct EffectFixture : PassFixture {
    Shader copyShader{1};
    RenderTargetTexture source{1};
    RenderTargetTexture destination{1};
    Recorder recorder;
    // Pool counters are read before each test body, so the balance check works on differences and
    // does not depend on what earlier tests took.
    TemporaryTargetPoolStats before = TemporaryTargetPool_Stats();
    EffectFixture() {
        copyShader.name = kPreparedVariantShaderNames[0];
        Object_RegisterNewInstance(&copyShader);
        Shader_Register(&copyShader);
        // Reset after the shader is registered, so that the table starts the test with the shader
        // already available under its name.
        PreparedVariantTable_Reset();
        for (RenderTargetTexture* t : {&source, &destination}) {
            RenderTargetTexture_SetWidth(t, 32);
            RenderTargetTexture_SetHeight(t, 16);
        }
    }
    // This body runs before the members are destroyed, so the shader is unregistered while it
    // still exists.
    ~EffectFixture() override {
        PreparedVariantTable_Reset();
        Shader_Unregister(&copyShader);
        Object_UnregisterInstance(&copyShader);
        TemporaryTargetPool_Clear();
    }
    // The arguments are in a different order from the entry's fields: kind comes first here, so
    // Effect(0, 1) is an ordinary effect that forces low range. All entries share one recorder,
    // which therefore holds the calls in running order.
    ImageEffectEntry Effect(int32_t kind = 0, uint8_t forceLow = 0) {
        return ImageEffectEntry{&recorder, RecordEffect, forceLow, kind};
    }
    void Run(RenderTargetTexture* from, RenderTargetTexture* to,
             const std::vector<ImageEffectEntry>& entries) {
        PassDrawContext context;
        ImageEffectChain_Run(&context, from, to, 0, {entries.data(), 0, int32_t(entries.size())});
    }
    void ExpectPoolBalanced() {
        const TemporaryTargetPoolStats after = TemporaryTargetPool_Stats();
        EXPECT_EQ(after.takes - before.takes, after.returns - before.returns);
        // Without this, a run that took no temporary at all would count as balanced.
        EXPECT_GT(after.takes, before.takes);
    }
};

using ImageEffectChainTest = EffectFixture;

TEST_F(ImageEffectChainTest, TwoEffectsPingPongThroughOneTemporary) {
    Run(&source, &destination, {Effect(), Effect()});
    ASSERT_EQ(recorder.calls.size(), 2u);
    EXPECT_EQ(recorder.calls[0].source, &source);
    RenderTargetTexture* temporary = recorder.calls[0].destination;
    EXPECT_NE(temporary, &source);
    EXPECT_NE(temporary, &destination);
    EXPECT_EQ(recorder.calls[1].source, temporary);
    EXPECT_EQ(recorder.calls[1].destination, &destination);
    ExpectPoolBalanced();
    // Each effect writes straight into the next one's input, so the chain has nothing to copy.
    ExpectCallCount<device_call::DrawDynamicQuad>(device, 0);  // no copies
}

// The single quad is the copy-back, since the effect kind asks for no source copy.
TEST_F(ImageEffectChainTest, EffectOnItsOwnDestinationWritesATemporaryThatIsCopiedBack) {
    Run(&destination, &destination, {Effect()});
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0].source, &destination);
    EXPECT_NE(recorder.calls[0].destination, &destination);
    ExpectCallCount<device_call::DrawDynamicQuad>(device, 1);
    ExpectPoolBalanced();
}

TEST_F(ImageEffectChainTest, EffectThatNeedsACopyReadsACopyOfTheSource) {
    Run(&source, &destination, {Effect(kImageEffectNeedsSourceCopy)});
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_NE(recorder.calls[0].source, &source);
    EXPECT_EQ(recorder.calls[0].destination, &destination);
    // The quad is the copy from source to temporary; the effect then writes the destination
    // directly.
    ExpectCallCount<device_call::DrawDynamicQuad>(device, 1);
    ExpectPoolBalanced();
    // One effect of that kind from a texture into itself needs no copy.
    recorder.calls.clear();
    // The effect sees the source itself because its output is a temporary. The device's quad count
    // is not checked again, as the copy-back adds one.
    Run(&source, &source, {Effect(kImageEffectNeedsSourceCopy)});
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0].source, &source);
}

TEST_F(ImageEffectChainTest, ForcedLowRangeAppliesToThatAndEveryLaterTemporary) {
    // Format 48 makes the run start in high range, which the first recorded format confirms.
    RenderTargetTexture_SetColorFormat(&source, 48);
    // Four effects need three temporaries. The second effect forces low range, so only the first
    // temporary is high range, and the third effect stays low without asking for it. The fourth
    // call writes the destination, whose format is not the chain's choice.
    Run(&source, &destination, {Effect(), Effect(0, 1), Effect(), Effect()});
    ASSERT_EQ(recorder.calls.size(), 4u);
    EXPECT_EQ(recorder.calls[0].destinationFormat, TemporaryTarget_ColorFormat(true));
    EXPECT_EQ(recorder.calls[1].destinationFormat, TemporaryTarget_ColorFormat(false));
    EXPECT_EQ(recorder.calls[2].destinationFormat, TemporaryTarget_ColorFormat(false));
    ExpectPoolBalanced();
}

TEST_F(ImageEffectChainTest, MultisampledSurfacesAreResolvedColourThenDepth) {
    RenderTargetTexture_SetSampleCount(&destination, 4);
    RenderTargetTexture_SetDepthFormat(&destination, 2);
    ASSERT_TRUE(RenderTargetTexture_CreateSurfaces(&destination));
    // Guards the test itself: with a single-sampled surface the resolve would return early and the
    // checks below would prove nothing.
    ASSERT_GT(destination.colorSurface->sampleCount, 1);
    Target_ResolveSurfaces(&destination, 1);
    const auto resolves = device.Calls<device_call::ResolveSurface>();
    // Depth is expected only if its surface was really created; colour is resolved in either case
    // and comes first.
    ASSERT_EQ(resolves.size(), RenderSurface_IsCreated(destination.depthSurface.get()) ? 2u : 1u);
    EXPECT_EQ(resolves[0].texture, destination.colorSurface->nativeHandle);
    // Flag byte 1 times 4.
    EXPECT_EQ(resolves[0].flags, 4u);
    device.ClearRecords();
    Target_ResolveSurfaces(&source, 1);  // single-sampled: nothing to resolve
    Target_ResolveSurfaces(nullptr, 0);  // the display is single-sampled
    ExpectCallCount<device_call::ResolveSurface>(device, 0);
}

TEST_F(ImageEffectChainTest, MissingEntriesAndCallbacksAreSkippedWithAnError) {
    {
        // The inner scope ends this capture before the second one starts, so each counts its own
        // error.
        LogCapture log;
        PassDrawContext context;
        // A count of 3 with null entries returns before any effect is called, and the whole list
        // yields one error, not three.
        ImageEffectChain_Run(&context, &source, &destination, 0, {nullptr, 0, 3});
        EXPECT_EQ(log.Count(), 1u);
    }
    std::vector<ImageEffectEntry> entries = {Effect(), Effect(), Effect()};
    entries[1].callback = nullptr;
    LogCapture log;
    Run(&source, &destination, entries);
    EXPECT_EQ(log.Count(), 1u);
    // The recorder is not cleared between the runs, so two calls also show that the first run made
    // none.
    ASSERT_EQ(recorder.calls.size(), 2u);
    // Dropping the middle entry leaves a chain of two, and its last effect still reaches the
    // destination.
    EXPECT_EQ(recorder.calls[1].destination, &destination);
    ExpectPoolBalanced();
}

}  // namespace
}  // namespace orrery
