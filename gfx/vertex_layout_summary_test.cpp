/*
 * Checks the summary against one hand-made layout: first which mask bits count and where the
 * lowest selected channel lies, then a channel whose stream number is out of range. Both tests
 * start from the table that Layout builds.
 */
#include "gfx/vertex_layout_summary.h"

#include <gtest/gtest.h>

namespace orrery {
namespace {

// Positions in stream 0; normals (3 x float32) at 12 and colours
// (4 x unorm8) at 24 in stream 1; skin weights in stream 2.
VertexChannelTable Layout() {
    VertexChannelTable t{};
    t.channels[0] = {0, 0, 0, 3};
    t.channels[3] = {1, 12, 0, 3};
    t.channels[5] = {1, 24, 2, 4};
    t.channels[12] = {2, 0, 0, 4};
    t.strides[0] = 12;
    // Colours end the vertex of stream 1: 24 + 4 = 28. The stream offsets fit 100 vertices: 100 x
    // 12 = 1200, and 1200 + 100 x 28 = 4000.
    t.strides[1] = 28;
    t.strides[2] = 16;
    t.streamOffsets[1] = 1200;
    t.streamOffsets[2] = 4000;
    return t;
}

TEST(VertexLayoutSummary, CountsOnlyChannelsThreeToEleven) {
    const VertexChannelTable t = Layout();
    struct Case {
        uint32_t mask;
        uint32_t offset;
        uint8_t bytes;
        uint8_t stride;
    } cases[] = {
        {(1u << 3) | (1u << 5), 1212, 16, 28},
        {(1u << 5), 1224, 4, 28},
        // Bits 0 to 2 and 12 and above are ignored.
        {0x7u | (1u << 12) | (1u << 13) | (1u << 5), 1224, 4, 28},
        {0x7u | (1u << 12), 0, 0, 0},
        {0, 0, 0, 0},
    };
    // Channels 3 and 5 together give 1200 + 12 = 1212 and 12 + 4 = 16 bytes; channel 5 alone gives
    // 1224 and 4.
    for (const Case& c : cases) {
        const VertexLayoutSummary s = VertexLayout_Summarize(&t, c.mask);
        EXPECT_EQ(s.firstOffset, c.offset) << std::hex << c.mask;
        EXPECT_EQ(s.elementBytes, c.bytes) << std::hex << c.mask;
        EXPECT_EQ(s.firstStride, c.stride) << std::hex << c.mask;
        EXPECT_EQ(s.stream0Stride, 12) << std::hex << c.mask;
    }
}

TEST(VertexLayoutSummary, ChannelOfAMissingStreamHasNoPlace) {
    VertexChannelTable t = Layout();
    // The size does not depend on the stream, so the 12 bytes still count.
    t.channels[3].stream = 9;
    const VertexLayoutSummary s = VertexLayout_Summarize(&t, 1u << 3);
    EXPECT_EQ(s.firstOffset, 0u);
    EXPECT_EQ(s.firstStride, 0);
    EXPECT_EQ(s.elementBytes, 12);
}

}  // namespace
}  // namespace orrery
