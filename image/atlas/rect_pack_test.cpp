// Rectangle packing: padding dropped at the right and bottom border, splits
// along the larger slack, rounding to 4, shrink-to-fit and page opening.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "image/atlas/rect_pack.h"

namespace orrery {
namespace {

// Owns one page tree and releases it when the test ends, also when an ASSERT returns early.
struct Root {
    RectPackNode* node;
    Root(float w, float h) : node(RectPackNode_CreateRoot(w, h)) {}
    ~Root() { RectPackNode_Release(node); }
};

TEST(RectPack, PaddingIsDroppedAgainstTheBorder) {
    Root page(64, 32);
    // Height 32 fills the page, so the vertical padding drops to 0. The slack is 33 x 0 and the
    // cut lands at x = 33, leaving 31 x 32 for the second insertion.
    float w = 31, h = 32;
    RectPackNode* a = RectPackNode_Insert(page.node, &w, &h, 2, 2, false, false);
    ASSERT_NE(a, nullptr);
    w = 31;
    h = 32;
    RectPackNode* b = RectPackNode_Insert(page.node, &w, &h, 2, 2, false, false);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->x, 33.0f);  // 31 + padding 2; b needs none against the right border
    w = 32;
    h = 32;
    Root tight(64, 32);
    ASSERT_NE(RectPackNode_Insert(tight.node, &w, &h, 2, 2, false, false), nullptr);
    // h is still 32, as sizes are written back only when shrinking.
    w = 32;
    EXPECT_EQ(RectPackNode_Insert(tight.node, &w, &h, 2, 2, false, false), nullptr);  // 32 + 2 + 32 > 64
}

TEST(RectPack, WholePageAndRounding) {
    Root page(64, 64);
    float w = 64, h = 64;
    // With no slack on either axis the root itself becomes the filled leaf, so nothing is left for
    // the 1 x 1 below.
    RectPackNode* leaf = RectPackNode_Insert(page.node, &w, &h, 0, 0, false, false);
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->x, 0.0f);
    w = 1;
    h = 1;
    EXPECT_EQ(RectPackNode_Insert(page.node, &w, &h, 0, 0, false, false), nullptr);

    Root rounded(64, 64);
    // 5 + 1 rounds up to 8 and 3 + 1 stays 4, so the six land in one row at x = 0, 8 and on to 40.
    for (int i = 0; i < 6; ++i) {
        float rw = 5, rh = 3;
        RectPackNode* r = RectPackNode_Insert(rounded.node, &rw, &rh, 1, 1, true, false);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(std::fmod(r->x, 4.0f), 0.0f);
        EXPECT_EQ(std::fmod(r->y, 4.0f), 0.0f);
    }
}

TEST(RectPack, PackRectsOpensPagesAndShrinks) {
    // The first two pages are filled at their roots, so the third rectangle is refused there
    // before any shrinking and is scaled on its own page.
    std::vector<PackRectSize> rects = {{64, 64}, {64, 64}, {128, 32}};
    std::vector<PackRectPosition> pos(3);
    std::vector<int32_t> pages(3);
    int32_t count = -1;
    ASSERT_TRUE(PackRects(rects, 64, 64, 0, pos, pages, &count));
    EXPECT_EQ(count, 3);
    EXPECT_EQ(pages[1], 1);
    EXPECT_EQ(rects[2].width, 64.0f);  // shrunk to the page width, uniformly
    EXPECT_EQ(rects[2].height, 16.0f);

    std::vector<PackRectSize> none;
    // An empty list succeeds with no pages, and output spans longer than the list are accepted.
    EXPECT_TRUE(PackRects(none, 64, 64, 0, pos, pages, &count));
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(PackRects(rects, 64, 64, -1, pos, pages, &count));
    EXPECT_FALSE(PackRects(rects, -64, 64, 0, pos, pages, &count));
    EXPECT_EQ(count, 0);
}

}  // namespace
}  // namespace orrery
