/*
 * Tests the binary forms by exact size, selected bytes and round trip, feeds the readers altered
 * streams with short, long and negative counts, and checks growth of a layout array. Several
 * comparisons use memcmp over whole records, so what a record holds before it is read, zeroed or
 * preset, is part of the test.
 */
#include "serialize/catalog/vertex_layout_desc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "serialize/streams/stream_test_support.h"

namespace orrery {
namespace {

using testing::ReaderFixture;
using testing::WriterFixture;

// Appends the value least significant byte first. The unsigned cast turns -1 into four 0xFF bytes.
void Put32(std::vector<uint8_t>& bytes, int32_t v) {
    for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * b)));
}

// Offsets and dimensions differ per channel so that misplaced elements show up; channel 13 becomes
// stream 1, offset 52, dimension 14. The negative layoutValue checks that the sign survives.
VertexLayoutDesc SampleLayout() {
    VertexLayoutDesc d{};
    for (uint32_t i = 0; i < kVertexLayoutChannelCount; ++i)
        d.channels[i] = {static_cast<uint8_t>(i % 2), static_cast<uint8_t>(4 * i), 3,
                         static_cast<uint8_t>(i + 1)};
    for (uint32_t i = 0; i < kVertexLayoutStreamCount; ++i) d.streamBytes[i] = static_cast<uint8_t>(10 + i);
    d.layoutValue = -77;
    return d;
}

TEST(VertexLayoutDesc, WritesSeventySixBytesAndReadsThemBack) {
    const VertexLayoutDesc d = SampleLayout();
    WriterFixture w;
    VertexLayoutDesc_BinaryWrite(&d, &w.writer);
    const std::vector<uint8_t> bytes = w.Bytes();
    ASSERT_EQ(bytes.size(), 76u);
    EXPECT_EQ(bytes[0], 14);
    EXPECT_EQ(bytes[60], 8);  // the stream-byte count after 4 + 56 bytes
    ReaderFixture r(bytes, 8);
    VertexLayoutDesc back{};
    VertexLayoutDesc_BinaryRead(&back, &r.reader);
    EXPECT_FALSE(BinaryStreamReader_Failed(&r.reader));
    EXPECT_EQ(std::memcmp(&back, &d, sizeof d), 0);
}

// The first stream holds 4 + 12 bytes of channels, a count at offset 16, ten bytes from 20 to 29,
// two of padding and the value at 32. If the two surplus bytes were not consumed, layoutValue
// would come from the wrong place.
TEST(VertexLayoutDesc, ShortChannelCountKeepsTheRestAndLongPlainCountsAreSkipped) {
    std::vector<uint8_t> bytes;
    Put32(bytes, 3);
    for (int i = 0; i < 3; ++i) bytes.insert(bytes.end(), {1, 2, 3, 4});
    Put32(bytes, 10);  // two stream bytes beyond the capacity
    for (int i = 0; i < 10; ++i) bytes.push_back(static_cast<uint8_t>(0xA0 + i));
    bytes.insert(bytes.end(), 2, 0);  // alignment
    Put32(bytes, 5);
    // Preset contents make it visible that channels 3 to 13 stay untouched.
    VertexLayoutDesc d = SampleLayout();
    const VertexLayoutDesc before = d;
    ReaderFixture r(bytes);
    VertexLayoutDesc_BinaryRead(&d, &r.reader);
    EXPECT_FALSE(BinaryStreamReader_Failed(&r.reader));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(d.channels[i].dimension, 4);
    EXPECT_EQ(std::memcmp(&d.channels[3], &before.channels[3], 11 * sizeof(VertexChannelDesc)), 0);
    EXPECT_EQ(d.streamBytes[7], 0xA7);
    EXPECT_EQ(d.layoutValue, 5);

    std::vector<uint8_t> negative;
    // An empty channel array takes the reader straight to the stream-byte count, where -1 fails
    // the stream.
    Put32(negative, 0);
    Put32(negative, -1);
    ReaderFixture bad(negative);
    VertexLayoutDesc_BinaryRead(&d, &bad.reader);
    EXPECT_TRUE(BinaryStreamReader_Failed(&bad.reader));
}

TEST(RenderPassDesc, WritesFourteenEightyBytesWithPaddedAttachments) {
    RenderPassDesc d;
    RenderPassDesc_Init(&d);
    for (uint32_t i = 0; i < kRenderPassAttachments; ++i) d.attachments[i] = {i + 1, 1, 0, 7, 8, 9, {}};
    for (uint32_t s = 0; s < kRenderPassSubpasses; ++s) {
        for (int e = 0; e < 8; ++e) d.subpasses[s].listA.entries[e] = static_cast<int32_t>(s * 10 + e);
        d.subpasses[s].listB.used = static_cast<int32_t>(s);
        d.subpasses[s].subpassValue = s + 100;
    }
    for (int i = 0; i < 7; ++i) d.passValues[i] = -i;
    d.passFlag = 1;
    WriterFixture w;
    RenderPassDesc_BinaryWrite(&d, &w.writer);
    const std::vector<uint8_t> bytes = w.Bytes();
    // Attachments take 4 + 96 bytes, passValueA 4, subpasses 4 + 16 * 84, the other six values 24,
    // and passFlag 4 with its padding.
    ASSERT_EQ(bytes.size(), 1480u);
    // Element 0: format, five bytes, three padding bytes.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 4, bytes.begin() + 16),
              (std::vector<uint8_t>{1, 0, 0, 0, 1, 0, 7, 8, 9, 0, 0, 0}));
    ReaderFixture r(bytes, 16);
    RenderPassDesc back;
    // Reading does not fill the padding members, so they must be zero beforehand for memcmp to
    // match.
    RenderPassDesc_Init(&back);
    RenderPassDesc_BinaryRead(&back, &r.reader);
    EXPECT_FALSE(BinaryStreamReader_Failed(&r.reader));
    EXPECT_EQ(std::memcmp(&back, &d, sizeof d), 0);
}

TEST(RenderPassDesc, NegativeAttachmentCountReadsEightAttachments) {
    RenderPassDesc d;
    RenderPassDesc_Init(&d);
    for (uint32_t i = 0; i < kRenderPassAttachments; ++i) d.attachments[i].format = 40 + i;
    WriterFixture w;
    RenderPassDesc_BinaryWrite(&d, &w.writer);
    std::vector<uint8_t> bytes = w.Bytes();
    // Eight elements still follow the altered count, so reading the full capacity keeps the later
    // fields in step.
    bytes[0] = bytes[1] = bytes[2] = bytes[3] = 0xFF;  // count -1
    ReaderFixture r(bytes);
    RenderPassDesc back;
    RenderPassDesc_Init(&back);
    RenderPassDesc_BinaryRead(&back, &r.reader);
    EXPECT_FALSE(BinaryStreamReader_Failed(&r.reader));
    for (uint32_t i = 0; i < kRenderPassAttachments; ++i) EXPECT_EQ(back.attachments[i].format, 40 + i);
    EXPECT_EQ(FixedArray_ReadCount(-1, 8), 8u);
    EXPECT_EQ(FixedArray_ReadCount(20, 16), 16u);
    EXPECT_EQ(FixedArray_ReadCount(3, 16), 3u);
}

TEST(LayoutArray, GrowDoubleAndAssignRange) {
    LabeledArray<VertexLayoutDesc> a;
    LabeledArray_Init(a, 77);
    // The word is twice the element capacity: 2 means one element and 4 means two.
    LayoutArray_GrowDouble(a);
    EXPECT_EQ(a.capacityWord, 2u);
    LayoutArray_GrowDouble(a);
    EXPECT_EQ(a.capacityWord, 4u);
    VertexLayoutDesc items[3] = {SampleLayout(), {}, SampleLayout()};
    // Three items exceed the capacity of two, so the assignment also has to grow the storage.
    LayoutArray_AssignRange(a, items, items + 3);
    EXPECT_EQ(a.count, 3u);
    EXPECT_EQ(a.data[2].layoutValue, -77);
    LabeledArray_FreeAndReset(a);
}

}  // namespace
}  // namespace orrery
