/*
 * Builds layouts from small description lists and checks offsets, strides, stream counts and the
 * read-back order. It also covers the byte wrap of a stride and the refusal of numbers outside the
 * record, which has to leave the layout all zero and log once.
 */
#include "render/state/vertex_layout_build.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "services/logging/log_report.h"

namespace orrery {

// Comparing vectors of specs needs this operator. It stands in the type's own namespace, outside
// the unnamed one, so that library templates find it through argument-dependent lookup.
bool operator==(const VertexChannelSpec& a, const VertexChannelSpec& b) {
    return a.channel == b.channel && a.format == b.format && a.componentCount == b.componentCount &&
           a.stream == b.stream;
}

namespace {

constexpr int32_t kFloat32 = 0;  // four bytes a component
constexpr int32_t kUnorm8 = 2;   // one byte a component

// Only as many entries as the call returns are filled; the rest of the array is uninitialised and
// is not copied.
std::vector<VertexChannelSpec> ReadBack(const VertexLayoutDesc& layout) {
    VertexChannelSpec out[kVertexLayoutChannelCount];
    return {out, out + VertexLayout_ReadBack(layout, out)};
}

TEST(VertexLayoutBuild, ChannelsFollowEachOtherPerStreamAndReadBackInChannelOrder) {
    // Channel 3 on stream 1 stands between the two channels of stream 0, so description order and
    // channel order differ and each stream must keep its own running offset.
    const VertexChannelSpec specs[] = {{0, kFloat32, 3, 0}, {3, kFloat32, 2, 1}, {1, kFloat32, 3, 0}};
    VertexLayoutDesc layout;
    ASSERT_TRUE(VertexLayout_Build(specs, &layout));
    EXPECT_EQ(layout.channels[1].stream, 0);
    // Three floats of four bytes precede it on stream 0.
    EXPECT_EQ(layout.channels[1].offset, 12);
    EXPECT_EQ(layout.channels[3].offset, 0);
    EXPECT_EQ(layout.streamBytes[0], 24);
    EXPECT_EQ(layout.streamBytes[1], 8);
    EXPECT_EQ(layout.layoutValue, 2);
    // Reading back walks the channels 0, 1, 3, which swaps the last two descriptions.
    const std::vector<VertexChannelSpec> expected = {specs[0], specs[2], specs[1]};
    EXPECT_EQ(ReadBack(layout), expected);
    // Unused channels and streams stay zero, so equal content gives equal bytes.
    VertexLayoutDesc again;
    // The fill is not zero, so a byte the build leaves unwritten would make the comparison fail.
    std::memset(static_cast<void*>(&again), 0x77, sizeof again);
    ASSERT_TRUE(VertexLayout_Build(specs, &again));
    EXPECT_EQ(std::memcmp(&layout, &again, sizeof layout), 0);
}

TEST(VertexLayoutBuild, StreamCountsDistinctStreamsAndStridesWrapAtAByte) {
    struct Case {
        std::vector<VertexChannelSpec> specs;
        int32_t streamCount;
        uint8_t stride0;
    };
    // The second row uses streams 7, 2, 7 and 0: three distinct ones, with a single float on
    // stream 0. In the third, 5 * 60 = 300 and the byte keeps 300 - 256 = 44. No descriptions at
    // all is a valid, empty layout.
    const Case cases[] = {
        {{{0, kFloat32, 3, 0}, {2, kUnorm8, 4, 0}, {5, kFloat32, 2, 0}}, 1, 12 + 4 + 8},
        {{{0, kFloat32, 4, 7}, {1, kFloat32, 4, 2}, {2, kFloat32, 4, 7}, {3, kFloat32, 1, 0}}, 3, 4},
        // 15 float4 channels would pass 255: 14 channels of 16 + 16 wraps.
        {{{0, kFloat32, 15, 0},
          {1, kFloat32, 15, 0},
          {2, kFloat32, 15, 0},
          {3, kFloat32, 15, 0},
          {4, kFloat32, 15, 0}},
         1,
         static_cast<uint8_t>(5 * 60)},
        {{}, 0, 0},
    };
    for (const Case& c : cases) {
        VertexLayoutDesc layout;
        ASSERT_TRUE(VertexLayout_Build(c.specs, &layout));
        EXPECT_EQ(layout.layoutValue, c.streamCount) << c.specs.size();
        EXPECT_EQ(layout.streamBytes[0], c.stride0) << c.specs.size();
    }
}

TEST(VertexLayoutBuild, ChannelOrStreamOutsideTheRecordIsRefused) {
    // 14 and 8 are the first numbers past the valid ranges, and -1 is the first below them.
    const VertexChannelSpec bad[] = {
        {14, kFloat32, 3, 0}, {-1, kFloat32, 3, 0}, {0, kFloat32, 3, 8}, {0, kFloat32, 3, -1}};
    for (const VertexChannelSpec& spec : bad) {
        // The good channel comes first, so the build has already written a word and a stride of 12
        // when it meets the bad one. The zero check then proves that these were cleared.
        const VertexChannelSpec specs[] = {{0, kFloat32, 3, 0}, spec};
        VertexLayoutDesc layout;
        LogCapture log;
        EXPECT_FALSE(VertexLayout_Build(specs, &layout)) << spec.channel << " " << spec.stream;
        EXPECT_EQ(log.Count(), 1u);
        const VertexLayoutDesc zero{};
        EXPECT_EQ(std::memcmp(&layout, &zero, sizeof zero), 0);
    }
}

}  // namespace
}  // namespace orrery
