// The converter matrix contents, direct lookup, intermediate formats, chain
// building and running, the group split and whole-image conversion.
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "image/conversion_chain.h"
#include "image/pixel_converter_matrix.h"
#include "image/row_converters.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

class ConverterMatrix : public ::testing::Test {
protected:
    // Runs once before the first test of the suite; without it lookups would read a matrix that
    // has not been filled.
    static void SetUpTestSuite() { PixelConverters_InitOnce(); }

    // Both codes must have a layout: PixelFormatId_Of gives -1 for the others, which would select
    // a wrong cell or fall outside the matrix.
    static const PixelConverterCell& Cell(uint32_t srcCode, uint32_t dstCode) {
        return PixelConverterMatrix[PixelFormatId_Of(srcCode) * kPixelFormatIdLimit +
                                    PixelFormatId_Of(dstCode)];
    }
    // Lists the codes reachable in one step, in rising order, so the result can be compared with a
    // literal vector.
    static std::vector<uint32_t> TargetsOf(uint32_t srcCode) {
        std::vector<uint32_t> targets;
        for (uint32_t code = 1; code < 152; ++code)
            if (RowConverter_Exists(RowConverterFor(srcCode, code))) targets.push_back(code);
        return targets;
    }
};

TEST_F(ConverterMatrix, HoldsExactly334Cells) {
    int cells = 0;
    for (const PixelConverterCell& cell : PixelConverterMatrix) cells += cell.rowFn != nullptr;
    EXPECT_EQ(cells, 334);
    // A pair listed twice would raise this sum without filling another cell, so the two totals
    // guard against duplicates.
    EXPECT_EQ(IntegerRowConverterPairs().size() + FloatRowConverterPairs().size() +
                  PackedFloatRowConverterPairs().size(),
              334u);
    // Row and column 36 stay empty.
    for (uint32_t i = 0; i < kPixelFormatIdLimit; ++i) {
        // Ids count from 1 and indexes from 0, so id 36 sits at index 35.
        EXPECT_EQ(PixelConverterMatrix[35 * kPixelFormatIdLimit + i].rowFn, nullptr);
        EXPECT_EQ(PixelConverterMatrix[i * kPixelFormatIdLimit + 35].rowFn, nullptr);
    }
}

TEST_F(ConverterMatrix, IdTableHoldsThe35Layouts) {
    int assigned = 0;
    for (uint32_t code = 0; code < 152; ++code) assigned += PixelFormatIdTable[code] != 0;
    EXPECT_EQ(assigned, 35);
    // PixelFormatId_Of counts from 0 and uses -1 for no layout, whereas the table itself uses 0
    // for that.
    EXPECT_EQ(PixelFormatId_Of(88), 0);
    EXPECT_EQ(PixelFormatId_Of(12), 34);
    EXPECT_EQ(PixelFormatId_Of(0), -1);
    EXPECT_EQ(PixelFormatId_Of(152), -1);
    EXPECT_EQ(PixelFormatId_Of(96), -1);
}

TEST_F(ConverterMatrix, ReadOnlyLayoutsHaveOneTargetAndNoSource) {
    EXPECT_EQ(TargetsOf(84), std::vector<uint32_t>{88});
    EXPECT_EQ(TargetsOf(75), std::vector<uint32_t>{8});
    // Codes 84 and 75 can be read but not written, so no chain can end in them or pass through
    // them.
    for (uint32_t code = 1; code < 152; ++code) {
        EXPECT_FALSE(RowConverter_Exists(RowConverterFor(code, 84))) << code;
        EXPECT_FALSE(RowConverter_Exists(RowConverterFor(code, 75))) << code;
    }
}

TEST_F(ConverterMatrix, LookupAnswersOnlyForCellsAndValidCodes) {
    EXPECT_TRUE(RowConverter_Exists(RowConverterFor(88, 69)));
    EXPECT_FALSE(RowConverter_Exists(RowConverterFor(21, 69)));
    EXPECT_FALSE(RowConverter_Exists(RowConverterFor(11, 23)));
    // The pair 11 to 23 has no cell although 11 to 24 does: a layout being known does not make
    // every target direct.
    EXPECT_TRUE(RowConverter_Exists(RowConverterFor(11, 24)));
    // 0 and 152 lie just outside the accepted range 1 to 151, while 96 is inside it but has no
    // layout, so both kinds of rejection are covered.
    for (uint32_t bad : {0u, 96u, 152u, 1000u, 0xFFFFFFFFu}) {
        EXPECT_FALSE(RowConverter_Exists(RowConverterFor(bad, 88))) << bad;
        EXPECT_FALSE(RowConverter_Exists(RowConverterFor(88, bad))) << bad;
    }
    // Only R32F -> ARGB8 goes through the split invoker.
    EXPECT_EQ(RowConverterFor(49, 88).invoker, &RowConverter_CallSplit);
    // A cell without a fast function gets the direct invoker, which passes the whole row on.
    EXPECT_EQ(RowConverterFor(88, 8).invoker, &RowConverter_CallDirect);
}

// Group size and margin are filled in even for cells that have no fast function. RowConverterFor
// does not look at them there, so only the 49 to 88 cell is affected by its values at run time.
TEST_F(ConverterMatrix, GroupFields) {
    int fast = 0;
    for (const PixelConverterCell& cell : PixelConverterMatrix) fast += cell.fastRowFn != nullptr;
    EXPECT_EQ(fast, 1);
    EXPECT_EQ(Cell(49, 88).blockPixels, 4);
    EXPECT_EQ(Cell(49, 88).marginBytes, 0);
    EXPECT_EQ(Cell(88, 7).marginBytes, 4);
    EXPECT_EQ(Cell(50, 88).marginBytes, 8);
    EXPECT_EQ(Cell(5, 49).blockPixels, 16);  // stored twice, the later store kept
    EXPECT_EQ(Cell(21, 49).blockPixels, 8);
    EXPECT_EQ(Cell(6, 50).blockPixels, 0);
    EXPECT_EQ(Cell(49, 21).marginBytes, 8);
    EXPECT_EQ(Cell(88, 89).blockPixels, 4);
}

struct PickCase {
    uint32_t src, dst;
    IntermediateFormats expected;
};

TEST_F(ConverterMatrix, PickIntermediateFormats) {
    // 52 to 58 has RGBA32F at one end and so steps through ARGB8. 49 to 7 reaches ARGB8 by the
    // matrix probe instead, which works only because 49 to 88 has a cell. 9 to 27 joins a narrow
    // and a wide signed format through both signed hubs.
    const PickCase cases[] = {
        {21, 69, {88, 0}},  // neither float, one narrow
        {5, 50, {49, 0}},   {73, 5, {52, 49}},  {5, 73, {49, 52}}, {45, 73, {52, 0}},  // both float
        {69, 45, {52, 0}},  {52, 58, {88, 0}},  {49, 7, {88, 0}},  {12, 46, {52, 0}},
        {27, 21, {28, 24}},  // signed wide to unsigned wide through both hubs
        {28, 21, {24, 0}},  {21, 27, {24, 28}}, {9, 27, {12, 28}},
    };
    for (const PickCase& c : cases) {
        const IntermediateFormats got = PickIntermediateFormats(c.src, c.dst);
        EXPECT_EQ(got.first, c.expected.first) << c.src << " -> " << c.dst;
        EXPECT_EQ(got.second, c.expected.second) << c.src << " -> " << c.dst;
    }
}

TEST_F(ConverterMatrix, ChainsBuildTheirStages) {
    // The route is 21 to 88 to 69, so the single buffer holds ARGB8 pixels of 4 bytes.
    ConversionChain chain = ConverterChainFor(21, 69);
    EXPECT_EQ(chain.stageCount, 2);
    EXPECT_EQ(chain.bufferPixelBytes[0], 4);
    EXPECT_TRUE(ConversionChain_IsComplete(chain));
    chain = ConverterChainFor(73, 5);
    EXPECT_EQ(chain.stageCount, 3);
    // The route is 73 to 52 to 49 to 5: four floats per pixel in the first buffer, one float in
    // the second.
    EXPECT_EQ(chain.bufferPixelBytes[0], 16);
    EXPECT_EQ(chain.bufferPixelBytes[1], 4);
    EXPECT_TRUE(ConversionChain_IsComplete(chain));
    EXPECT_EQ(ConverterChainFor(88, 8).stageCount, 1);
    // 96 has no layout, so the first stage is a null pair whatever intermediate format was picked.
    EXPECT_FALSE(ConversionChain_IsComplete(ConverterChainFor(96, 88)));
}

TEST_F(ConverterMatrix, ThreeStageChainConvertsAndReusesItsBuffers) {
    // RGB9E5 (0.5, 1.0, 0.25) -> R8 through RGBA32F and R32F.
    const uint32_t pixel = 128u | (256u << 9) | (64u << 18) | (16u << 27);
    std::vector<uint32_t> src(5, pixel);
    std::vector<uint8_t> dst(5);
    ConversionChain chain = ConverterChainFor(73, 5);
    RowScaleJob job{};
    job.src = reinterpret_cast<const uint8_t*>(src.data());
    job.dst = dst.data();
    job.srcPixelBytes = 4;
    job.dstPixelBytes = 1;
    job.count = 5;
    ASSERT_TRUE(RunConversionJob(&chain, &job));
    // Red alone survives: 0.5 * 255 = 127.5, which is expected to round up to 128.
    EXPECT_EQ(dst, std::vector<uint8_t>(5, 128));
    uint8_t* const first = chain.rowBuffers[0];
    job.count = 3;  // shorter rows keep the buffers
    ASSERT_TRUE(RunConversionJob(&chain, &job));
    EXPECT_EQ(chain.rowBuffers[0], first);
    // The capacity stays at the longest row seen, not at the length of the last one.
    EXPECT_EQ(chain.bufferPixels, 5u);
    ConversionChain_FreeBuffers(&chain);
    EXPECT_EQ(chain.rowBuffers[0], nullptr);
}

// Records what each half of a split receives.
struct SplitSpy {
    static inline std::vector<std::pair<uint64_t, uint64_t>> fast, rest;  // (offset pixels, count)
    // Start of the row under test; the spies subtract it to turn a source pointer into a pixel
    // offset.
    static inline const uint8_t* base = nullptr;
    static void Fast(const RowScaleJob* job) {
        fast.push_back({uint64_t(job->src - base) / job->srcPixelBytes, job->count});
    }
    static void Rest(const RowScaleJob* job) {
        rest.push_back({uint64_t(job->src - base) / job->srcPixelBytes, job->count});
    }
};

TEST(RowConverterSplit, WholeGroupsGoToTheFastPath) {
    struct Case {
        uint64_t count;
        uint8_t block, margin, srcBytes, dstBytes;
        uint64_t fastCount;  // 0: the whole row goes to rowFn
    };
    // For 9 pixels, 2 are held back and (9 - 2) / 4 = 1 group is too few, so nothing is split. For
    // 11 pixels with an 8-byte margin, max(1, 2) = 2 are held back and 9 / 4 = 2 groups make 8
    // fast pixels.
    const Case cases[] = {
        {7, 4, 0, 4, 4, 0},   {10, 4, 0, 4, 4, 8}, {8, 4, 0, 4, 4, 8},
        {16, 16, 0, 4, 1, 0}, {10, 4, 4, 4, 3, 8},  // holds back max(1, 2) pixels
        {9, 4, 4, 4, 3, 0},   {11, 4, 8, 8, 4, 8}, {2, 4, 4, 4, 4, 0},
    };
    uint8_t row[256] = {};
    for (const Case& c : cases) {
        // The lists are static and would otherwise carry calls over from the previous case.
        SplitSpy::fast.clear();
        SplitSpy::rest.clear();
        SplitSpy::base = row;
        const PixelConverterCell cell{&SplitSpy::Rest, &SplitSpy::Fast, c.block, c.margin};
        RowScaleJob job{};
        job.src = row;
        // Source and destination may share the array because the spies only record and never touch
        // pixels.
        job.dst = row;
        job.srcPixelBytes = c.srcBytes;
        job.dstPixelBytes = c.dstBytes;
        job.count = c.count;
        RowConverter_CallSplit(&job, &cell);
        if (c.fastCount == 0) {
            EXPECT_TRUE(SplitSpy::fast.empty()) << c.count;
            ASSERT_EQ(SplitSpy::rest.size(), 1u);
            EXPECT_EQ(SplitSpy::rest[0], std::make_pair(uint64_t{0}, c.count));
        } else {
            ASSERT_EQ(SplitSpy::fast.size(), 1u) << c.count;
            EXPECT_EQ(SplitSpy::fast[0], std::make_pair(uint64_t{0}, c.fastCount));
            ASSERT_EQ(SplitSpy::rest.size(), 1u);
            // The rest starts where the fast part stopped. For 8 pixels in groups of 4 this is a
            // call at offset 8 with count 0.
            EXPECT_EQ(SplitSpy::rest[0], std::make_pair(c.fastCount, c.count - c.fastCount));
        }
    }
}

TEST_F(ConverterMatrix, ConvertImageWritesTheOverlapOnly) {
    // 3x2 ARGB8 source into a 2x3 RGBA8 destination: only 2x2 is written.
    std::vector<uint8_t> src(3 * 4 * 2);
    for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<uint8_t>(i);
    // The 0xEE fill makes any write outside the overlap visible.
    std::vector<uint8_t> dst(9 * 3, 0xEE);  // pitch 9: one padding byte per row
    ImageDesc srcImage{88, 3, 2, 12, src.data()};
    ImageDesc dstImage{8, 2, 3, 9, dst.data()};
    ConvertImageOrReport(srcImage, dstImage);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 9; ++x) {
            const uint8_t got = dst[y * 9 + x];
            if (y < 2 && x < 8) {
                // Start of the matching source pixel: rows are 12 bytes apart there but 9 in the
                // destination.
                const int p = y * 12 + (x / 4) * 4;
                const uint8_t argb[4] = {src[p], src[p + 1], src[p + 2], src[p + 3]};
                // Rotates ARGB into RGBA: destination byte 0 takes index 1 (red) and byte 3 takes
                // index 0 (alpha).
                EXPECT_EQ(got, argb[(x % 4 + 1) % 4]) << x << "," << y;
            } else {
                // Covers the padding byte at x = 8 and the whole third row, which the source does
                // not have.
                EXPECT_EQ(got, 0xEE) << x << "," << y;
            }
        }
}

TEST_F(ConverterMatrix, ConvertImageWithoutChainWritesNothing) {
    std::vector<uint8_t> src(16, 1), dst(16, 0xEE);
    // Must exist before the conversion so that the error is captured.
    LogCapture log;
    ConvertImageOrReport(ImageDesc{96, 2, 2, 8, src.data()}, ImageDesc{88, 2, 2, 8, dst.data()});
    EXPECT_EQ(dst, std::vector<uint8_t>(16, 0xEE));
    ASSERT_EQ(log.Count(), 1u);
    const std::string message = log.Entries()[0].message;
    EXPECT_LT(message.find("96"), message.find("88")) << message;  // source first
}

TEST_F(ConverterMatrix, ConvertImageThroughAChain) {
    // R8 -> RG32F via R32F: (v / 255, 1.0).
    std::vector<uint8_t> src = {0, 255, 51, 102};
    // No expected value is negative, so a float left at -1 shows that it was not written.
    std::vector<float> dst(8, -1.0f);
    ConvertImageOrReport(ImageDesc{5, 2, 2, 2, src.data()},
                         ImageDesc{50, 2, 2, 16, reinterpret_cast<uint8_t*>(dst.data())});
    // The source has one channel; the missing green channel is filled with 1.0, so every second
    // float is 1.
    const std::vector<float> expected = {0.0f, 1.0f, 1.0f, 1.0f, 51 / 255.0f, 1.0f, 102 / 255.0f, 1.0f};
    for (size_t i = 0; i < dst.size(); ++i) EXPECT_FLOAT_EQ(dst[i], expected[i]) << i;
}

}  // namespace
}  // namespace orrery
