// Runs of fixed-size values: the same bytes and values as one value at a
// time, whether the run fits the room left or falls back to the per-value
// paths at a block boundary.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "serialize/streams/binary_stream_reader.h"
#include "serialize/streams/binary_stream_writer.h"
#include "serialize/streams/stream_test_support.h"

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

template <class... Ts>
void WriteEach(BinaryStreamWriter* w, const Ts&... values) {
    (BinaryStreamWriter_Write(w, values), ...);
}

// Runs whose values meet the run's 8-byte pieces every way: whole pieces,
// values across two pieces, and every length of what is left after the last
// whole piece (1 to 7 bytes), each at a start that is not a multiple of 8.
// The bytes are those of the values written one at a time.
TEST(BinaryStreamRun, RunsOfEveryLayoutWriteTheBytesOfOneValueAtATime) {
    struct Layout {
        const char* name;
        void (*single)(BinaryStreamWriter*);
        void (*run)(BinaryStreamWriter*);
    };
    const Layout layouts[] = {
        {"four words", [](BinaryStreamWriter* w) { WriteEach(w, 1.5f, -2, 0x89ABCDEFu, 7); },
         [](BinaryStreamWriter* w) { BinaryStreamWriter_WriteRun(w, 1.5f, -2, 0x89ABCDEFu, 7); }},
        {"three floats", [](BinaryStreamWriter* w) { WriteEach(w, 0.25f, -8.0f, 3.0e9f); },
         [](BinaryStreamWriter* w) { BinaryStreamWriter_WriteRun(w, 0.25f, -8.0f, 3.0e9f); }},
        {"byte and wide",
         [](BinaryStreamWriter* w) { WriteEach(w, uint8_t{0xFE}, int64_t{-3}, uint8_t{0x7F}); },
         [](BinaryStreamWriter* w) {
             BinaryStreamWriter_WriteRun(w, uint8_t{0xFE}, int64_t{-3}, uint8_t{0x7F});
         }},
        {"halves across",
         [](BinaryStreamWriter* w) {
             WriteEach(w, uint8_t{1}, uint16_t{0xA1B2}, uint16_t{0xC3D4}, uint16_t{0xE5F6}, uint16_t{0x0718},
                       uint8_t{9});
         },
         [](BinaryStreamWriter* w) {
             BinaryStreamWriter_WriteRun(w, uint8_t{1}, uint16_t{0xA1B2}, uint16_t{0xC3D4}, uint16_t{0xE5F6},
                                         uint16_t{0x0718}, uint8_t{9});
         }},
        {"word across",
         [](BinaryStreamWriter* w) {
             WriteEach(w, uint16_t{0x1122}, uint8_t{0x33}, uint32_t{0x44556677}, uint32_t{0x8899AABB});
         },
         [](BinaryStreamWriter* w) {
             BinaryStreamWriter_WriteRun(w, uint16_t{0x1122}, uint8_t{0x33}, uint32_t{0x44556677},
                                         uint32_t{0x8899AABB});
         }},
        {"flags", [](BinaryStreamWriter* w) { WriteEach(w, true, false, true); },
         [](BinaryStreamWriter* w) { BinaryStreamWriter_WriteRun(w, true, false, true); }},
        {"tail of five",
         [](BinaryStreamWriter* w) { WriteEach(w, 0.5, uint32_t{0xCAFEF00D}, uint8_t{0x5A}); },
         [](BinaryStreamWriter* w) {
             BinaryStreamWriter_WriteRun(w, 0.5, uint32_t{0xCAFEF00D}, uint8_t{0x5A});
         }},
        {"tail of seven",
         [](BinaryStreamWriter* w) { WriteEach(w, uint32_t{0x0BADCAFE}, int16_t{-5}, uint8_t{0x99}); },
         [](BinaryStreamWriter* w) {
             BinaryStreamWriter_WriteRun(w, uint32_t{0x0BADCAFE}, int16_t{-5}, uint8_t{0x99});
         }},
        {"tail of one", [](BinaryStreamWriter* w) { WriteEach(w, -0.75, uint8_t{0xC1}); },
         [](BinaryStreamWriter* w) { BinaryStreamWriter_WriteRun(w, -0.75, uint8_t{0xC1}); }},
        {"tail of six", [](BinaryStreamWriter* w) { WriteEach(w, uint16_t{0xBEEF}, uint32_t{0x01020304}); },
         [](BinaryStreamWriter* w) {
             BinaryStreamWriter_WriteRun(w, uint16_t{0xBEEF}, uint32_t{0x01020304});
         }},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        WriterFixture single(0, 4096), run(0, 4096);              // room for every run: its own path
        BinaryStreamWriter_Write(&single.writer, uint8_t{0xEE});  // runs start off the 8-byte grid
        BinaryStreamWriter_Write(&run.writer, uint8_t{0xEE});
        for (int i = 0; i < 3; ++i) {
            layout.single(&single.writer);
            layout.run(&run.writer);
        }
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

// Alignment may leave the cursor past the end of data cut inside its padding;
// a value or a run read from there fails, it never reads past the block.
TEST(BinaryStreamRun, ReadsAfterAlignmentPastTheEndFail) {
    for (uint64_t blockSize : {0u, 4u}) {
        SCOPED_TRACE(blockSize);
        ReaderFixture single({0x01, 0x02}, blockSize);
        uint8_t first = 0;
        BinaryStreamReader_Read(&single.reader, &first);
        BinaryStreamReader_Align(&single.reader);
        uint32_t word = 7;
        BinaryStreamReader_Read(&single.reader, &word);
        EXPECT_EQ(word, 7u);
        EXPECT_TRUE(BinaryStreamReader_Failed(&single.reader));

        ReaderFixture run({0x01, 0x02}, blockSize);
        BinaryStreamReader_Read(&run.reader, &first);
        BinaryStreamReader_Align(&run.reader);
        uint16_t a = 5, b = 6;
        BinaryStreamReader_ReadRun(&run.reader, &a, &b);
        EXPECT_EQ(a, 5);
        EXPECT_EQ(b, 6);
        EXPECT_TRUE(BinaryStreamReader_Failed(&run.reader));
    }
}

}  // namespace
// Values land in their destinations in order, so a destination named twice
// keeps the later value, as reading one at a time leaves it.
TEST(BinaryStreamRun, RepeatedDestinationKeepsTheLaterValue) {
    for (uint64_t blockSize : {0u, 4u}) {
        SCOPED_TRACE(blockSize);
        ReaderFixture r({0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x04, 0x00}, blockSize);
        uint16_t a = 0, b = 0;
        BinaryStreamReader_ReadRun(&r.reader, &a, &b, &a, &a);
        EXPECT_EQ(a, 4);
        EXPECT_EQ(b, 2);
        EXPECT_FALSE(BinaryStreamReader_Failed(&r.reader));
    }
}

}  // namespace orrery
