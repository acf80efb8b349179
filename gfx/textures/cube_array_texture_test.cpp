// Cube-array textures: mip counts and block sizes, the refusals that keep the
// old block, and the first upload with its block kept or freed.
#include "gfx/textures/cube_array_texture.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "gfx/device/recording_device_testing.h"
#include "gfx/id_pointer_map.h"
#include "image/image_size.h"
#include "objects/types/object_factory.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// The recording device is installed before the texture is made. The destructor deletes the texture
// while that device is still current, because the texture's own destructor asks for the current
// device to destroy its native texture; only then is the previous device restored.
struct CubeArrayFixture : ::testing::Test {
    RecordingGraphicsDevice device;
    GraphicsDevice* previous = SetGraphicsDevice(&device);
    CubeArrayTexture* texture =
        static_cast<CubeArrayTexture*>(CubeArrayTexture_Create(kTextureObjectLabel, 0));
    ~CubeArrayFixture() override {
        Object_DeleteVirtual(texture);
        SetGraphicsDevice(previous);
    }
};

using CubeArrayTextureTest = CubeArrayFixture;

// Halving 256 down to 1 gives nine levels, a limit of 4 keeps four, and without the mip flag one
// remains. Odd sizes round down: 5, 2, 1 gives three.
TEST_F(CubeArrayTextureTest, MipCountAndBlockFollowFaceSizeFlagsAndLimit) {
    struct Case {
        int32_t face, cubes;
        uint32_t flags;
        int32_t limit, mips;
    };
    for (const Case& c : {Case{256, 1, kLayeredFlagMipChain, 0, 9}, Case{256, 2, kLayeredFlagMipChain, 4, 4},
                          Case{256, 1, 0, 0, 1}, Case{5, 3, kLayeredFlagMipChain, 0, 3}}) {
        SCOPED_TRACE(c.face);
        ASSERT_TRUE(CubeArrayTexture_Init(texture, c.face, c.cubes, 8, c.flags, c.limit, false));
        EXPECT_EQ(texture->mipCount, c.mips);
        const uint64_t face = ComputeImageByteSize3D(c.face, c.face, 8, c.mips);
        EXPECT_EQ(texture->faceBytes, face);
        EXPECT_EQ(texture->totalBytes, 6 * c.cubes * face);
        EXPECT_TRUE(std::all_of(texture->block, texture->block + texture->totalBytes,
                                [](uint8_t b) { return b == 0xFF; }));
        EXPECT_FLOAT_EQ(texture->texelSize[0], 1.0f / float(c.face));
    }
    // The texture still holds the last case, three cubes, so there are 6 * 3 = 18 images and index
    // 7 is cube 1, face 1.
    EXPECT_EQ(CubeArrayTexture_FacePointer(texture, 7), texture->block + 7 * texture->faceBytes);
    EXPECT_EQ(CubeArrayTexture_ImageCount(texture), 18);
}

TEST_F(CubeArrayTextureTest, NoFillFlagLeavesTheNewBlockAlone) {
    ASSERT_TRUE(CubeArrayTexture_Init(texture, 4, 1, 8, kLayeredFlagNoFill, 0, false));
    std::fill(texture->block, texture->block + texture->totalBytes, 0x11);
    // The flag counts for one call only: this Init omits it, so the new block is filled although
    // the old one held 0x11.
    ASSERT_TRUE(CubeArrayTexture_Init(texture, 4, 1, 8, 0, 0, false));
    EXPECT_EQ(texture->block[0], 0xFF);
}

TEST_F(CubeArrayTextureTest, RefusalsReportAndKeepTheOldBlock) {
    ASSERT_TRUE(CubeArrayTexture_Init(texture, 8, 1, 8, 0, 0, false));
    uint8_t* old = texture->block;
    struct Case {
        int32_t face, cubes, format;
        const char* fragment;
    };
    // The last case has 16384 * 16384 * 12 = 3,221,225,472 texels, which passes the 2 GiB limit
    // even at one byte each.
    for (const Case& c : {Case{0, 1, 8, "must be positive"}, Case{8, -1, 8, "must be positive"},
                          Case{8, 1, 200, "cannot be used"}, Case{16384, 2, 8, "2 GiB"}}) {
        SCOPED_TRACE(c.fragment);
        // A fresh capture per case, so a message from an earlier refusal cannot satisfy the check.
        LogCapture log;
        EXPECT_FALSE(CubeArrayTexture_Init(texture, c.face, c.cubes, c.format, 0, 0, false));
        EXPECT_TRUE(log.Contains(c.fragment));
        EXPECT_EQ(texture->block, old);
        EXPECT_EQ(texture->faceSize, 8);
    }
}

TEST_F(CubeArrayTextureTest, UploadCreatesACubeArrayOnceAndFreesTheBlockUnlessReadable) {
    // Both passes use the same texture, so the unreadable pass finds the device texture of the
    // first and needs no new one.
    for (const bool readable : {true, false}) {
        SCOPED_TRACE(readable);
        texture->readable = readable ? 1 : 0;
        texture->SetName("sky");
        ASSERT_TRUE(CubeArrayTexture_Init(texture, 16, 2, 8, kLayeredFlagMipChain, 0, false));
        device.ClearRecords();
        CubeArrayTexture_Apply(texture, true);
        // In the unreadable pass the first Apply has already freed the block, so this one leaves
        // the upload without sending anything.
        CubeArrayTexture_Apply(texture, false);
        if (readable) {
            const auto create = ExpectCall<device_call::CreateTexture>(device);
            EXPECT_EQ(create.desc.dimension, 6);
            EXPECT_EQ(create.desc.width, 16);
            EXPECT_EQ(create.desc.slices, 2);
            // The levels are 16, 8, 4, 2 and 1.
            EXPECT_EQ(create.desc.mipCount, 5);
            ExpectCallCount<device_call::CreateTexture>(device, 1);  // the second upload reuses it
            // Both uploads send every level of the two cubes' twelve faces.
            const TextureUploadsSeen uploads = TextureUploads(device);
            std::vector<std::pair<int32_t, int32_t>> twice = EveryLevelOfEveryLayer(12, 5);
            twice.insert(twice.end(), twice.begin(), twice.end());
            EXPECT_EQ(uploads.layerLevels, twice);
            EXPECT_EQ(uploads.bytes, 2 * uint64_t{texture->totalBytes});
            EXPECT_EQ(ExpectCall<device_call::SetTextureName>(device).name, "sky");
            EXPECT_EQ(IdPointerMap_Find(texture->textureHandle), texture);
            EXPECT_NE(texture->block, nullptr);
            EXPECT_TRUE(CubeArrayTexture_HasData(texture));
        } else {
            EXPECT_EQ(texture->block, nullptr);
            EXPECT_EQ(texture->totalBytes, 0u);
            // IsPersistentAsset is false unless a subclass overrides it, so without a block
            // nothing counts as data.
            EXPECT_FALSE(CubeArrayTexture_HasData(texture));
        }
    }
}

TEST_F(CubeArrayTextureTest, FreeBlockAlsoGivesBackACreatedDeviceTexture) {
    texture->readable = 1;
    ASSERT_TRUE(CubeArrayTexture_Init(texture, 16, 1, 8, 0, 0, false));
    device.ClearRecords();
    CubeArrayTexture_FreeBlock(texture);  // nothing on the device yet
    ExpectCallCount<device_call::DestroyTexture>(device, 0);
    EXPECT_EQ(texture->block, nullptr);
    EXPECT_EQ(texture->faceBytes, 0u);

    // FreeBlock leaves an object that Init can fill again.
    ASSERT_TRUE(CubeArrayTexture_Init(texture, 16, 1, 8, 0, 0, false));
    CubeArrayTexture_Apply(texture, false);
    ASSERT_TRUE(CubeArrayTexture_IsDeviceCreated(texture));
    // Cleared so that the count below covers FreeBlock alone.
    device.ClearRecords();
    CubeArrayTexture_FreeBlock(texture);
    ExpectCallCount<device_call::DestroyTexture>(device, 1);
    EXPECT_FALSE(CubeArrayTexture_IsDeviceCreated(texture));
    EXPECT_EQ(texture->block, nullptr);
    EXPECT_EQ(texture->totalBytes, 0u);
    CubeArrayTexture_Apply(texture, false);  // nothing left to upload from
    ExpectCallCount<device_call::CreateTexture>(device, 0);
}

TEST_F(CubeArrayTextureTest, BlockCodedMipsAreRefusedButStillUploaded) {
    // The mip flag matters: with a single level Apply would skip the format check and report
    // nothing.
    ASSERT_TRUE(CubeArrayTexture_Init(texture, 16, 1, 96, kLayeredFlagMipChain, 0, false));
    LogCapture log;
    CubeArrayTexture_Apply(texture, true);
    EXPECT_TRUE(log.Contains("block-coded"));
    ExpectCallCount<device_call::CreateTexture>(device, 1);
}

TEST_F(CubeArrayTextureTest, MemoryInfoCountsEveryFace) {
    ASSERT_TRUE(CubeArrayTexture_Init(texture, 8, 2, 8, kLayeredFlagMipChain, 0, false));
    TextureMemoryInfo info;
    CubeArrayTexture_FillMemoryInfo(texture, &info);
    EXPECT_EQ(info.width, 8);
    EXPECT_EQ(info.elementCount, 2);
    // kind is left at 0, so FillMemoryInfo recomputes the size from the face, format and mips; the
    // match shows that both ways agree on twelve faces.
    EXPECT_EQ(info.totalBytes, texture->totalBytes);
    // readable starts at 1, which sets bit 4.
    EXPECT_EQ(info.flags, 1u << 4);
}

}  // namespace
}  // namespace orrery
