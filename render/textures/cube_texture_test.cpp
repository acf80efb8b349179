/*
 * Exercises a cube texture from creation through pixel writes, storage and mip work to upload,
 * reading the results from raw memory, stored bytes, captured log text and a recording device. The
 * pixel-write, plain transfer and object tests set up no device. The others stand on a fixture
 * that makes the recording device the current one, and on a second fixture that adds one validated
 * texture with a CPU image. Many tests then change fields of the texture or its image by hand to
 * reach states that creation does not give, so the order of the steps inside a test matters. The
 * transfer tests share one layout: 48 bytes of texture fields, a count, then 12 bytes for each
 * reference.
 */
#include "render/textures/cube_texture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "core/memory/memory_label.h"
#include "gfx/device/recording_device_testing.h"
#include "gfx/id_pointer_map.h"
#include "image/image_size.h"
#include "image/texture_format_table.h"
#include "serialize/streams/stream_test_support.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// The format of the creation rows that must pass or fail on size and mip count alone.
constexpr uint32_t kPlainColor = 4;

using testing::ReaderFixture;
using testing::WriterFixture;

// Returns the whole stored texture, not just the list: the source count sits at kSourcesAt, behind
// the base texture's fields.
std::vector<uint8_t> StoredSources(CubeTexture* texture) {
    WriterFixture w;
    CubeTexture_TransferWrite(texture, &w.writer);
    return w.Bytes();
}

constexpr uint32_t kFloatColor = 52;  // four 32-bit floats per pixel
// Where the source list starts: four size and format words, the readable
// byte padded to 4, six sampler values and the colour space.
constexpr size_t kSourcesAt = 16 + 4 + 6 * 4 + 4;

// A 3 x 3 colour block into a 2 x 2 face: positions past the face land on
// its last row and column, and nothing after the face is touched.
TEST(CubeTextureFacePixels, PositionsOutsideTheFaceAreClampedIntoIt) {
    // The float offsets below count on four floats a pixel, so another pixel size ends the test
    // here.
    ASSERT_EQ(TextureFormat_PixelBytes(kFloatColor), 16u);
    // Two rows of 8 floats make the 2 x 2 face. The last 4 floats are a guard pixel that must keep
    // its -1.
    float memory[2 * 8 + 4];
    std::fill(std::begin(memory), std::end(memory), -1.0f);
    const ImageDesc face{kFloatColor, 2, 2, 32, reinterpret_cast<uint8_t*>(memory)};
    ColorRGBAf colors[9];
    // Red is the position in the block, y * 3 + x, so a face pixel tells which colour was written
    // to it last.
    for (int i = 0; i < 9; ++i) colors[i] = {float(i), 0.0f, 1.0f, 1.0f};
    CubeTexture_WriteFacePixels(face, colors, 3, 3, 0);
    // Clamping sends several colours to one pixel and the last one stays. The bottom right pixel
    // receives 4, 5, 7 and 8 in that order and ends as 8.
    const float expectedRed[4] = {0, 2, 6, 8};  // from (0,0) (2,0) (0,2) (2,2)
    for (int p = 0; p < 4; ++p) {
        EXPECT_EQ(memory[p * 4], expectedRed[p]) << p;
        EXPECT_EQ(memory[p * 4 + 2], 1.0f) << p;
    }
    for (size_t i = 16; i < std::size(memory); ++i) EXPECT_EQ(memory[i], -1.0f) << i;
}

TEST(CubeTextureFacePixels, ColourSpaceOneEncodesColourButNotAlpha) {
    // Green and alpha are both 0.5, so with colour space 1 they must come out different.
    const ColorRGBAf linear{0.25f, 0.5f, 0.75f, 0.5f};
    struct Case {
        int32_t colorSpace;
        float want[4];
    } cases[] = {{0, {0.25f, 0.5f, 0.75f, 0.5f}},
                 {1, {Srgb_FromLinear(0.25f), Srgb_FromLinear(0.5f), Srgb_FromLinear(0.75f), 0.5f}}};
    for (const Case& c : cases) {
        float pixel[4] = {};
        CubeTexture_WriteFacePixels(ImageDesc{kFloatColor, 1, 1, 16, reinterpret_cast<uint8_t*>(pixel)},
                                    &linear, 1, 1, c.colorSpace);
        // Exact comparison works because the float format stores the written values without
        // rounding to fewer bits.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(pixel[i], c.want[i]) << c.colorSpace << " " << i;
    }
    // If the conversion returned its input, both rows would expect the same pixel and the test
    // would prove nothing; 0.5 encodes to about 0.735.
    EXPECT_GT(Srgb_FromLinear(0.5f), 0.6f);  // the two cases differ
}

TEST(CubeTextureTransfer, FreshTextureStoresSixNullReferencesThatReadBackOverOldIds) {
    CubeTexture fresh(93);
    const std::vector<uint8_t> bytes = StoredSources(&fresh);
    // 48 + 4 + 6 * 12 = 124 bytes. That is already a multiple of 4, so the closing padding adds
    // nothing.
    ASSERT_EQ(bytes.size(), kSourcesAt + 4 + 6 * 12);
    int32_t count = 0;
    std::memcpy(&count, bytes.data() + kSourcesAt, 4);
    EXPECT_EQ(count, 6);
    // A source id of 0 is stored as a reference of 12 zero bytes.
    for (size_t i = kSourcesAt + 4; i < bytes.size(); ++i) EXPECT_EQ(bytes[i], 0) << i;

    CubeTexture read(93);
    // The target starts with the wrong count and nonzero ids, so the read has to resize the list
    // as well as overwrite it.
    LabeledArray_Resize(read.sources, 2);
    read.sources.data[0] = read.sources.data[1] = 7;
    ReaderFixture f(bytes);
    CubeTexture_TransferRead(&read, &f.reader);
    EXPECT_FALSE(BinaryStreamReader_Failed(&f.reader));
    // Ending exactly at the last byte shows that the read and the write agree on the length of
    // each field.
    EXPECT_EQ(f.Position(), static_cast<int64_t>(bytes.size()));
    ASSERT_EQ(read.sources.count, kCubeFaceCount);
    for (uint32_t i = 0; i < kCubeFaceCount; ++i) EXPECT_EQ(read.sources.data[i], 0);
}

TEST(CubeTextureTransfer, CheckedReadFollowsTheDescribedLayout) {
    CubeTexture fresh(93);
    SchemaTree tree;
    SchemaTreeWriter sw;
    SchemaTreeWriter_Open(&sw, &tree, 0);
    // The layout is described by the texture's own schema transfer, so this test also fails when
    // schema, write and checked read stop visiting the same fields.
    CubeTexture_TransferSchema(&fresh, &sw);
    const std::vector<uint8_t> bytes = StoredSources(&fresh);
    MemoryBlockSource source(bytes);
    CheckedFieldReader r;
    CheckedFieldReader_Open(&r, &source, &tree, 0);
    CubeTexture read(93);
    // A nonzero id among stored zeros: a read that passes over the list would leave the 9 in
    // place.
    read.sources.data[3] = 9;
    CubeTexture_TransferChecked(&read, &r);
    EXPECT_FALSE(BinaryStreamReader_Failed(&r));
    ASSERT_EQ(read.sources.count, kCubeFaceCount);
    EXPECT_EQ(read.sources.data[3], 0);
}

TEST(CubeTextureTransfer, CountPastTheStreamFailsTheReadWithoutAHugeList) {
    CubeTexture fresh(93);
    std::vector<uint8_t> bytes = StoredSources(&fresh);
    // The count claims 2^31 - 1 references while only 72 bytes follow. At 4 bytes an id, a list
    // sized from it would take nearly 8 GiB.
    const int32_t huge = 0x7FFFFFFF;
    std::memcpy(bytes.data() + kSourcesAt, &huge, 4);
    ReaderFixture f(bytes);
    CubeTexture read(93);
    CubeTexture_TransferRead(&read, &f.reader);
    EXPECT_TRUE(BinaryStreamReader_Failed(&f.reader));
    // A loose bound on purpose: it fixes no exact count after a failed read, only that the stored
    // count did not size the list.
    EXPECT_LT(read.sources.count, 1024u);
}

TEST(CubeTextureObject, CreateAllocatesUnderTheLabelWithSixZeroSources) {
    constexpr uint16_t kLabel = 93;
    // Counts are compared with a snapshot, since other live objects may hold blocks under the same
    // labels.
    const MemoryLabelStats before = AllocatorHub_LabelStats(kLabel);
    const MemoryLabelStats listBefore = AllocatorHub_LabelStats(kCubeSourceListLabel);
    CubeTexture* texture = CubeTexture_Create(kLabel);
    EXPECT_EQ(AllocatorHub_LabelStats(kLabel).blocks, before.blocks + 1);
    // The source list is a separate block under its own label, so Destroy has to give back two
    // blocks under two labels.
    EXPECT_EQ(AllocatorHub_LabelStats(kCubeSourceListLabel).blocks, listBefore.blocks + 1);
    EXPECT_EQ(Object_Label(texture), kLabel);
    EXPECT_EQ(texture->TextureDimension(), 4);
    ASSERT_EQ(texture->sources.count, kCubeFaceCount);
    EXPECT_EQ(texture->sources.label, kCubeSourceListLabel);
    for (uint32_t i = 0; i < kCubeFaceCount; ++i) EXPECT_EQ(texture->sources.data[i], 0);
    CubeTexture_Destroy(texture);
    EXPECT_EQ(AllocatorHub_LabelStats(kLabel).blocks, before.blocks);
    EXPECT_EQ(AllocatorHub_LabelStats(kCubeSourceListLabel).blocks, listBefore.blocks);
}

// Makes a recording device current for the length of one test. The device is a member, so TearDown
// must put the previous one back before the fixture dies.
class CubeTextureCreate : public ::testing::Test {
protected:
    void SetUp() override { previous_ = SetGraphicsDevice(&device); }
    void TearDown() override { SetGraphicsDevice(previous_); }
    RecordingGraphicsDevice device;

private:
    GraphicsDevice* previous_ = nullptr;
};

TEST_F(CubeTextureCreate, ChecksInOrderWithTheFormatNamed) {
    struct Case {
        CubeTextureCreateDesc desc;
        int32_t npot;
        int32_t deviceKind;
        bool ok;
        std::string reportPart;
    };
    // 48 is not a power of two: at support level 1 it is refused with 2 mips but passes with 1,
    // and at level 2 it passes with 2. The 64 x 32 row with format 143 breaks two rules and must
    // name the shape. With linear set, the report names the related format instead, and for 152
    // and 4294967295 it gives the number. Format 141 is refused on the multi-view device kind
    // alone.
    const Case cases[] = {
        {{64, 64, kPlainColor, false, 7}, 1, 0, true, ""},
        {{48, 48, kPlainColor, false, 2}, 1, 0, false, "power-of-two"},
        {{48, 48, kPlainColor, false, 2}, 2, 0, true, ""},
        {{48, 48, kPlainColor, false, 1}, 1, 0, true, ""},
        {{64, 32, kPlainColor, false, 1}, 2, 0, false, "square"},
        {{64, 32, 143, false, 7}, 2, 0, false, "square"},  // the earlier check wins
        {{64, 64, 143, false, 7}, 2, 0, false, TextureFormatName(143)},
        {{64, 64, 143, true, 7},
         2,
         0,
         false,
         TextureFormatName(TextureFormatTable_Entry(143).relatedFormatB)},
        {{64, 64, 152, false, 1}, 2, 0, false, "format 152"},
        {{64, 64, 0xFFFFFFFFu, false, 1}, 2, 0, false, "format 4294967295"},
        {{64, 64, 141, false, 1}, 2, kDeviceKindMultiView, false, TextureFormatName(141)},
        {{64, 64, 141, false, 1}, 2, 0, true, ""},
    };
    for (const Case& c : cases) {
        EditCapabilities(device, [&](DeviceCapabilities& caps) {
            caps.npotLevel = c.npot;
            caps.deviceKind = c.deviceKind;
        });
        LogCapture log;
        // A new texture for each row, so an image from an accepted row cannot hide a missing one
        // later.
        CubeTexture texture(93);
        EXPECT_EQ(CubeTexture_ValidateCreate(&texture, c.desc), c.ok) << c.desc.format << " " << c.desc.width;
        // The image exists exactly when the parameters were accepted; a refusal must come before
        // the allocation.
        EXPECT_EQ(texture.image != nullptr, c.ok);
        // One report for a refusal, even for the row with two faults, so checking stops at the
        // first one.
        EXPECT_EQ(log.Count(), c.ok ? 0u : 1u);
        if (!c.ok) {
            EXPECT_TRUE(log.Contains(c.reportPart)) << c.reportPart;
        }
    }
}

}  // namespace
}  // namespace orrery

namespace orrery {
namespace {

constexpr uint32_t kRgba8 = 8;  // four 8-bit channels

// Adds one texture, held for the test. Call Make once per test, because TearDown destroys only the
// texture made last.
class CubeTextureImage : public CubeTextureCreate {
protected:
    CubeTexture* Make(int32_t size, uint32_t format, int32_t mips) {
        texture_ = CubeTexture_Create(93);
        // An EXPECT, since the ASSERT macros return without a value and cannot be used in a
        // function that returns a pointer.
        EXPECT_TRUE(CubeTexture_ValidateCreate(texture_, {size, size, format, false, mips}));
        return texture_;
    }
    void TearDown() override {
        // Destroyed before the base TearDown, while the recording device is still the current one.
        if (texture_ != nullptr) CubeTexture_Destroy(texture_);
        CubeTextureCreate::TearDown();
    }
    CubeTexture* texture_ = nullptr;
};

TEST_F(CubeTextureImage, CreationSizesSixFacesWithTheirMipChains) {
    CubeTexture* t = Make(64, kRgba8, 7);
    ASSERT_NE(t->image, nullptr);
    EXPECT_EQ(t->mipCount, 7);
    EXPECT_EQ(t->image->faceCount, 6);
    // faceBytes covers a face's whole chain, 64 x 64 down to 1 x 1, so face n starts at n *
    // faceBytes.
    EXPECT_EQ(t->image->faceBytes, ComputeImageByteSize3D(64, 64, kRgba8, 7));
    ImageDesc level;
    ASSERT_TRUE(CubeTexture_FaceImage(t, 5, 6, &level));
    EXPECT_EQ(level.width, 1);
    // The last level of the last face: five whole faces, then the six larger levels of face 5.
    EXPECT_EQ(level.pixels,
              t->image->data + 5 * t->image->faceBytes + ComputeImageByteSize3D(64, 64, kRgba8, 6));
    // The first face and the first level past the end, then a negative face, which a check of the
    // upper bound alone would let through.
    EXPECT_FALSE(CubeTexture_FaceImage(t, 6, 0, &level));
    EXPECT_FALSE(CubeTexture_FaceImage(t, 0, 7, &level));
    EXPECT_FALSE(CubeTexture_FaceImage(t, -1, 0, &level));
}

TEST_F(CubeTextureImage, UploadDescriptionCoversSixFacesWithTheFixedBits) {
    CubeTexture* t = Make(64, kRgba8, 7);
    struct Case {
        int32_t kind;
        int32_t mips;
        uint64_t faces;
    } cases[] = {{0, 7, 6}, {4, 7, 6}, {4, 1, 1}, {0, 1, 6}};
    // Only kind 4 together with a single mip gives one face's size: 64 * 64 * 4 = 16384 bytes
    // instead of 98304. Either condition alone still counts six faces.
    for (const Case& c : cases) {
        t->uploadKind = c.kind;
        // Only the texture's field changes while the image keeps its 7 levels, so the expected
        // size follows the texture's own mip count.
        t->mipCount = c.mips;
        CubeTextureUploadDesc desc;
        // Starts with exactly the wrong bits, so the fill has to clear these as well as set the
        // fixed ones; starting from 0 could not show the clearing.
        desc.flags = kCubeUploadFixedClear;
        CubeTexture_FillUploadDesc(t, &desc);
        EXPECT_EQ(desc.byteSize, c.faces * ComputeImageByteSize3D(64, 64, kRgba8, c.mips))
            << c.kind << " " << c.mips;
        EXPECT_EQ(desc.flags & (kCubeUploadFixedSet | kCubeUploadFixedClear), kCubeUploadFixedSet);
        EXPECT_EQ(desc.width, 64);
        EXPECT_EQ(desc.depth, 1);
        EXPECT_EQ(desc.arraySize, 1);
    }
    // The device's answers about the format land in their bits.
    EditCapabilities(device, [&](DeviceCapabilities& caps) {
        // Answers 1 and 4, render target and multi-sampling by 2, are read from capability bits 4
        // and 21 and must land in flag bits 6 and 11.
        caps.formatCaps[kRgba8] = kCubeFormatQueryBits[1] | kCubeFormatQueryBits[4];
    });
    t->mipStreaming = 1;
    // The budget outlives a single texture, so only its growth is checked.
    const int64_t budget = CubeTexture_StreamingBudget();
    CubeTextureUploadDesc desc;
    // Filling the description of a streaming texture is not a pure query: each call adds its byte
    // size to the budget.
    CubeTexture_FillUploadDesc(t, &desc);
    EXPECT_EQ(desc.flags & (kCubeUploadFormatAnswerBits[0] | kCubeUploadFormatAnswerBits[1] |
                            kCubeUploadFormatAnswerBits[2] | kCubeUploadFormatAnswerBits[3] |
                            kCubeUploadFormatAnswerBits[4]),
              kCubeUploadFormatAnswerBits[1] | kCubeUploadFormatAnswerBits[4]);
    EXPECT_NE(desc.flags & kCubeUploadStreaming, 0u);
    EXPECT_EQ(CubeTexture_StreamingBudget(), budget + int64_t(desc.byteSize));
}

TEST_F(CubeTextureImage, BinaryTransferWritesTheTextureFieldsThenSixReferences) {
    CubeTexture* t = Make(64, kRgba8, 7);
    const std::vector<uint8_t> bytes = StoredSources(t);
    int32_t words[4];
    std::memcpy(words, bytes.data(), sizeof words);
    EXPECT_EQ(words[0], 64);
    EXPECT_EQ(words[1], 64);
    EXPECT_EQ(words[2], int32_t(kRgba8));
    EXPECT_EQ(words[3], 7);
    const size_t sources = kSourcesAt;
    int32_t count = 0;
    std::memcpy(&count, bytes.data() + sources, 4);
    EXPECT_EQ(count, 6);
    EXPECT_EQ(bytes.size(), sources + 4 + 6 * 12);
    // Creation gives the texture an image but no sources, so the references are still null.
    for (size_t i = sources + 4; i < bytes.size(); ++i) EXPECT_EQ(bytes[i], 0) << i;
}

TEST_F(CubeTextureImage, StoredFaceCountsOtherThanSixFailTheRead) {
    CubeTexture* t = Make(4, kRgba8, 1);
    std::vector<uint8_t> bytes = StoredSources(t);
    const size_t countAt = kSourcesAt;
    // An empty list, one reference too few and one too many.
    for (int32_t stored : {0, 5, 7}) {
        std::vector<uint8_t> changed(bytes.begin(), bytes.begin() + long(countAt));
        // The bytes are cut or extended to fit the count, 48 + 4 + 60 = 112 for five, so the read
        // fails on the count itself and not by running out of data.
        changed.resize(countAt + 4 + size_t(stored) * 12, 0);
        std::memcpy(changed.data() + countAt, &stored, 4);
        LogCapture log;
        CubeTexture read(93);
        ReaderFixture f(changed);
        CubeTexture_TransferRead(&read, &f.reader);
        EXPECT_TRUE(BinaryStreamReader_Failed(&f.reader)) << stored;
        // Even a failed read leaves six entries, which code that indexes the list by face depends
        // on.
        EXPECT_EQ(read.sources.count, kCubeFaceCount);
        EXPECT_TRUE(log.Contains("not six")) << stored;
    }
}

// Per-face grey levels in a float format: the filter joins the faces at
// their seams, level by level, and leaves the inside alone.
TEST_F(CubeTextureImage, MipProcessingFiltersEveryLevelAcrossTheSeams) {
    CubeTexture* t = Make(4, kFloatColor, 3);
    for (int face = 0; face < 6; ++face)
        for (int level = 0; level < 3; ++level) {
            ImageDesc image;
            ASSERT_TRUE(CubeTexture_FaceImage(t, face, level, &image));
            // Each level is painted directly in its face's number rather than rebuilt from level
            // 0, so the result of filtering one level does not depend on another.
            std::vector<ColorRGBAf> colors(size_t(image.width) * image.height, {float(face), 0, 0, 1});
            CubeTexture_WriteFacePixels(image, colors.data(), image.width, image.height, 0);
        }
    EXPECT_FALSE(CubeTexture_ProcessMipFaces(t, false));
    ASSERT_TRUE(CubeTexture_ProcessMipFaces(t, true));
    auto red = [&](int face, int level, int x, int y) {
        ImageDesc image;
        EXPECT_TRUE(CubeTexture_FaceImage(t, face, level, &image));
        float c[4];
        std::memcpy(c, image.pixels + y * image.rowPitch + x * 16, 16);
        return c[0];
    };
    // Pixel (1, 1) of the 4 x 4 level touches no edge and keeps its face's value.
    EXPECT_FLOAT_EQ(red(0, 0, 1, 1), 0.0f);
    // An edge pixel is averaged with the one across the seam. The left edge of face 0 meets face
    // 4, so (0 + 4) / 2 = 2.
    EXPECT_FLOAT_EQ(red(0, 0, 0, 1), 2.0f);
    // At a corner three faces meet, here 0, 2 and 4: (0 + 2 + 4) / 3 = 2.
    EXPECT_FLOAT_EQ(red(0, 1, 0, 0), 2.0f);  // the 2 x 2 level: corners
    // A 1 x 1 face borders four others, so it is averaged with everything but the opposite face 1:
    // (0 + 2 + 3 + 4 + 5) / 5.
    EXPECT_FLOAT_EQ(red(0, 2, 0, 0), 14.0f / 5.0f);
}

TEST_F(CubeTextureImage, MipProcessingOfAHugeFaceReportsInsteadOfWrapping) {
    CubeTexture* t = Make(4, kFloatColor, 1);
    t->width = 1 << 29;  // 2^58 colours: refused, and not wrapped to a small buffer in 32 bits
    LogCapture log;
    EXPECT_FALSE(CubeTexture_ProcessMipFaces(t, true));
    // 2^58 colours of 16 bytes are 2^62 bytes, which still fits in 64 bits, so the report can give
    // the true size.
    EXPECT_TRUE(log.Contains("4611686018427387904 bytes"));
}

TEST_F(CubeTextureImage, FaceMipsAreRebuiltButNotForBlockOrSpecialFormats) {
    CubeTexture* t = Make(2, kRgba8, 2);
    for (int face = 0; face < 6; ++face) {
        ImageDesc image;
        ASSERT_TRUE(CubeTexture_FaceImage(t, face, 0, &image));
        // A red row over a black row: their average is 0.5, or 127.5 in 8 bits, hence the
        // tolerance of 1 below.
        const ColorRGBAf colors[4] = {{1, 0, 0, 1}, {1, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}};
        CubeTexture_WriteFacePixels(image, colors, 2, 2, 0);
    }
    ASSERT_TRUE(CubeTexture_RebuildFaceMips(t));
    ImageDesc top;
    // Face 3 is looked at because a rebuild that handled only the first face would pass on face 0.
    ASSERT_TRUE(CubeTexture_FaceImage(t, 3, 1, &top));
    EXPECT_NEAR(top.pixels[0], 128, 1);

    // Several values sit right at the edge of a refused range: 12, 24, 41, 53, 64 and 71 are
    // refused while 13, 23, 40, 54, 63 and 72 beside them are allowed.
    for (uint32_t refused : {10u, 12u, 24u, 34u, 41u, 53u, 64u, 71u})
        EXPECT_TRUE(CubeTexture_IsMipRebuildRefused(refused)) << refused;
    for (uint32_t allowed : {8u, 13u, 23u, 40u, 54u, 63u, 72u})
        EXPECT_FALSE(CubeTexture_IsMipRebuildRefused(allowed)) << allowed;
    // The texture's own format stays as it was, so the refusal has to come from the format of the
    // image.
    t->image->format = 34;
    LogCapture log;
    EXPECT_FALSE(CubeTexture_RebuildFaceMips(t));
    EXPECT_EQ(log.Count(), 1u);
    // The format is put back first, so that the face count is the only reason left for the second
    // refusal.
    t->image->format = kRgba8;
    t->image->faceCount = 5;
    EXPECT_FALSE(CubeTexture_RebuildFaceMips(t));
    EXPECT_TRUE(log.Contains("5 faces"));
}

TEST_F(CubeTextureImage, PixelAccessNamesTheConditionThatFailed) {
    CubeTexture* t = Make(4, kRgba8, 1);
    t->SetName("sky");
    std::string message;
    EXPECT_EQ(CubeTexture_RequirePixelAccess(t, &message), CubePixelAccess::kOk);
    // The image's own readable mark is what decides while an image is present.
    t->image->readable = 0;
    EXPECT_EQ(CubeTexture_RequirePixelAccess(t, &message), CubePixelAccess::kImageNotReadable);
    // From here on no image is left, and the reason depends on keepReadable and created.
    CubeTexture_ReleaseImage(t);
    struct Case {
        uint8_t keep, created;
        CubePixelAccess want;
        const char* part;
    } cases[] = {{0, 1, CubePixelAccess::kNotReadable, "is not readable"},
                 {1, 0, CubePixelAccess::kNotCreated, "not been created"},
                 {1, 1, CubePixelAccess::kNoCpuCopy, "no CPU copy"}};
    for (const Case& c : cases) {
        t->keepReadable = c.keep;
        t->created = c.created;
        // Cleared so that text from an earlier row cannot satisfy the searches below.
        message.clear();
        EXPECT_EQ(CubeTexture_RequirePixelAccess(t, &message), c.want);
        EXPECT_NE(message.find("'sky'"), std::string::npos) << message;
        EXPECT_NE(message.find(c.part), std::string::npos) << message;
    }
}

TEST_F(CubeTextureImage, UploadSendsEachFaceRegistersAndDropsTheCpuImage) {
    CubeTexture* t = Make(8, kRgba8, 4);
    t->uploadFlagBit4 = 1;
    ASSERT_TRUE(CubeTexture_Upload(t, false));
    const auto created = ExpectCall<device_call::CreateTexture>(device);
    EXPECT_EQ(created.desc.dimension, 4);
    EXPECT_EQ(created.desc.width, 8);
    EXPECT_EQ(created.desc.mipCount, 4);
    // Every level of each face: 8 x 8 down to 1 x 1.
    const auto updates = device.Calls<device_call::UpdateTexture>();
    EXPECT_EQ(TextureUploads(device).layerLevels, EveryLevelOfEveryLayer(6, 4));
    ASSERT_EQ(updates.size(), 24u);
    for (size_t i = 0; i < updates.size(); ++i) {
        // Updates come face by face with the levels inside, so i % 4 is the level: 256, 64, 16 and
        // 4 bytes for sides 8, 4, 2 and 1.
        const uint32_t side = 8u >> (i % 4);
        EXPECT_EQ(updates[i].size, side * side * 4u);
    }
    // Bit 0 is set because the image was not compressed and needed no decoding; bit 4 was asked
    // for above.
    EXPECT_EQ(t->uploadFlags, (1u << 0) | (1u << 4));
    EXPECT_EQ(IdPointerMap_Find(t->textureHandle), t);
    // The three marks start at 0, and the upload sets each to 1.
    EXPECT_EQ(t->dirty[0] + t->dirty[1] + t->dirty[2], 3);
    EXPECT_EQ(t->image, nullptr);

    // A second texture outside the fixture's care, so the test destroys it itself.
    CubeTexture* kept = CubeTexture_Create(93);
    ASSERT_TRUE(CubeTexture_ValidateCreate(kept, {8, 8, kRgba8, false, 1}));
    EXPECT_TRUE(CubeTexture_Upload(kept, true));
    EXPECT_NE(kept->image, nullptr);
    CubeTexture_Destroy(kept);
}

TEST_F(CubeTextureImage, UploadOfAShortImageSendsOnlyWhatItHolds) {
    CubeTexture* t = Make(8, kRgba8, 4);
    // Three whole faces of two levels: the rest of the block is gone.
    t->image->mipCount = 2;
    // Size and face bytes are shrunk together with the mip count, because the number of whole
    // faces is size / faceBytes, here 3. The texture itself still says 4 levels.
    t->image->faceBytes = ComputeImageByteSize3D(8, 8, kRgba8, 2);
    t->image->size = 3 * t->image->faceBytes;
    LogCapture log;
    ASSERT_TRUE(CubeTexture_Upload(t, true));
    // A partial upload succeeds, but the shortfall is still reported once.
    EXPECT_EQ(log.Count(), 1u);
    // The device texture is created with the 2 levels the image holds, so no level is left without
    // data.
    EXPECT_EQ(ExpectCall<device_call::CreateTexture>(device).desc.mipCount, 2);
    EXPECT_EQ(TextureUploads(device).layerLevels, EveryLevelOfEveryLayer(3, 2));
}

TEST_F(CubeTextureImage, UploadRefusalsAreReportedAndSendNothing) {
    // The rows share this one texture and must run in order: each prepare starts from the state
    // the row before it left.
    CubeTexture* t = Make(8, kRgba8, 1);
    struct Case {
        const char* what;
        void (*prepare)(CubeTexture*);
        const char* part;
    } cases[] = {
        {"not uploadable", [](CubeTexture* c) { c->uploadable = 0; }, "cannot be uploaded"},
        {"no pixels",
         [](CubeTexture* c) {
             // Undoes the row before; otherwise that refusal would hide the missing pixels.
             c->uploadable = 1;
             CubeTexture_ReleaseImage(c);
         },
         "no pixel data"},
        {"no whole face",
         [](CubeTexture* c) {
             // Creates the image again, since the row before released it. The last row relies on
             // this one too.
             CubeTexture_ValidateCreate(c, {8, 8, kRgba8, false, 1});
             // One byte less than a face leaves no whole face to send.
             c->image->size = c->image->faceBytes - 1;
         },
         "faces"},
        {"bad stored data",
         [](CubeTexture* c) {
             // Marks the data as a stored file, and four bytes are too few to decode as one.
             c->image->compressed = 1;
             c->image->size = 4;
         },
         "could not be decoded"},
    };
    for (const Case& c : cases) {
        c.prepare(t);
        LogCapture log;
        EXPECT_FALSE(CubeTexture_Upload(t, true)) << c.what;
        EXPECT_TRUE(log.Contains(c.part)) << c.what;
    }
    // The device records across the rows, so this one count covers the four refusals together.
    ExpectCallCount<device_call::UpdateTexture>(device, 0);
}

}  // namespace
}  // namespace orrery
