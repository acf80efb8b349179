/*
 * Pins the binary form of the render state byte by byte, then reads it back with the right number
 * of blend targets, too few and too many. Each case starts from one sample whose bytes are written
 * out; the last two splice a new stream from that output with a different count. The offsets 4, 60
 * and 64 used for the splicing are those the first test checks.
 */
#include "serialize/catalog/render_state_desc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "serialize/streams/stream_test_support.h"

namespace orrery {
namespace {

using testing::ReaderFixture;
using testing::WriterFixture;

// The 56 target bytes run from 1 to 56 without repeats, so a swapped or shifted target shows up.
// Initializing first zeroes the padding, which the whole-struct comparisons include.
RenderStateDesc Sample() {
    RenderStateDesc d;
    RenderStateBlock_Init(&d);
    for (int t = 0; t < 8; ++t)
        for (int b = 0; b < 7; ++b) d.targets[t].target[b] = static_cast<uint8_t>(t * 7 + b + 1);
    d.blendFlagA = 1;
    d.blendFlagB = 2;
    d.rasterEnum = 3;
    d.rasterValue = -4;
    d.rasterFloat = 0.5f;
    d.rasterFlagA = 5;
    d.rasterFlagB = 6;
    d.depthFlag = 7;
    d.depthFunc = -8;
    for (int i = 0; i < 12; ++i) d.stencil[i] = static_cast<uint8_t>(0xC0 + i);
    d.stateValueA = 9;
    d.stateValueB = 10;
    return d;
}

TEST(RenderStateDesc, WritesExactlyOneHundredBytesInTheStoredOrder) {
    const RenderStateDesc d = Sample();
    WriterFixture w;
    RenderStateDesc_BinaryWrite(&d, &w.writer);
    const std::vector<uint8_t> bytes = w.Bytes();
    ASSERT_EQ(bytes.size(), 100u);
    EXPECT_EQ(bytes[0], 8);
    EXPECT_EQ(bytes[4], 1);        // target 0, byte 0
    EXPECT_EQ(bytes[4 + 55], 56);  // target 7, byte 6: no padding between targets
    EXPECT_EQ(bytes[60], 1);       // blendFlagA
    EXPECT_EQ(bytes[61], 2);
    EXPECT_EQ(bytes[62], 0);  // alignment to 64
    EXPECT_EQ(bytes[64], 3);  // rasterEnum
    EXPECT_EQ(bytes[76], 5);  // rasterFlagA, then flag B, depth flag and function
    // The depth function -8 stored as one byte is 0xF8.
    EXPECT_EQ(bytes[79], 0xF8);
    EXPECT_EQ(bytes[80], 0xC0);  // stencil
    EXPECT_EQ(bytes[92], 9);
    EXPECT_EQ(bytes[96], 10);
    ReaderFixture r(bytes, 8);
    RenderStateDesc back;
    // Needed for the comparison below: the read leaves padding alone, so uninitialized bytes there
    // could differ from the sample.
    RenderStateBlock_Init(&back);
    RenderStateDesc_BinaryRead(&back, &r.reader);
    EXPECT_FALSE(BinaryStreamReader_Failed(&r.reader));
    EXPECT_EQ(std::memcmp(&back, &d, sizeof d), 0);
}

TEST(RenderStateDesc, ShortTargetCountReadsThatManyTargets) {
    const RenderStateDesc d = Sample();
    WriterFixture w;
    RenderStateDesc_BinaryWrite(&d, &w.writer);
    std::vector<uint8_t> full = w.Bytes();
    std::vector<uint8_t> bytes = {2, 0, 0, 0};
    // Skips the 4-byte count and takes 2 * 7 = 14 bytes, which ends at 18.
    bytes.insert(bytes.end(), full.begin() + 4, full.begin() + 18);  // two targets
    bytes.push_back(0x11);
    bytes.push_back(0x22);  // 4 + 14 + 2 = 20: aligned
    // Offset 20 is a multiple of four just as 64 is, so the tail from the raster group onward can
    // be appended unchanged.
    bytes.insert(bytes.end(), full.begin() + 64, full.end());
    RenderStateDesc back;
    RenderStateBlock_Init(&back);
    // A marker value that shows which targets the read leaves untouched.
    std::memset(back.targets, 0xEE, sizeof back.targets);
    ReaderFixture r(bytes);
    RenderStateDesc_BinaryRead(&back, &r.reader);
    EXPECT_FALSE(BinaryStreamReader_Failed(&r.reader));
    // Target 1, byte 6 of the sample is 1 * 7 + 6 + 1 = 14, the last target byte in this stream.
    EXPECT_EQ(back.targets[1].target[6], 14);
    EXPECT_EQ(back.targets[2].target[0], 0xEE);
    EXPECT_EQ(back.blendFlagA, 0x11);
    EXPECT_EQ(back.stateValueB, 10u);
    uint64_t word = 0;
    // The default word's bytes in little-endian order, lowest first.
    const uint8_t defaults[8] = {0x0F, 0x01, 0x00, 0x01, 0, 0, 0, 0};
    std::memcpy(&word, defaults, 8);
    EXPECT_EQ(word, kDefaultBlendTargetWord);
}

// A stream from a writer with one more target than this reader holds: the
// surplus target is consumed and dropped, and every later field still reads.
TEST(RenderStateDesc, SurplusStoredTargetIsSkipped) {
    const RenderStateDesc d = Sample();
    WriterFixture w;
    RenderStateDesc_BinaryWrite(&d, &w.writer);
    std::vector<uint8_t> full = w.Bytes();
    std::vector<uint8_t> bytes = {9, 0, 0, 0};
    bytes.insert(bytes.end(), full.begin() + 4, full.begin() + 60);  // eight targets
    bytes.insert(bytes.end(), 7, 0x99);                              // the ninth
    bytes.push_back(0x11);
    bytes.push_back(0x22);
    bytes.insert(bytes.end(), 3, 0);  // 4 + 63 + 2 = 69: aligned to 72
    bytes.insert(bytes.end(), full.begin() + 64, full.end());
    RenderStateDesc expected = d;
    expected.blendFlagA = 0x11;
    expected.blendFlagB = 0x22;
    RenderStateDesc back;
    RenderStateBlock_Init(&back);
    ReaderFixture r(bytes);
    RenderStateDesc_BinaryRead(&back, &r.reader);
    EXPECT_FALSE(BinaryStreamReader_Failed(&r.reader));
    // Equality here shows that the ninth target's 0x99 bytes did not spill into the blend flags
    // that follow the array in memory.
    EXPECT_EQ(std::memcmp(&back, &expected, sizeof back), 0);
    EXPECT_EQ(BinaryStreamReader_Remaining(&r.reader.cache), 0u);

    // A surplus no stream of this length can hold fails the read.
    bytes[0] = 0xFF;
    // Together the four bytes make the count 0x7FFFFFFF, whose surplus at seven bytes each far
    // exceeds the 108 bytes of this stream.
    bytes[1] = 0xFF;
    bytes[2] = 0xFF;
    bytes[3] = 0x7F;
    ReaderFixture huge(bytes);
    RenderStateDesc_BinaryRead(&back, &huge.reader);
    EXPECT_TRUE(BinaryStreamReader_Failed(&huge.reader));
}

}  // namespace
}  // namespace orrery
