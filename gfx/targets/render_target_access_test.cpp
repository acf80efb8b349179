// Using a created render texture: resolves, region read-back, the main
// surface query, surface names, the global list and the blit forwarder.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "gfx/device/recording_device_testing.h"
#include "gfx/id_pointer_map.h"
#include "gfx/passes/image_effect_chain.h"
#include "gfx/targets/render_target_surfaces.h"
#include "objects/types/object_factory.h"
#include "services/logging/log_report.h"
#include "gfx/targets/surface_listener.h"

namespace orrery {
namespace {

using device_call::ReadSurfaceRegion;
using device_call::ResolveColor;
using device_call::ResolveDepth;

// Members initialise in declaration order: the recording device exists first, then becomes the
// current device, and only then is the texture created. The destructor runs the other way,
// deleting the texture while the recording device is still current and putting the previous device
// back last.
struct AccessFixture : ::testing::Test {
    RecordingGraphicsDevice device;
    GraphicsDevice* previous = SetGraphicsDevice(&device);
    RenderTargetTexture* texture = NewTexture();
    ~AccessFixture() override {
        Object_DeleteVirtual(texture);
        SetGraphicsDevice(previous);
    }
    // Changes only the descriptor, so a test can still edit the size, format or flags before it
    // creates the surfaces. The caller owns the result and must pass it to Object_DeleteVirtual.
    static RenderTargetTexture* NewTexture(int32_t samples = 1) {
        auto* t = static_cast<RenderTargetTexture*>(RenderTargetTexture_Create(27, 0));
        t->desc.sampleCount = samples;
        return t;
    }
};

using RenderTargetAccessTest = AccessFixture;

TEST_F(RenderTargetAccessTest, ResolvesGoFromTheMultiSampledSurfacesIntoTheirResolveSurfaces) {
    texture->desc.sampleCount = 4;
    ASSERT_TRUE(RenderTargetTexture_CreateSurfaces(texture));
    ASSERT_FALSE(texture->depthResolveSurface.IsEmpty());
    RenderTargetTexture_ResolveSurfaces(texture);
    const ResolveColor color = ExpectCall<ResolveColor>(device);
    EXPECT_EQ(color.source, texture->colorSurface->nativeHandle);
    EXPECT_EQ(color.destination, texture->colorResolveSurface->nativeHandle);
    const ResolveDepth depth = ExpectCall<ResolveDepth>(device);
    // The depth resolve is recorded with a null source handle, so the destination is the part that
    // can be tied to this texture.
    EXPECT_TRUE(depth.source.IsNull());
    EXPECT_EQ(depth.destination, texture->depthResolveSurface->nativeHandle);
    EXPECT_EQ(RenderTargetTexture_GetSampledColorSurface(texture), texture->colorResolveSurface.get());

    // The second half resolves into another texture. Its single sample means the bytes go straight
    // to its colour surface, with no resolve surface between.
    RenderTargetTexture* target = NewTexture();
    ASSERT_TRUE(RenderTargetTexture_CreateSurfaces(target));
    // Drops what creating the target recorded, so the resolve examined below can only come from
    // ResolveInto.
    device.ClearRecords();
    // The destination comes first and the source second; the two checks below would fail if they
    // were swapped.
    RenderTargetTexture_ResolveInto(target, texture);
    EXPECT_EQ(ExpectCall<ResolveColor>(device).source, texture->colorSurface->nativeHandle);
    EXPECT_EQ(ExpectCall<ResolveColor>(device).destination, target->colorSurface->nativeHandle);
    Object_DeleteVirtual(target);
}

// A resolve asked for the multi-sampled colour surface alone writes its
// bytes into the texture's resolve surface, where reads find them.
TEST_F(RenderTargetAccessTest, ASurfaceResolveWritesItsResolveSurface) {
    // Four by four pixels at four bytes each give the 64 bytes uploaded and compared below.
    texture->desc.width = texture->desc.height = 4;
    texture->desc.sampleCount = 4;
    ASSERT_TRUE(RenderTargetTexture_CreateSurfaces(texture));
    ASSERT_FALSE(texture->colorResolveSurface.IsEmpty());
    const TextureHandle drawn = texture->colorSurface->nativeHandle;
    const TextureHandle resolved = texture->colorResolveSurface->nativeHandle;
    std::vector<uint8_t> pixels(4 * 4 * 4);
    // The bytes run from 1 to 64, all different and none zero, so a blank or shifted copy cannot
    // pass the comparison.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i + 1);
    // Fills the multi-sampled surface directly through the device, with no drawing involved. The
    // resolve surface is not written here, so matching bytes there must come from the resolve.
    ASSERT_TRUE(device.UpdateTexture(drawn, 0, DeviceBox{0, 0, 0, 4, 4, 1}, pixels.data(), pixels.size()));
    Target_ResolveSurfaces(texture, 0);
    EXPECT_EQ(device.Calls<device_call::ResolveSurface>().front().texture, drawn);
    const std::vector<uint8_t>* bytes = device.TextureBytes(resolved);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(*bytes, pixels);
    EXPECT_EQ(device.InvalidCallCount(), 0u);
}

// Each row changes one condition that decides whether a resolve happens. The samples and flags
// shape the texture, the set fields describe what is bound, and the device kind comes from the
// capabilities.
TEST_F(RenderTargetAccessTest, ResolveUnlessBound) {
    struct Case {
        const char* name;
        int32_t samples;
        uint32_t descFlags, setFlags;
        bool colorInSet;
        int32_t deviceKind;
        bool resolves;
    };
    const Case cases[] = {
        {"not bound", 4, 0, 0, false, 0, true},
        {"bound", 4, 0, 0, true, 0, false},
        {"bound, but the set asks for it", 4, 0, kBoundSetResolveBound, true, 0, true},
        {"the set skips resolves", 4, 0, kBoundSetSkipResolves, false, 0, false},
        {"one sample", 1, 0, 0, false, 0, false},
        {"no colour resolve", 4, kRtFlagNoColorResolve, 0, false, 0, false},
        {"bound multi-sampled", 4, kRtFlagBindMultisampled, 0, false, 0, false},
        {"a device that resolves itself", 4, 0, 0, false, kDeviceKindMultiView, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written on every pass, so no case inherits the device kind of the one before it.
        EditCapabilities(device, [&](DeviceCapabilities& caps) { caps.deviceKind = c.deviceKind; });
        RenderTargetTexture* t = NewTexture(c.samples);
        // The flags go in before the surfaces are created, so creation and the resolve both see
        // them.
        t->desc.flags |= c.descFlags;
        ASSERT_TRUE(RenderTargetTexture_CreateSurfaces(t));
        // The default surface takes entry 0 and the texture's own colour surface entry 1. Passing
        // a count of 1 hides the second entry, while a count of 2 makes the search look past the
        // first one to find it.
        const DeviceSurfaceRecord* bound[] = {device.GetDefaultColorSurface(), t->colorSurface.get()};
        device.ClearRecords();
        RenderTargetTexture_ResolveUnlessBound(t, {bound, c.colorInSet ? 2 : 1, c.setFlags});
        // Either kind of resolve counts, since the case only tells some resolve from none.
        EXPECT_EQ(device.Calls<ResolveColor>().size() + device.Calls<ResolveDepth>().size() != 0, c.resolves);
        Object_DeleteVirtual(t);
    }
}

TEST_F(RenderTargetAccessTest, ReadRegionCreatesClipsAndReadsTheSampledSurface) {
    struct Case {
        int32_t x, y, width, height;
        ReadSurfaceRegion expected;  // as the device clipped it
    };
    // The texture is 256 by 256. A region from x -10 with width 50 ends at 40, so 40 columns
    // remain, and 200 plus 100 is capped at 256, leaving 56. INT_MIN plus INT_MAX is -1, so that
    // region ends left of the texture and nothing is read, just as with a negative width.
    const Case cases[] = {
        {-10, -5, 50, 50, {{}, 0, 0, 40, 45, true}},       {0, 0, 1000, 1000, {{}, 0, 0, 256, 256, true}},
        {200, 250, 100, 100, {{}, 200, 250, 56, 6, true}}, {INT_MIN, 0, INT_MAX, 10, {{}, 0, 0, 0, 0, false}},
        {0, 0, -4, 10, {{}, 0, 0, 0, 0, false}},
    };
    // The whole table runs twice, because a multi-sampled texture must be read through its resolve
    // surface and a plain one through its colour surface.
    for (bool multisampled : {false, true}) {
        RenderTargetTexture* t = NewTexture(multisampled ? 2 : 1);
        for (const Case& c : cases) {
            device.ClearRecords();
            // On the first case the texture has no surfaces yet, so this call has to create them;
            // the later cases reuse them.
            RenderTargetTexture_ReadRegion(t, c.x, c.y, c.width, c.height);
            ASSERT_TRUE(t->HasSurfaces());
            // Takes the last record, because the first read may be preceded by the calls that
            // create the surfaces.
            const ReadSurfaceRegion r = ExpectLastCall<ReadSurfaceRegion>(device);
            EXPECT_EQ(r.texture,
                      multisampled ? t->colorResolveSurface->nativeHandle : t->colorSurface->nativeHandle);
            EXPECT_EQ(r.x, c.expected.x);
            EXPECT_EQ(r.y, c.expected.y);
            EXPECT_EQ(r.width, c.expected.width);
            EXPECT_EQ(r.height, c.expected.height);
            EXPECT_EQ(r.read, c.expected.read);
        }
        Object_DeleteVirtual(t);
    }
}

TEST_F(RenderTargetAccessTest, MainSurfaceQueryPrefersDepth) {
    EXPECT_EQ(RenderTargetTexture_QueryMainSurface(texture), 0u);  // nothing created
    struct Case {
        int32_t samples, depthFormat;
        const char* expected;
    };
    // Depth wins whenever there is a depth format, and the resolved depth wins over the
    // multi-sampled one. Only a depth format of 0 leaves the colour surface as the answer.
    for (const Case& c : {Case{1, 2, "depth"}, Case{1, 0, "colour"}, Case{4, 2, "depth resolve"}}) {
        SCOPED_TRACE(c.expected);
        RenderTargetTexture* t = NewTexture(c.samples);
        t->desc.depthFormat = c.depthFormat;
        ASSERT_TRUE(RenderTargetTexture_CreateSurfaces(t));
        const RenderSurface* s = c.depthFormat == 0 ? t->colorSurface.get()
                                 : c.samples > 1    ? t->depthResolveSurface.get()
                                                    : t->depthSurface.get();
        const uint64_t value = RenderTargetTexture_QueryMainSurface(t);
        EXPECT_NE(value, 0u);
        // The expected value is asked of the device for the chosen surface, so the test does not
        // depend on how the device numbers its surfaces.
        EXPECT_EQ(value, device.QuerySurface(*s));
        Object_DeleteVirtual(t);
    }
}

TEST_F(RenderTargetAccessTest, CreatedSurfacesCarryTheTexturesName) {
    // The name is supplied through the virtual GetName, so the check shows that creation asks the
    // object itself for it.
    struct Named : RenderTargetTexture {
        Named() : RenderTargetTexture(27) {}
        const char* GetName() const override { return "Reflection"; }
    };
    // Lives on the stack, so it is destroyed at the end of the test body, before the fixture puts
    // the previous device back. It must not go to Object_DeleteVirtual.
    Named named;
    // Two samples are what give the texture a colour resolve surface, the third one checked below.
    named.desc.sampleCount = 2;
    ASSERT_TRUE(RenderTargetTexture_CreateSurfaces(&named));
    for (const SurfaceRef* ref : {&named.colorSurface, &named.depthSurface, &named.colorResolveSurface}) {
        const std::string* name = device.TextureName((*ref)->nativeHandle);
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(*name, "Reflection");
    }
}

TEST_F(RenderTargetAccessTest, GlobalListLinksActivatesAndForgetsDestroyedTextures) {
    RenderTargetTexture* a = NewTexture();
    RenderTargetTexture* b = NewTexture();
    RenderTargetTexture_LinkGlobal(a);
    RenderTargetTexture_LinkGlobal(b);
    RenderTargetTexture_LinkGlobal(a);  // moves to the head, listed once
    // Linking a, b and then a again must give the order a, b. A second entry for a would show up
    // as a non-null link after b.
    EXPECT_EQ(RenderTargetTextureList_First(), a);
    EXPECT_EQ(a->listNext, b);
    EXPECT_EQ(b->listNext, nullptr);
    EXPECT_EQ(a->listOwner, a);

    // Activation compares against this global. The texture must still be registered by its handle,
    // but not linked into the list.
    g_builtinDefaultRenderTexture = texture;
    RenderTargetTexture_Activate(texture);
    EXPECT_EQ(RenderTargetTextureList_First(), a);  // the built-in default stays out
    EXPECT_EQ(IdPointerMap_Find(texture->textureHandle), texture);
    // Cleared again because the fixture deletes the texture, and the global would otherwise
    // outlive what it points at.
    g_builtinDefaultRenderTexture = nullptr;

    // Deleting the head must unlink it, so b moves up and loses its back link.
    Object_DeleteVirtual(a);
    EXPECT_EQ(RenderTargetTextureList_First(), b);
    EXPECT_EQ(b->listPrev, nullptr);
    Object_DeleteVirtual(b);
    // The list ends empty, because the fixture's texture was never linked.
    EXPECT_EQ(RenderTargetTextureList_First(), nullptr);
}

TEST_F(RenderTargetAccessTest, TheDescriptorInterfaceAnswersForTheTexture) {
    RenderTargetDescriptor* d = texture;
    uint32_t id = 0;
    // The id is written through the pointer, and the same pointer comes back as the result.
    EXPECT_EQ(d->TextureId(&id), &id);
    EXPECT_EQ(id, texture->textureHandle);
    EXPECT_EQ(d->GetOwner(), texture);
    // Before creation the answer is null; after Create it is the texture's own colour surface.
    EXPECT_EQ(d->GetColorDeviceSurface(), nullptr);
    RenderSurface* first = texture->colorSurface.get();
    ASSERT_TRUE(d->Create());
    EXPECT_EQ(d->GetColorDeviceSurface(), texture->colorSurface.get());
    EXPECT_EQ(d->GetDepthDeviceSurface(), texture->depthSurface.get());
    EXPECT_EQ(d->GetMainFormat(), 8);
    RenderTargetTexture_DestroySurfaces(texture);
    EXPECT_EQ(d->GetRetainedSurface(), first);  // kept alive past the destruction
    // With no colour format left, the main format falls back to the depth format.
    texture->desc.colorFormat = 0;
    EXPECT_EQ(d->GetMainFormat(), texture->desc.depthFormat);
}

// A kind whose surfaces a listener hears about.
struct ListenedTexture : RenderTargetTexture {
    ListenedTexture() : RenderTargetTexture(27) {}
    bool HasListenedSurfaces() const override { return true; }
};
// Keeps the values in order of arrival, so the test can check the order of the reports as well as
// their content.
struct Listener : SurfaceListener {
    std::vector<uint64_t> values;
    void SurfaceDestroyed(uint64_t value) override { values.push_back(value); }
};

TEST_F(RenderTargetAccessTest, ListenedSurfacesAreFlaggedAndReportedOnDestruction) {
    Listener listener;
    // The listener is a local object, so the previous one is kept here and put back at the end of
    // the test.
    SurfaceListener* before = SurfaceListener_Set(&listener);
    ListenedTexture t;
    // A level of 8 is asked for, yet the sampler state sent for this kind of texture must carry an
    // anisotropy of 1.
    t.sampler.samplerLevel = 8;
    ASSERT_TRUE(RenderTargetTexture_CreateSurfaces(&t));
    EXPECT_NE(t.colorSurface->flags & 0x800u, 0u);
    EXPECT_NE(t.depthSurface->flags & 0x800u, 0u);
    EXPECT_EQ(ExpectCall<device_call::SetTextureSamplerState>(device).desc.anisotropy, 1);
    // Both values are queried while the surfaces exist, since they are compared after the
    // destruction.
    const uint64_t color = device.QuerySurface(*t.colorSurface.get());
    const uint64_t depth = device.QuerySurface(*t.depthSurface.get());
    RenderTargetTexture_DestroySurfaces(&t);
    // Colour is reported before depth, and each exactly once.
    EXPECT_EQ(listener.values, (std::vector<uint64_t>{color, depth}));
    // Plain textures are not reported.
    ASSERT_TRUE(RenderTargetTexture_CreateSurfaces(texture));
    RenderTargetTexture_DestroySurfaces(texture);
    // The count stays at the two values from the listened texture.
    EXPECT_EQ(listener.values.size(), 2u);
    SurfaceListener_Set(before);
}

TEST_F(RenderTargetAccessTest, SurfaceForwardersReachTheSurfacesTheyName) {
    RenderTargetTexture_SetSurfaceOption(texture, true);  // no surfaces: nothing
    // 0x7E is the union of the six mask bits tried one by one below, so even a request for every
    // surface records nothing while none exist.
    RenderTargetTexture_SurfaceRectOp(texture, 0x7E, 1, 2, 3, 4);
    EXPECT_TRUE(device.Records().empty());
    // Four samples give all four surfaces: colour and depth, each with a resolve surface.
    texture->desc.sampleCount = 4;
    ASSERT_TRUE(RenderTargetTexture_CreateSurfaces(texture));
    const TextureHandle color = texture->colorSurface->nativeHandle;
    const TextureHandle colorResolve = texture->colorResolveSurface->nativeHandle;
    const TextureHandle depth = texture->depthSurface->nativeHandle;
    const TextureHandle depthResolve = texture->depthResolveSurface->nativeHandle;
    device.ClearRecords();

    RenderTargetTexture_SetSurfaceOption(texture, true);
    const auto colors = device.Calls<device_call::SetColorSurfaceOption>();
    const auto depths = device.Calls<device_call::SetDepthSurfaceOption>();
    ASSERT_EQ(colors.size(), 2u);
    ASSERT_EQ(depths.size(), 2u);
    EXPECT_EQ(colors[0].texture, color);
    EXPECT_EQ(colors[1].texture, colorResolve);
    EXPECT_EQ(depths[0].texture, depth);
    EXPECT_EQ(depths[1].texture, depthResolve);
    EXPECT_TRUE(colors[0].value && depths[1].value);

    // One mask bit, the surface it must reach, and for depth surfaces which of the two parts it
    // names.
    struct Case {
        uint32_t mask;
        TextureHandle texture;
        int32_t part;  // -1: a colour operation
    };
    // Bits 0x2 and 0x4 select the colour surface and its resolve. Depth surfaces take two bits
    // each, one per part: 0x8 and 0x10 for depth, 0x20 and 0x40 for its resolve.
    for (const Case& c : {Case{0x2, color, -1}, Case{0x4, colorResolve, -1}, Case{0x8, depth, 0},
                          Case{0x10, depth, 1}, Case{0x20, depthResolve, 0}, Case{0x40, depthResolve, 1}}) {
        device.ClearRecords();
        RenderTargetTexture_SurfaceRectOp(texture, c.mask, 1, 2, 3, 4);
        ASSERT_EQ(device.Records().size(), 1u) << c.mask;
        if (c.part < 0) {
            const auto op = ExpectCall<device_call::ColorSurfaceRectOp>(device);
            EXPECT_EQ(op.texture, c.texture);
            // The colour cases check the last of the four values and the depth cases the first, so
            // both ends of the argument order are covered.
            EXPECT_EQ(op.values[3], 4);
        } else {
            const auto op = ExpectCall<device_call::DepthSurfaceRectOp>(device);
            EXPECT_EQ(op.texture, c.texture);
            EXPECT_EQ(op.part, c.part);
            EXPECT_EQ(op.values[0], 1);
        }
    }

    device.ClearRecords();
    RenderTargetTexture_SurfaceOpA(texture, true, true);
    const auto ops = device.Calls<device_call::SurfaceRequest>();
    // Three requests, not four: the depth resolve surface gets none.
    ASSERT_EQ(ops.size(), 3u);
    EXPECT_EQ(ops[0].texture, color);
    EXPECT_EQ(ops[1].texture, colorResolve);
    EXPECT_EQ(ops[2].texture, depth);
    EXPECT_EQ(device.InvalidCallCount(), 0u);
}

// Copies the scale and offset by value, so the checks do not depend on the caller's arrays after
// the call has returned.
struct BlitCall {
    RenderTargetTexture* target;
    int32_t pass;
    TextureBase* source;
    float scale[2], offset[2];
};
// A global because the hook is a plain function, which cannot carry a pointer to test state.
BlitCall g_blit{};
void RecordBlit(RenderTargetTexture* target, int32_t pass, TextureBase* source, const float* scale,
                const float* offset) {
    g_blit = {target, pass, source, {scale[0], scale[1]}, {offset[0], offset[1]}};
}

TEST_F(RenderTargetAccessTest, BlitForwardsTheDefaultScaleAndOffset) {
    Blit_WithDefaultScaleOffset(texture, 3, texture);  // nothing installed: nothing happens
    RenderTargetTexture* source = NewTexture();
    {
        ScopedHooks<RenderPassServices> services(g_passServices);
        services.Edit().Blit = RecordBlit;
        // The forwarder takes the source first and the target last, while the hook takes the
        // target first. Two different textures are used so that a mix-up would show.
        Blit_WithDefaultScaleOffset(source, 3, texture);
    }
    EXPECT_EQ(g_blit.target, texture);
    EXPECT_EQ(g_blit.source, source);
    EXPECT_EQ(g_blit.pass, 3);
    EXPECT_EQ(g_blit.scale[0], 1.0f);
    EXPECT_EQ(g_blit.scale[1], 1.0f);
    EXPECT_EQ(g_blit.offset[0], 0.0f);
    EXPECT_EQ(g_blit.offset[1], 0.0f);
    Object_DeleteVirtual(source);
}

}  // namespace
}  // namespace orrery
