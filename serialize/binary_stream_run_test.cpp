// Runs of fixed-size values: the same bytes and values as one value at a
// time, whether the run fits the room left or falls back to the per-value
// paths at a block boundary.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "serialize/binary_stream_reader.h"
#include "serialize/binary_stream_writer.h"
#include "serialize/stream_test_support.h"

namespace orrery {
namespace {

using testing::ReaderFixture;
using testing::WriterFixture;

struct Fields {
    uint8_t tag = 0;
    int16_t small = 0;
    uint32_t word = 0;
    double real = 0;
    bool flag = false;
    int64_t wide = 0;
};

const Fields kFields{0xAB, -3, 0xDEADBEEF, 2.5, true, -2};

void WriteOneByOne(BinaryStreamWriter* w, const Fields& f) {
    BinaryStreamWriter_Write(w, f.tag);
    BinaryStreamWriter_Write(w, f.small);
    BinaryStreamWriter_Write(w, f.word);
    BinaryStreamWriter_Write(w, f.real);
    BinaryStreamWriter_Write(w, f.flag);
    BinaryStreamWriter_Write(w, f.wide);
}

// Growth steps from none to more than a run: the run meets the end of the
// room at every offset.
TEST(BinaryStreamRun, WritesTheBytesOfOneValueAtATime) {
    for (size_t step : {0u, 1u, 3u, 7u, 16u, 64u}) {
        SCOPED_TRACE(step);
        WriterFixture single(0, step), run(0, step);
        for (int i = 0; i < 5; ++i) {
            WriteOneByOne(&single.writer, kFields);
            BinaryStreamWriter_WriteRun(&run.writer, kFields.tag, kFields.small, kFields.word, kFields.real,
                                        kFields.flag, kFields.wide);
        }
        ASSERT_EQ(run.Bytes().size(), 5u * (1 + 2 + 4 + 8 + 1 + 8));
        EXPECT_EQ(run.Bytes(), single.Bytes());
    }
}

// Block sizes that put boundaries inside runs; a stored boolean byte of 2
// reads as true, as a single read gives it.
TEST(BinaryStreamRun, ReadsAcrossBlockBoundaries) {
    WriterFixture w;
    for (int i = 0; i < 3; ++i) WriteOneByOne(&w.writer, kFields);
    std::vector<uint8_t> bytes = w.Bytes();
    bytes[1 + 2 + 4 + 8] = 2;  // the first run's boolean
    for (uint64_t blockSize : {4u, 8u, 12u, 20u, 0u}) {
        SCOPED_TRACE(blockSize);
        ReaderFixture r(bytes, blockSize);
        for (int i = 0; i < 3; ++i) {
            Fields f;
            BinaryStreamReader_ReadRun(&r.reader, &f.tag, &f.small, &f.word, &f.real, &f.flag, &f.wide);
            EXPECT_EQ(f.tag, kFields.tag);
            EXPECT_EQ(f.small, kFields.small);
            EXPECT_EQ(f.word, kFields.word);
            EXPECT_EQ(f.real, kFields.real);
            EXPECT_TRUE(f.flag);
            EXPECT_EQ(f.wide, kFields.wide);
        }
        EXPECT_EQ(r.Position(), static_cast<int64_t>(bytes.size()));
        EXPECT_FALSE(BinaryStreamReader_Failed(&r.reader));
    }
}

// A run cut short by the end of the data: the values before the end arrive,
// the rest keep what they held, and the stream is failed.
TEST(BinaryStreamRun, TruncatedRunKeepsTheDestinationsPastTheEnd) {
    WriterFixture w;
    WriteOneByOne(&w.writer, kFields);
    std::vector<uint8_t> bytes = w.Bytes();
    bytes.resize(1 + 2 + 4 + 4);  // ends inside the double
    for (uint64_t blockSize : {4u, 0u}) {
        SCOPED_TRACE(blockSize);
        ReaderFixture r(bytes, blockSize);
        Fields f{1, 2, 3, 4.0, false, 6};
        BinaryStreamReader_ReadRun(&r.reader, &f.tag, &f.small, &f.word, &f.real, &f.flag, &f.wide);
        EXPECT_EQ(f.tag, kFields.tag);
        EXPECT_EQ(f.small, kFields.small);
        EXPECT_EQ(f.word, kFields.word);
        EXPECT_EQ(f.real, 4.0);
        EXPECT_FALSE(f.flag);
        EXPECT_EQ(f.wide, 6);
        EXPECT_TRUE(BinaryStreamReader_Failed(&r.reader));
    }
}

}  // namespace
}  // namespace orrery
