// Surface creation on the recording device: what is created for plain,
// depth-only and multi-sampled textures, the memory statistics, failure and
// retry, and taking the surfaces down again.
#include "gfx/targets/render_target_surfaces.h"

#include <gtest/gtest.h>

#include "gfx/device/recording_device_testing.h"
#include "image/texture_format_table.h"
#include "objects/object_factory.h"
#include "services/log_report.h"
#include "services/render_texture_memory.h"

namespace orrery {
namespace {

using device_call::CreateTexture;
using device_call::DestroyTexture;

struct SurfaceFixture : ::testing::Test {
    RecordingGraphicsDevice device;
    GraphicsDevice* previous = SetGraphicsDevice(&device);
    RenderTargetTexture* texture = static_cast<RenderTargetTexture*>(RenderTargetTexture_Create(27, 0));
    ~SurfaceFixture() override {
        Object_DeleteVirtual(texture);
        SetGraphicsDevice(previous);
    }
};

using RenderTargetSurfacesTest = SurfaceFixture;

TEST_F(RenderTargetSurfacesTest, MemoryStatisticsFollowCreationAndDestruction) {
    ASSERT_EQ(TextureFormatTable[static_cast<size_t>(texture->desc.depthFormat)].blockBytes, 4);
    const RenderTextureMemoryStats before = RenderTextureMemoryStats_Get();
    ASSERT_TRUE(RenderTargetTexture_CreateSurfaces(texture));
    EXPECT_EQ(RenderTargetTexture_MemorySize(texture), 524288u);
    EXPECT_EQ(RenderTextureMemoryStats_Get().textureCount, before.textureCount + 1);
    EXPECT_EQ(RenderTextureMemoryStats_Get().totalBytes, before.totalBytes + 524288u);
    ExpectCallCount<CreateTexture>(device, 2);
    EXPECT_EQ(ExpectCall<CreateTexture>(device, 0).desc.format, 8u);
    EXPECT_EQ(ExpectCall<CreateTexture>(device, 1).desc.format, 2u);
    // A second call touches nothing.
    EXPECT_TRUE(RenderTargetTexture_CreateSurfaces(texture));
    ExpectCallCount<CreateTexture>(device, 2);

    RenderTargetTexture_DestroySurfaces(texture);
    EXPECT_EQ(RenderTextureMemoryStats_Get().textureCount, before.textureCount);
    EXPECT_EQ(RenderTextureMemoryStats_Get().totalBytes, before.totalBytes);
    ExpectCallCount<DestroyTexture>(device, 2);
    EXPECT_EQ(device.LiveResourceCount(DeviceResourceKind::kTexture), 0u);
    EXPECT_FALSE(texture->HasSurfaces());
    // The unchanged descriptor builds new surfaces.
    EXPECT_TRUE(RenderTargetTexture_CreateSurfaces(texture));
    EXPECT_EQ(device.LiveResourceCount(DeviceResourceKind::kTexture), 2u);
}

TEST_F(RenderTargetSurfacesTest, DepthOnlyColourDescriptionFallsBackThroughTwoFormats) {
    struct Case {
        bool has66, has67;
        uint32_t expected;
    };
    for (const Case& c : {Case{true, true, 66}, Case{false, true, 67}, Case{false, false, 8}}) {
        DeviceCapabilities caps;
        if (!c.has66) caps.formatCaps[66] &= ~kFormatCapRenderTarget;
        if (!c.has67) caps.formatCaps[67] &= ~kFormatCapRenderTarget;
        EXPECT_EQ(RenderTargetTexture_DepthOnlyColorFormat(caps), static_cast<int32_t>(c.expected));
        device.config.capabilities = caps;
        auto* depthOnly = static_cast<RenderTargetTexture*>(RenderTargetTexture_Create(27, 0));
        depthOnly->desc.colorFormat = 0;
        device.records.clear();
        ASSERT_TRUE(RenderTargetTexture_CreateSurfaces(depthOnly));
        EXPECT_EQ(ExpectCall<CreateTexture>(device, 0).desc.format, c.expected);
        Object_DeleteVirtual(depthOnly);
    }
}

TEST_F(RenderTargetSurfacesTest, FailedCreationReportsLeavesNothingAndCanBeRetried) {
    texture->instanceId = -31;
    const RenderTextureMemoryStats before = RenderTextureMemoryStats_Get();
    device.config.refuseTextureCreations = 1;
    {
        LogCapture log;
        EXPECT_FALSE(RenderTargetTexture_CreateSurfaces(texture));
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_EQ(log.Entries()[0].instanceId, -31);
    }
    EXPECT_FALSE(texture->HasSurfaces());
    EXPECT_EQ(RenderTextureMemoryStats_Get().textureCount, before.textureCount);
    EXPECT_EQ(device.LiveResourceCount(DeviceResourceKind::kTexture), 0u);
    // Once the device accepts it, the unchanged descriptor creates.
    EXPECT_TRUE(RenderTargetTexture_CreateSurfaces(texture));
    EXPECT_TRUE(texture->HasSurfaces());
    EXPECT_EQ(RenderTextureMemoryStats_Get().textureCount, before.textureCount + 1);
}

TEST_F(RenderTargetSurfacesTest, MultiSampledTexturesResolveUnlessBoundDirectly) {
    texture->desc.sampleCount = 4;
    ASSERT_TRUE(RenderTargetTexture_CreateSurfaces(texture));
    ASSERT_NE(texture->colorResolveSurface, nullptr);
    EXPECT_EQ(texture->colorSurface->sampleCount, 4);
    EXPECT_EQ(texture->colorResolveSurface->sampleCount, 1);
    EXPECT_EQ(texture->colorSurface->textureId, 0u);  // the resolve surface is the sampled one
    EXPECT_EQ(RenderTargetTexture_MemorySize(texture), 256u * 256u * (4 * 4 + 4 * 4 + 4));
    RenderTargetTexture_DestroySurfaces(texture);

    RenderTargetTexture_SetBindMultisampled(texture, true);
    ASSERT_TRUE(RenderTargetTexture_CreateSurfaces(texture));
    EXPECT_EQ(texture->colorResolveSurface, nullptr);
    EXPECT_NE(texture->colorSurface->flags & 0x4000u, 0u);
    RenderTargetTexture_DestroySurfaces(texture);

    RenderTargetTexture_SetBindMultisampled(texture, false);
    RenderTargetTexture_SetDimension(texture, 4);  // cubes get one sample
    ASSERT_TRUE(RenderTargetTexture_CreateSurfaces(texture));
    EXPECT_EQ(texture->colorSurface->sampleCount, 1);
    EXPECT_EQ(texture->colorResolveSurface, nullptr);
}

TEST_F(RenderTargetSurfacesTest, MipsOnlyForPowerOfTwoSizesOnRestrictedDevices) {
    device.config.capabilities.npotLevel = 1;
    RenderTargetTexture_SetWidth(texture, 300);
    RenderTargetTexture_SetHeight(texture, 200);
    RenderTargetTexture_SetMipmapped(texture, true);
    ASSERT_TRUE(RenderTargetTexture_CreateSurfaces(texture));
    EXPECT_EQ(texture->mipCount, 1);
    EXPECT_EQ(texture->colorSurface->flags & 0x2u, 0u);
}

TEST_F(RenderTargetSurfacesTest, CreationSendsTheSamplerOfTheMainSurface) {
    texture->sampler = {2, 8, 0.0f, {0, 0, 0}};
    texture->desc.sampleCount = 2;
    ASSERT_TRUE(RenderTargetTexture_CreateSurfaces(texture));
    const auto call = ExpectLastCall<device_call::SetTextureSamplerState>(device);
    EXPECT_EQ(call.texture, texture->colorResolveSurface->nativeHandle);
    EXPECT_EQ(call.desc.filter, 1);  // no mips
    EXPECT_EQ(call.desc.anisotropy, 8);
    RenderTargetTexture_DestroySurfaces(texture);

    // Depth-only: no anisotropy, and no filtering when compared on a device
    // without depth sampling.
    device.config.capabilities.depthSamplingModes = 0;
    texture->desc.sampleCount = 1;
    texture->desc.colorFormat = 0;
    texture->desc.depthSamplingMode = 0;
    ASSERT_TRUE(RenderTargetTexture_CreateSurfaces(texture, /*skipValidation=*/true));
    const auto depth = ExpectLastCall<device_call::SetTextureSamplerState>(device);
    EXPECT_EQ(depth.texture, texture->depthSurface->nativeHandle);
    EXPECT_EQ(depth.desc.filter, 0);
    EXPECT_EQ(depth.desc.anisotropy, 1);
}

TEST_F(RenderTargetSurfacesTest, InvalidDescriptorCreatesNothing) {
    texture->desc.dimension = 6;
    texture->desc.volumeDepth = 5;
    LogCapture log;
    EXPECT_FALSE(RenderTargetTexture_CreateSurfaces(texture));
    ExpectCallCount<CreateTexture>(device, 0);
    EXPECT_FALSE(texture->HasSurfaces());
}

}  // namespace
}  // namespace orrery
