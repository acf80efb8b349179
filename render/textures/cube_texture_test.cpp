#include "render/textures/cube_texture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "core/memory_label.h"
#include "gfx/device/recording_device.h"
#include "image/texture_format_table.h"
#include "serialize/stream_test_support.h"
#include "services/log_report.h"

namespace orrery {
namespace {

constexpr uint32_t kPlainColor = 4;

using testing::ReaderFixture;
using testing::WriterFixture;

std::vector<uint8_t> StoredSources(CubeTexture* texture) {
    WriterFixture w;
    CubeTexture_TransferWrite(texture, &w.writer);
    return w.Bytes();
}

constexpr uint32_t kFloatColor = 52;  // four 32-bit floats per pixel

// A 3 x 3 colour block into a 2 x 2 face: positions past the face land on
// its last row and column, and nothing after the face is touched.
TEST(CubeTextureFacePixels, PositionsOutsideTheFaceAreClampedIntoIt) {
    ASSERT_EQ(TextureFormat_PixelBytes(kFloatColor), 16u);
    float memory[2 * 8 + 4];
    std::fill(std::begin(memory), std::end(memory), -1.0f);
    const ImageDesc face{kFloatColor, 2, 2, 32, reinterpret_cast<uint8_t*>(memory)};
    ColorRGBAf colors[9];
    for (int i = 0; i < 9; ++i) colors[i] = {float(i), 0.0f, 1.0f, 1.0f};
    CubeTexture_WriteFacePixels(face, colors, 3, 3, 0);
    const float expectedRed[4] = {0, 2, 6, 8};  // from (0,0) (2,0) (0,2) (2,2)
    for (int p = 0; p < 4; ++p) {
        EXPECT_EQ(memory[p * 4], expectedRed[p]) << p;
        EXPECT_EQ(memory[p * 4 + 2], 1.0f) << p;
    }
    for (size_t i = 16; i < std::size(memory); ++i) EXPECT_EQ(memory[i], -1.0f) << i;
}

TEST(CubeTextureFacePixels, ColourSpaceOneEncodesColourButNotAlpha) {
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
        for (int i = 0; i < 4; ++i) EXPECT_EQ(pixel[i], c.want[i]) << c.colorSpace << " " << i;
    }
    EXPECT_GT(Srgb_FromLinear(0.5f), 0.6f);  // the two cases differ
}

TEST(CubeTextureTransfer, FreshTextureStoresSixNullReferencesThatReadBackOverOldIds) {
    CubeTexture fresh(93);
    const std::vector<uint8_t> bytes = StoredSources(&fresh);
    ASSERT_GE(bytes.size(), 4u);
    int32_t count = 0;
    std::memcpy(&count, bytes.data(), 4);
    EXPECT_EQ(count, 6);
    EXPECT_EQ(bytes.size() % 4, 0u);
    for (size_t i = 4; i < bytes.size(); ++i) EXPECT_EQ(bytes[i], 0) << i;

    CubeTexture read(93);
    LabeledArray_Resize(read.sources, 2);
    read.sources.data[0] = read.sources.data[1] = 7;
    ReaderFixture f(bytes);
    CubeTexture_TransferRead(&read, &f.reader);
    EXPECT_FALSE(BinaryStreamReader_Failed(&f.reader));
    EXPECT_EQ(f.Position(), static_cast<int64_t>(bytes.size()));
    ASSERT_EQ(read.sources.count, kCubeFaceCount);
    for (uint32_t i = 0; i < kCubeFaceCount; ++i) EXPECT_EQ(read.sources.data[i], 0);
}

TEST(CubeTextureTransfer, CheckedReadFollowsTheDescribedLayout) {
    CubeTexture fresh(93);
    SchemaTree tree;
    SchemaTreeWriter sw;
    SchemaTreeWriter_Open(&sw, &tree, 0);
    CubeTexture_TransferSchema(&fresh, &sw);
    const std::vector<uint8_t> bytes = StoredSources(&fresh);
    MemoryBlockSource source(bytes);
    CheckedFieldReader r;
    CheckedFieldReader_Open(&r, &source, &tree, 0);
    CubeTexture read(93);
    read.sources.data[3] = 9;
    CubeTexture_TransferChecked(&read, &r);
    EXPECT_FALSE(BinaryStreamReader_Failed(&r));
    ASSERT_EQ(read.sources.count, kCubeFaceCount);
    EXPECT_EQ(read.sources.data[3], 0);
}

TEST(CubeTextureTransfer, CountPastTheStreamFailsTheReadWithoutAHugeList) {
    CubeTexture fresh(93);
    std::vector<uint8_t> bytes = StoredSources(&fresh);
    const int32_t huge = 0x7FFFFFFF;
    std::memcpy(bytes.data(), &huge, 4);
    ReaderFixture f(bytes);
    CubeTexture read(93);
    CubeTexture_TransferRead(&read, &f.reader);
    EXPECT_TRUE(BinaryStreamReader_Failed(&f.reader));
    EXPECT_LT(read.sources.count, 1024u);
}

TEST(CubeTextureObject, CreateAllocatesUnderTheLabelWithSixZeroSources) {
    constexpr uint16_t kLabel = 93;
    const MemoryLabelStats before = AllocatorHub_LabelStats(kLabel);
    const MemoryLabelStats listBefore = AllocatorHub_LabelStats(kCubeSourceListLabel);
    CubeTexture* texture = CubeTexture_Create(kLabel);
    EXPECT_EQ(AllocatorHub_LabelStats(kLabel).blocks, before.blocks + 1);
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
        device.config.capabilities.npotLevel = c.npot;
        device.config.capabilities.deviceKind = c.deviceKind;
        LogCapture log;
        EXPECT_EQ(CubeTexture_ValidateCreate(c.desc), c.ok) << c.desc.format << " " << c.desc.width;
        EXPECT_EQ(log.Count(), c.ok ? 0u : 1u);
        if (!c.ok) {
            EXPECT_TRUE(log.Contains(c.reportPart)) << c.reportPart;
        }
    }
}

}  // namespace
}  // namespace orrery
