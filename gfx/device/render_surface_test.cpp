// Reference counting of surface objects: holders share one object, the last
// release frees it (and takes a still-created device side down), and an
// alias keeps the surface it shares alive.
#include "gfx/device/render_surface.h"

#include <gtest/gtest.h>

#include "gfx/device/recording_device_testing.h"

namespace orrery {
namespace {

TEST(SurfaceRefTest, HoldersCountReferencesAndTheLastOneFrees) {
    SurfaceRef a;
    ASSERT_EQ(SurfaceRef_CreateNew(&a), &a);
    ASSERT_FALSE(a.IsEmpty());
    EXPECT_EQ(a->refCount, 1u);
    EXPECT_FALSE(RenderSurface_IsCreated(a.get()));
    EXPECT_EQ(RenderSurface_DeviceRecord(a.get()), nullptr);
    {
        SurfaceRef b = a;
        EXPECT_EQ(b.get(), a.get());
        EXPECT_EQ(a->refCount, 2u);
        SurfaceRef c;
        SurfaceRef_Assign(&c, b);
        EXPECT_EQ(a->refCount, 3u);
        // Assigning a holder its own object, or moving it, keeps the count.
        SurfaceRef_Assign(&c, c);
        SurfaceRef moved = std::move(c);
        EXPECT_TRUE(c.IsEmpty());
        EXPECT_EQ(a->refCount, 3u);
    }
    EXPECT_EQ(a->refCount, 1u);
    // Replacing the only holder's object frees the old one (ASan would see
    // a leak or a use after free).
    SurfaceRef_CreateNew(&a);
    EXPECT_EQ(a->refCount, 1u);
    a.Reset();
    EXPECT_TRUE(a.IsEmpty());
}

TEST(SurfaceRefTest, LastReleaseOfACreatedSurfaceDestroysItsTexture) {
    RecordingGraphicsDevice device;
    GraphicsDevice* previous = SetGraphicsDevice(&device);
    DeviceTextureDesc desc;
    desc.width = desc.height = 4;
    desc.format = 8;
    {
        SurfaceRef source;
        SurfaceRef_CreateNew(&source);
        source->nativeHandle = device.CreateTexture(desc);
        source->created = 1;
        SurfaceRef alias;
        SurfaceRef_CreateNew(&alias);
        alias->nativeHandle = source->nativeHandle;
        alias->sharedFrom = source.get();
        alias->created = 1;
        RenderSurface_AddRef(source.get());
        source.Reset();  // the alias keeps it
        ExpectCallCount<device_call::DestroyTexture>(device, 0);
    }
    // Dropping the alias released the source too; only the source's own
    // texture was destroyed, once.
    ExpectCallCount<device_call::DestroyTexture>(device, 1);
    EXPECT_EQ(device.LiveResourceCount(DeviceResourceKind::kTexture), 0u);
    SetGraphicsDevice(previous);
}

TEST(SurfaceRefTest, SurfacesMadeByValueAreNeverCounted) {
    RenderSurface onStack{};
    { SurfaceRef ref(&onStack); }
    EXPECT_EQ(onStack.refCount, 0u);
}

}  // namespace
}  // namespace orrery
