// Array textures: mip counts and block sizes, refusals, and uploads with
// dropped top mips, re-creation on a changed description and the block kept
// only when readable.
#include "gfx/textures/array_texture.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "gfx/device/recording_device_testing.h"
#include "gfx/id_pointer_map.h"
#include "gfx/textures/memory_profiler.h"
#include "image/image_size.h"
#include "objects/identity/instance_id_map.h"
#include "objects/types/object_factory.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// Installs a recording device before the texture is made. The destructor deletes the texture while
// that device is still current, because ~ArrayTexture destroys its native texture through
// GetGraphicsDevice, and restores the previous device afterwards.
struct ArrayFixture : ::testing::Test {
    RecordingGraphicsDevice device;
    GraphicsDevice* previous = SetGraphicsDevice(&device);
    ArrayTexture* texture = static_cast<ArrayTexture*>(ArrayTexture_Create(kTextureObjectLabel, 0));
    ~ArrayFixture() override {
        Object_DeleteVirtual(texture);
        SetGraphicsDevice(previous);
    }
};

using ArrayTextureTest = ArrayFixture;

// The level count follows the larger side: 100 halves through 50, 25, 12, 6 and 3 to 1, which is 7
// levels, and 256 gives 9. The same texture is initialised again for each row, so replacing an
// existing block is exercised as well.
TEST_F(ArrayTextureTest, MipCountAndBlockFollowSizeFlagsAndLimit) {
    struct Case {
        int32_t width, height, slices;
        uint32_t flags;
        int32_t limit, mips;
    };
    for (const Case& c :
         {Case{100, 60, 3, kLayeredFlagMipChain, 0, 7}, Case{256, 64, 1, kLayeredFlagMipChain, 0, 9},
          Case{256, 64, 2, kLayeredFlagMipChain, 4, 4}, Case{256, 64, 1, 0, 0, 1}}) {
        SCOPED_TRACE(c.width * 1000 + c.limit);
        ASSERT_TRUE(ArrayTexture_Init(texture, c.width, c.height, c.slices, 8, 0, c.flags, c.limit, 0));
        EXPECT_EQ(texture->mipCount, c.mips);
        const uint64_t chain = ComputeImageByteSize3D(c.width, c.height, 8, c.mips);
        EXPECT_EQ(texture->sliceBytes, chain);
        EXPECT_EQ(texture->totalBytes, uint64_t(c.slices) * chain);
        EXPECT_TRUE(std::all_of(texture->block, texture->block + texture->totalBytes,
                                [](uint8_t b) { return b == 0xFF; }));
        EXPECT_FLOAT_EQ(texture->texelSize[1], 1.0f / float(c.height));
    }
}

// The first Init gives the texture a valid state that each refused call must leave alone.
TEST_F(ArrayTextureTest, RefusalsReportAndKeepTheOldBlock) {
    ASSERT_TRUE(ArrayTexture_Init(texture, 8, 8, 2, 8, 0, 0, 0, 0));
    uint8_t* old = texture->block;
    struct Case {
        int32_t width, height, slices, format;
        uint32_t flags;
        const char* fragment;
    };
    // The 99999 row is turned down by the device's check of the description. The 4096x4096 row
    // passes that check and fails on the byte total, so the two limits are tested apart.
    for (const Case& c : {Case{0, 8, 1, 8, 0, "must be positive"}, Case{8, 8, 0, 8, 0, "must be positive"},
                          Case{8, -3, 1, 8, 0, "must be positive"}, Case{8, 8, 1, 0, 0, "cannot be used"},
                          Case{99999, 8, 1, 8, 0, "cannot be used"},
                          Case{4096, 4096, 64, 8, kLayeredFlagMipChain, "too large"}}) {
        SCOPED_TRACE(c.fragment);
        LogCapture log;
        EXPECT_FALSE(ArrayTexture_Init(texture, c.width, c.height, c.slices, c.format, 0, c.flags, 0, 0));
        EXPECT_TRUE(log.Contains(c.fragment));
        EXPECT_EQ(texture->block, old);
        // The width is still that of the first Init, which shows that the fields are stored only
        // after the checks have passed.
        EXPECT_EQ(texture->width, 8);
    }
}

// The rows cover a plain drop (100x60 by 2 levels to 25x15, leaving 5 of 7), a drop capped so that
// one level remains (2x2 asked for 3), and a texture without a chain, which goes up at full size.
TEST_F(ArrayTextureTest, UploadDropsTopMipsOfEverySlice) {
    struct Case {
        int32_t width, height, flags, dropped;
        int32_t deviceWidth, deviceHeight, deviceMips;
    };
    for (const Case& c : {Case{100, 60, kLayeredFlagMipChain, 2, 25, 15, 5},
                          Case{2, 2, kLayeredFlagMipChain, 3, 1, 1, 1}, Case{16, 16, 0, 2, 16, 16, 1}}) {
        SCOPED_TRACE(c.width);
        ArrayTexture* t = static_cast<ArrayTexture*>(ArrayTexture_Create(kTextureObjectLabel, 0));
        // Keeps the CPU block after the upload, so that its size can be compared with the full
        // chain at the end.
        t->readable = 1;
        t->droppedMips = c.dropped;
        ASSERT_TRUE(ArrayTexture_Init(t, c.width, c.height, 3, 8, 0, uint32_t(c.flags), 0, 0));
        // Forgets the calls of earlier rows, so the create call examined below belongs to this
        // upload.
        device.ClearRecords();
        Texture_ApplyToDevice(t, 0);
        const auto create = ExpectCall<device_call::CreateTexture>(device);
        EXPECT_EQ(create.desc.width, c.deviceWidth);
        EXPECT_EQ(create.desc.height, c.deviceHeight);
        EXPECT_EQ(create.desc.mipCount, c.deviceMips);
        EXPECT_EQ(create.desc.slices, 3);
        EXPECT_EQ(create.desc.dimension, 5);
        const uint64_t chain = ComputeImageByteSize3D(c.deviceWidth, c.deviceHeight, 8, c.deviceMips);
        const TextureUploadsSeen uploads = TextureUploads(device);
        // In the first row this means 3 slices with 5 levels each, 15 uploads, and a byte total
        // that contains nothing of the dropped levels.
        EXPECT_EQ(uploads.layerLevels, EveryLevelOfEveryLayer(3, c.deviceMips));
        EXPECT_EQ(uploads.bytes, 3 * chain);
        EXPECT_EQ(t->totalBytes,
                  3 * ComputeImageByteSize3D(c.width, c.height, 8, t->mipCount));  // CPU copy whole
        Object_DeleteVirtual(t);
    }
}

TEST_F(ArrayTextureTest, ChangedDescriptionRecreatesTheDeviceTexture) {
    // Without this the first upload would free the block and the second would return before
    // reaching the device.
    texture->readable = 1;
    ASSERT_TRUE(ArrayTexture_Init(texture, 8, 8, 2, 8, 0, 0, 0, 0));
    Texture_ApplyToDevice(texture, 0);
    // The same description again: the native texture is reused and the create count stays at 1.
    Texture_ApplyToDevice(texture, 0);
    ExpectCallCount<device_call::CreateTexture>(device, 1);
    texture->droppedMips = 0;
    // An 8x8 texture with a chain has the levels 8, 4, 2 and 1, so the new native texture must
    // have 4 mips. The texture's handle must still lead to it after the record was replaced.
    ASSERT_TRUE(ArrayTexture_Init(texture, 8, 8, 2, 8, 0, kLayeredFlagMipChain, 0, 0));
    Texture_ApplyToDevice(texture, 0);
    ExpectCallCount<device_call::CreateTexture>(device, 2);
    EXPECT_EQ(ExpectLastCall<device_call::CreateTexture>(device).desc.mipCount, 4);
    EXPECT_EQ(IdPointerMap_Find(texture->textureHandle), texture);
}

TEST_F(ArrayTextureTest, NonReadableTextureFreesItsBlockAfterUpload) {
    ASSERT_TRUE(ArrayTexture_Init(texture, 8, 8, 2, 8, 0, 0, 0, 0));
    // The fixture's texture has readable at 0, so a successful upload frees the block and zeroes
    // totalBytes, while the native texture stays.
    ArrayTexture_Apply(texture, true);
    EXPECT_EQ(texture->block, nullptr);
    EXPECT_EQ(texture->totalBytes, 0u);
    EXPECT_TRUE(ArrayTexture_IsDeviceCreated(texture));
    ArrayTexture_Reapply(texture);  // nothing left to upload
    ExpectCallCount<device_call::CreateTexture>(device, 1);
}

// Only a texture whose pixels went up elsewhere gives its device texture
// back, and only when asked to.
TEST_F(ArrayTextureTest, ReleaseIfExternalNeedsBothTheExternalByteAndTheRequest) {
    struct Case {
        uint8_t elsewhere;
        bool release, released;
    };
    texture->readable = 1;
    ASSERT_TRUE(ArrayTexture_Init(texture, 8, 8, 2, 8, 0, 0, 0, 0));
    for (const Case& c : {Case{0, true, false}, Case{1, false, false}, Case{1, true, true}}) {
        SCOPED_TRACE(int(c.elsewhere) * 10 + c.release);
        // Texture_ApplyToDevice returns early for a texture marked as uploaded elsewhere, so the
        // mark is cleared first. Each row thus starts with a native texture, even after a row that
        // released it.
        texture->uploadedElsewhere = 0;
        Texture_ApplyToDevice(texture, 0);
        ASSERT_TRUE(ArrayTexture_IsDeviceCreated(texture));
        texture->uploadedElsewhere = c.elsewhere;
        device.ClearRecords();
        ArrayTexture_ReleaseIfExternal(texture, c.release);
        EXPECT_EQ(ArrayTexture_IsDeviceCreated(texture), !c.released);
        ExpectCallCount<device_call::DestroyTexture>(device, c.released ? 1 : 0);
        EXPECT_NE(texture->block, nullptr);  // the CPU copy is not touched
    }
}

TEST_F(ArrayTextureTest, ScriptCreationRegistersTheTextureAndDestroysARefusedOne) {
    // Registration needs the identity tables, and the profiler has to be on before the texture is
    // made, since Init sends the first report.
    IdentityTables_Init();
    MemoryProfiler_SetEnabled(true);
    ArrayTextureCreateArgs args;
    args.width = 4;
    args.height = 4;
    args.sliceCount = 2;
    ArrayTexture* made = ArrayTexture_CreateForScript(kTextureObjectLabel, args);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->sliceCount, 2);
    // The id is copied because it is looked up again after the texture has been destroyed.
    int32_t id = made->instanceId;
    ASSERT_NE(id, 0);
    EXPECT_EQ(ResolveInstanceId(&id), made);
    EXPECT_EQ(MemoryProfiler_TextureBytes(id), made->totalBytes);  // reported by the initialisation
    Object_Destroy(made);
    EXPECT_EQ(ResolveInstanceId(&id), nullptr);
    EXPECT_EQ(MemoryProfiler_TextureBytes(id), std::nullopt);  // forgotten with the texture

    // A slice count of 0 makes Init refuse after the object was already registered, so this covers
    // the path that destroys it again.
    args.sliceCount = 0;
    LogCapture log;
    EXPECT_EQ(ArrayTexture_CreateForScript(kTextureObjectLabel, args), nullptr);
    ASSERT_TRUE(log.Contains("Failed to create"));
    // The refused texture is never returned, so its id is taken from the last log entry; it must
    // no longer resolve to an object.
    int32_t refused = log.Entries().back().instanceId;
    ASSERT_NE(refused, 0);  // the error names the registered texture
    EXPECT_EQ(ResolveInstanceId(&refused), nullptr);
    MemoryProfiler_Reset();
}

// Both conditions are needed: a registered texture with the profiler off, or an unregistered one
// with it on, leaves no entry.
TEST_F(ArrayTextureTest, ProfilerHearsOnlyOfRegisteredTexturesWhileSwitchedOn) {
    IdentityTables_Init();
    struct Case {
        bool registered, enabled, reported;
    };
    for (const Case& c : {Case{true, true, true}, Case{true, false, false}, Case{false, true, false}}) {
        SCOPED_TRACE(c.registered * 10 + c.enabled);
        auto* t = static_cast<ArrayTexture*>(ArrayTexture_Create(kTextureObjectLabel, 0));
        if (c.registered) Object_RegisterNewInstance(t);
        MemoryProfiler_SetEnabled(c.enabled);
        // With the block kept, totalBytes is the same after the upload, so the second report can
        // be compared with it.
        t->readable = 1;
        ASSERT_TRUE(ArrayTexture_Init(t, 8, 8, 2, 8, 0, 0, 0, 0));
        EXPECT_EQ(MemoryProfiler_TextureBytes(t->instanceId).has_value(), c.reported);
        if (c.reported) {
            EXPECT_EQ(*MemoryProfiler_TextureBytes(t->instanceId), t->totalBytes);
            ArrayTexture_Apply(t, false);  // the upload reports again
            EXPECT_EQ(*MemoryProfiler_TextureBytes(t->instanceId), t->totalBytes);
        }
        Object_Destroy(t);
        // Clears the entries, so that a report from one row cannot satisfy the next.
        MemoryProfiler_Reset();
    }
}

}  // namespace
}  // namespace orrery
