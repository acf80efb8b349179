// Stored forms of cube-array and array textures: exact bytes against a
// hand-written stream, round trips through the binary and checked readers,
// the format upgrade of old data, and stored pixel data the stream cannot
// back or the layout does not fit, refused without CPU data.
#include "gfx/textures/texture_transfer.h"

#include <gtest/gtest.h>

#include "gfx/device/recording_device.h"
#include "gfx/textures/texture_pixel_data.h"
#include "image/stored_format_field.h"
#include "objects/types/object_factory.h"
#include "serialize/streams/stream_test_support.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

using testing::ReaderFixture;
using testing::WriterFixture;

// Appends the low byte first, so 0x7FFFFFF0 becomes F0 FF FF 7F whatever the host byte order.
void Le32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

struct TransferFixture : ::testing::Test {
    RecordingGraphicsDevice device;
    // Declared after the device because members initialise in order: the recording device must
    // exist before it is installed.
    GraphicsDevice* previous = SetGraphicsDevice(&device);
    std::vector<EngineObject*> made;
    template <class T>
    T* Make(EngineObject* (*create)(uint16_t, int)) {
        // Each object is recorded for the destructor, so tests do not delete what they make. The
        // cast is unchecked, so T has to match the create function.
        made.push_back(create(kTextureObjectLabel, 0));
        return static_cast<T*>(made.back());
    }
    ~TransferFixture() override {
        // Objects go while the recording device is still installed; restoring the previous one
        // first would expose it to their cleanup.
        for (EngineObject* o : made) Object_DeleteVirtual(o);
        SetGraphicsDevice(previous);
    }
};

using CubeArrayTransfer = TransferFixture;

TEST_F(CubeArrayTransfer, BinaryWriteGivesTheStoredFieldsWithZeroPadding) {
    auto* t = Make<CubeArrayTexture>(CubeArrayTexture_Create);
    ASSERT_TRUE(CubeArrayTexture_Init(t, 1, 1, 5, 0, 0, false));  // R8: six one-byte faces
    for (int i = 0; i < 6; ++i) t->block[i] = uint8_t(0x10 + i);
    t->settingValue = 7;
    WriterFixture w;
    CubeArrayTexture_TransferWrite(t, &w.writer);
    std::vector<uint8_t> expected;
    // In stored order: format flag, format code 5, face size, cube count, mip count, data size 6,
    // six sampler values of which the first two default to 1, and the setting value 7. A change of
    // field order or of a default breaks this list.
    for (uint32_t v : {0u, 5u, 1u, 1u, 1u, 6u, 1u, 1u, 0u, 0u, 0u, 0u, 7u}) Le32(expected, v);
    for (uint8_t b : {1, 0, 0, 0}) expected.push_back(b);  // readable, padding
    Le32(expected, 6);
    for (int i = 0; i < 6; ++i) expected.push_back(uint8_t(0x10 + i));
    // Six pixel bytes are padded to eight, the next multiple of four; the length written before
    // them stays 6.
    expected.push_back(0);
    expected.push_back(0);
    EXPECT_EQ(w.Bytes(), expected);
}

TEST_F(CubeArrayTransfer, BinaryAndCheckedRoundTripsKeepFieldsAndBytes) {
    auto* t = Make<CubeArrayTexture>(CubeArrayTexture_Create);
    ASSERT_TRUE(CubeArrayTexture_Init(t, 4, 3, 8, kLayeredFlagMipChain, 0, false));
    // Multiplying by 7 repeats only after 256 bytes, so pixels shifted by a small offset would not
    // compare equal.
    for (uint32_t i = 0; i < t->totalBytes; ++i) t->block[i] = uint8_t(i * 7);
    t->sampler.filterMode = 2;
    t->sampler.mipBias = 0.5f;
    WriterFixture w;
    CubeArrayTexture_TransferWrite(t, &w.writer);

    ReaderFixture r(w.Bytes(), 12);  // small blocks: every field may cross one
    auto* back = Make<CubeArrayTexture>(CubeArrayTexture_Create);
    CubeArrayTexture_TransferRead(back, &r.reader);
    ASSERT_FALSE(BinaryStreamReader_Failed(&r.reader));
    // Ending exactly at the stream's size shows that the reader consumed every field and all
    // padding, not just the values compared below.
    EXPECT_EQ(r.Position(), int64_t(w.Bytes().size()));
    EXPECT_EQ(back->faceSize, 4);
    EXPECT_EQ(back->cubeCount, 3);
    // A face edge of 4 gives the levels 4, 2 and 1.
    EXPECT_EQ(back->mipCount, 3);
    EXPECT_EQ(back->format, 8);
    // The face size in bytes is not stored; the read derives it again by dividing the data size by
    // 3 * 6 faces.
    EXPECT_EQ(back->faceBytes, t->faceBytes);
    EXPECT_EQ(back->sampler.filterMode, 2);
    EXPECT_EQ(back->sampler.mipBias, 0.5f);
    ASSERT_EQ(back->totalBytes, t->totalBytes);
    EXPECT_EQ(std::memcmp(back->block, t->block, t->totalBytes), 0);
    // The readable byte at 52 is padded with zeros; the length follows at 56.
    const std::vector<uint8_t> bytes = w.Bytes();
    // Thirteen four-byte values come before the flag, which puts it at 13 * 4 = 52.
    EXPECT_EQ(bytes[52], 1);
    EXPECT_EQ(bytes[53] | bytes[54] | bytes[55], 0);
    uint32_t length = 0;
    std::memcpy(&length, &bytes[56], 4);
    EXPECT_EQ(length, t->totalBytes);

    SchemaTree tree;
    SchemaTreeWriter sw;
    SchemaTreeWriter_Open(&sw, &tree, 0);
    // The schema comes from the same field template that wrote the bytes, so the checked reader
    // can walk this stream with it.
    CubeArrayTexture_TransferSchema(t, &sw);
    EXPECT_EQ(tree.nodes[0].version, kCubeArrayTextureVersion);
    const std::vector<uint8_t> stored = w.Bytes();
    MemoryBlockSource source(stored);
    CheckedFieldReader checked;
    CheckedFieldReader_Open(&checked, &source, &tree, 0);
    auto* viaChecked = Make<CubeArrayTexture>(CubeArrayTexture_Create);
    CubeArrayTexture_TransferChecked(viaChecked, &checked);
    EXPECT_EQ(viaChecked->faceSize, 4);
    EXPECT_EQ(viaChecked->mipCount, 3);
    EXPECT_EQ(viaChecked->cubeCount, 3);
    EXPECT_EQ(viaChecked->sampler.filterMode, 2);
    EXPECT_EQ(viaChecked->readable, 1);
    EXPECT_FALSE(checked.cache.failed);
    ASSERT_EQ(viaChecked->totalBytes, t->totalBytes);
    EXPECT_EQ(std::memcmp(viaChecked->block, t->block, t->totalBytes), 0);
}

TEST_F(CubeArrayTransfer, CheckedReadOfOldDataUpgradesTheFormatCode) {
    auto* t = Make<CubeArrayTexture>(CubeArrayTexture_Create);
    ASSERT_TRUE(CubeArrayTexture_Init(t, 1, 1, 8, 0, 0, false));
    // Replaces only the code; the block keeps the size it got for format 8.
    t->format = 57;  // as an old version stored it
    WriterFixture w;
    CubeArrayTexture_TransferWrite(t, &w.writer);
    SchemaTree tree;
    SchemaTreeWriter sw;
    SchemaTreeWriter_Open(&sw, &tree, 0);
    CubeArrayTexture_TransferSchema(t, &sw);
    const std::vector<uint8_t> stored = w.Bytes();
    // Version 1 lies below the upgrade version 2 and must take the old numbering; version 3 must
    // take the plain mapping. Both expectations call the conversion functions directly, so the
    // test pins which route is chosen, not the resulting numbers.
    for (const auto& [version, format] : {std::pair{int16_t(1), StoredFormat_UpgradeOld(57, 0)},
                                          std::pair{int16_t(3), StoredFormat_Map(57, 0)}}) {
        // Only the root's version differs between the passes; the stored bytes are identical.
        tree.nodes[0].version = version;
        MemoryBlockSource source(stored);
        CheckedFieldReader checked;
        CheckedFieldReader_Open(&checked, &source, &tree, 0);
        auto* back = Make<CubeArrayTexture>(CubeArrayTexture_Create);
        // The pixels were written for today's code 57; read under the old
        // numbering they may not fit the upgraded format, which is reported.
        LogCapture log;
        CubeArrayTexture_TransferChecked(back, &checked);
        EXPECT_EQ(back->format, format) << version;
        if (version == 3) {
            EXPECT_EQ(log.Count(), 0u);
        }
    }
}

// A stored cube array of one 1 x 1 RGBA8 cube whose length, data size or
// mip count is replaced.
std::vector<uint8_t> StoredCube(int32_t length, uint32_t dataSize, int32_t mips, size_t pixelBytes) {
    std::vector<uint8_t> out;
    // Flag 0, format code 8, face size 1 and one cube are fixed, followed by the mip count and
    // data size under test, six sampler values and the setting value.
    for (uint32_t v : {0u, 8u, 1u, 1u, uint32_t(mips), dataSize, 1u, 1u, 0u, 0u, 0u, 0u, 0u}) Le32(out, v);
    for (uint8_t b : {1, 0, 0, 0}) out.push_back(b);
    Le32(out, uint32_t(length));
    // The number of pixel bytes is independent of the length written above, so a case can promise
    // more than the stream holds.
    out.resize(out.size() + pixelBytes, 0xEE);
    return out;
}

TEST_F(CubeArrayTransfer, MalformedPixelDataIsAReadErrorWithoutCpuData) {
    struct Case {
        const char* what;
        int32_t length;
        uint32_t dataSize;
        int32_t mips;
        size_t bytes;
        bool ok;
    };
    // The sound case has 24 / 6 = 4 bytes per face, exactly one texel. A data size of 48 claims 8
    // per face, 48 in total against 24 stored. Three mips need more than the 4 bytes of a face.
    // The empty case passes because a zero-byte block skips the layout check.
    const Case cases[] = {
        {"well formed", 24, 24, 1, 24, true},
        {"negative length", -8, 24, 1, 24, false},
        {"length past the stream", 0x7FFFFFF0, 24, 1, 24, false},
        {"data size beyond the length", 24, 48, 1, 24, false},
        {"mips beyond the faces", 24, 24, 3, 24, false},
        {"empty", 0, 0, 1, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReaderFixture r(StoredCube(c.length, c.dataSize, c.mips, c.bytes));
        auto* t = Make<CubeArrayTexture>(CubeArrayTexture_Create);
        LogCapture log;
        CubeArrayTexture_TransferRead(t, &r.reader);
        EXPECT_EQ(BinaryStreamReader_Failed(&r.reader), !c.ok);
        if (!c.ok) {
            EXPECT_EQ(t->totalBytes, 0u);
            // The source is as large as the size passed with it, so the refusal comes from the
            // texture having no pixels.
            std::vector<uint8_t> source(64);
            ValidationError error;
            EXPECT_FALSE(CubeArrayTexture_SetRawFaceData(t, source.data(), 0, 0, 0, 1, 64, 0, &error));
        }
    }
}

using ArrayTransfer = TransferFixture;

TEST_F(ArrayTransfer, RoundTripKeepsFieldsStreamingInfoAndBytes) {
    auto* t = Make<ArrayTexture>(ArrayTexture_Create);
    ASSERT_TRUE(ArrayTexture_Init(t, 4, 2, 3, 8, 0, kLayeredFlagMipChain, 0, 0));
    for (uint64_t i = 0; i < t->totalBytes; ++i) t->block[i] = uint8_t(i);
    t->readable = 1;
    t->usageValue = 9;
    // This string is stored between the flags and the pixel length, so a variable-length field
    // precedes the pixels in the round trip.
    ShortString_Assign(t->streamingInfo, "archive:1", 9);
    WriterFixture w;
    ArrayTexture_TransferWrite(t, &w.writer);
    ReaderFixture r(w.Bytes(), 8);
    auto* back = Make<ArrayTexture>(ArrayTexture_Create);
    ArrayTexture_TransferRead(back, &r.reader);
    ASSERT_FALSE(BinaryStreamReader_Failed(&r.reader));
    EXPECT_EQ(back->width, 4);
    EXPECT_EQ(back->sliceCount, 3);
    EXPECT_EQ(back->usageValue, 9);
    EXPECT_EQ(back->sliceBytes, t->sliceBytes);
    EXPECT_STREQ(ShortString_CStr(back->streamingInfo), "archive:1");
    ASSERT_EQ(back->totalBytes, t->totalBytes);
    EXPECT_EQ(std::memcmp(back->block, t->block, t->totalBytes), 0);
    // Truncated anywhere: a read error, never a block past the stream.
    const std::vector<uint8_t> whole = w.Bytes();
    // The cut stays below the full size, so each prefix lacks at least one byte. Cuts before the
    // pixels count too: the transfer still runs on to the pixel step, which clears the block on a
    // failed reader.
    for (size_t cut = 0; cut < whole.size(); cut += 5) {
        ReaderFixture part(std::vector<uint8_t>(whole.begin(), whole.begin() + cut));
        auto* p = Make<ArrayTexture>(ArrayTexture_Create);
        LogCapture log;
        ArrayTexture_TransferRead(p, &part.reader);
        EXPECT_TRUE(BinaryStreamReader_Failed(&part.reader)) << cut;
        EXPECT_LE(p->totalBytes, cut);
    }
}

}  // namespace
}  // namespace orrery
