// Render targets bound the way scripts bind them on a started library:
// surface records checked in order before anything reaches the device, the
// mip clamp, pending actions taken from the surfaces, the surfaces bound
// now, and unordered-write textures and buffers.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "gfx/device/recording_device.h"
#include "gfx/gpu_buffer_object.h"
#include "gfx/render_target_texture.h"
#include "gfx/targets/render_target_setup.h"
#include "library/script_call_test_support.h"
#include "objects/identity/engine_object.h"
#include "objects/identity/object_lifetime.h"
#include "objects/types/object_factory.h"
#include "scripting/managed_arrays.h"

namespace orrery {
namespace {

using device_call::SetRenderTargets;

class RenderTargetCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        device = dynamic_cast<RecordingGraphicsDevice*>(GetGraphicsDevice());
        ASSERT_NE(device, nullptr);
        texture = NewTexture(256, 64, 0);
        other = NewTexture(32, 32, kRtFlagRandomWrite);
    }
    void TearDown() override {
        for (RenderTargetTexture* t : {texture, other}) Object_DestroyNow(t);
        EXPECT_EQ(device->InvalidCallCount(), 0u);
        ScriptCallTest::TearDown();
    }
    static RenderTargetTexture* NewTexture(int32_t width, int32_t height, uint32_t flags) {
        auto* t = static_cast<RenderTargetTexture*>(RenderTargetTexture_Create(27, 0));
        t->desc.width = width;
        t->desc.height = height;
        t->desc.flags |= flags;
        Object_RegisterNewInstance(t);
        EXPECT_TRUE(RenderTargetTexture_CreateSurfaces(t));
        return t;
    }
    static ScriptTargetBuffer Color(RenderTargetTexture* t) { return {t->instanceId, t->colorSurface.get()}; }
    static ScriptTargetBuffer Depth(RenderTargetTexture* t) { return {t->instanceId, t->depthSurface.get()}; }
    ScriptTargetBuffer WindowColor() const { return {0, device->GetDefaultColorSurface()}; }
    ScriptTargetBuffer WindowDepth() const { return {0, device->GetDefaultDepthSurface()}; }
    size_t Binds() const { return device->Calls<SetRenderTargets>().size(); }
    SetRenderTargets LastBind() const { return device->Calls<SetRenderTargets>().back(); }

    RecordingGraphicsDevice* device = nullptr;
    RenderTargetTexture* texture = nullptr;
    RenderTargetTexture* other = nullptr;
};

// Each refusal is its own argument error, raised before the device is
// called; the colour surface is checked against the depth surface's kind in
// both directions.
TEST_F(RenderTargetCallsTest, SurfacePairsAreRefusedInOrderBeforeTheDevice) {
    struct Case {
        const char* name;
        ScriptTargetBuffer color, depth;
        const char* message;
    };
    const Case cases[] = {
        {"no depth", Color(texture), {texture->instanceId, nullptr}, "The depth surface is missing"},
        {"no depth either", {0, nullptr}, {0, nullptr}, "The depth surface is missing"},
        {"no colour", {texture->instanceId, nullptr}, Depth(texture), "The colour surface is missing"},
        {"window colour, texture depth", WindowColor(), Depth(texture),
         "The colour surface is the window's own but the depth surface is not"},
        {"texture colour, window depth", Color(texture), WindowDepth(),
         "The depth surface is the window's own but the colour surface is not"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = Binds();
        EXPECT_EQ(RaisedClass("RenderTarget_BindSurfaces", &c.color, &c.depth, 0, 0, 0), "System.ArgumentException");
        EXPECT_EQ(Raised("RenderTarget_BindSurfaces", &c.color, &c.depth, 0, 0, 0), c.message);
        EXPECT_EQ(Binds(), before);
    }
}

// Memoryless surfaces keep nothing past the pass: an action that would
// need their contents is refused.
TEST_F(RenderTargetCallsTest, MemorylessSurfacesRefuseLoadingAndStoring) {
    DeviceSurfaceRecord* color = texture->colorSurface.get();
    DeviceSurfaceRecord* depth = texture->depthSurface.get();
    color->flags |= kSurfaceFlagTransient;
    struct Case {
        uint8_t load, store;
        bool binds;
    };
    const Case cases[] = {{0, 3, false}, {2, 0, false}, {2, 3, true}, {2, 1, true}};
    const ScriptTargetBuffer c = Color(texture), d = Depth(texture);
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.load) + "/" + std::to_string(k.store));
        color->pendingLoadAction = k.load;
        color->pendingStoreAction = k.store;
        const size_t before = Binds();
        const std::string message = Raised("RenderTarget_BindSurfaces", &c, &d, 0, 0, 0);
        EXPECT_EQ(message.empty(), k.binds) << message;
        EXPECT_EQ(Binds(), before + (k.binds ? 1 : 0));
        if (k.binds) {
            EXPECT_EQ(LastBind().colors[0].loadAction, k.load);
            EXPECT_EQ(LastBind().colors[0].storeAction, k.store);
        }
        EXPECT_EQ(color->pendingLoadAction, 0) << "taken from the surface";
    }
    color->flags &= ~kSurfaceFlagTransient;
    depth->flags |= kSurfaceFlagTransient;
    depth->pendingLoadAction = 0;
    depth->pendingStoreAction = 3;
    EXPECT_EQ(Raised("RenderTarget_BindSurfaces", &c, &d, 0, 0, 0),
              "The memoryless depth surface cannot load or store its contents");
    depth->flags &= ~kSurfaceFlagTransient;
}

// The largest level of a 256x64 surface is 8; the window's surfaces have
// only level 0.
TEST_F(RenderTargetCallsTest, MipLevelsAreClampedToTheSurface) {
    struct Case {
        bool window;
        int32_t mip, bound;
    };
    const Case cases[] = {{false, 20, 8}, {false, -3, 0}, {false, 5, 5}, {false, INT32_MIN, 0}, {true, 5, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mip);
        const ScriptTargetBuffer color = c.window ? WindowColor() : Color(texture);
        const ScriptTargetBuffer depth = c.window ? WindowDepth() : Depth(texture);
        Call<void>("RenderTarget_BindSurfaces", &color, &depth, c.mip, 0, 0);
        EXPECT_EQ(LastBind().mip, c.bound);
    }
}

// Random surface records, pending actions and mips: every call either
// raises an argument error and binds nothing, or binds once within the
// surface's levels; the device never sees an invalid call.
TEST_F(RenderTargetCallsTest, RandomSurfaceRecordsBindOrRaiseButNeverMisbehave) {
    DeviceSurfaceRecord loose = *other->colorSurface.get();
    loose.flags |= kSurfaceFlagTransient;
    const std::vector<ScriptTargetBuffer> records = {
        {0, nullptr},     WindowColor(),  WindowDepth(), Color(texture), Depth(texture),
        Color(other),     Depth(other),   {12345, texture->colorSurface.get()},
    };
    std::mt19937 random(50);
    for (int i = 0; i < 400; ++i) {
        ScriptTargetBuffer color = records[random() % records.size()];
        const ScriptTargetBuffer depth = records[random() % records.size()];
        if (color.surface != nullptr && random() % 4 == 0) {
            color.surface->pendingLoadAction = static_cast<uint8_t>(random() % 3);
            color.surface->pendingStoreAction = static_cast<uint8_t>(random() % 4);
        }
        const int32_t mip = static_cast<int32_t>(random() % 41) - 20;
        const size_t before = Binds();
        const std::string raised = RaisedClass("RenderTarget_BindSurfaces", &color, &depth, mip, 0, 0);
        if (!raised.empty()) {
            EXPECT_EQ(raised, "System.ArgumentException");
            EXPECT_EQ(Binds(), before);
            continue;
        }
        ASSERT_EQ(Binds(), before + 1);
        EXPECT_GE(LastBind().mip, 0);
        EXPECT_LE(LastBind().mip, color.surface->isDisplaySurface ? 0 : 8);
    }
    EXPECT_EQ(device->InvalidCallCount(), 0u);
}

// A render texture binds its own surfaces; a missing one is refused.
TEST_F(RenderTargetCallsTest, ATextureBindsItsSurfacesAndIsThenActive) {
    EXPECT_EQ(RaisedClass("RenderTarget_BindTexture", static_cast<RenderTargetTexture*>(nullptr), 0, 0, 0),
              "System.ArgumentException");
    Call<void>("RenderTarget_BindTexture", texture, 2, 0, 0);
    EXPECT_EQ(LastBind().mip, 2);
    EXPECT_EQ(device->GetColorTarget(0), texture->colorSurface.get());

    ScriptTargetBuffer active{-1, nullptr};
    Call<void>("RenderTarget_GetActiveColorSurface", &active);
    EXPECT_EQ(active.instanceId, texture->instanceId);
    EXPECT_EQ(active.surface, device->GetCurrentColorSurface());
    Call<void>("RenderTarget_GetActiveDepthSurface", &active);
    EXPECT_EQ(active.surface, device->GetCurrentDepthSurface());

    ScriptTargetBuffer listed[2] = {};
    ScriptOutArray out{listed, 2, 0};
    Call<void>("RenderTarget_GetActiveSurfaces", &out);
    ASSERT_EQ(out.length, 1);
    EXPECT_EQ(listed[0].instanceId, texture->instanceId);
    EXPECT_EQ(listed[0].surface, texture->colorSurface.get());

    Call<void>("RenderTarget_RebindCurrent");
    EXPECT_EQ(device->GetColorTarget(0), texture->colorSurface.get());
}

// The static query counts the live render textures: one made live joins
// the count, one taken out leaves it.
TEST_F(RenderTargetCallsTest, TheStaticQueryCountsTheLiveRenderTextures) {
    const int32_t before = Call<int32_t>("RenderTexture_StaticQuery");
    int32_t listed = 0;
    for (const RenderTargetTexture* t = RenderTargetTextureList_First(); t != nullptr; t = t->listNext) ++listed;
    EXPECT_EQ(before, listed);
    RenderTargetTexture* live = NewTexture(8, 8, 0);
    RenderTargetTexture_Activate(live);
    EXPECT_EQ(Call<int32_t>("RenderTexture_StaticQuery"), before + 1);
    RenderTargetTexture_Unlink(live);
    EXPECT_EQ(Call<int32_t>("RenderTexture_StaticQuery"), before);
    Object_DestroyNow(live);
}

// Arrays of records go through the same checks; action arrays must cover
// every colour record.
TEST_F(RenderTargetCallsTest, SurfaceArraysBindWithTheirOwnOrTheGivenActions) {
    ScriptTargetBuffer colors[1] = {Color(texture)};
    const ScriptArraySpan one{colors, 1};
    const ScriptTargetBuffer depth = Depth(texture);
    colors[0].surface->pendingLoadAction = 2;
    Call<void>("RenderTarget_BindSurfaceArray", &one, &depth, 0, 0, 0);
    EXPECT_EQ(LastBind().colors[0].loadAction, 2);
    EXPECT_EQ(colors[0].surface->pendingLoadAction, 0);

    int32_t loads[1] = {2}, stores[1] = {3};
    const ScriptArraySpan loadSpan{loads, 1}, storeSpan{stores, 1}, none{nullptr, 0};
    Call<void>("RenderTarget_BindSurfaceArrayWithActions", &one, &depth, 0, 0, 0, &loadSpan, &storeSpan, 2, 3);
    EXPECT_EQ(LastBind().colors[0].storeAction, 3);
    const size_t before = Binds();
    EXPECT_EQ(Raised("RenderTarget_BindSurfaceArrayWithActions", &one, &depth, 0, 0, 0, &loadSpan, &none, 2, 3),
              "Every colour surface needs a load and a store action");
    const ScriptTargetBuffer window = WindowDepth();
    EXPECT_EQ(RaisedClass("RenderTarget_BindSurfaceArray", &one, &window, 0, 0, 0), "System.ArgumentException");
    EXPECT_EQ(RaisedClass("RenderTarget_BindSurfaceArray", &none, &depth, 0, 0, 0), "System.ArgumentException");
    EXPECT_EQ(Binds(), before);
}

TEST_F(RenderTargetCallsTest, UnorderedWriteTargetsAndBuffers) {
    EXPECT_EQ(RaisedClass("UnorderedWrite_BindTexture", 1, texture), "System.ArgumentException");
    Call<void>("UnorderedWrite_BindTexture", 1, other);
    Call<void>("UnorderedWrite_BindTexture", 2, static_cast<RenderTargetTexture*>(nullptr));
    const auto textures = device->Calls<device_call::SetRandomWriteTexture>();
    ASSERT_EQ(textures.size(), 2u);
    EXPECT_EQ(textures[0].texture, other->colorSurface.get()->nativeHandle);
    EXPECT_TRUE(textures[1].texture.IsNull());
    EXPECT_EQ(textures[1].index, 2);

    GpuBufferObject* counted = GpuBufferObject_New(16, 0, 4, kGpuBufferUsageCounters);
    GpuBufferObject* plain = GpuBufferObject_New(16, 0, 4, 0);
    ASSERT_NE(counted, nullptr);
    ASSERT_NE(plain, nullptr);
    Call<void>("UnorderedWrite_BindBuffer", 0, counted, uint8_t{0});
    Call<void>("UnorderedWrite_BindBuffer", 0, counted, uint8_t{1});
    Call<void>("UnorderedWrite_BindBuffer", 3, plain, uint8_t{0});
    const auto resets = device->Calls<device_call::SetBufferCounterValue>();
    ASSERT_EQ(resets.size(), 1u) << "only the counted buffer, only when not preserved";
    EXPECT_EQ(resets[0].buffer, counted->device->handle);
    EXPECT_EQ(resets[0].value, 0u);
    const auto buffers = device->Calls<device_call::SetRandomWriteBuffer>();
    ASSERT_EQ(buffers.size(), 3u);
    EXPECT_EQ(buffers[2].buffer, plain->device->handle);
    Call<void>("GpuBuffer_DevicePairOperation", counted, plain);
    Call<void>("GpuBuffer_DevicePairOperation", counted, static_cast<GpuBufferObject*>(nullptr));
    ASSERT_EQ(device->Calls<device_call::CopyBufferCounter>().size(), 1u);
    Call<void>("UnorderedWrite_ClearAll");
    EXPECT_EQ(device->Calls<device_call::ClearRandomWriteTargets>().size(), 1u);
    GpuBufferObject_Release(counted);
    GpuBufferObject_Release(plain);
}

TEST_F(RenderTargetCallsTest, SurfaceRecordsCarryTheirSurfacesPendingActions) {
    const ScriptTargetBuffer color = Color(texture);
    Call<void>("SurfaceRecord_SetLoadAction", &color, uint8_t{2});
    Call<void>("SurfaceRecord_SetStoreAction", &color, uint8_t{3});
    EXPECT_EQ(Call<uint8_t>("SurfaceRecord_GetLoadAction", &color), 2);
    EXPECT_EQ(Call<uint8_t>("SurfaceRecord_GetStoreAction", &color), 3);
    EXPECT_EQ(texture->colorSurface.get()->pendingStoreAction, 3);
    const ScriptTargetBuffer empty{0, nullptr};
    Call<void>("SurfaceRecord_SetLoadAction", &empty, uint8_t{2});
    EXPECT_EQ(Call<uint8_t>("SurfaceRecord_GetLoadAction", &empty), 0);
    EXPECT_EQ(Call<void*>("SurfaceRecord_GetNativePointer", &empty), nullptr);
    EXPECT_EQ(Call<void*>("SurfaceRecord_GetNativePointer", &color), color.surface);
    EXPECT_EQ(Call<int32_t>("SurfaceRecord_InvalidSlot"), 0xFFFFF);

    // A record naming an address no render texture holds as a surface (a
    // forged one, or the surface of another texture id) is neither read nor
    // written.
    alignas(16) unsigned char junk[sizeof(DeviceSurfaceRecord)];
    std::memset(junk, 0xFF, sizeof junk);
    const ScriptTargetBuffer forged{color.instanceId, reinterpret_cast<DeviceSurfaceRecord*>(junk)};
    const ScriptTargetBuffer otherId{color.instanceId + 2, color.surface};
    for (const ScriptTargetBuffer* record : {&forged, &otherId}) {
        Call<void>("SurfaceRecord_SetStoreAction", record, uint8_t{1});
        EXPECT_EQ(Call<uint8_t>("SurfaceRecord_GetStoreAction", record), 0);
    }
    EXPECT_EQ(texture->colorSurface.get()->pendingStoreAction, 3);
    for (unsigned char byte : junk) ASSERT_EQ(byte, 0xFF);
}

}  // namespace
}  // namespace orrery
