// Render textures: the default descriptor, the mip count and texel size that
// follow edits, the refusal rules once surfaces exist, the sRGB variant swap,
// the replayed setters of a whole descriptor and both sanitisers.
#include "gfx/render_target_texture.h"

#include <cstring>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "core/memory/memory_label.h"
#include "gfx/device/recording_device.h"
#include "image/texture_format_table.h"
#include "objects/types/object_factory.h"
#include "core/graphics_settings.h"
#include "services/logging/log_report.h"
#include "gfx/targets/size_scaler.h"
#include "gfx/textures/texture_id_pool.h"

namespace orrery {
namespace {

// Each test gets its own recording device, installed as the global graphics device, and one render
// texture made while that device is current. The members initialise in declaration order, and that
// order matters: the device must exist before it is installed, and it must be installed before the
// texture is created, because a new descriptor takes its depth format from the device. Tests use
// `texture` freely but leave its deletion to the fixture.
struct TextureFixture : ::testing::Test {
    RecordingGraphicsDevice device;
    GraphicsDevice* previous = SetGraphicsDevice(&device);
    RenderTargetTexture* texture = static_cast<RenderTargetTexture*>(RenderTargetTexture_Create(27, 0));
    ~TextureFixture() override {
        // The texture goes first, while the recording device is still installed, so surfaces a
        // test created are released against the device that made them. The device member itself
        // dies only after this body has put the previous device back.
        Object_DeleteVirtual(texture);
        SetGraphicsDevice(previous);
    }
};

using RenderTargetTextureTest = TextureFixture;

// Pins the descriptor as the factory leaves it, before any setter runs.
TEST_F(RenderTargetTextureTest, NewTextureDescribesTheDefaults) {
    const RenderTargetTextureDesc& d = texture->desc;
    EXPECT_EQ(d.width, 256);
    EXPECT_EQ(d.height, 256);
    EXPECT_EQ(d.sampleCount, 1);
    EXPECT_EQ(d.volumeDepth, 1);
    EXPECT_EQ(d.mipCount, -1);
    EXPECT_EQ(d.colorFormat, 8);
    // The depth format comes from the device's capabilities and not from the struct's initialiser,
    // which is 0. The recording device is expected to answer as default-constructed capabilities
    // do.
    EXPECT_EQ(d.depthFormat, static_cast<int32_t>(DeviceCapabilities{}.defaultDepthFormat));
    EXPECT_EQ(d.dimension, 2);
    EXPECT_EQ(d.depthSamplingMode, 2);
    // 0x82 is bit 7 plus kRtFlagAutoMips (bit 1). kRtFlagMipmapped (bit 0) is clear, which is why
    // the texture's own mipCount is 1 although the descriptor's -1 asks for the full chain.
    EXPECT_EQ(d.flags, 0x82u);
    EXPECT_EQ(texture->mipCount, 1);
    for (int32_t mode :
         {texture->sampler.addressModeU, texture->sampler.addressModeV, texture->sampler.addressModeW})
        EXPECT_EQ(mode, 1);
    EXPECT_GT(texture->resolvedDepthTextureId, kTextureIdPoolBase);
}

// Compares the pool's live count before and after a second texture's life, so an id that is not
// returned shows as a difference. The fixture's texture is already included in the starting count.
TEST_F(RenderTargetTextureTest, TextureIdsGoBackToThePool) {
    const uint32_t live = TextureIdPool_LiveCount();
    auto* other = static_cast<RenderTargetTexture*>(RenderTargetTexture_Create(27, 0));
    // The stencil view and multisample colour ids are taken lazily, so construction adds nothing
    // for them.
    EXPECT_EQ(TextureIdPool_LiveCount(), live + 2);  // its own id and the resolved depth id
    EXPECT_NE(other->resolvedDepthTextureId, texture->resolvedDepthTextureId);
    EXPECT_NE(other->textureHandle, texture->textureHandle);
    Object_DeleteVirtual(other);
    EXPECT_EQ(TextureIdPool_LiveCount(), live);
}

// The texture's mipCount is derived from the larger side, the mip flag and the descriptor's
// requested count. A full chain is floor(log2(larger side)) + 1: 512x128 gives 9 + 1 = 10, and
// 300x100 gives 8 + 1 = 9. A smaller request, such as 3 or 4, wins over the full chain, and a
// clear mip flag gives 1 whatever the size.
TEST_F(RenderTargetTextureTest, MipCountFollowsSizeFlagAndRequestedCount) {
    struct Case {
        int32_t width, height;
        bool mipmapped;
        int32_t requested;
        int32_t expected;
    };
    const Case cases[] = {
        {512, 128, true, -1, 10}, {512, 128, true, 3, 3},   {300, 100, true, -1, 9},
        {300, 100, true, 4, 4},   {300, 100, false, -1, 1}, {1, 1, true, -1, 1},
    };
    // All cases run on the same texture, so each one sets all four inputs and checks only after
    // the last setter; values left from the previous case would otherwise leak into the result.
    for (const Case& c : cases) {
        RenderTargetTexture_SetMipCount(texture, c.requested);
        RenderTargetTexture_SetWidth(texture, c.width);
        RenderTargetTexture_SetHeight(texture, c.height);
        RenderTargetTexture_SetMipmapped(texture, c.mipmapped);
        EXPECT_EQ(texture->mipCount, c.expected) << c.width << "x" << c.height;
    }
    // The last case left the texture at 1x1, so the texel width is 1/1; width 4 then makes it 1/4.
    EXPECT_FLOAT_EQ(texture->texelSize[0], 1.0f);
    RenderTargetTexture_SetWidth(texture, 4);
    EXPECT_FLOAT_EQ(texture->texelSize[0], 0.25f);
    // Width 0: stored, texel size kept, one level.
    RenderTargetTexture_SetWidth(texture, 0);
    EXPECT_EQ(texture->desc.width, 0);
    EXPECT_FLOAT_EQ(texture->texelSize[0], 0.25f);
    EXPECT_EQ(texture->mipCount, 1);
    // Zero is not kept as a count of its own: it is stored as -1, the request for a full chain.
    RenderTargetTexture_SetMipCount(texture, 0);
    EXPECT_EQ(texture->desc.mipCount, -1);
}

TEST_F(RenderTargetTextureTest, EditsAfterCreationAreRefusedWithOneErrorNamingTheTexture) {
    // A recognisable id, so the check below proves that the report carries this texture's id and
    // not some default.
    texture->instanceId = -77;
    RenderTargetTexture_CreateSurfaces(texture);
    const RenderTargetTextureDesc before = texture->desc;
    // Width, height, mip count, mip flag and colour format report even an unchanged value.
    const std::function<void()> edits[] = {
        [&] { RenderTargetTexture_SetWidth(texture, 256); },
        [&] { RenderTargetTexture_SetHeight(texture, 256); },
        [&] { RenderTargetTexture_SetMipCount(texture, -1); },
        [&] { RenderTargetTexture_SetMipmapped(texture, false); },
        [&] { RenderTargetTexture_SetColorFormat(texture, 8); },
        [&] { RenderTargetTexture_SetSampleCount(texture, 4); },
        [&] { RenderTargetTexture_SetVolumeDepth(texture, 3); },
        [&] { RenderTargetTexture_SetDepthFormat(texture, 1); },
        [&] { RenderTargetTexture_SetDimension(texture, 4); },
        [&] { RenderTargetTexture_SetUsageMode(texture, 1); },
        [&] { RenderTargetTexture_SetSurfaceHintMask(texture, 1); },
        [&] { RenderTargetTexture_SetRandomWrite(texture, true); },
        [&] { RenderTargetTexture_SetFlagBit3(texture); },
        [&] { RenderTargetTexture_SetFlagBit16(texture, true); },
        [&] { RenderTargetTexture_SetDesc(texture, RenderTargetTextureDesc{}); },
    };
    // A fresh capture for each edit makes the count per setter. SetDesc must also end in a single
    // report, so it has to refuse as a whole before replaying the individual setters, which would
    // each add their own.
    for (const auto& edit : edits) {
        LogCapture log;
        edit();
        // This must be an ASSERT: the next lines index the first entry, which does not exist when
        // nothing was logged.
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_EQ(log.Entries()[0].kind, kLogKindError);
        EXPECT_EQ(log.Entries()[0].instanceId, -77);
    }
    // Comparing bytes is valid here because the descriptor is thirteen 32-bit fields in 52 bytes,
    // with no padding that could differ.
    EXPECT_EQ(std::memcmp(&before, &texture->desc, sizeof before), 0);
    {
        LogCapture log;  // equal values of the shortcut setters: nothing
        // 1 and 2 are the values the texture was created with. These two setters return early on
        // an equal value, before they look at the surfaces.
        RenderTargetTexture_SetSampleCount(texture, 1);
        RenderTargetTexture_SetDimension(texture, 2);
        EXPECT_EQ(log.Count(), 0u);
    }
}

// The rule depends on what the existing depth surface was created for. Mode 2 (kDepthSamplingNone)
// gives an unsampled surface, so a later change to 0 is refused, with a warning where other
// setters report an error. A surface created as sampleable accepts a change from mode 0 to mode 1.
TEST_F(RenderTargetTextureTest, DepthSamplingModeAfterCreation) {
    RenderTargetTexture_CreateSurfaces(texture);
    {
        LogCapture log;
        RenderTargetTexture_SetDepthSamplingMode(texture, 0);
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_EQ(log.Entries()[0].kind, kLogKindWarning);
        EXPECT_EQ(texture->desc.depthSamplingMode, 2);
    }
    // A second texture is needed because the mode has to be chosen before creation, and the
    // fixture's texture already has an unsampled depth surface. The fixture does not own this one,
    // so the test deletes it.
    auto* sampled = static_cast<RenderTargetTexture*>(RenderTargetTexture_Create(27, 0));
    RenderTargetTexture_SetDepthSamplingMode(sampled, 0);
    RenderTargetTexture_CreateSurfaces(sampled);
    LogCapture log;
    RenderTargetTexture_SetDepthSamplingMode(sampled, 1);
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_EQ(sampled->desc.depthSamplingMode, 1);
    Object_DeleteVirtual(sampled);
}

// No surfaces exist here, so each refusal comes from the value itself. One bad value means exactly
// one report and an unchanged descriptor.
TEST_F(RenderTargetTextureTest, BadValuesAreReportedAndNotStored) {
    const std::function<void()> bad[] = {
        [&] { RenderTargetTexture_SetWidth(texture, -4); },
        [&] { RenderTargetTexture_SetHeight(texture, -1); },
        [&] { RenderTargetTexture_SetSampleCount(texture, 0); },
        [&] { RenderTargetTexture_SetColorFormat(texture, 152); },
        [&] { RenderTargetTexture_SetColorFormat(texture, -1); },
        [&] { RenderTargetTexture_SetColorFormat(texture, 143); },
        [&] { RenderTargetTexture_SetColorFormat(texture, 2); },  // a depth format
        [&] { RenderTargetTexture_SetDepthFormat(texture, 8); },  // not a depth format
        [&] { RenderTargetTexture_SetDepthFormat(texture, 400); },
        [&] { RenderTargetTexture_SetDimension(texture, 7); },
        [&] { RenderTargetTexture_SetDimension(texture, 1); },
        [&] { RenderTargetTexture_SetVolumeDepth(texture, -6); },
    };
    // The lambdas above are only defined at this point, not run, so this still captures the
    // untouched descriptor.
    const RenderTargetTextureDesc before = texture->desc;
    for (const auto& edit : bad) {
        LogCapture log;
        edit();
        EXPECT_EQ(log.Count(), 1u);
    }
    EXPECT_EQ(std::memcmp(&before, &texture->desc, sizeof before), 0);
    LogCapture log;
    RenderTargetTexture_SetDimension(texture, 7);
    // The report for a bad dimension quotes the rejected value.
    EXPECT_TRUE(log.Contains("7"));
}

// The setter does two things: it edits the flag, which can be refused or change nothing, and then
// swaps the colour format for its sRGB or linear variant regardless. Callers cannot rely on a
// refused flag edit leaving the format alone.
TEST_F(RenderTargetTextureTest, SrgbFlagAlwaysSwapsTheColourFormatVariant) {
    const uint32_t srgb = TextureFormatTable[8].relatedFormatA;
    // If format 8 were its own sRGB variant, the checks below could not tell a swap from no
    // change.
    ASSERT_NE(srgb, 8u);
    RenderTargetTexture_SetDescFlagBit2(texture, true);
    EXPECT_EQ(texture->desc.colorFormat, static_cast<int32_t>(srgb));
    EXPECT_NE(texture->desc.flags & kRtFlagSrgb, 0u);
    // Clear with the flag already clear still takes the linear variant.
    texture->desc.flags &= ~kRtFlagSrgb;
    RenderTargetTexture_SetDescFlagBit2(texture, false);
    EXPECT_EQ(texture->desc.colorFormat, 8);
    // Refused after creation, the format step still runs.
    RenderTargetTexture_CreateSurfaces(texture);
    LogCapture log;
    RenderTargetTexture_SetDescFlagBit2(texture, true);
    // The single report belongs to the refused flag. The format step adds none, so it does not go
    // through the refusal that SetColorFormat makes after creation.
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_EQ(texture->desc.colorFormat, static_cast<int32_t>(srgb));
}

// Setting the flag is refused for a cube (4) and accepted for a 2D array (5).
TEST_F(RenderTargetTextureTest, BindMultisampledOnlyFor2DAndArrays) {
    RenderTargetTexture_SetDimension(texture, 4);
    {
        LogCapture log;
        RenderTargetTexture_SetBindMultisampled(texture, true);
        EXPECT_EQ(log.Count(), 1u);
    }
    EXPECT_EQ(texture->desc.flags & kRtFlagBindMultisampled, 0u);
    RenderTargetTexture_SetBindMultisampled(texture, false);  // clearing: any dimension
    RenderTargetTexture_SetDimension(texture, 5);
    RenderTargetTexture_SetBindMultisampled(texture, true);
    EXPECT_NE(texture->desc.flags & kRtFlagBindMultisampled, 0u);
}

// The raw copy brings in every field, and the replayed setters then normalise values and derive
// the rest. A value its setter rejects is reported but remains in the descriptor, unlike a direct
// call to that setter.
TEST_F(RenderTargetTextureTest, SetDescCopiesThenReplaysTheSetters) {
    RenderTargetTextureDesc d;
    d.width = 300;
    d.height = 100;
    d.flags = 0x82 | kRtFlagMipmapped | kRtFlagSrgb | kRtFlagNoDepthResolve;
    d.mipCount = 0;
    d.dimension = 9;  // rejected by its setter, stays as copied
    LogCapture log;
    RenderTargetTexture_SetDesc(texture, d);
    // 300x100 with the mip flag and a full chain: floor(log2(300)) + 1 = 9. The requested 0 became
    // -1 in the replay.
    EXPECT_EQ(texture->mipCount, 9);
    EXPECT_EQ(texture->desc.mipCount, -1);
    // The copied format was 8; replaying the sRGB flag moved it to the sRGB variant.
    EXPECT_EQ(texture->desc.colorFormat, static_cast<int32_t>(TextureFormatTable[8].relatedFormatA));
    // This flag has no setter of its own, so it arrives through the copy and must survive the
    // replay.
    EXPECT_NE(texture->desc.flags & kRtFlagNoDepthResolve, 0u);
    EXPECT_EQ(texture->desc.dimension, 9);
    EXPECT_TRUE(log.Contains("9"));
}

// Works on bare descriptors, so it needs neither a device nor a texture. Out-of-range values are
// corrected silently in place, where the setters would refuse them.
TEST(RenderTargetTextureDescSanitize, RaisesClampsAndFixesShapes) {
    RenderTargetTextureDesc d;
    d.width = 128;
    d.height = 64;
    d.dimension = 4;
    d.sampleCount = 100;
    d.volumeDepth = 0;
    d.mipCount = 0;
    RenderTargetTextureDesc_Sanitize(&d);
    // A cube has square faces, so the height of 64 is replaced by the width, 128.
    EXPECT_EQ(d.height, 128);
    EXPECT_EQ(d.sampleCount, 32);
    EXPECT_EQ(d.volumeDepth, 1);
    EXPECT_EQ(d.mipCount, -1);

    RenderTargetTextureDesc volume;
    volume.dimension = 3;
    volume.depthFormat = 2;
    RenderTargetTextureDesc_Sanitize(&volume);
    // A 3D texture does not keep a depth format.
    EXPECT_EQ(volume.depthFormat, 0);

    RenderTargetTextureDesc depthOnly;
    depthOnly.colorFormat = 0;
    depthOnly.depthFormat = 2;
    depthOnly.flags |= kRtFlagMipmapped;
    depthOnly.width = -3;
    depthOnly.sampleCount = 0;
    RenderTargetTextureDesc_Sanitize(&depthOnly);
    // With colour format 0 and a depth format the target is depth only, and the sanitiser takes
    // its mip flag away.
    EXPECT_EQ(depthOnly.flags & kRtFlagMipmapped, 0u);
    EXPECT_EQ(depthOnly.width, 1);
    EXPECT_EQ(depthOnly.sampleCount, 1);
}

// ResetDefaults leaves width and sample count at 0, not at the 256 and 1 of a new texture, so the
// descriptor is only usable again after Sanitize has raised them to 1. Sampler values are clamped
// to their range: filter mode 9 becomes 2, address mode -2 becomes 0.
TEST_F(RenderTargetTextureTest, ResetThenSanitize) {
    RenderTargetTexture_ResetDefaults(texture);
    EXPECT_EQ(texture->desc.width, 0);
    EXPECT_EQ(texture->desc.sampleCount, 0);
    texture->sampler.filterMode = 9;
    texture->sampler.addressModeV = -2;
    texture->desc.depthFormat = 0;
    texture->desc.depthSamplingMode = 0;
    RenderTargetTexture_Sanitize(texture);
    EXPECT_EQ(texture->desc.width, 1);
    EXPECT_EQ(texture->desc.sampleCount, 1);
    EXPECT_EQ(texture->sampler.filterMode, 2);
    EXPECT_EQ(texture->sampler.addressModeV, 0);
    EXPECT_EQ(texture->desc.depthSamplingMode, 2);  // colour without depth
    EXPECT_EQ(texture->sampler.samplerLevel, 1);
    texture->desc.depthFormat = 2;
    RenderTargetTexture_Sanitize(texture);
    // Only the depth format was edited between the two Sanitize calls: without one the sampler
    // level came out as 1, with one it is 0.
    EXPECT_EQ(texture->sampler.samplerLevel, 0);
}

// Forces the size-scaled answer, which the base class takes from its dynamicallyScaled byte.
struct ScaledTexture : RenderTargetTexture {
    ScaledTexture() : RenderTargetTexture(27) {}
    bool IsSizeScaled() const override { return true; }
};
// Stands for the kind whose live size is that of its created surface; the base class answers
// false.
struct SurfaceSizedTexture : RenderTargetTexture {
    SurfaceSizedTexture() : RenderTargetTexture(27) {}
    bool IsSurfaceSized() const override { return true; }
};

// The live size has three sources: the descriptor, the descriptor passed through the installed
// scaler, or the created surface. The two special kinds both fall back to the descriptor while
// their source is absent.
TEST_F(RenderTargetTextureTest, LiveSizeFromTheScalerOrTheCreatedSurface) {
    EXPECT_EQ(RenderTargetTexture_GetWidth(texture), 256);  // neither kind: the descriptor
    ScaledTexture scaled;
    SizeScaler scaler;
    scaler.scale[0] = 0.5f;
    scaler.scale[1] = 0.25f;
    // The scaler under test is a local installed globally, so the earlier one must be put back
    // before this function ends, or the service would keep a pointer to a dead object.
    const SizeScaler* before = SizeScaler_Get();
    EXPECT_EQ(RenderTargetTexture_GetWidth(&scaled), 256);  // no scaler installed
    SizeScaler_Install(&scaler);
    // Each axis has its own factor: 256 * 0.5 = 128 for the width and 256 * 0.25 = 64 for the
    // height.
    EXPECT_EQ(RenderTargetTexture_GetWidth(&scaled), 128);
    EXPECT_EQ(RenderTargetTexture_GetHeight(&scaled), 64);
    // An installed scaler can still decline a texture, which then keeps its descriptor size.
    scaler.participates = [](const void*) { return false; };
    EXPECT_EQ(RenderTargetTexture_GetWidth(&scaled), 256);
    SizeScaler_Install(before);

    SurfaceSizedTexture sized;
    EXPECT_EQ(RenderTargetTexture_GetWidth(&sized), 256);  // no surface yet
    ASSERT_TRUE(RenderTargetTexture_CreateSurfaces(&sized));
    // Written directly because SetWidth refuses edits once surfaces exist.
    sized.desc.width = 999;  // what the device created decides
    EXPECT_EQ(RenderTargetTexture_GetWidth(&sized), 256);
}

TEST_F(RenderTargetTextureTest, InfoForPassesReadsTheLiveTextureAndSrgbOnlyInLinearSpace) {
    TextureDrawInfo info;
    // A non-zero start value shows that a null texture really clears the output instead of leaving
    // it untouched.
    info.textureId = 7;
    RenderTargetTexture_GetInfo(&info, nullptr);
    EXPECT_EQ(info.textureId, 0u);
    EXPECT_EQ(info.decode[0], 0.0f);

    RenderTargetTexture_SetWidth(texture, 128);
    RenderTargetTexture_SetHeight(texture, 64);
    RenderTargetTexture_SetDimension(texture, 5);
    // Set by hand and the same in both passes, so the colour space alone decides the sRGB results
    // below.
    texture->srgbActive = 1;
    for (const int32_t colorSpace : {0, kColorSpaceLinear}) {
        GraphicsSettingsObject settings;
        settings.colorSpace = colorSpace;
        GraphicsSettingsObject* before = GlobalSettings_Get();
        GlobalSettings_Install(&settings);
        RenderTargetTexture_GetInfo(&info, texture);
        // Restored straight after the call, because `settings` lives for one pass of the loop only
        // and must not stay installed past it.
        GlobalSettings_Install(before);
        const bool linear = colorSpace == kColorSpaceLinear;
        EXPECT_EQ(info.textureId, texture->textureHandle);
        EXPECT_EQ(info.dimension, 5);
        EXPECT_EQ(info.width, 128.0f);
        EXPECT_EQ(info.height, 64.0f);
        EXPECT_EQ(info.texelWidth, texture->texelSize[0]);
        EXPECT_EQ(info.readyForRendering, 0);  // no surfaces yet
        EXPECT_EQ(info.srgbActive, linear ? 1 : 0);
        // Only the fourth decode entry follows the colour space; the first is 1 in both.
        EXPECT_EQ(info.decode[3], linear ? 1.0f : 0.0f);
        EXPECT_EQ(info.decode[0], 1.0f);
    }
    ASSERT_TRUE(RenderTargetTexture_CreateSurfaces(texture));
    RenderTargetTexture_GetInfo(&info, texture);
    // Readiness is asked of the texture at each call, so the same texture reports 1 as soon as its
    // surfaces exist.
    EXPECT_EQ(info.readyForRendering, 1);
}

// Both conditions are needed: colour format 0 and a format that really holds depth. A stencil-only
// format, 0 and -1 all fail the second one.
TEST(RenderTargetFormats, DepthOnlyNeedsNoColourAndADepthFormat) {
    EXPECT_TRUE(RenderTargetFormats_IsDepthOnly(0, 2));
    EXPECT_FALSE(RenderTargetFormats_IsDepthOnly(8, 2));
    EXPECT_FALSE(RenderTargetFormats_IsDepthOnly(0, 60));  // stencil only
    EXPECT_FALSE(RenderTargetFormats_IsDepthOnly(0, 0));
    EXPECT_FALSE(RenderTargetFormats_IsDepthOnly(0, -1));
}

}  // namespace
}  // namespace orrery
