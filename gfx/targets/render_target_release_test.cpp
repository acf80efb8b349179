// Release of a bound render texture, mip generation refusals and the ids a
// render texture gives for each role.
#include <gtest/gtest.h>

#include "gfx/device/recording_device_testing.h"
#include "gfx/targets/render_target_setup.h"
#include "gfx/targets/render_target_surfaces.h"
#include "gfx/targets/render_texture_target.h"
#include "image/texture_format_table.h"
#include "objects/types/object_factory.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// The texture is created after the recording device becomes current and deleted before the
// previous device returns, so its calls go to the recorder throughout.
struct ReleaseFixture : ::testing::Test {
    RecordingGraphicsDevice device;
    GraphicsDevice* previous = SetGraphicsDevice(&device);
    RenderTargetTexture* texture = static_cast<RenderTargetTexture*>(RenderTargetTexture_Create(27, 0));
    ~ReleaseFixture() override {
        Object_DeleteVirtual(texture);
        SetGraphicsDevice(previous);
    }
};

using RenderTargetReleaseTest = ReleaseFixture;

TEST_F(RenderTargetReleaseTest, ReleasingABoundTextureWarnsAndRebinds) {
    ASSERT_TRUE(RenderTargetTexture_CreateSurfaces(texture));
    {
        LogCapture log;
        device.ClearRecords();
        // The texture has surfaces at this point, so the silence comes from its not being bound
        // rather than from having nothing to free.
        RenderTargetTexture_Release(texture);  // not bound: quiet, nothing bound again
        EXPECT_EQ(log.Count(), 0u);
        ExpectCallCount<device_call::SetRenderTargets>(device, 0);
    }
    // The holder wraps the texture for binding and stays alive through the release that follows.
    RenderTextureTarget target(texture);
    BindTargetObject(&target, 0, 0, 0, 0);  // creates again
    ASSERT_TRUE(texture->HasSurfaces());
    LogCapture log;
    // Forgets the bind's own SetRenderTargets, so the one found below is the rebind done by the
    // release.
    device.ClearRecords();
    RenderTargetTexture_Release(texture);
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Entries()[0].kind, kLogKindWarning);
    // The current targets are bound again before the surfaces go.
    const auto rebind = ExpectCall<device_call::SetRenderTargets>(device);
    EXPECT_EQ(rebind.colorCount, 1);
    EXPECT_FALSE(texture->HasSurfaces());
    // The freed surfaces are no longer current targets.
    EXPECT_EQ(device.GetColorTarget(0), nullptr);
    EXPECT_EQ(device.GetDepthTarget(), nullptr);
    // The empty colour slot falls back to the depth target, which is null too. No owner is found,
    // and the missing colour surface makes the answer false.
    EXPECT_FALSE(ActiveTargetsAreReady());  // until something is bound again
}

TEST_F(RenderTargetReleaseTest, GenerateMipsRefusals) {
    struct Case {
        bool create;
        uint32_t flags;
        bool generates;
    };
    // Generation needs created surfaces, the mipmap flag, and no automatic mips. The first three
    // rows each break one of these and the last meets them all.
    for (const Case& c :
         {Case{false, kRtFlagMipmapped, false}, Case{true, 0, false},
          Case{true, kRtFlagMipmapped | kRtFlagAutoMips, false}, Case{true, kRtFlagMipmapped, true}}) {
        // Surfaces from the previous case go first, so each case creates its own from the new
        // flags or has none.
        RenderTargetTexture_DestroySurfaces(texture);
        texture->desc.flags = c.flags;
        if (c.create) {
            ASSERT_TRUE(RenderTargetTexture_CreateSurfaces(texture));
        }
        device.ClearRecords();
        LogCapture log;
        RenderTargetTexture_GenerateMips(texture);
        // A refusal logs exactly one message and a successful call logs nothing.
        EXPECT_EQ(log.Count(), c.generates ? 0u : 1u) << c.flags;
        ExpectCallCount<device_call::GenerateMips>(device, c.generates ? 1 : 0);
    }
    // Reads the records left by the last row, so the generating case must stay at the end of the
    // table.
    EXPECT_EQ(ExpectCall<device_call::GenerateMips>(device).texture, texture->colorSurface->nativeHandle);
}

TEST_F(RenderTargetReleaseTest, IdsByRole) {
    // Three different ids are set by hand, so the answer shows which field a role read.
    texture->textureHandle = 11;
    texture->resolvedDepthTextureId = 22;
    texture->stencilViewId = 33;
    const int32_t depth = texture->desc.depthFormat;
    // The flags come from the format table, so the expectations follow whatever depth format the
    // texture starts with.
    const uint32_t flags = TextureFormatTable_Entry(depth).flags;
    EXPECT_EQ(RenderTargetTexture_GetIdForRole(texture, 0), 11u);
    EXPECT_EQ(RenderTargetTexture_GetIdForRole(texture, 1), (flags & kFormatFlagDepth) != 0 ? 11u : 0u);
    // Once depth can be sampled, role 1 switches from the texture's own id to the resolved depth
    // id.
    texture->depthSampleable = 1;
    EXPECT_EQ(RenderTargetTexture_GetIdForRole(texture, 1), (flags & kFormatFlagDepth) != 0 ? 22u : 0u);
    EXPECT_EQ(RenderTargetTexture_GetIdForRole(texture, 2), (flags & kFormatFlagStencil) != 0 ? 33u : 0u);
    EXPECT_EQ(RenderTargetTexture_GetIdForRole(texture, 3), 11u);
    // Roles outside 0 to 3 answer 0 on either side of the range.
    EXPECT_EQ(RenderTargetTexture_GetIdForRole(texture, 4), 0u);
    EXPECT_EQ(RenderTargetTexture_GetIdForRole(texture, -1), 0u);
    texture->desc.colorFormat = 0;  // depth only: no colour id
    EXPECT_EQ(RenderTargetTexture_GetIdForRole(texture, 0), 0u);
}

}  // namespace
}  // namespace orrery
