// Script-facing pixel access: each operation's checks in their order, the
// raw-copy size rules (a start past the count is too little data), where
// raw writes land, and the content version raised only by writes.
#include "gfx/textures/texture_pixel_data.h"

#include <vector>

#include <gtest/gtest.h>

#include "gfx/device/recording_device.h"
#include "image/image_size.h"
#include "objects/types/object_factory.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// A readable RGBA8 texture with its CPU copy, in the generic layout.
struct PlainTexture : TextureBase {
    PlainTexture(int32_t w, int32_t h, int32_t d, int32_t mips, int32_t dimension)
        : TextureBase(1), w(w), h(h), d(d), dimension(dimension) {
        mipCount = mips;
        // The base size comes from Texture_ChainBytes asking this same object, so the size members
        // and mipCount have to be set before this line. An 8 x 8 texture with 4 mips takes 256 +
        // 64 + 16 + 4 = 340 bytes; dimension 4 gets six such chains, one per cube face.
        bytes.assign(size_t(Texture_ChainBytes(this)) * (dimension == 4 ? 6 : 1), 0);
    }
    const char* GetName() const override { return "plain"; }
    int32_t DataWidth() const override { return w; }
    int32_t DataHeight() const override { return h; }
    int32_t DataDepth() const override { return d; }
    int32_t TextureDimension() const override { return dimension; }
    // Clearing `bytes` turns this into a texture without a CPU copy, which is how a test takes the
    // data away after construction.
    uint8_t* CpuData() const override { return bytes.empty() ? nullptr : const_cast<uint8_t*>(bytes.data()); }
    uint64_t CpuDataSize() const override { return bytes.size(); }
    bool IsReadable() const override { return readable; }
    uint32_t StoredFormat() const override { return 8; }
    int32_t w, h, d, dimension;
    bool readable = true;
    std::vector<uint8_t> bytes;
};

// Result array for the read calls. The vector owns the colours, so a returned pointer holds only
// until the next Make or clear, and the store must stay where it is while a maker taken from it is
// in use. With `refuse` set, Make answers null and leaves the earlier contents alone.
template <class Color>
struct ArrayStore {
    std::vector<Color> colors;
    bool refuse = false;
    static Color* Make(void* user, uint64_t count) {
        auto* self = static_cast<ArrayStore*>(user);
        if (self->refuse) return nullptr;
        self->colors.assign(count, Color{});
        return self->colors.data();
    }
    ColorArrayMaker<Color> Maker() { return {&Make, this}; }
};

int32_t KindOf(const ValidationError& error) { return error.kind; }

TEST(TexturePixelData, RawMipWriteChecksInOrder) {
    PlainTexture texture(8, 8, 1, 4, 2);
    std::vector<uint8_t> source(300, 0xAB);
    struct Case {
        int32_t mip, elementSize;
        int64_t count, start;
        uint32_t flags;
        int32_t kind;
    };
    // Level 0 is 8 x 8 x 4 = 256 bytes. Each failing row breaks one condition and keeps the others
    // valid, so its kind can come from that check alone. The last row leaves 300 - 44 = 256 bytes
    // for a level of 64, showing that a surplus is accepted.
    const Case cases[] = {
        {0, 1, 256, 0, kTextureFlagNoCpuAccess, kValidationNoCpuAccess},
        {4, 1, 256, 0, 0, kValidationBadMip},
        {-1, 1, 256, 0, 0, kValidationBadMip},
        {0, 1, 255, 0, 0, kValidationSourceTooSmall},
        {0, 1, 256, 256, 0, kValidationSourceTooSmall},  // start at the count
        {0, 1, 256, 300, 0, kValidationSourceTooSmall},  // start past the count
        {0, 1, 256, -4, 0, kValidationSourceTooSmall},
        {0, 4, 64, 0, 0, kValidationOk},
        {1, 1, 300, 44, 0, kValidationOk},
    };
    for (const Case& c : cases) {
        // Labels a failure with one number: start 44 at mip 1 gives 4401.
        SCOPED_TRACE(c.start * 100 + c.mip);
        // Assigned afresh for each row, so the access flag of the first one doesn't carry into the
        // rest.
        texture.textureFlags = c.flags;
        const uint32_t version = texture.contentVersion;
        ValidationError error;
        EXPECT_EQ(
            Texture_SetRawMipData(&texture, source.data(), c.mip, c.elementSize, c.count, c.start, &error),
            c.kind == kValidationOk);
        EXPECT_EQ(KindOf(error), c.kind);
        EXPECT_EQ(texture.contentVersion, version + (c.kind == kValidationOk ? 1 : 0));
    }
    EXPECT_EQ(texture.bytes[255], 0xAB);  // mip 0 filled
    EXPECT_EQ(texture.bytes[256], 0xAB);  // mip 1 begins
    // Offset 320 is the first byte of mip 2. It stays zero only if the write to mip 1 stopped
    // after its 64 bytes, although the source had more to give.
    EXPECT_EQ(texture.bytes[256 + 64], 0);
}

TEST(TexturePixelData, NoCpuAccessComesBeforeReadabilityAndCubeFaceSixIsEmptyRequest) {
    PlainTexture texture(4, 4, 1, 1, 4);
    std::vector<uint8_t> source(64);
    ValidationError error;
    // The copy is emptied as well as the flag set, so two conditions fail at once and the answer
    // shows which is checked first.
    texture.bytes.clear();
    texture.textureFlags = kTextureFlagNoCpuAccess;
    EXPECT_FALSE(Texture_SetRawMipData(&texture, source.data(), 0, 1, 64, 0, &error));
    EXPECT_EQ(KindOf(error), kValidationNoCpuAccess);

    PlainTexture cube(4, 4, 1, 1, 4);
    // One face is 4 x 4 x 4 = 64 bytes, so face 5 fills bytes 320 to 383, the end of the copy.
    // Face 6 is refused with the kind used for empty requests, not the cube face kind that the
    // colour reads give.
    for (const auto& [face, kind] : {std::pair{6, kValidationEmptyRequest}, std::pair{5, kValidationOk}}) {
        ValidationError e;
        CubeTexture_SetRawFaceData(&cube, source.data(), 0, face, 1, 64, 0, &e);
        EXPECT_EQ(KindOf(e), kind);
    }
}

// Member order matters here: the recording device is made current before the two textures are
// created, and the destructor deletes them before the previous device is put back.
struct LayeredFixture : ::testing::Test {
    RecordingGraphicsDevice device;
    GraphicsDevice* previous = SetGraphicsDevice(&device);
    CubeArrayTexture* cubes = static_cast<CubeArrayTexture*>(CubeArrayTexture_Create(1, 0));
    ArrayTexture* slices = static_cast<ArrayTexture*>(ArrayTexture_Create(1, 0));
    LayeredFixture() {
        CubeArrayTexture_Init(cubes, 4, 2, 8, kLayeredFlagMipChain, 0, false);
        ArrayTexture_Init(slices, 4, 2, 3, 8, 0, kLayeredFlagMipChain, 0, 0);
        // The cube array is left as Init made it; the test that reads its colours sets `readable`
        // itself.
        slices->readable = 1;
    }
    ~LayeredFixture() override {
        Object_DeleteVirtual(cubes);
        Object_DeleteVirtual(slices);
        SetGraphicsDevice(previous);
    }
};

using LayeredPixelData = LayeredFixture;

TEST_F(LayeredPixelData, CubeArrayRawFaceWriteLandsAtItsFace) {
    std::vector<uint8_t> source(64, 0x5A);
    ValidationError error;
    ASSERT_TRUE(CubeArrayTexture_SetRawFaceData(cubes, source.data(), 0, 2, 1, 1, 64, 0, &error));
    // Faces are stored cube after cube: face 2 of cube 1 is 1 * 6 + 2 = 8 faces in. The bytes on
    // either side of the 64 written must still hold the 0xFF fill of a new block.
    const uint64_t at = 8ull * cubes->faceBytes;
    EXPECT_EQ(cubes->block[at], 0x5A);
    EXPECT_EQ(cubes->block[at + 63], 0x5A);
    EXPECT_EQ(cubes->block[at - 1], 0xFF);
    EXPECT_EQ(cubes->block[at + 64], 0xFF);
    struct Case {
        int32_t mip, face, cube;
        int64_t count;
        int32_t kind;
    };
    // With two cubes the valid indices are 0 and 1, so 2 and -1 test both ends. Bad faces and bad
    // cubes share one kind.
    for (const Case& c :
         {Case{3, 0, 0, 64, kValidationBadMip}, Case{0, 6, 0, 64, kValidationEmptyRequest},
          Case{0, 0, 2, 64, kValidationEmptyRequest}, Case{0, 0, -1, 64, kValidationEmptyRequest},
          Case{0, 0, 0, 63, kValidationSourceTooSmall}}) {
        ValidationError e;
        CubeArrayTexture_SetRawFaceData(cubes, source.data(), c.mip, c.face, c.cube, 1, c.count, 0, &e);
        EXPECT_EQ(KindOf(e), c.kind) << c.mip << c.face << c.cube;
    }
}

TEST_F(LayeredPixelData, ArraySliceWritesAndColourWrites) {
    std::vector<uint8_t> source(32, 7);
    EXPECT_EQ(ArrayTexture_SetRawSliceData(slices, source.data(), 0, 2, 1, 32, 0), kValidationOk);
    EXPECT_EQ(slices->block[2 * slices->sliceBytes], 7);
    // Slices run from 0 to 2. A raw write answers a bad slice with the empty request kind, while
    // the colour write below answers kValidationBadElement for the same slice 3.
    EXPECT_EQ(ArrayTexture_SetRawSliceData(slices, source.data(), 0, 3, 1, 32, 0), kValidationEmptyRequest);
    EXPECT_EQ(ArrayTexture_SetRawSliceData(slices, source.data(), 3, 0, 1, 32, 0), kValidationBadMip);

    const std::vector<Color8> two(2, Color8{1, 2, 3, 4});  // mip 1 of 4 x 2 is 2 x 1
    struct Case {
        int64_t count;
        int32_t slice, mip, kind;
    };
    // The count must match the level exactly: for two texels, 1 is too small and 3 is out of
    // bounds. The row with 3 claims more colours than `two` holds, so it has to be refused before
    // anything is copied.
    for (const Case& c : {Case{0, 0, 1, kValidationEmptyRequest}, Case{2, 3, 1, kValidationBadElement},
                          Case{2, 0, 9, kValidationBadMip}, Case{1, 0, 1, kValidationSourceTooSmall},
                          Case{3, 0, 1, kValidationOutOfBounds}, Case{2, 1, 1, kValidationOk}}) {
        const uint32_t version = slices->contentVersion;
        EXPECT_EQ(ArrayTexture_SetPixels(slices, c.count, two.data(), c.slice, c.mip), c.kind) << c.count;
        EXPECT_EQ(slices->contentVersion, version + (c.kind == kValidationOk ? 1 : 0));
    }
    // Slice 1 starts one sliceBytes in, and its mip 1 follows the 4 x 2 level. Byte 7 from there
    // is the alpha of the second colour.
    const uint64_t mip1 = slices->sliceBytes + ComputeImageByteSize(4, 2, 8);
    EXPECT_EQ(slices->block[mip1], 1);
    EXPECT_EQ(slices->block[mip1 + 7], 4);
}

TEST_F(LayeredPixelData, ReadsMakeTheirArrayFirstAndDropItOnFailure) {
    ArrayStore<Color8> store;
    ValidationError error;
    ASSERT_NE(ArrayTexture_GetPixels8(slices, 1, 1, store.Maker(), &error), nullptr);
    EXPECT_EQ(store.colors.size(), 2u);
    EXPECT_EQ(store.colors[0].r, 0xFF);

    // Emptied so that the size of 8 found afterwards, 4 x 2 for level 0, can only come from the
    // failing call.
    store.colors.clear();
    EXPECT_EQ(ArrayTexture_GetPixels8(slices, 5, 0, store.Maker(), &error), nullptr);
    EXPECT_EQ(KindOf(error), kValidationBadElement);
    EXPECT_EQ(store.colors.size(), 8u);  // made before the checks

    // Slice and mip are valid this time, leaving the refused array as the only reason to fail.
    store.refuse = true;
    ValidationError refused;
    EXPECT_EQ(ArrayTexture_GetPixels8(slices, 0, 0, store.Maker(), &refused), nullptr);
    EXPECT_EQ(KindOf(refused), kValidationResultArray);

    ArrayStore<ColorF> floats;
    ValidationError faceError;
    cubes->readable = 1;
    EXPECT_EQ(CubeArrayTexture_GetPixelsF(cubes, 6, 0, 0, floats.Maker(), &faceError), nullptr);
    EXPECT_EQ(KindOf(faceError), kValidationBadCubeFace);
    ValidationError ok;
    // Last face of the last cube at its smallest level, 4 >> 2 = 1 texel across, so one colour
    // comes back; the stored 0xFF reads as 1.0.
    ASSERT_NE(CubeArrayTexture_GetPixelsF(cubes, 5, 1, 2, floats.Maker(), &ok), nullptr);
    EXPECT_EQ(floats.colors.size(), 1u);
    EXPECT_FLOAT_EQ(floats.colors[0].r, 1.0f);
}

TEST(TexturePixelData, VolumeReadSizesTheArrayByDepthAndMissingDataIsKindOne) {
    PlainTexture volume(8, 8, 8, 4, 3);
    ArrayStore<Color8> store;
    ValidationError error;
    // Depth shrinks with the mip like width and height: 8 >> 3 is 1 in each direction, giving one
    // colour. A depth left at 8 would ask for eight.
    EXPECT_NE(Texture_GetPixels8(&volume, 3, store.Maker(), &error), nullptr);
    EXPECT_EQ(store.colors.size(), 1u);

    // The bytes are still there, yet an unreadable texture is reported as having no CPU data, a
    // different kind from the one for kTextureFlagNoCpuAccess.
    volume.readable = false;
    ValidationError unreadable;
    EXPECT_EQ(Texture_GetPixels8(&volume, 0, store.Maker(), &unreadable), nullptr);
    EXPECT_EQ(KindOf(unreadable), kValidationNoCpuData);

    PlainTexture plain(2, 2, 1, 1, 2);
    const std::vector<ColorF> colors(4, ColorF{0.0f, 1.0f, 0.0f, 1.0f});
    ValidationError written;
    EXPECT_TRUE(Texture_SetPixelsF(&plain, colors.data(), 4, 0, &written));
    // Byte 1 is the green channel of the first texel, where 1.0 is stored as 255.
    EXPECT_EQ(plain.bytes[1], 255);
    EXPECT_EQ(plain.contentVersion, 1u);
    ValidationError empty;
    EXPECT_FALSE(Texture_SetPixelsF(&plain, colors.data(), 0, 0, &empty));
    EXPECT_EQ(KindOf(empty), kValidationEmptyRequest);
}

}  // namespace
}  // namespace orrery
