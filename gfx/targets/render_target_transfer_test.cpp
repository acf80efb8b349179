// The render texture's stored form: exact bytes with the inverted fallback
// byte and zero padding, the colour-format variant chosen on loading, and
// the fields that are not stored.
#include "gfx/targets/render_target_transfer.h"

#include <gtest/gtest.h>

#include "gfx/device/recording_device.h"
#include "image/texture_format_table.h"
#include "objects/types/object_factory.h"
#include "serialize/streams/stream_test_support.h"
#include "core/graphics_settings.h"

namespace orrery {
namespace {

using testing::ReaderFixture;
using testing::WriterFixture;

// Appends v low byte first, so 64 becomes 40 00 00 00 and -1 becomes four FF bytes.
void Le32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

// The device is declared before previous because previous's initializer installs it through its
// address. The destructor deletes the textures while the recording device is still installed and
// only then puts the former device back.
struct RtTransferFixture : ::testing::Test {
    RecordingGraphicsDevice device;
    GraphicsDevice* previous = SetGraphicsDevice(&device);
    std::vector<RenderTargetTexture*> made;
    // Every texture goes into made, which the destructor empties out, so tests must not delete
    // what they get here.
    RenderTargetTexture* Make() {
        made.push_back(static_cast<RenderTargetTexture*>(RenderTargetTexture_Create(27, 0)));
        return made.back();
    }
    ~RtTransferFixture() override {
        for (RenderTargetTexture* t : made) Object_DeleteVirtual(t);
        SetGraphicsDevice(previous);
    }
    // Writes t and reads the bytes into a new texture, so a field that is not stored shows the new
    // texture's default instead of t's value. The fixture owns the result.
    RenderTargetTexture* RoundTrip(RenderTargetTexture* t) {
        WriterFixture w;
        RenderTargetTexture_BinaryWrite(t, &w.writer);
        ReaderFixture r(w.Bytes(), 4);
        RenderTargetTexture* back = Make();
        RenderTargetTexture_BinaryRead(back, &r.reader);
        EXPECT_FALSE(BinaryStreamReader_Failed(&r.reader));
        return back;
    }
};

using RenderTargetTransfer = RtTransferFixture;

TEST_F(RenderTargetTransfer, WritesEighteenFieldsWithFlagBytesAndPadding) {
    RenderTargetTexture* t = Make();
    // Starting from the plain struct defaults fixes the values the test does not set, such as
    // sample count 1, mip count -1 and colour format 8 in the expected bytes.
    t->desc = RenderTargetTextureDesc{};
    t->desc.width = 64;
    t->desc.height = 32;
    t->desc.depthFormat = 2;
    t->desc.flags = kRtFlagMipmapped | kRtFlagSrgb | kRtFlagNoFormatFallback | kRtFlagRandomWrite;
    t->sampler = SamplerSettings6{};
    WriterFixture w;
    RenderTargetTexture_BinaryWrite(t, &w.writer);
    std::vector<uint8_t> expected;
    // Width, height, sample count, mip count, depth format and colour format, 24 bytes in all.
    for (uint32_t v : {64u, 32u, 1u, uint32_t(-1), 2u, 8u}) Le32(expected, v);
    // The mipmapped, sRGB and random-write bits give a 1 at indexes 0, 2 and 7. Index 6 is 0
    // because its bit is set and stored inverted. The eight bytes end at offset 32, already a
    // multiple of four.
    for (uint8_t b : {1, 0, 1, 0, 0, 0, 0, 1}) expected.push_back(b);  // byte 13: fallback not allowed
    // Six words of sampler settings, then dimension 2, volume depth 1 and depth sampling mode 2.
    for (uint32_t v : {1u, 1u, 0u, 0u, 0u, 0u, 2u, 1u, 2u}) Le32(expected, v);
    EXPECT_EQ(w.Bytes(), expected);
}

TEST_F(RenderTargetTransfer, LoadedColourFormatFollowsColourSpaceAndSrgbByte) {
    // The variant comes from the table, and the assertion makes sure it differs from 8; otherwise
    // the cases below could not tell the two results apart.
    const uint32_t srgbOf8 = TextureFormatTable_Entry(8).relatedFormatA;
    ASSERT_NE(srgbOf8, 8u);
    struct Case {
        int32_t colorSpace, stored;
        bool srgb;
        uint32_t loaded;
    };
    // Format 8 changes to its sRGB variant only with colour space 1 and the byte set. The variant
    // goes back to 8 when the byte is clear, 143 stays as stored, and 500 loads as 0.
    for (const Case& c :
         {Case{1, 8, true, srgbOf8}, Case{0, 8, true, 8}, Case{1, 8, false, 8},
          Case{1, int32_t(srgbOf8), false, 8}, Case{1, 143, true, 143}, Case{1, 500, false, 0}}) {
        SCOPED_TRACE(c.stored * 10 + c.colorSpace);
        GraphicsSettingsObject settings;
        settings.colorSpace = c.colorSpace;
        GraphicsSettingsObject* before = GlobalSettings_Get();
        GlobalSettings_Install(&settings);
        RenderTargetTexture* t = Make();
        t->desc.colorFormat = c.stored;
        t->desc.flags = c.srgb ? kRtFlagSrgb : 0;
        // The format is chosen during the read, so the round trip has to run while these settings
        // are installed.
        const RenderTargetTexture* back = RoundTrip(t);
        // settings lives only for this pass of the loop, so the global pointer must be put back
        // before it goes out of scope.
        GlobalSettings_Install(before);
        EXPECT_EQ(uint32_t(back->desc.colorFormat), c.loaded);
        EXPECT_EQ((back->desc.flags & kRtFlagSrgb) != 0, c.srgb);
    }
}

TEST_F(RenderTargetTransfer, StoredFlagsComeBackAndUnstoredFieldsKeepDefaults) {
    RenderTargetTexture* t = Make();
    t->desc.flags = kRtFlagNoFormatFallback | kRtFlagBit17 | kRtFlagBit14 | kRtFlagBindMultisampled;
    t->desc.stencilFormat = 9;
    t->desc.usageMode = 3;
    t->desc.dimension = 5;
    t->desc.volumeDepth = 4;
    const RenderTargetTexture* back = RoundTrip(t);
    for (const uint32_t bit : {kRtFlagMipmapped, kRtFlagAutoMips, kRtFlagSrgb, kRtFlagBit10, kRtFlagBit17,
                               kRtFlagBindMultisampled, kRtFlagNoFormatFallback, kRtFlagRandomWrite})
        EXPECT_EQ(back->desc.flags & bit, t->desc.flags & bit) << bit;
    // Bit 14 is not among kRenderTextureFlagBits, so the set bit is lost and a new texture gives
    // the expected value.
    EXPECT_EQ(back->desc.flags & kRtFlagBit14, Make()->desc.flags & kRtFlagBit14);  // not stored
    EXPECT_EQ(back->desc.stencilFormat, Make()->desc.stencilFormat);
    EXPECT_EQ(back->desc.usageMode, 0);
    EXPECT_EQ(back->desc.dimension, 5);
    EXPECT_EQ(back->desc.volumeDepth, 4);
}

TEST_F(RenderTargetTransfer, TruncatedStreamsFailTheRead) {
    RenderTargetTexture* t = Make();
    WriterFixture w;
    RenderTargetTexture_BinaryWrite(t, &w.writer);
    const std::vector<uint8_t> whole = w.Bytes();
    // The cuts leave an empty stream, one ending inside the sample count (bytes 8 to 11), one
    // inside the flag bytes (24 to 31), and one a single byte short of the last field.
    for (size_t cut : {size_t(0), size_t(10), size_t(27), whole.size() - 1}) {
        ReaderFixture r(std::vector<uint8_t>(whole.begin(), whole.begin() + cut));
        RenderTargetTexture_BinaryRead(Make(), &r.reader);
        EXPECT_TRUE(BinaryStreamReader_Failed(&r.reader)) << cut;
    }
}

}  // namespace
}  // namespace orrery
