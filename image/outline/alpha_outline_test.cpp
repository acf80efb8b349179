// Outlines from alpha: masks and dilation, outer outlines and holes, the
// vertex budget, triangulation, mesh boundaries and the installed tracer.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "image/image_module.h"
#include "image/outline/alpha_outline.h"
#include "image/outline_generator.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// RGBA image from rows of '#' (alpha 255) and '.' (alpha 0).
std::vector<uint8_t> Image(const std::vector<const char*>& rows) {
    // A '+' gives alpha 128, the value the threshold test needs; any character but '#' and '+' is
    // transparent. Row lengths are not checked, so a caller must pass rows as long as the width it
    // states.
    std::vector<uint8_t> px;
    for (const char* r : rows)
        for (const char* c = r; *c; ++c)
            px.insert(px.end(), {0, 0, 0, uint8_t(*c == '#' ? 255 : (*c == '+' ? 128 : 0))});
    return px;
}

// Area covered by the triangulation of the outlines; -1 when it fails.
float TriangulatedArea(const std::vector<Outline>& outlines) {
    std::vector<float> vertices;
    std::vector<uint16_t> indices;
    // An index count that is no multiple of three fails here, because the loop below reads three
    // indices at a time.
    if (!Outlines_Triangulate(outlines, &vertices, &indices) || indices.size() % 3 != 0) return -1.0f;
    // Each index is checked against the vertex count (two floats a vertex) before it is used to
    // form a pointer below.
    for (uint16_t index : indices)
        if (index >= vertices.size() / 2) return -1.0f;
    float area = 0;
    for (size_t t = 0; t < indices.size(); t += 3) {
        const float* a = &vertices[2 * indices[t]];
        const float* b = &vertices[2 * indices[t + 1]];
        const float* c = &vertices[2 * indices[t + 2]];
        // Half the absolute cross product of two sides: (0,0), (4,0), (4,4) gives |4*4 - 0*4| / 2
        // = 8. Taking it per triangle keeps opposite windings from cancelling, so overlaps and
        // filled holes show up as extra area.
        area += std::fabs((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])) * 0.5f;
    }
    return area;
}

TEST(AlphaOutline, MaskThresholdAndDilation) {
    // The '+' is pixel (1, 1) and the '#' pixel (2, 1).
    const std::vector<uint8_t> px = Image({"....", ".+#.", "....", "...."});
    AlphaMask mask, corners;
    AlphaMask_Build(&mask, &corners, px.data(), 4, 4, 128, 0);  // alpha 128 equals the threshold: transparent
    EXPECT_FALSE(mask.Get(1, 1));
    EXPECT_TRUE(mask.Get(2, 1));
    // Corner (3, 2) is the far corner of set pixel (2, 1). Corner (1, 1) touches pixels (0, 0),
    // (1, 0), (0, 1) and (1, 1), none of them set.
    EXPECT_TRUE(corners.Get(3, 2));
    EXPECT_FALSE(corners.Get(1, 1));
    // With dilation 1 the set pixel (2, 1) reaches (2, 2) and (3, 1), each one step away.
    AlphaMask_Build(&mask, &corners, px.data(), 4, 4, 128, 1);
    EXPECT_TRUE(mask.Get(2, 2));
    EXPECT_TRUE(mask.Get(3, 1));
    EXPECT_FALSE(mask.Get(3, 2));  // city-block distance 2
}

TEST(AlphaOutline, OpaqueSquareIsOneOuterOutline) {
    const std::vector<uint8_t> px = Image({"####", "####", "####", "####"});
    OutlineSet set;
    OutlineSet_Generate(&set, px.data(), 4, 4, 1.0f, 0, true, 0, 0.0f);
    ASSERT_EQ(set.outlines.size(), 1u);
    const Outline& o = set.outlines[0];
    EXPECT_EQ(o.kind, kOutlineOuter);
    EXPECT_EQ(o.points.size(), 4u);
    // The outline follows pixel borders, so four pixels span 0 to 4 and the area is 16; a line
    // through pixel centres would give 3 x 3 = 9.
    EXPECT_FLOAT_EQ(o.area, 16.0f);
    float b[4];
    ASSERT_TRUE(Outlines_Bounds(set, b));
    EXPECT_EQ((std::vector<float>(b, b + 4)), (std::vector<float>{0, 0, 4, 4}));
}

TEST(AlphaOutline, RingHasAHole) {
    // The hole outline runs along the transparent pixels' own border.
    const std::vector<uint8_t> px = Image(
        {"########", "##....##", "##....##", "##....##", "##....##", "##....##", "##....##", "########"});
    OutlineSet set;
    OutlineSet_Generate(&set, px.data(), 8, 8, 1.0f, 0, true, 0, 0.0f);
    // The order matters to the checks below: the outer outline comes first, its hole second.
    ASSERT_EQ(set.outlines.size(), 2u);
    EXPECT_EQ(set.outlines[0].kind, kOutlineOuter);
    EXPECT_GT(set.outlines[0].area, 0.0f);
    EXPECT_EQ(set.outlines[1].kind, kOutlineHole);
    EXPECT_FLOAT_EQ(set.outlines[1].area, -24.0f);  // the 4 x 6 transparent pixels
    // The same ring without holes must drop the inner outline and keep the outer one.
    OutlineSet noHoles;
    OutlineSet_Generate(&noHoles, px.data(), 8, 8, 1.0f, 0, false, 0, 0.0f);
    EXPECT_EQ(noHoles.outlines.size(), 1u);

    // The hole's area is negative, so the plain sum is the solid part: an outer square of 64 and a
    // hole of -24 leave 40. A triangulation that filled the hole would cover 64.
    EXPECT_NEAR(TriangulatedArea(set.outlines), set.outlines[0].area + set.outlines[1].area,
                1e-3f);  // not filled
}

// The smallest holes that leave a corner no set pixel touches still give
// their whole square; a single transparent pixel leaves none and is filled.
TEST(AlphaOutline, SmallHolesKeepTheirSquare) {
    // In the 2 x 2 holes the middle corner touches transparent pixels only, which is what lets
    // them be traced. The single transparent pixel has set pixels at each of its four corners, so
    // one outline is expected. The last image has both a closed hole and a notch open to the right
    // border, and just the hole may be reported.
    struct Case {
        std::vector<const char*> rows;
        size_t outlines;
        float holeArea;
        float holeBounds[4];
    } cases[] = {
        {{"######", "######", "##..##", "##..##", "######", "######"}, 2, -4.0f, {2, 2, 4, 4}},
        {{"#####", "##.##", "#####"}, 1, 0.0f, {}},
        {{"#######", "#..####", "#..##..", "#######"},
         2,
         -4.0f,
         {1, 1, 3, 3}},  // a notch on the border is no hole
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> px = Image(c.rows);
        const int32_t w = int32_t(std::string(c.rows[0]).size()), h = int32_t(c.rows.size());
        OutlineSet set;
        OutlineSet_Generate(&set, px.data(), w, h, 1.0f, 0, true, 0, 0.0f);
        ASSERT_EQ(set.outlines.size(), c.outlines) << c.rows[0];
        // The filled case has no second outline, so reading outlines[1] below would run past the
        // end.
        if (c.outlines < 2) continue;
        const Outline& hole = set.outlines[1];
        EXPECT_EQ(hole.kind, kOutlineHole);
        EXPECT_FLOAT_EQ(hole.area, c.holeArea);
        EXPECT_EQ(hole.points.size(), 4u);
        EXPECT_EQ((std::array<float, 4>{hole.bounds[0], hole.bounds[1], hole.bounds[2], hole.bounds[3]}),
                  (std::array<float, 4>{c.holeBounds[0], c.holeBounds[1], c.holeBounds[2], c.holeBounds[3]}));
        EXPECT_NEAR(TriangulatedArea(set.outlines), set.outlines[0].area + hole.area,
                    1e-3f);  // the hole stays open
    }
}

// An image without set pixels gives an empty set, not an outline without points, and the bounds
// query then answers false.
TEST(AlphaOutline, EmptyImageAndBudget) {
    const std::vector<uint8_t> empty = Image({"...", "..."});
    OutlineSet set;
    OutlineSet_Generate(&set, empty.data(), 3, 2, 1.0f, 0, true, 0, 0.0f);
    EXPECT_TRUE(set.outlines.empty());
    float b[4];
    EXPECT_FALSE(Outlines_Bounds(set, b));

    // A staircase simplified to a small budget keeps every set pixel inside.
    const std::vector<uint8_t> stairs = Image(
        {"#.......", "##......", "###.....", "####....", "#####...", "######..", "#######.", "########"});
    OutlineSet s;
    OutlineSet_Generate(&s, stairs.data(), 8, 8, 0.0f, 0, true, 0, 0.0f);
    ASSERT_EQ(s.outlines.size(), 1u);
    EXPECT_LE(s.outlines[0].points.size(), std::max<size_t>(5, s.outlines[0].traced.size()));
    // The stairs hold 1 + 2 + ... + 8 = 36 set pixels, so an outline that contains them all cannot
    // enclose less.
    EXPECT_GE(std::fabs(s.outlines[0].area), 36.0f);
}

// Even-odd test: each edge crossed by the ray from (x, y) towards larger x flips the answer. In a
// square from 0 to 4 the point (2, 2) crosses just the side at x = 4 and is inside. j trails i and
// starts at the last point, which closes the loop. Comparing both ends with > counts a shared
// vertex once and skips horizontal edges, which also keeps the division from having a zero
// divisor.
bool Inside(const std::vector<OutlinePoint>& poly, float x, float y) {
    bool in = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
        if ((poly[i].y > y) != (poly[j].y > y) &&
            x < (poly[j].x - poly[i].x) * (y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x)
            in = !in;
    return in;
}

// Convex shapes have nothing to fill in: only moving neighbours outward
// (the concave step) brings them down to the budget. The result still holds
// every set pixel and stays inside the traced bounds.
TEST(AlphaOutline, ConvexShapesReachTheBudgetWithoutCuttingPixels) {
    constexpr int kSize = 24;
    // The centre 11.5 is the middle of pixel indices 0 to 23. Along the middle rows x = 2 is set
    // (90.25 + 0.25 <= 100) and x = 1 is not (110.25), so the disc's borders lie at 2 and 22, the
    // limits checked further down.
    std::vector<uint8_t> disc(kSize * kSize * 4, 0);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            if ((x - 11.5f) * (x - 11.5f) + (y - 11.5f) * (y - 11.5f) <= 100.0f)
                disc[(y * kSize + x) * 4 + 3] = 255;
    for (float detail : {0.0f, 0.3f}) {
        OutlineSet set;
        OutlineSet_Generate(&set, disc.data(), kSize, kSize, detail, 0, true, 0, 0.0f);
        ASSERT_EQ(set.outlines.size(), 1u);
        const Outline& o = set.outlines[0];
        // Detail 0 falls back to the floor of five points; detail 0.3 allows 30 percent of the
        // traced points.
        const size_t budget = std::max<size_t>(5, size_t(detail * float(o.traced.size())));
        EXPECT_LE(o.points.size(), budget + 4) << detail;  // clipping may add a crossing point per side
        EXPECT_LT(o.points.size(), o.traced.size());
        // Set pixels are sampled at their centres, half a pixel in from the index.
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                if (disc[(y * kSize + x) * 4 + 3] != 0) {
                    EXPECT_TRUE(Inside(o.points, x + 0.5f, y + 0.5f)) << x << "," << y;
                }
        for (const OutlinePoint& p : o.points) {
            EXPECT_GE(p.x, 2.0f);
            EXPECT_LE(p.x, 22.0f);
            EXPECT_GE(p.y, 2.0f);
            EXPECT_LE(p.y, 22.0f);
        }
    }
    // The same disc, and a plus sign (whose inner corners only the concave
    // step can take), as holes in an opaque square: simplification may only
    // shrink the traced hole (whose diagonal runs may already cut pixel
    // corners within the run tolerance).
    std::vector<uint8_t> plus(kSize * kSize * 4, 255);
    // The arms cover indices 9 to 14, where the distance to 11.5 is at most 2.5, and run from 3 to
    // 20. The alpha is cleared there, so the plus is a hole in an opaque image.
    for (int y = 3; y < 21; ++y)
        for (int x = 3; x < 21; ++x)
            if (std::fabs(x - 11.5f) < 3 || std::fabs(y - 11.5f) < 3) plus[(y * kSize + x) * 4 + 3] = 0;
    // Starting at 3 and stepping by 4 touches alpha bytes only; inverting them turns the disc into
    // a hole.
    for (size_t i = 3; i < disc.size(); i += 4) disc[i] = disc[i] != 0 ? 0 : 255;
    for (const std::vector<uint8_t>* image : {&disc, &plus}) {
        OutlineSet set;
        OutlineSet_Generate(&set, image->data(), kSize, kSize, 0.0f, 0, true, 0, 0.0f);
        // The opaque surroundings give the outer outline, the cleared shape the hole at index 1.
        ASSERT_EQ(set.outlines.size(), 2u);
        const Outline& hole = set.outlines[1];
        ASSERT_EQ(hole.kind, kOutlineHole);
        EXPECT_LE(hole.points.size(), 5u);
        // Four samples a pixel in each direction, shifted by an eighth so that none falls on a
        // pixel border. A sample outside the traced hole must stay outside the simplified one,
        // since a hole that grew would cut into set pixels.
        for (int y = 0; y < 4 * kSize; ++y)
            for (int x = 0; x < 4 * kSize; ++x)
                if (!Inside(hole.traced, x * 0.25f + 0.125f, y * 0.25f + 0.125f)) {
                    EXPECT_FALSE(Inside(hole.points, x * 0.25f + 0.125f, y * 0.25f + 0.125f))
                        << x << "," << y;
                }
    }
}

// Points on a line between their neighbours go, the ones that come to lie
// on one once a neighbour went too, in the order they stand; no outline
// falls below three points.
TEST(AlphaOutline, CopyWithoutCollinearKeepsTheCorners) {
    struct Case {
        const char* what;
        std::vector<OutlinePoint> points, kept;
    };
    // The fourth case shows the stop at three points: (0, 0) goes, and although (2, 2) still lies
    // between its neighbours it stays.
    const Case cases[] = {
        {"midpoints of a square's sides",
         {{0, 0}, {2, 0}, {4, 0}, {4, 2}, {4, 4}, {2, 4}, {0, 4}, {0, 2}},
         {{0, 0}, {4, 0}, {4, 4}, {0, 4}}},
        {"a run of points along one side", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 3}}, {{0, 0}, {3, 0}, {3, 3}}},
        {"the first point on a side", {{2, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}}, {{4, 0}, {4, 4}, {0, 4}, {0, 0}}},
        {"points on one line keep three", {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, {{1, 1}, {2, 2}, {3, 3}}},
        {"three points stay as they are", {{0, 0}, {1, 1}, {2, 2}}, {{0, 0}, {1, 1}, {2, 2}}},
    };
    // OutlinePoint has no equality operator, so coordinates alone are compared, in order; normals,
    // costs and flags are not checked.
    auto pairs = [](const std::vector<OutlinePoint>& points) {
        std::vector<std::pair<float, float>> out;
        for (const OutlinePoint& p : points) out.emplace_back(p.x, p.y);
        return out;
    };
    for (const Case& c : cases) {
        OutlineSet set;
        set.outlines.resize(1);
        set.outlines[0].points = c.points;
        EXPECT_EQ(pairs(Outline_CopyWithoutCollinear(set, 0)), pairs(c.kept)) << c.what;
        // Index 1 is one past the only outline and must give an empty copy.
        EXPECT_TRUE(Outline_CopyWithoutCollinear(set, 1).empty()) << c.what;
    }
}

// Contours the tessellator cannot take on its own: coordinates so small
// beside ordinary ones that their products underflow (it crashed, or never
// returned), contours with no interior, and coordinates that are not finite
// or too large to keep apart. Each meshes what it covers or is refused.
TEST(AlphaOutline, TriangulationTakesDegenerateContoursSafely) {
    using Contour = std::vector<OutlinePoint>;
    // The tiny coordinates are far below one step of the 2^-40 grid, so those contours shrink to a
    // point or a line there. Multiplied as they are, 2^-126 by 2^-46 would be 2^-172, below the
    // smallest float, 2^-149.
    const Contour square = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    const Contour tiny = {{-0x1.51515p-46f, -0x1.51515p-46f}, {0x1.51515p-126f, 0}, {0x1.001a02p-95f, 0}};
    const Contour reachingTiny = {{-0x1.04p+17f, 0x1.00000ap+1f}, {0x1.08p-136f, 0x1p-133f},
                                  {-0x1.008p-47f, -0x1.51515p-46f}};
    // The contour is taken by value, so the shared constants stay unchanged between cases.
    auto scaled = [](Contour c, float by) {
        for (OutlinePoint& p : c) p = {p.x * by, p.y * by};
        return c;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // kMeshed asks only that the triangulation succeeds, for contours whose exact area is not
    // pinned down; kRefused asks that it fails.
    enum class Expect { kArea, kMeshed, kRefused };
    struct Case {
        const char* what;
        std::vector<Contour> contours;
        Expect expect;
        float area;
    };
    // A million is about 2^20, which lifts 2^-46 to about 2^-26, above the grid step, while the
    // largest coordinate, about 1.3e11, stays below the limit of 2^40, about 1.1e12. The square
    // scaled by 1e15 reaches 4e15 and is refused.
    const Case cases[] = {
        {"a contour reaching tiny coordinates, then tiny ones", {reachingTiny, tiny}, Expect::kArea, 0},
        {"the same in the other order", {tiny, reachingTiny}, Expect::kArea, 0},
        {"the same a million times larger", {scaled(reachingTiny, 1e6f), scaled(tiny, 1e6f)}, Expect::kMeshed, 0},
        {"a square beside tiny coordinates", {square, tiny}, Expect::kArea, 16},
        {"a square of denormals", {scaled(square, 0x1p-140f)}, Expect::kArea, 0},
        {"one point repeated", {{{1, 1}, {1, 1}, {1, 1}, {1, 1}}}, Expect::kArea, 0},
        {"points on one line", {{{0, 0}, {1, 1}, {2, 2}, {3, 3}}}, Expect::kArea, 0},
        {"a contour going back over itself", {{{0, 0}, {5, 0}, {0, 0}, {5, 0}}}, Expect::kArea, 0},
        {"a square beside a repeated point", {square, {{2, 2}, {2, 2}, {2, 2}}}, Expect::kArea, 16},
        {"a square with its points repeated", {{{0, 0}, {0, 0}, {4, 0}, {4, 4}, {4, 4}, {0, 4}, {0, 0}}},
         Expect::kArea, 16},
        {"a square at a third of a unit", {scaled(square, 1.0f / 3)}, Expect::kArea, 16.0f / 9},
        {"an infinite coordinate", {square, {{0, 0}, {inf, 0}, {1, 1}}}, Expect::kRefused, 0},
        {"a coordinate that is not a number", {{{0, 0}, {1, 0}, {1, NAN}}}, Expect::kRefused, 0},
        {"coordinates too large to keep apart", {scaled(square, 1e15f)}, Expect::kRefused, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Outline> outlines(c.contours.size());
        for (size_t i = 0; i < c.contours.size(); ++i) outlines[i].points = c.contours[i];
        const float area = TriangulatedArea(outlines);
        switch (c.expect) {
            case Expect::kArea:
                // The tolerance is relative, so an expected area of 0 must be met exactly, and the
                // -1 of a failed triangulation cannot pass.
                EXPECT_NEAR(area, c.area, c.area * 1e-6f);
                break;
            case Expect::kMeshed:
                EXPECT_GE(area, 0.0f);
                break;
            case Expect::kRefused:
                // The infinite case also holds a good square: one bad coordinate must refuse the
                // whole set, not just its own contour.
                EXPECT_EQ(area, -1.0f);
                break;
        }
    }

    // Ordinary coordinates reach the mesh exactly as given.
    std::vector<Outline> third(1);
    // A float near 4/3 has a last bit of 2^-23, a multiple of the grid step 2^-40, so the grid
    // must not alter it.
    third[0].points = scaled(square, 1.0f / 3);
    std::vector<float> vertices;
    std::vector<uint16_t> indices;
    ASSERT_TRUE(Outlines_Triangulate(third, &vertices, &indices));
    ASSERT_EQ(vertices.size(), 8u);
    for (const OutlinePoint& p : third[0].points) {
        bool found = false;
        // The vertices may come in any order, so each input point is searched for, with exact
        // equality.
        for (size_t v = 0; v < vertices.size(); v += 2) found = found || (vertices[v] == p.x && vertices[v + 1] == p.y);
        EXPECT_TRUE(found) << p.x << "," << p.y;
    }
}

TEST(AlphaOutline, MeshBoundaryLoop) {
    const float positions[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    // The two triangles share edge 0-2, which is therefore used twice and dropped; 0-1, 1-2, 2-3
    // and 3-0 remain as the loop.
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    std::vector<OutlinePoint> loop;
    ASSERT_TRUE(
        MeshBoundary_ToOutline(indices, 6, reinterpret_cast<const uint8_t*>(positions), 4, 12, &loop));
    ASSERT_EQ(loop.size(), 4u);
    EXPECT_EQ(loop[1].x, 1.0f);
    EXPECT_EQ(loop[2].y, 1.0f);
    // Index 9 is past the four vertices and must be refused before any position is read through
    // it.
    const uint16_t bad[3] = {0, 1, 9};
    EXPECT_FALSE(MeshBoundary_ToOutline(bad, 3, reinterpret_cast<const uint8_t*>(positions), 4, 12, &loop));
}

TEST(AlphaOutline, SpriteRectangleCropAndMesh) {
    const std::vector<uint8_t> px =
        Image({"........", "..####..", "..####..", "..####..", "..####..", "........"});
    // The rectangle fits the opaque square exactly, and the centred pivot puts the origin at its
    // middle. The outlines then run from -2 to 2 pixels, and at 2 pixels per unit the mesh runs
    // from -1 to 1.
    const int32_t rect[4] = {2, 1, 4, 4};
    const float pivot[2] = {0.5f, 0.5f};
    std::vector<Outline> outlines;
    SpriteOutlineMesh mesh;
    ASSERT_TRUE(Sprite_GenerateOutlineFromPixels(px.data(), 8, 6, rect, pivot, 2.0f, 1.0f, 0, true, &outlines,
                                                 &mesh));
    ASSERT_EQ(outlines.size(), 1u);
    EXPECT_EQ(outlines[0].bounds[0], -2.0f);  // the 4 x 4 square about the pivot
    EXPECT_EQ(outlines[0].bounds[3], 2.0f);
    EXPECT_EQ(mesh.indexCount, 6);
    EXPECT_EQ(mesh.vertexCount, 4);
    // Positions are x, y, z triples, so a step of three visits each x.
    for (size_t i = 0; i < mesh.positions.size(); i += 3) EXPECT_EQ(std::fabs(mesh.positions[i]), 1.0f);

    // In turn: a negative start, 6 + 3 = 9 past the width of 8, 5 + 2 = 7 past the height of 6,
    // and a zero width. The outputs still hold the successful result at first, so the checks also
    // show that a refusal clears them.
    for (const auto& bad : {std::array<int32_t, 4>{-1, 0, 2, 2}, std::array<int32_t, 4>{6, 0, 3, 2},
                            std::array<int32_t, 4>{0, 5, 2, 2}, std::array<int32_t, 4>{0, 0, 0, 2}}) {
        EXPECT_FALSE(Sprite_GenerateOutlineFromPixels(px.data(), 8, 6, bad.data(), pivot, 1.0f, 1.0f, 0, true,
                                                      &outlines, &mesh));
        EXPECT_TRUE(outlines.empty());
        EXPECT_EQ(mesh.indexCount, 0);
    }
}

// Serves pixels from memory and counts the read attempts. The pixel vector must hold width x
// height x 4 bytes, because it is copied whole into a buffer that the caller sizes from Width()
// and Height().
class FakeTexture final : public OutlineTexture {
public:
    FakeTexture(std::vector<uint8_t> pixels, int32_t w, int32_t h)
        : pixels_(std::move(pixels)), w_(w), h_(h) {}
    int32_t Width() const override { return w_; }
    int32_t Height() const override { return h_; }
    bool ReadPixelsRGBA32(uint8_t* out) const override {
        // Counted before the readable check, so a failed read counts too; the counter is mutable
        // because the method is const.
        ++reads;
        if (!readable) return false;
        std::copy(pixels_.begin(), pixels_.end(), out);
        return true;
    }
    bool readable = true;
    mutable int reads = 0;

private:
    std::vector<uint8_t> pixels_;
    int32_t w_, h_;
};

TEST(AlphaOutline, TextureEntryReadsLevelZeroOnce) {
    const std::vector<uint8_t> px =
        Image({"........", "..####..", "..####..", "..####..", "..####..", "........"});
    FakeTexture texture(px, 8, 6);
    const int32_t rect[4] = {2, 1, 4, 4};
    const float pivot[2] = {0.5f, 0.5f};
    std::vector<Outline> viaTexture, viaPixels;
    SpriteOutlineMesh mesh;
    // Mind the argument order: the texture version takes pixelsPerUnit before the rectangle, the
    // pixel version after the pivot.
    ASSERT_TRUE(
        Sprite_GenerateOutlineFromTexture(texture, 2.0f, rect, pivot, 1.0f, 0, true, &viaTexture, &mesh));
    // A null mesh asks for the outlines alone.
    ASSERT_TRUE(Sprite_GenerateOutlineFromPixels(px.data(), 8, 6, rect, pivot, 2.0f, 1.0f, 0, true,
                                                 &viaPixels, nullptr));
    ASSERT_EQ(viaTexture.size(), viaPixels.size());
    EXPECT_EQ(viaTexture[0].points.size(), viaPixels[0].points.size());
    EXPECT_EQ(mesh.indexCount, 6);
    EXPECT_EQ(texture.reads, 1);

    const int32_t outside[4] = {6, 0, 3, 2};
    EXPECT_FALSE(
        Sprite_GenerateOutlineFromTexture(texture, 1.0f, outside, pivot, 1.0f, 0, true, &viaTexture, &mesh));
    EXPECT_EQ(texture.reads, 1);  // refused before reading
    // viaTexture held an outline from the first call, so this shows that the refusal emptied it.
    EXPECT_TRUE(viaTexture.empty());

    texture.readable = false;
    // The capture has to exist before the call whose message it is to catch.
    LogCapture log;
    EXPECT_FALSE(
        Sprite_GenerateOutlineFromTexture(texture, 1.0f, rect, pivot, 1.0f, 0, true, &viaTexture, &mesh));
    EXPECT_TRUE(log.Contains("could not be read"));
    EXPECT_TRUE(viaTexture.empty());
}

TEST(AlphaOutline, MapToTextureAndBack) {
    FakeTexture texture(std::vector<uint8_t>(8 * 6 * 4), 8, 6);
    // The origin lies at (2 + 0.5 * 4, 1 + 0.5 * 4) = (4, 3), so the pivot maps to 4/8 and 3/6. In
    // mode 2, y = -1 is 1 inside the rectangle, mirrored to 4 - 1 = 3, and v = (1 + 3) / 6.
    const float rect[4] = {2, 1, 4, 4}, pivot[2] = {0.5f, 0.5f}, offsets[2] = {0, 0};
    struct Case {
        float x, y;
        int32_t mode;
        float u, v;
    } cases[] = {
        {0, 0, 0, 0.5f, 0.5f},            // the pivot: the rectangle's middle
        {-2, -2, 0, 2 / 8.0f, 1 / 6.0f},  // the rectangle's first corner
        {-2, -2, 1, 6 / 8.0f, 1 / 6.0f},  // mirrored in x: the far side
        {-2, -1, 2, 2 / 8.0f, 4 / 6.0f},  // mirrored in y
        {-2, -1, 3, 6 / 8.0f, 4 / 6.0f},
    };
    for (const Case& c : cases) {
        OutlinePoint p{c.x, c.y};
        // Points are mapped in place over a half-open range, so p holds texture coordinates until
        // the second call maps it back.
        OutlinePoints_MapToTexture(&p, &p + 1, texture, rect, pivot, offsets, c.mode);
        EXPECT_FLOAT_EQ(p.x, c.u) << c.mode;
        EXPECT_FLOAT_EQ(p.y, c.v) << c.mode;
        OutlinePoints_MapToTexture(&p, &p + 1, texture, rect, pivot, offsets, c.mode, false);
        EXPECT_FLOAT_EQ(p.x, c.x);
        EXPECT_FLOAT_EQ(p.y, c.y);
    }
    const float shift[2] = {1, 0};
    OutlinePoint p{0, 0};
    OutlinePoints_MapToTexture(&p, &p + 1, texture, rect, pivot, shift, 0);
    // The offset is in pixels and added before the division: (2 + 2 + 0 + 1) / 8.
    EXPECT_FLOAT_EQ(p.x, 5 / 8.0f);
}

TEST(AlphaOutline, InstalledTracerReplacesTheRectangle) {
    // An L shape: the stand-in would answer its 4-point bounding rectangle.
    const uint8_t alpha[4 * 4] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    OutlineShape shape;
    shape.alpha = alpha;
    shape.width = 4;
    shape.height = 4;
    // The tracer is in place only after the install, so this has to precede the first generate
    // call.
    ASSERT_TRUE(Image_Install());
    PathList paths;
    LabeledArray_Init(paths, 77);
    OutlineGenerator_Generate(shape, 1.0f, 0.5f, 0.0f, paths, -1, 1);
    ASSERT_EQ(paths.count, 1u);
    // The L has six corners; more than four points rules out the bounding rectangle.
    EXPECT_GT(paths.data[0].count, 4u);
    PathList_Destroy(paths);
    // Once uninstalled, the same shape must get the four-point rectangle again, which shows that
    // the tracer was taken back out.
    Image_Uninstall();
    PathList rect;
    LabeledArray_Init(rect, 77);
    OutlineGenerator_Generate(shape, 1.0f, 0.5f, 0.0f, rect, -1, 1);
    ASSERT_EQ(rect.count, 1u);
    EXPECT_EQ(rect.data[0].count, 4u);
    PathList_Destroy(rect);
}

}  // namespace
}  // namespace orrery
