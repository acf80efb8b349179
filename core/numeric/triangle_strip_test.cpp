/*
 * Expands each strip through both index widths and compares the results with one expected list,
 * after checking that both counts agree with its length.
 */
#include "core/numeric/triangle_strip.h"

#include <gtest/gtest.h>

#include <vector>

namespace orrery {
namespace {

// The same strip is also narrowed to 16 bits, so its indices must not exceed 65535.
struct StripCase {
    std::vector<uint32_t> strip;
    std::vector<uint32_t> list;
};

class TriangleStripTest : public ::testing::TestWithParam<StripCase> {};

TEST_P(TriangleStripTest, BothWidthsExpandAndCountAlike) {
    const StripCase& c = GetParam();
    const std::vector<uint16_t> strip16(c.strip.begin(), c.strip.end());
    const auto count = static_cast<uint32_t>(c.strip.size());
    const uint32_t triangles = TriangleStrip_CountTriangles32(c.strip.data(), count);
    EXPECT_EQ(triangles, TriangleStrip_CountTriangles16(strip16.data(), count));
    EXPECT_EQ(triangles * 3, c.list.size());
    // The spare last element holds a marker that must survive, and it keeps the buffers non-empty
    // for strips without triangles.
    std::vector<uint32_t> out32(c.list.size() + 1, 0xEEEEEEEE), out16(c.list.size() + 1, 0xEEEEEEEE);
    TriangleStrip_ToList32(c.strip.data(), count, out32.data());
    TriangleStrip_ToList16(strip16.data(), count, out16.data());
    EXPECT_EQ(out32.back(), 0xEEEEEEEEu);  // nothing past the triangles
    // Without the marker the buffers have the expected length and compare whole.
    out32.pop_back();
    out16.pop_back();
    EXPECT_EQ(out32, c.list);
    EXPECT_EQ(out16, c.list);
}

// In the last case window 0 is degenerate (65535 twice), and window 1, holding 1, 65535, 2, is odd
// and comes out as 65535, 1, 2.
INSTANTIATE_TEST_SUITE_P(Strips, TriangleStripTest,
                         ::testing::Values(StripCase{{0, 1}, {}}, StripCase{{}, {}},
                                           StripCase{{0, 1, 2, 3}, {0, 1, 2, 2, 1, 3}},
                                           StripCase{{5, 6, 7, 8, 9}, {5, 6, 7, 7, 6, 8, 7, 8, 9}},
                                           // Degenerate triangles drop out but keep their positions.
                                           StripCase{{0, 1, 2, 2, 3, 4}, {0, 1, 2, 3, 2, 4}},
                                           StripCase{{65535, 1, 65535, 2}, {65535, 1, 2}}));

}  // namespace
}  // namespace orrery
