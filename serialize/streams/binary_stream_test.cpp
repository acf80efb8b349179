#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "core/expensive_checks.h"
#include "serialize/streams/binary_stream_reader.h"
#include "serialize/streams/binary_stream_writer.h"
#include "serialize/streams/memory_stream_sink.h"
#include "serialize/streams/stream_test_support.h"

namespace orrery {
namespace {

using testing::ReaderFixture;
using testing::WriterFixture;

// A source that hands out blocks of the wrong size, to stand for damaged or
// truncated storage.
class ShortBlockSource final : public StreamBlockSource {
public:
    ShortBlockSource(std::vector<uint8_t> data, uint64_t blockSize, uint64_t shortBlock)
        : data_(std::move(data)), blockSize_(blockSize), shortBlock_(shortBlock) {}
    uint64_t BlockSize() const override { return blockSize_; }
    uint64_t TotalSize() const override { return data_.size(); }
    std::span<const uint8_t> LoadBlock(uint64_t index) override {
        MemoryBlockSource whole(data_, blockSize_);
        std::span<const uint8_t> block = whole.LoadBlock(index);
        return index == shortBlock_ ? block.first(block.size() / 2) : block;
    }

private:
    std::vector<uint8_t> data_;
    uint64_t blockSize_;
    uint64_t shortBlock_;
};

TEST(BinaryStreamWriter, FixedValuesAndPaddingAreLittleEndianBytes) {
    WriterFixture w(0, 3);  // tiny growth steps: most writes take the slow path
    BinaryStreamWriter_Write<uint8_t>(&w.writer, 0xAB);
    BinaryStreamWriter_Align(&w.writer);
    BinaryStreamWriter_Write<uint16_t>(&w.writer, 0x1234);
    BinaryStreamWriter_Align(&w.writer);
    BinaryStreamWriter_Write<uint32_t>(&w.writer, 0xDEADBEEF);
    BinaryStreamWriter_Align(&w.writer);  // already aligned: nothing
    BinaryStreamWriter_Write<int64_t>(&w.writer, -2);
    const uint32_t group[3] = {1, 2, 3};
    BinaryStreamWriter_WriteInt32x3(&w.writer, group);
    EXPECT_EQ(w.Bytes(),
              (std::vector<uint8_t>{0xAB, 0,    0,    0,    0x34, 0x12, 0,    0,    0xEF, 0xBE, 0xAD,
                                    0xDE, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 1,    0,
                                    0,    0,    2,    0,    0,    0,    3,    0,    0,    0}));
    EXPECT_FALSE(BinaryStreamWriter_Failed(&w.writer));
}

// The same values, written once, read back with blocks of several sizes so
// that every value meets a block boundary somewhere.
TEST(BinaryStreamReader, ReadsBackAcrossBlockBoundaries) {
    WriterFixture w;
    BinaryStreamWriter_Write<uint8_t>(&w.writer, 7);
    const uint32_t four[4] = {0x11111111, 0x22222222, 0x33333333, 0x44444444};
    BinaryStreamWriter_WriteInt32x4(&w.writer, four);  // starts at offset 1: straddles
    BinaryStreamWriter_Align(&w.writer);
    BinaryStreamWriter_Write<double>(&w.writer, 2.5);
    BinaryStreamWriter_Write<int16_t>(&w.writer, -3);
    const uint32_t two[2] = {5, 6};
    BinaryStreamWriter_WriteInt32x2(&w.writer, two);
    BinaryStreamWriter_Align(&w.writer);
    const std::vector<uint8_t> bytes = w.Bytes();
    ASSERT_EQ(bytes.size(), 1u + 16 + 3 + 8 + 2 + 8 + 2);

    for (uint64_t blockSize : {4u, 8u, 12u, 16u, 0u}) {
        SCOPED_TRACE(blockSize);
        ReaderFixture r(bytes, blockSize);
        uint8_t b = 0;
        uint32_t readFour[4] = {};
        double d = 0;
        int16_t s = 0;
        uint32_t readTwo[2] = {};
        BinaryStreamReader_Read(&r.reader, &b);
        BinaryStreamReader_ReadInt32x4(&r.reader, readFour);
        BinaryStreamReader_Align(&r.reader);
        BinaryStreamReader_Read(&r.reader, &d);
        BinaryStreamReader_Read(&r.reader, &s);
        BinaryStreamReader_ReadInt32x2(&r.reader, readTwo);
        BinaryStreamReader_Align(&r.reader);
        EXPECT_EQ(b, 7);
        EXPECT_EQ(std::vector<uint32_t>(readFour, readFour + 4), std::vector<uint32_t>(four, four + 4));
        EXPECT_EQ(d, 2.5);
        EXPECT_EQ(s, -3);
        EXPECT_EQ(readTwo[0], 5u);
        EXPECT_EQ(readTwo[1], 6u);
        EXPECT_EQ(r.Position(), static_cast<int64_t>(bytes.size()));
        EXPECT_FALSE(BinaryStreamReader_Failed(&r.reader));
    }
}

// Alignment counts from the block base, whatever the address of the bytes.
TEST(BinaryStreamReader, AlignmentIsRelativeToBlockBase) {
    std::vector<uint8_t> storage = {0xEE, 9, 0, 0, 0, 0x44, 0x33, 0x22, 0x11};
    std::span<const uint8_t> oddAddress = std::span<const uint8_t>(storage).subspan(1);
    MemoryBlockSource source(oddAddress);
    BinaryStreamReader reader;
    BinaryStreamReader_Open(&reader, &source, 0);
    uint8_t b = 0;
    uint32_t v = 0;
    BinaryStreamReader_Read(&reader, &b);
    BinaryStreamReader_Align(&reader);
    BinaryStreamReader_Read(&reader, &v);
    EXPECT_EQ(b, 9);
    EXPECT_EQ(v, 0x11223344u);
}

TEST(BinaryStreamReader, ReadPastEndFailsAndStaysFailed) {
    ReaderFixture r({1, 2, 3, 4, 5, 6}, 4);
    uint32_t first = 0;
    BinaryStreamReader_Read(&r.reader, &first);
    EXPECT_EQ(first, 0x04030201u);
    uint32_t second = 0xCAFE;
    BinaryStreamReader_Read(&r.reader, &second);  // only 2 bytes remain
    EXPECT_TRUE(BinaryStreamReader_Failed(&r.reader));
    EXPECT_EQ(second, 0xCAFEu);  // destination untouched
    uint8_t later = 0x5A;
    BinaryStreamReader_Read(&r.reader, &later);  // would fit, but the stream has failed
    EXPECT_EQ(later, 0x5A);
    EXPECT_EQ(BinaryStreamReader_Remaining(&r.reader.cache), 0u);
}

// An object whose last field is a byte or a string ends with padding; data
// that ends inside that padding is cut short, whatever the block size.
TEST(BinaryStreamReader, DataEndingInsideFinalPaddingFails) {
    // {int32 7, byte 1, pad 3} and {string "ab", pad 2}.
    const std::vector<uint8_t> withByte = {7, 0, 0, 0, 1, 0, 0, 0};
    const std::vector<uint8_t> withString = {2, 0, 0, 0, 'a', 'b', 0, 0};
    for (uint64_t blockSize : {4u, 8u, 0u}) {
        for (size_t size = 5; size <= 8; ++size) {
            SCOPED_TRACE(::testing::Message() << "block " << blockSize << ", " << size << " bytes");
            ReaderFixture byteObject(std::vector<uint8_t>(withByte.begin(), withByte.begin() + size), blockSize);
            int32_t value = 0;
            uint8_t flag = 0;
            BinaryStreamReader_Read(&byteObject.reader, &value);
            BinaryStreamReader_Read(&byteObject.reader, &flag);
            BinaryStreamReader_Align(&byteObject.reader);
            EXPECT_EQ(BinaryStreamReader_Failed(&byteObject.reader), size != 8);

            ReaderFixture stringObject(std::vector<uint8_t>(withString.begin(), withString.begin() + size), blockSize);
            ShortString text;
            BinaryStreamReader_ReadString(&stringObject.reader, text);
            EXPECT_EQ(BinaryStreamReader_Failed(&stringObject.reader), size != 8);
        }
    }
}

TEST(BinaryStreamReader, BulkReadChecksCountAgainstData) {
    ReaderFixture r({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 4);
    uint8_t out[10] = {};
    BinaryStreamReader_ReadBytes(&r.reader.cache, out, 9);  // across three blocks
    EXPECT_EQ(out[8], 9);
    EXPECT_EQ(r.Position(), 9);
    BinaryStreamReader_ReadBytes(&r.reader.cache, out, 2);
    EXPECT_TRUE(BinaryStreamReader_Failed(&r.reader));

    ReaderFixture negative({1, 2, 3, 4});
    BinaryStreamReader_ReadBytes(&negative.reader.cache, out, -1);
    EXPECT_TRUE(BinaryStreamReader_Failed(&negative.reader));
}

TEST(BinaryStreamReader, StoredCountsAreCheckedBeforeUse) {
    struct Case {
        int32_t stored;
        uint64_t elementBytes;
        int64_t expected;
    };
    // Four bytes of count, then eight bytes of data.
    const Case cases[] = {
        {2, 4, 2}, {8, 1, 8}, {3, 4, -1}, {9, 1, -1}, {-1, 1, -1}, {INT32_MIN, 4, -1}, {0, 4, 0}, {8, 0, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        std::vector<uint8_t> bytes(12, 0);
        std::memcpy(bytes.data(), &c.stored, 4);
        ReaderFixture r(bytes, 4);
        EXPECT_EQ(BinaryStreamReader_ReadCount(&r.reader, c.elementBytes), c.expected);
        EXPECT_EQ(BinaryStreamReader_Failed(&r.reader), c.expected < 0);
    }
}

TEST(BinaryStreamReader, DamagedSourcesFailCleanly) {
    // Block size not a multiple of 4: alignment could not hold across blocks.
    std::vector<uint8_t> bytes(16, 1);
    MemoryBlockSource badSize(bytes, 6);
    BinaryStreamReader reader;
    BinaryStreamReader_Open(&reader, &badSize, 0);
    EXPECT_TRUE(BinaryStreamReader_Failed(&reader));
    uint32_t v = 0;
    BinaryStreamReader_Read(&reader, &v);
    EXPECT_EQ(v, 0u);

    // A block before the last that comes back short.
    ShortBlockSource shortBlock(bytes, 4, 1);
    BinaryStreamReader_Open(&reader, &shortBlock, 0);
    uint32_t a = 0, b = 0;
    BinaryStreamReader_Read(&reader, &a);
    BinaryStreamReader_Read(&reader, &b);
    EXPECT_EQ(a, 0x01010101u);
    EXPECT_EQ(b, 0u);
    EXPECT_TRUE(BinaryStreamReader_Failed(&reader));

    // Empty data.
    MemoryBlockSource empty(std::span<const uint8_t>{});
    BinaryStreamReader_Open(&reader, &empty, 0);
    EXPECT_FALSE(BinaryStreamReader_Failed(&reader));
    BinaryStreamReader_Read(&reader, &v);
    EXPECT_TRUE(BinaryStreamReader_Failed(&reader));
}

}  // namespace
}  // namespace orrery

namespace orrery {
namespace {

TEST(MemoryStreamSink, GrowsKeepingWrittenBytes) {
    MemoryStreamSink sink;
    BinaryStreamWriter writer;
    BinaryStreamWriter_Open(&writer, &sink, 0);
    sink.Attach(&writer.cache);
    std::vector<uint8_t> expected;
    for (uint32_t i = 0; i < 1000; ++i) {
        BinaryStreamWriter_Write(&writer, i);
        for (int b = 0; b < 4; ++b) expected.push_back(static_cast<uint8_t>(i >> (8 * b)));
    }
    std::span<const uint8_t> written = sink.Written(writer.cache);
    EXPECT_EQ(std::vector<uint8_t>(written.begin(), written.end()), expected);
}

}  // namespace
}  // namespace orrery

namespace orrery {
namespace {

TEST(BinaryStreamArrays, PlainArraysPadAndReadBack) {
    // Three 1-byte elements: 4 + 3 + 1. Two 2-byte elements: 4 + 4, no padding.
    WriterFixture w;
    const std::vector<uint8_t> three = {1, 2, 3};
    const std::vector<int16_t> two = {-1, 5};
    BinaryStreamWriter_WritePlainArray<uint8_t>(&w.writer, three);
    EXPECT_EQ(w.Bytes().size(), 8u);
    BinaryStreamWriter_WritePlainArray<int16_t>(&w.writer, two);
    EXPECT_EQ(w.Bytes(), (std::vector<uint8_t>{3, 0, 0, 0, 1, 2, 3, 0, 2, 0, 0, 0, 0xFF, 0xFF, 5, 0}));

    for (uint64_t blockSize : {4u, 0u}) {
        ReaderFixture r(w.Bytes(), blockSize);
        std::vector<uint8_t> a(9, 9);
        std::vector<int16_t> b;
        BinaryStreamReader_ReadPlainArray<uint8_t>(
            &r.reader, [&](size_t n) { a.resize(n); }, [&] { return a.data(); });
        BinaryStreamReader_ReadPlainArray<int16_t>(
            &r.reader, [&](size_t n) { b.resize(n); }, [&] { return b.data(); });
        EXPECT_EQ(a, three);
        EXPECT_EQ(b, two);
        EXPECT_EQ(r.Position(), 16);
    }
}

TEST(BinaryStreamArrays, BadStoredCountsResizeToZero) {
    for (int32_t stored : {-1, 3, 0x7FFFFFFF}) {
        SCOPED_TRACE(stored);
        std::vector<uint8_t> bytes(12, 0);  // count, then 8 bytes: room for two int32
        std::memcpy(bytes.data(), &stored, 4);
        ReaderFixture r(bytes);
        std::vector<int32_t> out = {1, 2, 3, 4};
        size_t largestResize = 0;
        BinaryStreamReader_ReadPlainArray<int32_t>(
            &r.reader,
            [&](size_t n) {
                largestResize = std::max(largestResize, n);
                out.resize(n);
            },
            [&] { return out.data(); });
        EXPECT_TRUE(out.empty());
        EXPECT_EQ(largestResize, 0u);
        EXPECT_TRUE(BinaryStreamReader_Failed(&r.reader));
    }
}

// Every stored byte is a valid boolean, also past a block boundary.
TEST(BinaryStreamReader, StoredBooleanBytesAreNormalised) {
    for (uint64_t blockSize : {4u, 0u}) {
        SCOPED_TRACE(blockSize);
        ReaderFixture r({0x02, 0x00, 0x80, 0x01, 0x00, 0x03}, blockSize);
        bool flags[6] = {false, true, false, false, true, false};
        for (bool& f : flags) BinaryStreamReader_Read(&r.reader, &f);
        EXPECT_FALSE(BinaryStreamReader_Failed(&r.reader));
        uint8_t raw[6];
        std::memcpy(raw, flags, 6);
        EXPECT_EQ(std::vector<uint8_t>(raw, raw + 6), (std::vector<uint8_t>{1, 0, 1, 1, 0, 1}));
    }
}

// A sink that starts a block of four bytes, then hands out a grown buffer
// whose block base lags one byte behind the cursor.
class DriftingSink final : public StreamWriteSink {
public:
    bool Extend(CachedWriter* cache, uint64_t) override {
        uint8_t* base = buffer_ + (cache->blockBase == nullptr ? 0 : 1);
        cache->cursor = buffer_ + (cache->blockBase == nullptr ? 0 : 4);
        cache->blockBase = base;
        cache->capacityEnd = buffer_ + (cache->blockBase == buffer_ ? 4 : sizeof buffer_);
        return true;
    }

private:
    uint8_t buffer_[16] = {};
};

// Where the expensive checks are built in (the asan preset), a broken
// position invariant ends the process naming what probably happened.
TEST(BinaryStreamExpensiveChecks, BrokenPositionsNameTheLikelyCause) {
    if (!kExpensiveChecks) GTEST_SKIP() << "built without ORRERY_EXPENSIVE_CHECKS";
    ReaderFixture r({1, 2, 3, 4, 5, 6, 7, 8}, 4);
    uint32_t word = 0;
    BinaryStreamReader_Read(&r.reader, &word);
    BinaryStreamReader_Read(&r.reader, &word);  // loads the second block
    r.reader.cache.cursor = r.reader.cache.blockBase - 1;
    uint8_t out[2] = {};
    EXPECT_DEATH(BinaryStreamReader_ReadBytes(&r.reader.cache, out, 2), "cursor lies before its block");

    DriftingSink sink;
    BinaryStreamWriter writer;
    BinaryStreamWriter_Open(&writer, &sink, 0);
    BinaryStreamWriter_Write<uint32_t>(&writer, 7);  // the first block, as a sink may start one
    EXPECT_DEATH(BinaryStreamWriter_Write<uint32_t>(&writer, 8), "sink lost the write position");
}

}  // namespace
}  // namespace orrery
