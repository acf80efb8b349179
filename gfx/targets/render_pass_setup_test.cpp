// Render pass set-up on the recording device: identifier resolution,
// attachment checks, transient textures with their action defaults, the
// subpass conversion and its bounds, and the pass begun and ended.
#include "gfx/targets/render_pass_setup.h"

#include <gtest/gtest.h>

#include "gfx/passes/pass_test_support.h"
#include "gfx/passes/temporary_target_pool.h"
#include "gfx/render_target_texture.h"
#include "services/logging/log_report.h"
#include "gfx/targets/size_scaler.h"

namespace orrery {
namespace {

constexpr int32_t kColorFormat = 8;
constexpr int32_t kDepthFormat = 2;

// Adds to PassFixture a colour surface and builders for passes that use it. Attachments made by
// Direct point at this same surface, so a test that changes its size, samples or flags changes
// what every such attachment sees, even in a pass already built.
struct RenderPassFixture : PassFixture {
    DeviceSurfaceRecord color;
    // Empties the pool before the PassFixture base goes away, so that pooled textures do not carry
    // over into the next test.
    ~RenderPassFixture() override { TemporaryTargetPool_Clear(); }
    RenderPassAttachment Direct(int32_t format = kColorFormat) {
        RenderPassAttachment a;
        a.format = format;
        a.target.kind = kTargetIdSurface;
        a.target.surface = &color;
        return a;
    }
    RenderPassSetupDesc Pass(std::vector<RenderPassAttachment> attachments) {
        RenderPassSetupDesc pass;
        pass.name = "Forward";
        pass.width = 64;
        pass.height = 32;
        pass.attachments = std::move(attachments);
        return pass;
    }
    // The counts take the full list lengths while copying stops at eight entries; value
    // initialisation zeroes the unused slots.
    static RenderPassSubpass Subpass(std::vector<int32_t> colors, std::vector<int32_t> inputs,
                                     int32_t flags = 0) {
        RenderPassSubpass s{};
        s.colorCount = int32_t(colors.size());
        s.inputCount = int32_t(inputs.size());
        for (size_t i = 0; i < colors.size() && i < 8; ++i) s.colors[i] = colors[i];
        for (size_t i = 0; i < inputs.size() && i < 8; ++i) s.inputs[i] = inputs[i];
        s.flags = flags;
        return s;
    }
};

using RenderPassSetupTest = RenderPassFixture;

// Covers the kinds that name a target, then an instance id of 0 and an unknown kind 7. Those last
// two must give null and exactly one report, the others a surface and silence.
TEST_F(RenderPassSetupTest, IdentifiersResolveByKind) {
    RenderTargetTexture texture(1);
    Object_RegisterNewInstance(&texture);
    RenderPassContext context;
    context.temporaries.push_back({77, &texture});
    struct Case {
        RenderTargetIdentifier id;
        bool depth;
        bool errors;
    };
    RenderTargetIdentifier byId{kTargetIdInstance, 0, uint32_t(texture.instanceId), nullptr};
    // Order counts: the instance case creates the texture's surfaces, and the temporary case after
    // it finds them, since a lookup by name creates none.
    for (const Case& c :
         {Case{{kTargetIdSurface, 0, 0, &color}, false, false},
          Case{{kTargetIdCurrent, 0, 0, nullptr}, true, false},
          Case{{kTargetIdOther, 0, 0, nullptr}, false, false}, Case{byId, false, false},
          Case{{kTargetIdNamedTemporary, 77, 0, nullptr}, true, false},
          Case{{kTargetIdInstance, 0, 0, nullptr}, false, true}, Case{{7, 0, 0, nullptr}, false, true}}) {
        LogCapture log;
        DeviceSurfaceRecord* s = RenderTargetIdentifier_GetSurface(&context, c.id, c.depth, false);
        EXPECT_EQ(log.Count(), c.errors ? 1u : 0u) << c.id.kind;
        EXPECT_EQ(s == nullptr, c.errors) << c.id.kind;
    }
    EXPECT_TRUE(texture.HasSurfaces());  // created on demand through the instance id
    EXPECT_EQ(RenderTargetIdentifier_GetSurface(&context, byId, false, false), texture.colorSurface.get());
    EXPECT_EQ(
        RenderTargetIdentifier_GetSurface(&context, {kTargetIdNamedTemporary, 77, 0, nullptr}, true, false),
        texture.depthSurface.get());
    EXPECT_EQ(RenderTargetIdentifier_GetSurface(&context, {kTargetIdCurrent, 0, 0, nullptr}, true, false),
              device.GetDefaultDepthSurface());
    Object_UnregisterInstance(&texture);
}

// Calls the validation directly with index 3, which serves just to be found in the message. Format
// 8 is refused as depth and format 2 as colour. In the special role, format 0 passes with load
// action 0 and fails with load action 1, while format 8 fails since the device asks for 0.
TEST_F(RenderPassSetupTest, AttachmentFormatsMustFitTheirRole) {
    struct Case {
        int32_t format;
        bool isDepth, isSpecial;
        int32_t load;
        bool valid;
    };
    // The special attachment: the device's special format (0 here), load
    // action 0, a target and no resolve target.
    for (const Case& c : {Case{kColorFormat, false, false, 0, true}, Case{kDepthFormat, true, false, 0, true},
                          Case{kColorFormat, true, false, 0, false},
                          Case{kDepthFormat, false, false, 0, false}, Case{0, false, true, 0, true},
                          Case{0, false, true, 1, false}, Case{kColorFormat, false, true, 0, false}}) {
        RenderPassAttachment a = Direct(c.format);
        a.loadAction = c.load;
        LogCapture log;
        EXPECT_EQ(RenderPassAttachment_Validate(a, "Forward", 3, c.isDepth, c.isSpecial), c.valid)
            << c.format;
        if (!c.valid) {
            EXPECT_TRUE(log.Contains("Forward") && log.Contains("attachment 3")) << c.format;
        }
    }
    EXPECT_TRUE(RenderPassAttachment_Validate(RenderPassAttachment{}, "Forward", 0, true, true));
}

// Two attachments without targets make the set-up take two textures from the pool. The first lacks
// both actions, the second asks for store and resolve, of which a transient texture keeps the
// resolve.
TEST_F(RenderPassSetupTest, TransientAttachmentsGetActionDefaultsAndGoBackToThePool) {
    const TemporaryTargetPoolStats before = TemporaryTargetPool_Stats();
    RenderPassAttachment missing;
    missing.format = kColorFormat;
    missing.loadAction = kActionMissing;
    missing.storeAction = kActionMissing;
    RenderPassAttachment storeAndResolve;
    storeAndResolve.format = kColorFormat;
    storeAndResolve.storeAction = kStoreActionStoreAndResolve;
    RenderPassSetupDesc pass = Pass({missing, storeAndResolve});
    LogCapture log;
    ASSERT_TRUE(RenderPass_Begin(&pass, nullptr));
    // One warning for the missing load action, one for the missing store action and one for the
    // store half dropped from the second attachment, whose load action of 0 is not missing.
    EXPECT_EQ(log.Count(), 3u);
    const auto begun = ExpectLastCall<device_call::BeginRenderPass>(device);
    ASSERT_EQ(begun.attachments.size(), 2u);
    EXPECT_EQ(begun.attachments[0].loadAction, kLoadActionDontCare);
    EXPECT_EQ(begun.attachments[0].storeAction, kStoreActionDontCare);
    EXPECT_EQ(begun.attachments[1].storeAction, kStoreActionResolve);
    EXPECT_NE(begun.attachments[0].surface, nullptr);
    EXPECT_EQ(pass.transients.size(), 2u);
    RenderPass_End(&pass, nullptr);
    // The end call inside RenderPass_Begin found no open pass and so did not reach the device; the
    // count of 1 is the explicit end.
    ExpectCallCount<device_call::EndRenderPass>(device, 1);
    const TemporaryTargetPoolStats after = TemporaryTargetPool_Stats();
    EXPECT_EQ(after.takes - before.takes, 2u);
    EXPECT_EQ(after.returns - before.returns, 2u);
    EXPECT_FALSE(device.IsRenderPassActive());
}

// Binds the surface at a chosen mip level, begins a pass on it and compares the viewport. The
// flags of the first attachment's surface decide whether a viewport is set at all, and whether its
// size comes from scaler and mip level or from the live size.
TEST_F(RenderPassSetupTest, AScaledFirstAttachmentSetsTheViewportToItsRenderedSize) {
    struct Case {
        const char* name;
        uint32_t flags;
        int32_t mip;
        bool scaler;
        bool setsViewport;
        DeviceViewport viewport;
    };
    const SizeScaler half{nullptr, {0.5f, 0.25f}};
    color.width = 256;
    color.height = 128;
    color.liveWidth = 77;
    color.liveHeight = 33;
    // With the scaler, 256 by 128 becomes 128 by 32, and mip 1 halves that to 64 by 16. Without
    // it, mip 2 quarters the full size to 64 by 32. The surface-sized case ignores both scaler and
    // mip 3 and gives the live 77 by 33.
    for (const Case& c : {
             Case{"plain surface", 0, 1, true, false, {}},
             Case{"scaled, at the bound mip", kSurfaceFlagSizeScaled, 1, true, true, {0, 0, 64, 16}},
             Case{"scaled without a scaler", kSurfaceFlagSizeScaled, 2, false, true, {0, 0, 64, 32}},
             Case{"surface-sized", kSurfaceFlagSurfaceSized, 3, true, true, {0, 0, 77, 33}},
         }) {
        color.flags = c.flags;
        SizeScaler_Install(c.scaler ? &half : nullptr);
        RenderTargetSetup bound;
        bound.colorCount = 1;
        bound.colorSurfaces[0] = &color;
        bound.depthSurface = device.GetDefaultDepthSurface();
        // RenderPass_Begin takes the mip level from what the device has bound, not from the
        // attachment, so it has to be set through a bind.
        bound.mipLevel = c.mip;
        GraphicsDevice_SetRenderTargets(&device, bound);
        device.ClearRecords();
        RenderPassSetupDesc pass = Pass({Direct()});
        ASSERT_TRUE(RenderPass_Begin(&pass, nullptr)) << c.name;
        ExpectCallCount<device_call::SetViewport>(device, c.setsViewport ? 1 : 0);
        if (c.setsViewport) {
            EXPECT_EQ(device.GetViewport(), c.viewport) << c.name;
        }
        RenderPass_End(&pass, nullptr);
    }
    // The installed scaler is a local variable, so the pointer must not outlast the test.
    SizeScaler_Install(nullptr);
}

// Runs with a texture that has a colour format and with a depth-only one. The retained surface is
// held in both runs; the colour surface is noted in the second alone.
TEST_F(RenderPassSetupTest, ADepthTargetKeepsItsRetainedSurfaceAliveUntilThePassEnds) {
    for (const bool depthOnly : {false, true}) {
        RenderTargetTexture texture(1);
        RenderTargetTexture_SetWidth(&texture, 64);
        RenderTargetTexture_SetHeight(&texture, 32);
        RenderTargetTexture_SetDepthFormat(&texture, kDepthFormat);
        if (depthOnly) RenderTargetTexture_SetColorFormat(&texture, 0);
        Object_RegisterNewInstance(&texture);
        RenderPassAttachment depth;
        depth.format = kDepthFormat;
        depth.target = {kTargetIdInstance, 0, uint32_t(texture.instanceId), nullptr};
        RenderPassSetupDesc pass = Pass({Direct(), depth});
        pass.depthIndex = 1;
        ASSERT_TRUE(RenderPass_Begin(&pass, nullptr)) << depthOnly;
        // Surfaces were created on demand; the retained one is the colour
        // surface the texture keeps.
        texture.retainedSurface = texture.colorSurface;
        // Begins again without an end: RenderPass_Begin closes the first pass and resolves the
        // target anew, which picks up the retained surface assigned in between.
        ASSERT_TRUE(RenderPass_Begin(&pass, nullptr)) << depthOnly;
        EXPECT_EQ(pass.depthRetained.get(), texture.colorSurface.get()) << depthOnly;
        EXPECT_EQ(pass.depthOnlyColor,
                  depthOnly ? RenderSurface_DeviceRecord(texture.colorSurface.get()) : nullptr)
            << depthOnly;
        // Only the depth attachment records them.
        EXPECT_EQ(RenderTargetIdentifier_GetRetainedSurface(nullptr, {kTargetIdSurface, 0, 0, &color}),
                  nullptr);
        RenderPass_End(&pass, nullptr);
        EXPECT_TRUE(pass.depthRetained.IsEmpty());
        EXPECT_EQ(pass.depthOnlyColor, nullptr);
        texture.retainedSurface.Reset();
        Object_UnregisterInstance(&texture);
    }
}

// Refusal needs separate resolving, no subpass resolve, more than one sample and a surface without
// the no-resolve flag, all together. The three accepted cases each lift one of these, while the
// sample count stays at 4.
TEST_F(RenderPassSetupTest, MultisampledColourMustBeBoundMultisampledWithoutSubpassResolve) {
    struct Case {
        const char* name;
        uint8_t separate, subpass;
        uint32_t flags;
        bool accepted;
    };
    color.sampleCount = 4;
    for (const Case& c :
         {Case{"resolves separately, no subpass resolve", 1, 0, 0, false},
          Case{"bound multi-sampled", 1, 0, kSurfaceFlagNoResolve, true},
          Case{"subpass resolve available", 1, 1, 0, true}, Case{"resolves with the pass", 0, 0, 0, true}}) {
        EditCapabilities(device, [&](DeviceCapabilities& caps) {
            caps.separateMultisampleResolve = c.separate;
            caps.subpassResolve = c.subpass;
        });
        color.flags = c.flags;
        RenderPassSetupDesc pass = Pass({Direct()});
        // Matches the surface's 4 samples; otherwise the attachment stage would refuse first and
        // the subpass check would not be reached.
        pass.sampleCount = 4;
        pass.subpasses = {Subpass({0}, {})};
        LogCapture log;
        EXPECT_EQ(RenderPass_Begin(&pass, nullptr), c.accepted) << c.name;
        EXPECT_EQ(log.Count(), c.accepted ? 0u : 1u) << c.name;
        if (!c.accepted) {
            EXPECT_TRUE(log.Contains("subpass 0") && log.Contains("colour index 0")) << c.name;
        }
        RenderPass_End(&pass, nullptr);
    }
}

TEST_F(RenderPassSetupTest, SampleCountMismatchFailsTheSetUp) {
    color.sampleCount = 4;
    RenderPassSetupDesc pass = Pass({Direct()});
    LogCapture log;
    EXPECT_FALSE(RenderPass_Begin(&pass, nullptr));
    EXPECT_TRUE(log.Contains("4") && log.Contains("Forward"));
    ExpectCallCount<device_call::BeginRenderPass>(device, 0);
    // The attachment points at this surface, so the change reaches the pass already built, and the
    // same description begins after its earlier failure.
    color.sampleCount = 1;
    pass.sampleCount = 1;
    EXPECT_TRUE(RenderPass_Begin(&pass, nullptr));
}

TEST_F(RenderPassSetupTest, SubpassesConvertAndEveryIndexAndCountIsChecked) {
    RenderPassSetupDesc pass = Pass({Direct(), Direct(), Direct()});
    pass.subpasses = {Subpass({0, 2}, {1}, 0x3F), Subpass({1}, {}, 0x2)};
    // Called without the attachment stage, so no surfaces are recorded and the multi-sample check
    // is skipped.
    ASSERT_TRUE(RenderPass_ConfigureSubpasses(&pass));
    ASSERT_EQ(pass.deviceSubpasses.size(), 2u);
    EXPECT_EQ(pass.deviceSubpasses[0].flags, 0x1F);
    EXPECT_EQ(pass.deviceSubpasses[0].colorCount, 2);
    EXPECT_EQ(pass.deviceSubpasses[0].colors[1], 2);
    EXPECT_EQ(pass.deviceSubpasses[0].inputs[0], 1);
    EXPECT_EQ(pass.deviceSubpasses[1].flags, 0x1);

    // The counts are overwritten after building, so the indices are valid and the count is the
    // sole reason for refusal.
    RenderPassSubpass tooManyColors = Subpass({0}, {});
    tooManyColors.colorCount = 9;
    RenderPassSubpass tooManyInputs = Subpass({0}, {});
    tooManyInputs.inputCount = 1000;
    RenderPassSubpass negativeCount = Subpass({0}, {});
    negativeCount.colorCount = -1;
    for (const RenderPassSubpass& bad : {Subpass({3}, {}), Subpass({-1}, {}), Subpass({0}, {3}),
                                         tooManyColors, tooManyInputs, negativeCount}) {
        pass.subpasses = {bad};
        LogCapture log;
        EXPECT_FALSE(RenderPass_ConfigureSubpasses(&pass));
        EXPECT_EQ(log.Count(), 1u);
        EXPECT_TRUE(log.Contains("subpass 0")) << log.Entries()[0].message;
    }
    // A refused subpass keeps the pass from beginning, and says why.
    LogCapture log;
    // The pass still holds the last bad subpass of the loop, the one with colour count -1. Its
    // attachments pass their own stage, so the refusal comes from the subpass stage.
    EXPECT_FALSE(RenderPass_Begin(&pass, nullptr));
    EXPECT_TRUE(log.Contains("colour count -1"));
    EXPECT_FALSE(device.IsRenderPassActive());
}

}  // namespace
}  // namespace orrery
