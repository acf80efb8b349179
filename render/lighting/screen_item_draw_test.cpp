/*
 * Checks the atlas rectangles, the index pattern, the geometry job and the colour rounding on
 * plain memory, without a graphics device or job system. OneItemBlock lays out a single record and
 * its elements as the job expects them, and the geometry tests call the job directly on it. Its
 * identity matrices make view space and world space the same, so expected positions can be worked
 * out by hand.
 */
#include "render/lighting/screen_item_draw.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/numeric/numeric_conversions.h"

namespace orrery {
namespace {

TEST(ScreenItemAtlas, CellRectanglesOfEachLayoutWithTheInset) {
    // The two insets differ so that a mix-up of u and v would show.
    const float inset[2] = {0.01f, 0.02f};
    const float k1 = kAtlasFull, k2 = kAtlasHalf;
    struct Case {
        int32_t mode, cell;
        AtlasCorner min, max;
    };
    // Covers each branch of the cell choice. In mode 0, cell 3 is the left cell of the second row,
    // with v from 0.75 to 1 before the inset; mode 3 is a 2 x 2 grid, whose cell 3 is the last.
    const Case cases[] = {
        {0, 0, {0.01f, 0.02f}, {k1 - 0.01f, k2 - 0.02f}},
        {0, 3, {0.01f, k2 * k2 + k2 + 0.02f}, {k2 - 0.01f, 2 * k2 * k2 + k2 - 0.02f}},
        {0, 2, {k2 + 0.01f, k2 + 0.02f}, {k1 - 0.01f, k2 * k2 + k2 - 0.02f}},
        {1, 1, {0, k2}, {k2 - 0.01f, 0.75f - 0.02f}},  // the first three take no inset on the minimum
        {1, 4, {0.75f + 0.01f, 0.5f + 0.02f}, {1.0f - 0.01f, 0.625f - 0.02f}},
        {3, 3, {0.5f + 0.01f, 0.5f + 0.02f}, {1.0f - 0.01f, 1.0f - 0.02f}},
    };
    for (const Case& c : cases) {
        AtlasCorner min{}, max{};
        ScreenItemAtlas_CellRect(c.mode, c.cell, inset, &min, &max);
        EXPECT_FLOAT_EQ(min.u, c.min.u) << c.mode << "/" << c.cell;
        EXPECT_FLOAT_EQ(min.v, c.min.v) << c.mode << "/" << c.cell;
        EXPECT_FLOAT_EQ(max.u, c.max.u) << c.mode << "/" << c.cell;
        EXPECT_FLOAT_EQ(max.v, c.max.v) << c.mode << "/" << c.cell;
    }
}

TEST(ScreenItemQuads, IndexPatternRangesAndTheSixteenBitLimit) {
    std::vector<uint16_t> indices(12, 0xFFFF);
    // Quads 2 and 3 start at vertices 8 and 12, yet their indices fill the buffer from its first
    // slot.
    ASSERT_TRUE(ScreenItemQuads_WriteIndices(indices.data(), 2, 2));
    EXPECT_EQ(indices, (std::vector<uint16_t>{8, 9, 10, 8, 10, 11, 12, 13, 14, 12, 14, 15}));
    EXPECT_EQ(ScreenItemQuads_IndexOffset(2), 24u) << "12 bytes per earlier quad";

    std::vector<uint16_t> last(6);
    // The highest quad that fits: 4 * 16383 + 3 = 65535. One quad more must fail and leave the
    // buffer as it was.
    EXPECT_TRUE(ScreenItemQuads_WriteIndices(last.data(), kScreenItemMaxElements - 1, 1));
    EXPECT_EQ(last[5], 65535);
    std::vector<uint16_t> untouched(6, 7);
    EXPECT_FALSE(ScreenItemQuads_WriteIndices(untouched.data(), kScreenItemMaxElements - 1, 2));
    EXPECT_EQ(untouched, std::vector<uint16_t>(6, 7));
}

}  // namespace
}  // namespace orrery

namespace orrery {
namespace {

// One record with its elements in a job block, drawn by the geometry job.
struct OneItemBlock {
    // The byte vector starts zeroed, so fields not set here, such as the inset, fogFade and
    // worldSpace, are 0 and the quads are built in view space.
    OneItemBlock(const float position[3], bool directional, std::vector<ScreenItemElement> elements)
        : data(kScreenItemElementOffset + 32 * elements.size()),
          vertices(4 * elements.size()),
          indices(6 * elements.size()) {
        auto* r = reinterpret_cast<ScreenItemRenderRecord*>(data.data());
        const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        std::memcpy(r->view, identity, sizeof identity);
        std::memcpy(r->inverseView, identity, sizeof identity);
        r->brightness = 1.0f;
        for (float& c : r->color) c = 1.0f;
        r->layoutMode = 2;  // one cell: the whole texture
        r->directionalDistance = 0.6f;
        r->directional = directional ? 1 : 0;
        std::memcpy(r->position, position, sizeof r->position);
        r->elementCount = int32_t(elements.size());
        std::memcpy(data.data() + kScreenItemElementOffset, elements.data(), 32 * elements.size());
        // The block points into this object's own members, so a copy would still refer to the
        // storage of the object it was copied from.
        block = {data.data(), &offset, &firstQuad, vertices.data(), indices.data()};
    }
    std::vector<uint8_t> data;
    std::vector<ScreenItemVertex> vertices;
    std::vector<uint16_t> indices;
    uint32_t offset = 0, firstQuad = 0;
    ScreenItemJobBlock block;
};

// Fields left at zero pick cell 0 and turn off scaling by brightness and fadeTint. With tint set
// and all colours 1, the element comes out white.
ScreenItemElement Element(float t, bool rotate) {
    ScreenItemElement e{};
    e.position = t;
    e.size = 0.5f;
    e.rotate = rotate ? 1 : 0;
    e.tint = 1;
    for (float& c : e.color) c = 1.0f;
    return e;
}

TEST(ScreenItemGeometry, AnItemStraightAheadTakesTheFirstAxisAndItsCornersTurnWithIt) {
    const float ahead[3] = {0, 0, -10};
    OneItemBlock b(ahead, false, {Element(0, true), Element(0, false)});
    ScreenItemGeometryJob_Run(&b.block, 0);
    // About -7.07. The pair is (a, 0), so corner 0 lies at -a on x and corner 1 at -a on y.
    const float a = -10.0f * 0.5f * 1.41421356f;  // depth x size, turned onto the axis (1, 0)
    const ScreenItemVertex* turned = b.vertices.data();
    EXPECT_NEAR(turned[0].position[0], -a, 1e-4f);
    EXPECT_NEAR(turned[0].position[1], 0.0f, 1e-4f);
    EXPECT_NEAR(turned[1].position[0], 0.0f, 1e-4f);
    EXPECT_NEAR(turned[1].position[1], -a, 1e-4f);
    const ScreenItemVertex* square = b.vertices.data() + 4;  // corners (+-s, +-s)
    // s is -10 * 0.5 = -5, and corner 0 is at (-s, -s), hence +5.
    EXPECT_NEAR(square[0].position[0], 5.0f, 1e-4f);
    EXPECT_NEAR(square[2].position[1], -5.0f, 1e-4f);
    EXPECT_EQ(b.indices, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
    EXPECT_EQ(square[0].color[0], 255);
    EXPECT_FLOAT_EQ(square[0].uv[1], kAtlasFull);  // v runs down the texture
}

TEST(ScreenItemGeometry, DirectionalItemsSitAtTwiceTheNearDistanceWhateverTheirDistance) {
    for (float scale : {1.0f, 50.0f}) {
        // The job does not normalise the direction, so its length scales the depth: 50 gives -0.6
        // * 50 = -30.
        const float direction[3] = {0, 0, scale};  // only the rotation part applies
        // Element position 0.5 moves only x and y towards the view axis, so the depth expected
        // below is that of the item.
        OneItemBlock b(direction, true, {Element(0.5f, false)});
        ScreenItemGeometryJob_Run(&b.block, 0);
        for (const ScreenItemVertex& v : b.vertices) EXPECT_FLOAT_EQ(v.position[2], -0.6f * scale) << scale;
    }
    const float unit[3] = {0, 0, 1};
    OneItemBlock b(unit, true, {Element(0, false)});
    ScreenItemGeometryJob_Run(&b.block, 0);
    EXPECT_FLOAT_EQ(b.vertices[0].position[2], -0.6f);
}

TEST(ScreenItemColour, FadedColoursAreQuantisedAndTakenToLinearInALinearProject) {
    // One value that rounds, one above the range and one below it; alpha repeats the first so that
    // it can be compared after the linear step.
    const float half[4] = {0.5f, 1.5f, -1.0f, 0.5f};
    uint8_t gamma[4], linear[4];
    ScreenItem_QuantiseColor(half, false, gamma);
    ScreenItem_QuantiseColor(half, true, linear);
    EXPECT_EQ(gamma[0], 128);
    EXPECT_EQ(gamma[1], 255);
    EXPECT_EQ(gamma[2], 0);
    // The expected value starts from byte 128 rather than 0.5, because the conversion works on the
    // colour already rounded.
    EXPECT_EQ(linear[0], uint8_t(Srgb_ToLinear(128.0f / 255.0f) * 255.0f + 0.5f));
    EXPECT_EQ(linear[3], gamma[3]) << "alpha is not converted";
}

}  // namespace
}  // namespace orrery
