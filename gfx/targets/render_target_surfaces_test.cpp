// Surface creation on the recording device: what is created for plain,
// depth-only and multi-sampled textures, the memory statistics, failure and
// retry, and taking the surfaces down again.
#include "gfx/targets/render_target_surfaces.h"

#include <gtest/gtest.h>

#include "gfx/device/recording_device_testing.h"
#include "image/texture_format_table.h"
#include "objects/types/object_factory.h"
#include "services/logging/log_report.h"
#include "gfx/targets/render_texture_memory.h"
#include "gfx/textures/texture_id_pool.h"
#include "gfx/id_pointer_map.h"

namespace orrery {
namespace {

using device_call::CreateTexture;
using device_call::DestroyTexture;

// Installs a recording device for each test and gives it one fresh render texture. Members
// initialise in declaration order, so the device is in place before the texture is created. The
// destructor runs the other way: the texture is deleted while the recording device is still
// current, so its destroy calls land there, and only then does the previous device return.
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

// With 256 by 256 texels, 4 bytes of colour and 4 of depth, the texture takes 65536 * 8 = 524288
// bytes. The statistics must rise by exactly that on creation and fall by it on destruction.
TEST_F(RenderTargetSurfacesTest, MemoryStatisticsFollowCreationAndDestruction) {
    // The byte totals below hold only for a depth format of 4 bytes per block, so a changed
    // default stops the test here instead of giving a puzzling sum.
    ASSERT_EQ(TextureFormatTable[static_cast<size_t>(texture->desc.depthFormat)].blockBytes, 4);
    // The statistics are shared by the whole process, so the checks compare with this snapshot and
    // not with absolute counts.
    const RenderTextureMemoryStats before = RenderTextureMemoryStats_Get();
    ASSERT_TRUE(RenderTargetTexture_CreateSurfaces(texture));
    EXPECT_EQ(RenderTargetTexture_MemorySize(texture), 524288u);
    EXPECT_EQ(RenderTextureMemoryStats_Get().textureCount, before.textureCount + 1);
    EXPECT_EQ(RenderTextureMemoryStats_Get().totalBytes, before.totalBytes + 524288u);
    ExpectCallCount<CreateTexture>(device, 2);
    // The colour surface is created first and the depth surface second; other tests rely on this
    // order when they read call 0.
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

// A texture with colour format 0 still sends a colour description. Its format is 66 if the device
// can render to it, else 67, else 8.
TEST_F(RenderTargetSurfacesTest, DepthOnlyColourDescriptionFallsBackThroughTwoFormats) {
    struct Case {
        bool has66, has67;
        uint32_t expected;
    };
    // The second case clears the render-target bit of 66 only, which gives 67. The third clears
    // both bits, which leaves 8 without asking the device about it.
    for (const Case& c : {Case{true, true, 66}, Case{false, true, 67}, Case{false, false, 8}}) {
        DeviceCapabilities caps;
        if (!c.has66) caps.formatCaps[66] &= ~kFormatCapRenderTarget;
        if (!c.has67) caps.formatCaps[67] &= ~kFormatCapRenderTarget;
        EXPECT_EQ(RenderTargetTexture_DepthOnlyColorFormat(caps), static_cast<int32_t>(c.expected));
        // The capabilities must be on the device before the surfaces are created, as the creation
        // reads them from there and not from the local copy.
        device.SetCapabilities(caps);
        auto* depthOnly = static_cast<RenderTargetTexture*>(RenderTargetTexture_Create(27, 0));
        depthOnly->desc.colorFormat = 0;
        // Dropping the earlier records makes call 0 the colour creation of this case's texture.
        device.ClearRecords();
        ASSERT_TRUE(RenderTargetTexture_CreateSurfaces(depthOnly));
        EXPECT_EQ(ExpectCall<CreateTexture>(device, 0).desc.format, c.expected);
        Object_DeleteVirtual(depthOnly);
    }
}

// A refused device texture must undo the whole creation: no surfaces, no change in the statistics
// and no live device texture, with the descriptor still good for a second try.
TEST_F(RenderTargetSurfacesTest, FailedCreationReportsLeavesNothingAndCanBeRetried) {
    // An unmistakable id, so the log check below proves that the report names this texture.
    texture->instanceId = -31;
    const RenderTextureMemoryStats before = RenderTextureMemoryStats_Get();
    // Refuses a single creation, which is why the retry at the end succeeds without resetting the
    // device.
    device.RefuseTextureCreations(1);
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

// Walks one texture through three setups: four samples with a resolve, four samples bound
// directly, and a cube. The surfaces are taken down between them because CreateSurfaces does
// nothing for a texture that still has them, so a changed descriptor would go unnoticed.
TEST_F(RenderTargetSurfacesTest, MultiSampledTexturesResolveUnlessBoundDirectly) {
    texture->desc.sampleCount = 4;
    ASSERT_TRUE(RenderTargetTexture_CreateSurfaces(texture));
    ASSERT_TRUE(RenderSurface_IsCreated(texture->colorResolveSurface.get()));
    EXPECT_EQ(texture->colorSurface->sampleCount, 4);
    EXPECT_EQ(texture->colorResolveSurface->sampleCount, 1);
    EXPECT_EQ(texture->colorSurface->textureId, 0u);  // the resolve surface is the sampled one
    // Four-sample colour and depth, and both resolve surfaces (the depth is
    // sampleable on this device).
    EXPECT_EQ(RenderTargetTexture_MemorySize(texture), 256u * 256u * (4 * 4 + 4 * 4 + 4 + 4));
    RenderTargetTexture_DestroySurfaces(texture);

    RenderTargetTexture_SetBindMultisampled(texture, true);
    ASSERT_TRUE(RenderTargetTexture_CreateSurfaces(texture));
    // A texture bound multi-sampled is sampled straight from its colour surface, so there is no
    // resolve surface and the colour surface carries flag 0x4000 instead.
    EXPECT_TRUE(texture->colorResolveSurface.IsEmpty());
    EXPECT_NE(texture->colorSurface->flags & 0x4000u, 0u);
    RenderTargetTexture_DestroySurfaces(texture);

    RenderTargetTexture_SetBindMultisampled(texture, false);
    RenderTargetTexture_SetDimension(texture, 4);  // cubes get one sample
    ASSERT_TRUE(RenderTargetTexture_CreateSurfaces(texture));
    EXPECT_EQ(texture->colorSurface->sampleCount, 1);
    EXPECT_TRUE(texture->colorResolveSurface.IsEmpty());
}

// Neither 300 nor 200 is a power of two, so at npotLevel 1 the request for mips is dropped: the
// mip count is 1 and the colour surface lacks flag 0x2.
TEST_F(RenderTargetSurfacesTest, MipsOnlyForPowerOfTwoSizesOnRestrictedDevices) {
    EditCapabilities(device, [&](DeviceCapabilities& caps) { caps.npotLevel = 1; });
    RenderTargetTexture_SetWidth(texture, 300);
    RenderTargetTexture_SetHeight(texture, 200);
    RenderTargetTexture_SetMipmapped(texture, true);
    ASSERT_TRUE(RenderTargetTexture_CreateSurfaces(texture));
    EXPECT_EQ(texture->mipCount, 1);
    EXPECT_EQ(texture->colorSurface->flags & 0x2u, 0u);
}

// The sampler goes to the surface that is actually sampled, and its values are adjusted on the
// way. Three setups follow: colour alone, colour with sampleable depth, and depth only.
TEST_F(RenderTargetSurfacesTest, CreationSendsTheSamplerOfTheMainSurface) {
    texture->sampler = {2, 8, 0.0f, 0, 0, 0};
    texture->desc.sampleCount = 2;
    // Keeps the depth surface unsampled.
    EditCapabilities(device, [&](DeviceCapabilities& caps) { caps.depthSampling = 0; });
    ASSERT_TRUE(RenderTargetTexture_CreateSurfaces(texture));
    // One call only: with two samples the resolve surface is the sampled one, and the unsampled
    // depth surface gets no sampler state.
    ExpectCallCount<device_call::SetTextureSamplerState>(device, 1);
    const auto call = ExpectCall<device_call::SetTextureSamplerState>(device);
    EXPECT_EQ(call.texture, texture->colorResolveSurface->nativeHandle);
    EXPECT_EQ(call.desc.filter, 1);  // no mips
    EXPECT_EQ(call.desc.anisotropy, 8);
    RenderTargetTexture_DestroySurfaces(texture);

    // A sampleable depth surface: no anisotropy, and its own sampler too.
    EditCapabilities(device, [&](DeviceCapabilities& caps) { caps.depthSampling = 1; });
    // Without this the calls of the first setup would be counted among the two expected below.
    device.ClearRecords();
    ASSERT_TRUE(RenderTargetTexture_CreateSurfaces(texture));
    const auto calls = device.Calls<device_call::SetTextureSamplerState>();
    ASSERT_EQ(calls.size(), 2u);
    // The requested anisotropy of 8 falls to 1 as soon as the depth is sampleable, even for the
    // colour surface.
    EXPECT_EQ(calls[0].desc.anisotropy, 1);
    EXPECT_EQ(calls[1].texture, texture->depthResolveSurface->nativeHandle);
    EXPECT_EQ(texture->depthResolveSurface->textureId, texture->resolvedDepthTextureId);
    RenderTargetTexture_DestroySurfaces(texture);

    // Depth-only: no anisotropy, and no filtering when compared on a device
    // without depth sampling.
    EditCapabilities(device, [&](DeviceCapabilities& caps) { caps.depthSamplingModes = 0; });
    texture->desc.sampleCount = 1;
    texture->desc.colorFormat = 0;
    texture->desc.depthSamplingMode = 0;
    ASSERT_TRUE(RenderTargetTexture_CreateSurfaces(texture, /*skipValidation=*/true));
    // The records were not cleared after the previous setup, so the last call is the one that
    // belongs to this creation.
    const auto depth = ExpectLastCall<device_call::SetTextureSamplerState>(device);
    EXPECT_EQ(depth.texture, texture->depthSurface->nativeHandle);
    EXPECT_EQ(depth.desc.filter, 0);
    EXPECT_EQ(depth.desc.anisotropy, 1);
}

// Someone may still hold a surface object when the texture lets go of it. The held object stays
// alive but uncreated, and the texture moves on to new objects that it owns.
TEST_F(RenderTargetSurfacesTest, DestroyingKeepsHeldSurfaceObjectsAndLeavesFreshOnes) {
    ASSERT_FALSE(texture->colorSurface.IsEmpty());  // an uncreated object from the start
    ASSERT_TRUE(RenderTargetTexture_CreateSurfaces(texture));
    EXPECT_EQ(texture->mainSurface.get(), texture->colorSurface.get());
    SurfaceRef held = texture->colorSurface;  // as a camera keeps its target
    // Copied now because the destruction nulls the handle in the surface, and the destroy call is
    // compared with it afterwards.
    const TextureHandle handle = held->nativeHandle;
    RenderTargetTexture_DestroySurfaces(texture);
    EXPECT_FALSE(RenderSurface_IsCreated(held.get()));
    EXPECT_TRUE(held->nativeHandle.IsNull());
    EXPECT_EQ(ExpectCall<DestroyTexture>(device).texture, handle);
    EXPECT_NE(texture->colorSurface.get(), held.get());
    // The main surface must move to the new colour surface as well; otherwise it would still point
    // at the abandoned object.
    EXPECT_EQ(texture->mainSurface.get(), texture->colorSurface.get());
    EXPECT_EQ(texture->colorSurface->owner, texture);
    EXPECT_EQ(texture->depthSurface->owner, texture);
    EXPECT_EQ(held->refCount, 2u);  // this holder and the texture's retained one
}

// A texture can be built on another's surfaces: the alias uses the same device texture under its
// own texture id and holds one reference on the source. Deleting the alias gives back the
// reference and destroys nothing on the device.
TEST_F(RenderTargetSurfacesTest, SharedSurfacesAliasTheSourceAndLeaveItsTextureAlone) {
    ASSERT_TRUE(RenderTargetTexture_CreateSurfaces(texture));
    auto* other = static_cast<RenderTargetTexture*>(RenderTargetTexture_Create(27, 0));
    const uint32_t countBefore = texture->colorSurface->refCount;
    // Clears the source's own two creations, so that a count of 0 proves the alias made none.
    device.ClearRecords();
    ASSERT_TRUE(
        RenderTargetTexture_CreateSurfaces(other, texture->colorSurface, texture->depthSurface, false));
    ExpectCallCount<CreateTexture>(device, 0);
    EXPECT_EQ(other->colorSurface->nativeHandle, texture->colorSurface->nativeHandle);
    EXPECT_EQ(other->colorSurface->textureId, other->textureHandle);
    EXPECT_EQ(texture->colorSurface->refCount, countBefore + 1);  // the alias's; the share was released
    Object_DeleteVirtual(other);
    ExpectCallCount<DestroyTexture>(device, 0);
    EXPECT_EQ(texture->colorSurface->refCount, countBefore);
    EXPECT_EQ(device.LiveResourceCount(DeviceResourceKind::kTexture), 2u);

    // An unshareable or uncreated surface is not aliased.
    texture->colorSurface->flags |= kSurfaceFlagUnshareable;
    other = static_cast<RenderTargetTexture*>(RenderTargetTexture_Create(27, 0));
    SurfaceRef uncreated;
    SurfaceRef_CreateNew(&uncreated);
    ASSERT_TRUE(RenderTargetTexture_CreateSurfaces(other, texture->colorSurface, uncreated, false));
    // Both shares are turned down, the colour for its flag and the depth because it was never
    // created, so the texture falls back to creating two textures of its own.
    ExpectCallCount<CreateTexture>(device, 2);
    EXPECT_NE(other->colorSurface->nativeHandle, texture->colorSurface->nativeHandle);
    Object_DeleteVirtual(other);
}

// Decides whether the depth can be sampled and which surface then carries its id. When it can,
// resolvedDepthTextureId sits on the resolve surface if there is one, else on the depth surface
// itself.
TEST_F(RenderTargetSurfacesTest, SampleableDepthRules) {
    struct Case {
        const char* name;
        int32_t dimension, samples;
        // The last numeric column lists capability bits to clear for format 2, the default depth
        // format.
        uint8_t depthSampling, depthResolve;
        uint32_t flags, depthCapsCleared;
        bool sampleable, resolveSurface;
    };
    // The rows differ from the plain one in few inputs. For example, four samples without depth
    // resolve are not sampleable, while flag 0x200 makes them so again on the depth surface, with
    // no resolve surface.
    const Case cases[] = {
        {"plain 2D", 2, 1, 1, 1, 0, 0, true, false},
        {"device cannot sample depth", 2, 1, 0, 1, 0, 0, false, false},
        {"forced by flag 0x1000", 2, 1, 0, 1, 0x1000, 0, true, false},
        {"multi-sampled, resolved", 2, 4, 1, 1, 0, 0, true, true},
        {"multi-sampled, no depth resolve", 2, 4, 1, 0, 0, 0, false, false},
        {"flag 0x200 keeps it on the depth surface", 2, 4, 1, 1, 0x200, 0, true, false},
        {"cube", 4, 1, 1, 1, 0, 0, false, false},
        {"renders but does not sample", 2, 1, 1, 1, 0, 1u, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditCapabilities(device, [&](DeviceCapabilities& caps) {
            // Starts from default capabilities each time, so bits cleared by one row do not leak
            // into the next.
            caps = DeviceCapabilities{};
            caps.depthSampling = c.depthSampling;
            caps.depthResolve = c.depthResolve;
            caps.formatCaps[2] &= ~c.depthCapsCleared;
        });
        auto* t = static_cast<RenderTargetTexture*>(RenderTargetTexture_Create(27, 0));
        t->desc.dimension = c.dimension;
        t->desc.sampleCount = c.samples;
        t->desc.flags |= c.flags;
        ASSERT_TRUE(RenderTargetTexture_CreateSurfaces(t, /*skipValidation=*/true));
        EXPECT_EQ(t->depthSampleable != 0, c.sampleable);
        EXPECT_EQ(!t->depthResolveSurface.IsEmpty(), c.resolveSurface);
        const RenderSurface* carrier =
            c.resolveSurface ? t->depthResolveSurface.get() : t->depthSurface.get();
        EXPECT_EQ(carrier->textureId, c.sampleable ? t->resolvedDepthTextureId : 0u);
        // Role 1 never answers 0 here: where the depth is not sampleable it falls back to the
        // texture's own id.
        EXPECT_EQ(RenderTargetTexture_GetIdForRole(t, 1),
                  c.sampleable ? t->resolvedDepthTextureId : t->textureHandle);
        Object_DeleteVirtual(t);
    }
}

// Without colour, the depth stands for the texture and takes its own id, textureHandle. Where the
// device resolves depth, the id is on the resolve surface; with direct multi-sampling it is on the
// depth surface; with neither, the depth surface has id 0.
TEST_F(RenderTargetSurfacesTest, DepthOnlyMultiSampledIdPlacement) {
    struct Case {
        uint8_t depthResolve, direct;
        bool resolveSurface;
        bool depthHasId;
    };
    // The third case shows that direct multi-sampling wins: depthResolve is 1 there too, yet no
    // resolve surface is made.
    for (const Case& c : {Case{1, 0, true, false}, Case{0, 0, false, false}, Case{1, 1, false, true}}) {
        EditCapabilities(device, [&](DeviceCapabilities& caps) {
            caps.depthResolve = c.depthResolve;
            caps.directMultisample = c.direct;
        });
        auto* t = static_cast<RenderTargetTexture*>(RenderTargetTexture_Create(27, 0));
        t->desc.colorFormat = 0;
        t->desc.sampleCount = 4;
        ASSERT_TRUE(RenderTargetTexture_CreateSurfaces(t));
        EXPECT_EQ(!t->depthResolveSurface.IsEmpty(), c.resolveSurface);
        EXPECT_EQ(t->depthSurface->textureId, c.depthHasId ? t->textureHandle : 0u);
        if (c.resolveSurface) {
            EXPECT_EQ(t->depthResolveSurface->textureId, t->textureHandle);
            EXPECT_EQ(t->mainSurface.get(), t->depthResolveSurface.get());
        } else {
            EXPECT_EQ(t->mainSurface.get(), t->depthSurface.get());
        }
        Object_DeleteVirtual(t);
    }
}

// On devices that can sample multi-sampled colour, the colour surface gets a second id next to the
// resolve surface's.
TEST_F(RenderTargetSurfacesTest, MultiSampledColourCarriesItsOwnIdWhereTheDeviceSamplesIt) {
    struct Case {
        int32_t kind;
        uint8_t kindOnly;
        bool ownId;
    };
    // Kind 13 is excluded even without the restriction. With multisampleColorKindOnly set, kind 0
    // loses the id and kind 18 keeps it.
    for (const Case& c : {Case{0, 0, true}, Case{13, 0, false}, Case{0, 1, false}, Case{18, 1, true}}) {
        EditCapabilities(device, [&](DeviceCapabilities& caps) {
            caps.sampledMultisampleColor = 1;
            caps.deviceKind = c.kind;
            caps.multisampleColorKindOnly = c.kindOnly;
        });
        auto* t = static_cast<RenderTargetTexture*>(RenderTargetTexture_Create(27, 0));
        t->desc.sampleCount = 2;
        ASSERT_TRUE(RenderTargetTexture_CreateSurfaces(t));
        EXPECT_EQ(t->multisampleColorId != 0, c.ownId);
        // Covers both outcomes: where the texture has no such id both sides are 0.
        EXPECT_EQ(t->colorSurface->textureId, t->multisampleColorId);
        EXPECT_EQ((t->colorSurface->flags & 0x4000u) != 0, c.ownId);
        EXPECT_EQ(t->colorResolveSurface->flags & 0x4000u, 0u);
        // The resolve surface keeps the texture's own id in every case, so ordinary sampling does
        // not depend on the extra one.
        EXPECT_EQ(t->colorResolveSurface->textureId, t->textureHandle);
        Object_DeleteVirtual(t);
    }
}

// Follows the stencil view through success, a failed creation and a refusal by the device.
TEST_F(RenderTargetSurfacesTest, StencilViewMadeWithTheSurfacesAndReleasedWithThem) {
    constexpr int32_t kStencilOnly = 60;
    // The view is made over the depth surface, so the default depth format has to contain stencil
    // for this test to mean anything.
    ASSERT_NE(TextureFormatTable_Entry(uint32_t(texture->desc.depthFormat)).flags & kFormatFlagStencil, 0u);
    texture->desc.stencilFormat = kStencilOnly;
    ASSERT_TRUE(RenderTargetTexture_CreateSurfaces(texture));
    ASSERT_NE(texture->stencilViewId, 0u);
    const auto view = ExpectCall<device_call::CreateStencilView>(device);
    EXPECT_EQ(view.textureId.value, texture->stencilViewId);
    EXPECT_EQ(view.depth, texture->depthSurface->nativeHandle);
    EXPECT_EQ(view.stencilFormat, kStencilOnly);
    EXPECT_EQ(RenderTargetTexture_GetIdForRole(texture, 2), texture->stencilViewId);
    EXPECT_EQ(device.LiveStencilViewCount(), 1u);
    const uint32_t id = texture->stencilViewId;
    RenderTargetTexture_DestroySurfaces(texture);
    EXPECT_EQ(device.LiveStencilViewCount(), 0u);
    EXPECT_EQ(texture->stencilViewId, id);  // the id stays with the texture

    // A creation that fails after the view was made gives the view back.
    device.RefuseTextureCreations(1);  // the colour surface
    device.ClearRecords();
    {
        LogCapture log;
        EXPECT_FALSE(RenderTargetTexture_CreateSurfaces(texture));
    }
    // Colour is refused first, yet the depth surface and its view are still made before the
    // creation gives up, so the view has to be released again.
    ExpectCallCount<device_call::CreateStencilView>(device, 1);
    ExpectCallCount<device_call::ReleaseStencilView>(device, 1);

    // Refused by the device: the texture works without one.
    EditCapabilities(
        device, [&](DeviceCapabilities& caps) { caps.formatCaps[kStencilOnly] &= ~kFormatCapStencilView; });
    // Counted while the texture still keeps the id of its earlier view. The refusal returns that
    // id to the pool, which is the drop of one checked below.
    const uint32_t live = TextureIdPool_LiveCount();
    ASSERT_TRUE(RenderTargetTexture_CreateSurfaces(texture, /*skipValidation=*/true));
    EXPECT_TRUE(texture->HasSurfaces());
    EXPECT_EQ(texture->stencilViewId, 0u);
    EXPECT_EQ(TextureIdPool_LiveCount(), live - 1);
}

// Creation registers the texture under its ids, and deletion must remove the entry, or a lookup
// would answer a dangling pointer.
TEST_F(RenderTargetSurfacesTest, CreatedTexturesAreFoundByTheirIds) {
    ASSERT_TRUE(RenderTargetTexture_CreateSurfaces(texture));
    EXPECT_EQ(IdPointerMap_Find(texture->textureHandle), texture);
    EXPECT_EQ(IdPointerMap_Find(texture->resolvedDepthTextureId), texture);  // its depth is sampleable
    auto* other = static_cast<RenderTargetTexture*>(RenderTargetTexture_Create(27, 0));
    // Saved beforehand, because the texture cannot be read once it is deleted.
    const uint32_t id = other->textureHandle;
    ASSERT_TRUE(RenderTargetTexture_CreateSurfaces(other));
    EXPECT_EQ(IdPointerMap_Find(id), other);
    Object_DeleteVirtual(other);
    EXPECT_EQ(IdPointerMap_Find(id), nullptr);
}

// The memory size leaves out surfaces that the device keeps without storage. A hint counts only
// when the device has the matching capability for that sample count.
TEST_F(RenderTargetSurfacesTest, MemorylessAndUnshareableSurfacesTakeNoMemory) {
    constexpr uint64_t kPlane = 256u * 256u * 4u;  // RGBA8 and D24S8 both take 4 bytes
    struct Case {
        const char* name;
        int32_t samples;
        uint32_t hints;
        uint8_t memorylessSingle, memorylessMulti;
        uint64_t expected;
    };
    // One plane is 262144 bytes. Hint bit 1 drops single-sample colour and 3 drops depth too; bit
    // 4 drops both multi-sampled surfaces. In the fifth row only the single-sample capability is
    // on, so all counts: two planes of two samples plus two resolves, 6 planes.
    const Case cases[] = {
        {"plain", 1, 0, 1, 1, 2 * kPlane},
        {"hinted on a device that keeps memory", 1, 3, 0, 0, 2 * kPlane},
        {"hinted colour, memoryless", 1, 1, 1, 0, kPlane},
        {"hinted colour and depth, memoryless", 1, 3, 1, 0, 0},
        {"multi-sampled hints use their own byte", 2, 4, 1, 0, 2 * 2 * kPlane + 2 * kPlane},
        {"multi-sampled, memoryless: only the resolves", 2, 4, 0, 1, 2 * kPlane},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditCapabilities(device, [&](DeviceCapabilities& caps) {
            caps.memorylessSingleSample = c.memorylessSingle;
            caps.memorylessMultisample = c.memorylessMulti;
        });
        auto* t = static_cast<RenderTargetTexture*>(RenderTargetTexture_Create(27, 0));
        t->desc.sampleCount = c.samples;
        t->desc.surfaceHintMask = c.hints;
        ASSERT_TRUE(RenderTargetTexture_CreateSurfaces(t));
        EXPECT_EQ(RenderTargetTexture_MemorySize(t), c.expected);
        Object_DeleteVirtual(t);
    }
    // A depth surface without a format is no storage of the texture.
    texture->desc.depthFormat = 0;
    ASSERT_TRUE(RenderTargetTexture_CreateSurfaces(texture));
    EXPECT_NE(texture->depthSurface->flags & kSurfaceFlagUnshareable, 0u);
    EXPECT_EQ(RenderTargetTexture_MemorySize(texture), kPlane);
}

// Flag 0x40 appears on the colour surface only when the colour format is 0 and the noColorTarget
// capability is 0; either one being set clears it.
TEST_F(RenderTargetSurfacesTest, NoColourTargetFlagWhereTheDeviceNeedsAColourSurface) {
    struct Case {
        uint8_t noColorTarget;
        int32_t colorFormat;
        uint32_t expected;
    };
    for (const Case& c : {Case{1, 0, 0}, Case{0, 0, 0x40}, Case{0, 8, 0}}) {
        EditCapabilities(device, [&](DeviceCapabilities& caps) { caps.noColorTarget = c.noColorTarget; });
        auto* t = static_cast<RenderTargetTexture*>(RenderTargetTexture_Create(27, 0));
        t->desc.colorFormat = c.colorFormat;
        ASSERT_NE(RenderTargetTexture_EnsureCreated(t), nullptr);
        EXPECT_EQ(t->colorSurface->flags & 0x40u, c.expected);
        Object_DeleteVirtual(t);
    }
    device.RefuseTextureCreations(1);
    LogCapture log;
    // EnsureCreated turns the failed creation into null, so callers can test the pointer alone.
    EXPECT_EQ(RenderTargetTexture_EnsureCreated(texture), nullptr);
    EXPECT_TRUE(log.Contains("could not create the surfaces"));
}

// Dimension 6 with a volumeDepth of 5 fails validation, which runs before any device call, so
// there is nothing to undo.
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
