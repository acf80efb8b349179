#include "image/cube_face_filter.h"

#include <gtest/gtest.h>

#include <vector>

namespace orrery {
namespace {

// Each face filled with its own index, so an averaged texel tells which
// faces met there.
struct Cube {
    explicit Cube(int32_t size) : size(size) {
        for (int f = 0; f < 6; ++f) {
            texels[f].assign(size_t(size) * size, ColorF{float(f), float(f), float(f), 1.0f});
            faces[f] = texels[f].data();
        }
    }
    float At(int f, int32_t x, int32_t y) const { return texels[f][size_t(y) * size + x].r; }
    int32_t size;
    std::vector<ColorF> texels[6];
    ColorF* faces[6];
};

TEST(CubeFaceFilter, EdgesAverageWithTheFaceAcrossAndCornersWithBoth) {
    Cube cube(4);
    CubeFaces_FilterSeams(cube.faces, 4);
    struct Case {
        int face;
        int32_t x, y;
        float want;
    } cases[] = {
        {0, 0, 1, (0 + 4) / 2.0f},      // +X left edge meets +Z
        {4, 3, 1, (0 + 4) / 2.0f},      // ... and +Z right edge meets +X
        {0, 3, 2, (0 + 5) / 2.0f},      // +X right edge meets -Z
        {0, 1, 0, (0 + 2) / 2.0f},      // +X top meets +Y
        {2, 3, 1, (2 + 0) / 2.0f},      // +Y right edge meets +X
        {3, 1, 3, (3 + 5) / 2.0f},      // -Y bottom meets -Z
        {0, 0, 0, (0 + 2 + 4) / 3.0f},  // the +X +Y +Z corner
        {2, 3, 3, (0 + 2 + 4) / 3.0f},
        {4, 3, 0, (0 + 2 + 4) / 3.0f},
        {1, 3, 3, (1 + 3 + 4) / 3.0f},  // the -X -Y +Z corner
        {0, 1, 1, 0.0f},                // inside: unchanged
        {5, 2, 2, 5.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(cube.At(c.face, c.x, c.y), c.want) << c.face << " " << c.x << "," << c.y;
    EXPECT_EQ(cube.texels[0][0].a, 1.0f);
}

TEST(CubeFaceFilter, OneTexelFacesTakeTheirFourNeighboursAndUniformCubesStay) {
    Cube one(1);
    CubeFaces_FilterSeams(one.faces, 1);
    EXPECT_FLOAT_EQ(one.At(0, 0, 0), (0 + 2 + 3 + 4 + 5) / 5.0f);  // all but -X
    EXPECT_FLOAT_EQ(one.At(5, 0, 0), (5 + 0 + 1 + 2 + 3) / 5.0f);  // all but +Z

    std::vector<ColorF> texels[6];
    ColorF* faces[6];
    for (int f = 0; f < 6; ++f) {
        texels[f].assign(9, ColorF{0.25f, 0.5f, 0.75f, 1.0f});
        faces[f] = texels[f].data();
    }
    CubeFaces_FilterSeams(faces, 3);
    for (int f = 0; f < 6; ++f)
        for (const ColorF& c : texels[f]) EXPECT_FLOAT_EQ(c.g, 0.5f);
    CubeFaces_FilterSeams(faces, 0);  // nothing to do
}

}  // namespace
}  // namespace orrery
