// Script-supplied target buffers: refused before anything is bound unless
// they name live surfaces of the render texture they claim; the owners of
// the bound targets; surfaces leaving the owner map with their texture.
#include <gtest/gtest.h>

#include "gfx/device/recording_device_testing.h"
#include "gfx/targets/render_target_setup.h"
#include "gfx/targets/render_target_surfaces.h"
#include "gfx/targets/render_texture_target.h"
#include "services/logging/log_report.h"
#include "objects/identity/engine_object.h"
#include "objects/types/object_factory.h"

namespace orrery {
namespace {

using device_call::DestroyTexture;
using device_call::SetRenderTargets;

// Two textures with surfaces on a recording device. The fields depend on their order of
// declaration, since each initialiser relies on the ones above it.
struct ScriptBufferFixture : ::testing::Test {
    // The comma expression drops the call's result and yields true, so a field initialiser can run
    // the call.
    bool tables = (IdentityTables_Init(), true);  // before the textures register
    RecordingGraphicsDevice device;
    // Installed ahead of the two textures, so that their surfaces are made on the recording
    // device.
    GraphicsDevice* previous = SetGraphicsDevice(&device);
    RenderTargetTexture* texture = NewTexture();
    RenderTargetTexture* other = NewTexture();
    static RenderTargetTexture* NewTexture() {
        auto* t = static_cast<RenderTargetTexture*>(RenderTargetTexture_Create(27, 0));
        Object_RegisterNewInstance(t);
        EXPECT_TRUE(RenderTargetTexture_CreateSurfaces(t));
        return t;
    }
    // The textures are deleted while the recording device is still current; the former device is
    // put back after that, before the device member itself is destroyed.
    ~ScriptBufferFixture() override {
        Object_DeleteVirtual(texture);
        Object_DeleteVirtual(other);
        SetGraphicsDevice(previous);
    }
    // A script buffer is a claim: an instance id and a surface said to belong to it. The tests
    // break one half or the other.
    ScriptTargetBuffer Color(RenderTargetTexture* t) { return {t->instanceId, t->colorSurface.get()}; }
    ScriptTargetBuffer Depth(RenderTargetTexture* t) { return {t->instanceId, t->depthSurface.get()}; }
};

using ScriptTargetBuffersTest = ScriptBufferFixture;

TEST_F(ScriptTargetBuffersTest, BadBuffersAreRefusedBeforeAnythingIsBound) {
    // The copy equals the real record in content and differs in address, so its refusal shows that
    // identity decides, not content.
    DeviceSurfaceRecord forged = *texture->colorSurface.get();
    // Id 0 with the device's default colour surface names the display.
    const ScriptTargetBuffer display{0, device.GetDefaultColorSurface()};
    struct Case {
        const char* name;
        int32_t count;
        ScriptTargetBuffer color, depth;
        int32_t index;
    };
    // The last field is the expected error index: 0 when colour buffer 0 is at fault, -1 when no
    // colour entry is, as with an empty list or a missing depth surface.
    const Case cases[] = {
        {"no colour buffers", 0, Color(texture), Depth(texture), -1},
        {"no depth surface", 1, Color(texture), {texture->instanceId, nullptr}, -1},
        {"null colour surface", 1, {texture->instanceId, nullptr}, Depth(texture), 0},
        {"another texture's surface", 1, {texture->instanceId, other->colorSurface.get()}, Depth(texture), 0},
        {"a forged record", 1, {texture->instanceId, &forged}, Depth(texture), 0},
        {"unknown instance id", 1, {12345, texture->colorSurface.get()}, Depth(texture), 0},
        {"display colour with texture depth", 1, display, Depth(texture), 0},
    };
    const uint8_t load[8] = {1, 1, 1, 1, 1, 1, 1, 1}, store[8] = {};
    for (const Case& c : cases) {
        TargetArgumentError error;
        EXPECT_FALSE(
            RenderTargetSetup_BindArrayWithActions(c.count, &c.color, c.depth, 0, 0, 0, load, store, 0, 0, &error))
            << c.name;
        EXPECT_TRUE(error.failed) << c.name;
        EXPECT_EQ(error.index, c.index) << c.name << ": " << error.message;
        EXPECT_FALSE(error.message.empty()) << c.name;
    }
    // Checked once after the loop, so a bind made by any of the cases would fail it.
    ExpectCallCount<SetRenderTargets>(device, 0);
}

TEST_F(ScriptTargetBuffersTest, TransientBuffersNeedActionsTheyCanHonour) {
    // Set by hand on the texture's own record, and taken off at the end of the test before the
    // fixture deletes the texture.
    texture->colorSurface->flags |= kSurfaceFlagTransient;
    const ScriptTargetBuffer color = Color(texture);
    uint8_t load[8] = {0}, store[8] = {1};
    TargetArgumentError error;
    EXPECT_FALSE(RenderTargetSetup_BindArrayWithActions(1, &color, Depth(texture), 0, 0, 0, load, store, 0, 0, &error));
    EXPECT_EQ(error.index, 0);
    // The load action of colour 0 goes from 0 to 2 and the store action stays 1, so the load
    // action alone decides between refusal and success here.
    load[0] = 2;
    EXPECT_TRUE(RenderTargetSetup_BindArrayWithActions(1, &color, Depth(texture), 20, 0, 0, load, store, 0, 0, &error));
    const auto bind = ExpectCall<SetRenderTargets>(device);
    EXPECT_EQ(bind.colors[0].texture, texture->colorSurface->nativeHandle);
    EXPECT_EQ(bind.colors[0].loadAction, 2);
    // Mip 20 was asked for. Halving 256 eight times gives 1, so level 8 is the last one and the
    // request is clamped to it.
    EXPECT_EQ(bind.mip, 8);  // 256 x 256
    texture->colorSurface->flags &= ~kSurfaceFlagTransient;
}

TEST_F(ScriptTargetBuffersTest, OwnersOfTheBoundTargets) {
    // Colour comes from one texture and depth from the other, so the two owners can be told apart
    // below. The null error pointer shows that a caller may leave it out when the bind succeeds.
    const ScriptTargetBuffer color = Color(texture);
    const uint8_t actions[8] = {};
    ASSERT_TRUE(
        RenderTargetSetup_BindArrayWithActions(1, &color, Depth(other), 0, 0, 0, actions, actions, 0, 0, nullptr));
    EXPECT_EQ(GetSurfaceForId(0), texture);
    EXPECT_EQ(GetSurfaceForId(1), other);  // no second colour target: the depth target's owner
    EXPECT_EQ(GetActiveDepthSurfaceOwner(), other);
    EXPECT_TRUE(ActiveTargetsAreReady());
}

// Has the signature of the StereoSetting hook and reports stereo as on.
int32_t StereoOn() { return 1; }

TEST_F(ScriptTargetBuffersTest, ScriptBindTellsTheViewportOfTheNamedTexture) {
    ScopedHooks<RenderTargetBindHooks> hooks(g_renderTargetBindHooks);
    hooks.Edit().StereoSetting = StereoOn;
    const ScriptTargetBuffer color = Color(texture);
    const uint8_t actions[8] = {};
    // Mip 1 of the 256 x 256 texture would be 128 x 128, so the viewport size tells which of the
    // two was used.
    ASSERT_TRUE(
        RenderTargetSetup_BindArrayWithActions(1, &color, Depth(texture), 1, 0, 0, actions, actions, 0, 0, nullptr));
    // Under stereo without a rendering camera: the texture's own size, not mip 1's.
    EXPECT_EQ(ExpectLastCall<device_call::SetViewport>(device).viewport, (DeviceViewport{0, 0, 256, 256}));
}

TEST_F(ScriptTargetBuffersTest, TargetsWithoutOwnersAreReadyWhenMarked) {
    struct Case {
        uint8_t ownerState;
        uint32_t flags;
        bool ready;
    };
    // Owner state 0 is ready without flags; owner state 1 is ready with the unshareable flag and
    // not ready without it.
    for (const Case& c : {Case{0, 0, true}, Case{1, kSurfaceFlagUnshareable, true}, Case{1, 0, false}}) {
        // This record was never put in the owner map, so the answer has to come from its own state
        // and flags.
        DeviceSurfaceRecord loose;
        loose.ownerState = c.ownerState;
        loose.flags = c.flags;
        RenderTargetSetup setup;
        DeviceSurfaceRecord* color = &loose;
        BindRenderTargetsFull(&setup, 1, &color, nullptr, 0, 0, 0, 0);
        BindRenderTargets(setup, nullptr, 0);
        EXPECT_EQ(ActiveTargetsAreReady(), c.ready) << int(c.ownerState) << " " << c.flags;
    }
}

TEST_F(ScriptTargetBuffersTest, DestroyedSurfacesLeaveTheOwnerMap) {
    // Pointer and handle are taken before the surfaces go. Afterwards the pointer serves as a map
    // key and is not read through.
    const DeviceSurfaceRecord* color = texture->colorSurface.get();
    ASSERT_EQ(SurfaceOwnerMap_Find(color), texture);
    const TextureHandle handle = texture->colorSurface->nativeHandle;
    RenderTargetTexture_DestroySurfaces(texture);
    EXPECT_EQ(SurfaceOwnerMap_Find(color), nullptr);
    EXPECT_EQ(ExpectCall<DestroyTexture>(device).texture, handle);

    // ReleaseRenderSurface on a record the caller owns.
    DeviceTextureDesc d;
    d.width = d.height = 4;
    d.format = 8;
    DeviceSurfaceRecord record;
    record.nativeHandle = device.CreateTexture(d);
    // Mapped by hand, so that the release has an entry to remove.
    SurfaceOwnerMap_Set(&record, other);
    // The release takes the address of this pointer and nulls it. The record itself is on the
    // stack and remains readable for the checks that follow.
    DeviceSurfaceRecord* holder = &record;
    ReleaseRenderSurface(&holder, other);
    EXPECT_EQ(holder, nullptr);
    EXPECT_TRUE(record.nativeHandle.IsNull());
    EXPECT_EQ(SurfaceOwnerMap_Find(&record), nullptr);
    // The destroyed texture must be the one the latest creation returned, not one of the
    // fixture's.
    EXPECT_EQ(ExpectLastCall<DestroyTexture>(device).texture,
              ExpectLastCall<device_call::CreateTexture>(device).result);
    ReleaseRenderSurface(&holder, other);  // null: nothing
    EXPECT_EQ(device.InvalidCallCount(), 0u);
}

TEST_F(ScriptTargetBuffersTest, RenderTextureBindsItsSurfacesOrFallsBack) {
    RenderTextureTarget target(texture);
    BindTargetObject(&target, 3, 0, 0, 0);
    const auto bind = ExpectLastCall<SetRenderTargets>(device);
    EXPECT_EQ(bind.colorCount, 1);
    EXPECT_EQ(bind.colors[0].texture, texture->colorSurface->nativeHandle);
    EXPECT_EQ(bind.depth.texture, texture->depthSurface->nativeHandle);
    EXPECT_EQ(bind.mip, 3);
    // At mip 3 the 256 x 256 texture measures 256 >> 3 = 32 on each side.
    EXPECT_EQ(ExpectLastCall<device_call::SetViewport>(device).viewport, (DeviceViewport{0, 0, 32, 32}));

    // Not created yet, and the device refuses: the creation's error and the
    // bind's, then the display bound.
    auto* fresh = static_cast<RenderTargetTexture*>(RenderTargetTexture_Create(27, 0));
    // The new texture never had its surfaces made, so the bind has to create them itself and meets
    // the refusal.
    device.RefuseTextureCreations(4);
    RenderTextureTarget failing(fresh);
    {
        // The inner scope limits the capture to the one failing bind.
        LogCapture log;
        BindTargetObject(&failing, 0, 0, 0, 0);
        size_t errors = 0;
        // Adds 1 for each entry of the error kind; entries of other kinds do not count.
        for (const auto& e : log.Entries()) errors += e.kind == kLogKindError;
        EXPECT_EQ(errors, 2u);
    }
    EXPECT_EQ(ExpectLastCall<SetRenderTargets>(device).colors[0].isDisplay, 1);
    // Created on the next bind once the device accepts it.
    device.RefuseTextureCreations(0);
    // The same target object is bound again: it stores no result of the failed attempt, so
    // creation is simply tried anew.
    BindTargetObject(&failing, 0, 0, 0, 0);
    ASSERT_TRUE(fresh->HasSurfaces());
    EXPECT_EQ(ExpectLastCall<SetRenderTargets>(device).colors[0].texture, fresh->colorSurface->nativeHandle);
    // The fixture does not know this texture, so the test deletes it while the recording device is
    // current.
    Object_DeleteVirtual(fresh);
}

}  // namespace
}  // namespace orrery
