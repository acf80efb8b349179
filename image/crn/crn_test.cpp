// CRN decoding: the header test, the bit reader and Huffman models, palette
// transforms, level unpacking into blocks and whole-texture loading, and the
// refusal of damaged files.
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "core/memory/memory_label.h"
#include "image/crn/crn_header.h"
#include "image/crn/crn_huffman.h"
#include "image/crn/crn_test_writer.h"
#include "image/crn/crn_texture.h"
#include "image/crn/crn_unpack.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

using crn_test::Patterned;
using crn_test::Write;

// Copies the bytes in host order, which works at unaligned positions too.
uint32_t Word(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// One zeroed 74-byte header is altered field by field. file[3] and file[9] are the low bytes of
// the big-endian header size and data size, so one byte sets values below 256. The edits build on
// each other: the header size goes back to 74 before the signature is broken, so the last refusal
// comes from the signature alone.
TEST(CrnHeader, Test) {
    std::vector<uint8_t> file(74, 0);
    file[0] = 0x48;
    file[1] = 0x78;
    file[3] = 74;  // header size
    file[9] = 74;  // data size
    CrnHeader header{nullptr};
    EXPECT_TRUE(CrnDecoder_GetHeader(file.data(), 74, &header));
    EXPECT_FALSE(CrnDecoder_GetHeader(file.data(), 73, &header));
    EXPECT_FALSE(CrnDecoder_GetHeader(nullptr, 74, &header));
    file[9] = 75;  // longer than the buffer
    EXPECT_FALSE(CrnDecoder_GetHeader(file.data(), 74, &header));
    file[9] = 60;  // shorter: accepted
    EXPECT_TRUE(CrnDecoder_GetHeader(file.data(), 74, &header));
    file[3] = 73;
    EXPECT_FALSE(CrnDecoder_GetHeader(file.data(), 74, &header));
    file[3] = 74;
    file[1] = 0x79;
    EXPECT_FALSE(CrnDecoder_GetHeader(file.data(), 74, &header));
}

// A model built straight from code sizes.
struct Model {
    CrnHuffmanModel model;
    // Does by hand what BuildModel does, so code sizes can be tried without a bit stream. The
    // block must come from CrnMemory_Reallocate because the model's Clear returns it there. An
    // empty list leaves codeSizes.data null, and the build refuses the zero count before reading
    // it.
    explicit Model(std::vector<uint8_t> sizes) {
        model.codeSizes.Resize(static_cast<uint32_t>(sizes.size()));
        if (!sizes.empty()) std::memcpy(model.codeSizes.data, sizes.data(), sizes.size());
        void* block = CrnMemory_Reallocate(nullptr, sizeof(CrnDecodeTables), nullptr, false);
        model.tables = new (block) CrnDecodeTables();
        model.symbolCount = static_cast<uint32_t>(sizes.size());
        ok = CrnDecodeTables_Build(model.tables, model.symbolCount, model.codeSizes.data,
                                   CrnTableBitsFor(model.symbolCount));
    }
    bool ok;
};

TEST(CrnHuffman, DecodesCanonicalCodes) {
    // The canonical codes are 0, 10 and 11 for symbols 0, 1 and 2, so the byte below splits into
    // 10, 0, 11 and leftover zeros.
    Model m({1, 2, 2});
    ASSERT_TRUE(m.ok);
    EXPECT_EQ(m.model.tables->tableBits, 0u);  // at most 16 symbols: no lookup table
    const uint8_t bits[1] = {0x98};            // 1 0 0 1 1 0 0 0
    CrnBitReader reader;
    ASSERT_TRUE(CrnBitReader_Start(&reader, bits, 1));
    EXPECT_EQ(CrnBitReader_DecodeSymbol(&reader, m.model), 1u);
    EXPECT_EQ(CrnBitReader_DecodeSymbol(&reader, m.model), 0u);
    EXPECT_EQ(CrnBitReader_DecodeSymbol(&reader, m.model), 2u);

    Model one({1});
    ASSERT_TRUE(one.ok);
    const uint8_t zeroFirst[1] = {0x18};
    ASSERT_TRUE(CrnBitReader_Start(&reader, zeroFirst, 1));
    EXPECT_EQ(CrnBitReader_DecodeSymbol(&reader, one.model), 0u);
    EXPECT_EQ(reader.bitCount, 15);  // one bit consumed after a 16-bit refill
    // The first bit is 1 while the single code is 0, so the length search runs on to the sentinel
    // length 17.
    ASSERT_TRUE(CrnBitReader_Start(&reader, bits, 1));
    EXPECT_EQ(CrnBitReader_DecodeSymbol(&reader, one.model), 0u);
    EXPECT_EQ(reader.bitCount, 16);  // a code outside the model: symbol 0, nothing consumed

    // 300 symbols through the lookup table match the slow path's answers.
    // 300 symbols: 0 of one bit, 1 .. 256 of nine bits, the rest unused; the
    // lookup table of 10 bits serves both lengths.
    std::vector<uint8_t> sizes(300, 0);
    // The one-bit code takes half of the code space and the 256 nine-bit codes take 256 / 512, the
    // other half, so the set is complete. Nine-bit codes begin at 256, which puts symbol 3 at 258.
    sizes[0] = 1;
    for (int i = 1; i <= 256; ++i) sizes[i] = 9;
    Model big(sizes);
    ASSERT_TRUE(big.ok);
    EXPECT_EQ(big.model.tables->tableBits, 10u);
    const uint8_t stream[3] = {0x81, 0x00, 0x00};  // 100000010 = nine-bit code 258 -> symbol 3, then 0
    ASSERT_TRUE(CrnBitReader_Start(&reader, stream, 3));
    EXPECT_EQ(CrnBitReader_DecodeSymbol(&reader, big.model), 3u);
    EXPECT_EQ(CrnBitReader_DecodeSymbol(&reader, big.model), 0u);

    EXPECT_FALSE(Model({1, 1, 1}).ok);  // three codes of one bit
    EXPECT_FALSE(Model({}).ok);
}

// After the first four ones, the next eight bits are the other four ones and four zeros of
// padding, 0xF0. Padding never moves next beyond end.
TEST(CrnHuffman, ReaderPadsWithZerosAndRefusesEmptySections) {
    const uint8_t byte[1] = {0xFF};
    CrnBitReader reader;
    EXPECT_FALSE(CrnBitReader_Start(&reader, byte, 0));
    ASSERT_TRUE(CrnBitReader_Start(&reader, byte, 1));
    EXPECT_EQ(CrnBitReader_GetBits(&reader, 4), 15u);
    EXPECT_EQ(CrnBitReader_GetBits(&reader, 8), 0xF0u);
    EXPECT_EQ(CrnBitReader_GetBits(&reader, 16), 0u);
    EXPECT_EQ(reader.next, reader.end);
}

TEST(CrnHuffman, ModelReceipt) {
    crn_test::BitWriter ok;
    crn_test::FixedModel{5}.Send(ok);
    std::vector<uint8_t> okBytes = ok.Finish();
    CrnBitReader reader;
    CrnHuffmanModel model;
    ASSERT_TRUE(CrnBitReader_Start(&reader, okBytes.data(), static_cast<uint32_t>(okBytes.size())));
    ASSERT_TRUE(CrnHuffmanModel_Receive(&reader, &model));
    EXPECT_EQ(model.symbolCount, 5u);

    // Code-length symbol 19 (repeat) first fails; so does M = 0 and a run past N.
    struct Bad {
        uint32_t m;
        std::vector<uint32_t> symbols;
    } bad[] = {{0, {}}, {21, {19, 0}}, {21, {18, 127}}, {21, {0, 19, 0}}};
    // Each stream has N = 10 and gives its M code-length codes five bits each. With M = 21 the
    // canonical code of a symbol is then its own number, so writing the number in five bits sends
    // the symbol.
    for (const Bad& b : bad) {
        crn_test::BitWriter w;
        w.Put(10, 14);
        w.Put(b.m, 5);
        for (uint32_t i = 0; i < b.m; ++i) w.Put(5, 3);
        // The value after a leading run symbol is its extra bits: 18 with 127 means 127 + 11 = 138
        // zeros, far past N. Symbol 19 in first place has no size to repeat, and after a 0 it
        // would repeat an unused size, which is refused too.
        for (size_t i = 0; i < b.symbols.size(); ++i)
            w.Put(b.symbols[i], (i == 1 && b.symbols[0] >= 17) ? 7 : 5);
        std::vector<uint8_t> bytes = w.Finish();
        CrnHuffmanModel m;
        ASSERT_TRUE(CrnBitReader_Start(&reader, bytes.data(), static_cast<uint32_t>(bytes.size())));
        EXPECT_FALSE(CrnHuffmanModel_Receive(&reader, &m)) << b.m;
    }
}

TEST(CrnUnpack, SelectorTransform) {
    // Each selector is two bits: linear 1 (01) becomes index 2 (10) in all sixteen places.
    EXPECT_EQ(CrnDxtSelectorsFromLinear(0x55555555u), 0xAAAAAAAAu);
    EXPECT_EQ(CrnDxtSelectorsFromLinear(0), 0u);
    EXPECT_EQ(CrnDxtSelectorsFromLinear(0xFFFFFFFFu), 0x55555555u);  // linear 3 -> index 1
}

TEST(CrnUnpack, Dxt1LevelMatchesItsPalette) {
    const crn_test::File f = Patterned(0, 20, 12, 1, 1);  // 5 x 3 blocks, padded to 6 x 4
    const std::vector<uint8_t> file = Write(f);
    CrnUnpackContext* context = CrnDecoder_BeginUnpack(file.data(), static_cast<uint32_t>(file.size()));
    ASSERT_NE(context, nullptr);
    // Three rows of five 8-byte blocks take 120 bytes; the other 16 are a guard filled with 0xCD.
    std::vector<uint8_t> out(3 * 5 * 8 + 16, 0xCD);
    void* faces[1] = {out.data()};
    ASSERT_TRUE(CrnDecoder_UnpackLevelAt(context, faces, 1, 3 * 40, 0, 0));
    for (uint32_t y = 0; y < 3; ++y)
        for (uint32_t x = 0; x < 5; ++x) {
            // The source grid is six blocks wide because of padding while the output is five,
            // hence the two strides.
            const crn_test::Block& b = f.levels[0][0][y * 6 + x];
            const uint8_t* block = &out[(y * 5 + x) * 8];
            EXPECT_EQ(Word(block), f.colorEndpoints[b.color]);
            EXPECT_EQ(Word(block + 4), CrnDxtSelectorsFromLinear(f.colorSelectorLinear[b.colorSelector]));
        }
    EXPECT_EQ(out[120], 0xCD);  // padding blocks are not written
    // A pitch of 44 is accepted (>= 40, multiple of 4), 42 is not, nor too small a destination.
    std::vector<uint8_t> wide(3 * 44);
    faces[0] = wide.data();
    EXPECT_TRUE(CrnDecoder_UnpackLevelAt(context, faces, 1, 3 * 44, 44, 0));
    // Row 1 starts at byte 44 here and at byte 40 in the tightly packed copy.
    EXPECT_EQ(Word(&wide[44]), Word(&out[40]));
    EXPECT_FALSE(CrnDecoder_UnpackLevelAt(context, faces, 1, 3 * 44, 42, 0));
    EXPECT_FALSE(CrnDecoder_UnpackLevelAt(context, faces, 1, 3 * 44 - 1, 44, 0));
    EXPECT_FALSE(CrnDecoder_UnpackLevelAt(context, faces, 1, 3 * 44, 44, 1));  // no such level
    EXPECT_FALSE(CrnDecoder_UnpackLevelAt(context, faces, 0, 3 * 44, 44, 0));  // no destination
    CrnDecoder_EndUnpack(context);
}

TEST(CrnUnpack, Dxt5BlocksAndCubeFaces) {
    const crn_test::File f = Patterned(2, 8, 8, 1, 6);
    const std::vector<uint8_t> file = Write(f);
    CrnUnpackContext* context = CrnDecoder_BeginUnpack(file.data(), static_cast<uint32_t>(file.size()));
    ASSERT_NE(context, nullptr);
    // A face of 8 x 8 texels is 2 x 2 blocks of 16 bytes, 64 bytes in all.
    std::vector<std::vector<uint8_t>> faces(6, std::vector<uint8_t>(4 * 16));
    void* dest[6];
    for (int i = 0; i < 6; ++i) dest[i] = faces[i].data();
    ASSERT_TRUE(CrnDecoder_UnpackLevelAt(context, dest, 6, 64, 0, 0));
    // Maps a step on the ramp between the two alpha endpoints to its DXT5 index: the ends are 0
    // and 1, the steps between them 2 to 7.
    static const uint8_t kLinearToIndex[8] = {0, 2, 3, 4, 5, 6, 7, 1};
    for (uint32_t face = 0; face < 6; ++face)
        for (uint32_t i = 0; i < 4; ++i) {
            const crn_test::Block& b = f.levels[0][face][(i / 2) * 2 + (i % 2)];
            const uint8_t* block = &faces[face][i * 16];
            EXPECT_EQ(block[0] | block[1] << 8, f.alphaEndpoints[b.alpha]);
            // The sixteen 3-bit selectors fill 48 bits, lowest byte first, in block bytes 2 to 7;
            // the colour half starts at byte 8.
            uint64_t bits = 0;
            for (int k = 0; k < 6; ++k) bits |= uint64_t{block[2 + k]} << (8 * k);
            for (int p = 0; p < 16; ++p)
                EXPECT_EQ((bits >> (3 * p)) & 7, kLinearToIndex[f.alphaSelectorLinear[b.alphaSelector][p]])
                    << p;
            EXPECT_EQ(Word(block + 8), f.colorEndpoints[b.color]);
        }
    CrnDecoder_EndUnpack(context);
}

TEST(CrnUnpack, RefusesDamagedFiles) {
    const std::vector<uint8_t> good = Write(Patterned(0, 8, 8, 1, 1));
    struct Damage {
        const char* what;
        size_t at;
        uint8_t value;
    } damage[] = {
        {"tables offset past the end", 67, 0xFF},
        {"colour palette section past the end", 36, 0xFF},
        {"level count beyond the buffer", 16, 0xFF},
        {"no colour and no alpha endpoints", 40, 0x00},
    };
    // Bytes 67 and 36 are the high bytes of the tables offset and of the colour endpoint section's
    // size, so 0xFF pushes either past 16 million. Byte 16 is the level count: 255 levels need a
    // table reaching byte 1090.
    for (const Damage& d : damage) {
        std::vector<uint8_t> file = good;
        file[d.at] = d.value;
        // The endpoint count is two bytes, 39 and 40, so both must be cleared to make it 0.
        if (d.at == 40) file[39] = 0;
        CrnUnpackContext* context = CrnDecoder_BeginUnpack(file.data(), static_cast<uint32_t>(file.size()));
        // Damage may be refused at the start or when the level is unpacked; either passes.
        if (context != nullptr) {
            std::vector<uint8_t> out(64);
            void* faces[1] = {out.data()};
            EXPECT_FALSE(CrnDecoder_UnpackLevelAt(context, faces, 1, 64, 0, 0)) << d.what;
            CrnDecoder_EndUnpack(context);
        }
    }
    // Every truncation is refused or decodes within bounds.
    for (size_t n = 0; n < good.size(); ++n) {
        CrnUnpackContext* context = CrnDecoder_BeginUnpack(good.data(), static_cast<uint32_t>(n));
        if (context == nullptr) continue;
        std::vector<uint8_t> out(64);
        void* faces[1] = {out.data()};
        // The result is ignored, since the loop asks for no particular answer from a shortened
        // file that still opens.
        CrnDecoder_UnpackLevelAt(context, faces, 1, 64, 0, 0);
        CrnDecoder_EndUnpack(context);
    }
}

TEST(CrnUnpack, EndpointIndexBeyondThePaletteFailsTheLevel) {
    crn_test::File f = Patterned(0, 8, 8, 1, 1);
    f.levels[0][0][1].color = 2;  // a delta of 2 from entry 0
    std::vector<uint8_t> file = Write(f);
    // Shrink the colour endpoint count to 1 while the level still refers to 2.
    file[39] = 0;
    file[40] = 1;
    CrnUnpackContext* context = CrnDecoder_BeginUnpack(file.data(), static_cast<uint32_t>(file.size()));
    ASSERT_NE(context, nullptr);
    std::vector<uint8_t> out(64);
    void* faces[1] = {out.data()};
    EXPECT_FALSE(CrnDecoder_UnpackLevelAt(context, faces, 1, 64, 0, 0));
    CrnDecoder_EndUnpack(context);
}

TEST(CrnTexture, LoadsTheKeptChain) {
    const std::vector<uint8_t> file = Write(Patterned(0, 128, 64, 8, 1));
    // Goes in as the file size and comes back as the size of the returned buffer.
    uint64_t size = file.size();
    uint32_t format = 0;
    uint8_t* buffer = LoadCrnTexture(file.data(), &size, &format, 8, 128, 64, 1, 1, 1);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(format, 97u);
    // Seven levels from 64 x 32 down to 1 x 1 are kept: 1024 + 256 + 64 + 16 + 8 + 8 + 8 = 1384. A
    // level smaller than 4 x 4 still takes one whole 8-byte block.
    EXPECT_EQ(size, 1384u);
    // The first kept level (64 x 32) is level 1 of the file.
    CrnUnpackContext* context = CrnDecoder_BeginUnpack(file.data(), static_cast<uint32_t>(file.size()));
    std::vector<uint8_t> level1(1024);
    void* faces[1] = {level1.data()};
    ASSERT_TRUE(CrnDecoder_UnpackLevelAt(context, faces, 1, 1024, 0, 1));
    EXPECT_EQ(std::memcmp(buffer, level1.data(), 1024), 0);
    CrnDecoder_EndUnpack(context);
    MemoryLabel_Release(buffer, 1, __FILE__, __LINE__);

    // Six faces: six equal-sized face blocks, face 0 first.
    const std::vector<uint8_t> cube = Write(Patterned(0, 8, 8, 4, 6));
    size = cube.size();
    buffer = LoadCrnTexture(cube.data(), &size, &format, 4, 8, 8, 6, 1, 0);
    ASSERT_NE(buffer, nullptr);
    // The 8 x 8 level is four blocks, 32 bytes, and the three smaller ones take one block each, so
    // a face is 56 bytes and the total 336.
    EXPECT_EQ(size, 6u * (32 + 8 + 8 + 8));
    MemoryLabel_Release(buffer, 1, __FILE__, __LINE__);
}

TEST(CrnTexture, FailuresLogOneMessage) {
    std::vector<uint8_t> file = Write(Patterned(0, 16, 16, 5, 1));
    struct Case {
        const char* what;
        std::vector<uint8_t> data;
        int32_t faces;
        const char* fragment;
    } cases[] = {
        {"short", std::vector<uint8_t>(file.begin(), file.begin() + 60), 1, "not a valid CRN"},
        {"user data", file, 1, "user data"},
        {"more faces than the caller's", Write(Patterned(0, 8, 8, 1, 6)), 1, "could not be decoded"},
    };
    // Byte 28 is the low byte of the user data field that starts at 25. The case holds its own
    // copy, so file stays intact for the last load below.
    cases[1].data[28] = 2;
    for (const Case& c : cases) {
        // A new capture for each case keeps the count to the messages of that one load.
        LogCapture log;
        uint64_t size = c.data.size();
        uint32_t format = 5;
        EXPECT_EQ(LoadCrnTexture(c.data.data(), &size, &format, 1, 8, 8, c.faces, 1, 0), nullptr) << c.what;
        EXPECT_EQ(log.Count(), 1u) << c.what;
        EXPECT_TRUE(log.Contains(c.fragment)) << c.what;
    }
    // First level past the chain: no level decoded, a zeroed one-level buffer.
    uint64_t size = file.size();
    uint32_t format = 0;
    uint8_t* buffer = LoadCrnTexture(file.data(), &size, &format, 5, 16, 16, 1, 1, 9);
    ASSERT_NE(buffer, nullptr);
    // One 8-byte block; the two words tested next cover all of it.
    EXPECT_EQ(size, 8u);
    EXPECT_EQ(Word(buffer) | Word(buffer + 4), 0u);
    MemoryLabel_Release(buffer, 1, __FILE__, __LINE__);
}

}  // namespace
}  // namespace orrery
