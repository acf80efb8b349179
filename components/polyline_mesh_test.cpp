/*
 * Builds small polyline meshes with known answers and compares the generator's vertices, indices
 * and widths with them. The tests go through Mesh::Build, which allocates the buffers, runs the
 * 16- or 32-bit generator and turns the distance the two cursors moved into vertex and index
 * counts. ExpectSound then checks what must hold for whatever mesh comes out: indices in range,
 * whole triangles, finite numbers. Fixed shapes with exact expectations come first; degenerate
 * lines and a seeded random sweep follow and lean mainly on ExpectSound.
 */
#include "components/polyline_mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "core/numeric/numeric_conversions.h"

namespace orrery {
namespace {

// Passed as both the line space and the output matrix, so mesh coordinates equal the input ones
// and expected values can be read off the points.
constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// One generator call into generous buffers, read back as vertices and indices.
struct Mesh {
    // Build fills either this vector or vertices52, chosen by emitNormalAndTangent, and the other
    // stays empty; a test must read the one that matches its settings.
    std::vector<PolylineVertex> vertices;
    std::vector<PolylineVertexNT> vertices52;
    // Widened to 32 bits whichever generator ran, so that meshes of both index widths compare
    // directly.
    std::vector<uint32_t> indices;
    size_t vertexCount = 0;

    static Mesh Build(const PolylineSettings& settings, const std::vector<float>& points, bool loop,
                      bool wide = false, bool linear = false, const float* widths = nullptr,
                      int32_t count = -1) {
        Mesh mesh;
        // A negative count takes the number of points from the array, three floats each; an
        // explicit 0 stays 0.
        const int32_t n = count >= 0 ? count : static_cast<int32_t>(points.size() / 3);
        // The room has to be reserved before the generator writes, so this is a generous bound:
        // two points without corners or caps get 16 * 6 * 2 + 8 * 4 = 224 vertices for the 4 they
        // need. Negative subdivisions are valid settings and count as 0 here, as they would
        // otherwise shrink the product.
        const size_t room =
            16 * (static_cast<size_t>(n) + 4) * (std::max(settings.cornerSubdivisions, 0) + 2) +
            8 * (std::max(settings.capSubdivisions, 0) + 4);
        std::vector<uint8_t> vertexBytes(room * sizeof(PolylineVertexNT));
        uint8_t* vertexCursor = vertexBytes.data();
        // The vertex cursor advances in bytes, so the vertex count is its advance divided by this
        // stride, which must match the format the same flag selects in the generator.
        const size_t stride =
            settings.emitNormalAndTangent ? sizeof(PolylineVertexNT) : sizeof(PolylineVertex);
        if (wide) {
            std::vector<uint32_t> indices(room * 3);
            uint32_t* indexCursor = indices.data();
            Polyline_BuildMesh32(&vertexCursor, &indexCursor, settings, kIdentity, kIdentity, points.data(),
                                 widths, n, loop, 0.0f, linear, 0.0f);
            mesh.indices.assign(indices.data(), indexCursor);
        } else {
            std::vector<uint16_t> indices(room * 3);
            uint16_t* indexCursor = indices.data();
            Polyline_BuildMesh16(&vertexCursor, &indexCursor, settings, kIdentity, kIdentity, points.data(),
                                 widths, n, loop, 0.0f, linear, 0.0f);
            mesh.indices.assign(indices.data(), indexCursor);
        }
        mesh.vertexCount = static_cast<size_t>(vertexCursor - vertexBytes.data()) / stride;
        // Both vertex vectors stay empty, but the indices are already copied, which lets a test
        // check that none were written either.
        if (mesh.vertexCount == 0) return mesh;
        if (settings.emitNormalAndTangent) {
            mesh.vertices52.resize(mesh.vertexCount);
            std::memcpy(mesh.vertices52.data(), vertexBytes.data(), mesh.vertexCount * stride);
        } else {
            mesh.vertices.resize(mesh.vertexCount);
            std::memcpy(mesh.vertices.data(), vertexBytes.data(), mesh.vertexCount * stride);
        }
        return mesh;
    }
    // Also valid for an empty mesh: the loops have nothing to visit and 0 % 3 is 0. With no
    // vertices, a single stray index fails the first check.
    void ExpectSound() const {
        for (uint32_t index : indices) EXPECT_LT(index, vertexCount);
        EXPECT_EQ(indices.size() % 3, 0u);
        for (const PolylineVertex& v : vertices) {
            EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
            EXPECT_TRUE(std::isfinite(v.u) && std::isfinite(v.v));
        }
    }
};

const std::vector<float> kTwoPoints = {0, 0, 0, 10, 0, 0};

TEST(PolylineMeshTest, TwoPointsGiveOneQuad) {
    PolylineSettings settings;
    const Mesh mesh = Mesh::Build(settings, kTwoPoints, false);
    EXPECT_EQ(mesh.vertexCount, 4u);
    // Vertices 0 and 1 are the pair at the first point, 2 and 3 the pair at the second; the two
    // triangles share the diagonal 1-2.
    EXPECT_EQ(mesh.indices, (std::vector<uint32_t>{0, 1, 2, 1, 3, 2}));
    // Half width 0.5 on either side of the x axis.
    EXPECT_FLOAT_EQ(std::fabs(mesh.vertices[0].y), 0.5f);
    EXPECT_FLOAT_EQ(mesh.vertices[0].y, -mesh.vertices[1].y);
    EXPECT_FLOAT_EQ(mesh.vertices[2].x, 10.0f);
    mesh.ExpectSound();
}

TEST(PolylineMeshTest, CapsAddAFanAtEachEndInBothIndexWidths) {
    struct Case {
        int32_t caps;
        size_t vertices;
        size_t triangles;
    };
    // A fan has a centre and caps + 2 rim vertices, joined by caps + 1 triangles. For caps = 1
    // that makes 2 * 4 + 4 = 12 vertices and 2 * 2 + 2 = 6 triangles, for caps = 3 it makes 2 * 6
    // + 4 = 16 and 2 * 4 + 2 = 10.
    for (const Case& c : {Case{1, 12, 6}, Case{3, 16, 10}}) {
        PolylineSettings settings;
        settings.capSubdivisions = c.caps;
        settings.uMode = 1;
        settings.uScale = 0.5f;
        const Mesh narrow = Mesh::Build(settings, kTwoPoints, false);
        const Mesh wide = Mesh::Build(settings, kTwoPoints, false, true);
        EXPECT_EQ(narrow.vertexCount, c.vertices) << c.caps;
        EXPECT_EQ(narrow.indices.size(), 3 * c.triangles) << c.caps;
        EXPECT_EQ(narrow.indices, wide.indices) << c.caps;
        narrow.ExpectSound();
        // Centre + (caps + 2) rim vertices, then the pairs.
        const size_t pair = static_cast<size_t>(c.caps) + 3;
        // In this mode u is distance times uScale: 0 at the start pair and 10 * 0.5 = 5 at the end
        // pair. The first fan shifts the pairs, to index 4 for caps = 1 and to 6 for caps = 3.
        EXPECT_FLOAT_EQ(narrow.vertices[pair].u, 0.0f);
        EXPECT_FLOAT_EQ(narrow.vertices[pair + 1].u, 0.0f);
        EXPECT_FLOAT_EQ(narrow.vertices[pair + 2].u, 5.0f);
        EXPECT_FLOAT_EQ(narrow.vertices[pair + 3].u, 5.0f);
        // Every rim vertex lies at the half width from its end point.
        for (size_t k = 1; k < pair; ++k)
            EXPECT_NEAR(std::hypot(narrow.vertices[k].x, narrow.vertices[k].y), 0.5f, 1e-5f);
    }
}

TEST(PolylineMeshTest, ClosedLoopEndsWithAPairAtTheFirstPoint) {
    PolylineSettings settings;
    // Four input points; the fourth closes the square and is not used.
    const std::vector<float> square = {0, 0, 0, 4, 0, 0, 4, 4, 0, 0, 0, 0};
    const Mesh mesh = Mesh::Build(settings, square, true);
    // Four pairs: one each for (0,0), (4,0) and (4,4), and the closing one. Three segments of two
    // triangles give the 18 indices.
    EXPECT_EQ(mesh.vertexCount, 8u);
    EXPECT_EQ(mesh.indices.size(), 18u);
    // The closing pair repeats the position of the first one, so the strip meets itself without a
    // gap.
    EXPECT_FLOAT_EQ(mesh.vertices[6].x, mesh.vertices[0].x);
    EXPECT_FLOAT_EQ(mesh.vertices[6].y, mesh.vertices[0].y);
    EXPECT_FLOAT_EQ(mesh.vertices[7].x, mesh.vertices[1].x);
    // Corners are mitred: the first point's offset is not along a segment normal.
    EXPECT_NE(mesh.vertices[0].x, 0.0f);
    EXPECT_NE(mesh.vertices[0].y, 0.0f);
    mesh.ExpectSound();

    settings.cornerSubdivisions = 2;
    const Mesh rounded = Mesh::Build(settings, square, true);
    // Only growth over the 8 mitred vertices is pinned here, not an exact count.
    EXPECT_GT(rounded.vertexCount, 8u);
    rounded.ExpectSound();
}

TEST(PolylineMeshTest, UModesAndColours) {
    const std::vector<float> line = {0, 0, 0, 1, 0, 0, 3, 0, 0, 6, 0, 0};
    PolylineSettings settings;
    settings.uMode = 3;
    settings.uScale = 2.0f;
    const Mesh byIndex = Mesh::Build(settings, line, false);
    // Without caps or rounded corners the pair of point i starts at vertex 2 * i. Mode 3 counts
    // points, so the uneven spacing has no effect: u is 0, 2, 4, 6.
    for (size_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(byIndex.vertices[2 * i].u, 2.0f * i) << i;
    settings.uMode = 0;
    settings.uScale = 1.0f;
    const Mesh byLength = Mesh::Build(settings, line, false);
    // Mode 0 divides by the total length: the points at x = 1 and x = 3 on a line of length 6 give
    // 1/6 and 1/2.
    EXPECT_FLOAT_EQ(byLength.vertices[2].u, 1.0f / 6.0f);
    EXPECT_FLOAT_EQ(byLength.vertices[4].u, 0.5f);
    settings.uMode = 4;
    const Mesh byDistance = Mesh::Build(settings, line, false);
    // Mode 4 keeps the plain distance, so the last point gives 6 where mode 0 gives 1.
    EXPECT_FLOAT_EQ(byDistance.vertices[6].u, 6.0f);

    ColorGradient grey{};
    grey.colors[0] = {0.5f, 0.5f, 0.5f, 0.5f};
    grey.colorKeyCount = 1;
    grey.alphaKeyCount = 1;
    settings.colorProfile = &grey;
    const Mesh linear = Mesh::Build(settings, kTwoPoints, false, false, true);
    uint8_t bytes[4];
    std::memcpy(bytes, &linear.vertices[0].color, 4);
    // Scaling by 255, adding a half and truncating rounds to the nearest byte. Alpha skips the
    // sRGB conversion, hence 0.5 * 255 + 0.5 = 128 below.
    const uint8_t expected = static_cast<uint8_t>(Srgb_ToLinear(0.5f) * 255.0f + 0.5f);
    EXPECT_EQ(bytes[0], expected);
    EXPECT_EQ(bytes[2], expected);
    EXPECT_EQ(bytes[3], 128);  // alpha kept

    settings.emitNormalAndTangent = 1;
    const Mesh normals = Mesh::Build(settings, kTwoPoints, false);
    // Fatal, because the reads below would run past the end of an empty vertices52.
    ASSERT_EQ(normals.vertexCount, 4u);
    EXPECT_EQ(normals.vertices52[0].normal[2], 1.0f);
    EXPECT_EQ(normals.vertices52[0].tangent[3], 1.0f);
}

TEST(PolylineMeshTest, WidthFactorsAndProfileScaleTheStrip) {
    FloatCurve curve{};
    FloatCurve_AddKey(&curve, FloatCurveKey{0.0f, 2.0f, 0, 0, 0, 0, 0});
    PolylineSettings settings;
    settings.widthProfile = &curve;
    settings.widthScale = 1.5f;
    // The single key value 2 times widthScale 1.5 gives 3, so the half width is 1.5. The per-point
    // factors then leave 1.5 at the first point and 0.75 at the second.
    EXPECT_FLOAT_EQ(Polyline_MaxWidth(settings), 3.0f);
    const float factors[2] = {1.0f, 0.5f};
    const Mesh mesh = Mesh::Build(settings, kTwoPoints, false, false, false, factors);
    EXPECT_FLOAT_EQ(std::fabs(mesh.vertices[0].y), 1.5f);
    EXPECT_FLOAT_EQ(std::fabs(mesh.vertices[2].y), 0.75f);
    // The settings borrow the curve by pointer, so its keys are freed only after the last build.
    LabeledArray_FreeAndReset(curve.keys);
}

// Too few points, coincident points and repeated points.
TEST(PolylineMeshTest, DegenerateLinesWriteNothingOrStayFinite) {
    PolylineSettings settings;
    settings.capSubdivisions = 2;
    settings.cornerSubdivisions = 2;
    struct Case {
        std::vector<float> points;
        bool loop;
        size_t vertices;  // 0: nothing written
    };
    // No points and one point fall short of the 2 an open line needs, two points fall short of the
    // 3 a loop needs.
    const Case empty[] = {
        {{}, false, 0},
        {{1, 2, 3}, false, 0},
        {{0, 0, 0, 1, 0, 0}, true, 0},
    };
    for (const Case& c : empty) {
        const Mesh mesh = Mesh::Build(settings, c.points, c.loop);
        EXPECT_EQ(mesh.vertexCount, c.vertices);
        EXPECT_TRUE(mesh.indices.empty());
    }
    // Each mode runs on each shape, since a zero total or segment length can turn a division into
    // NaN or infinity, which ExpectSound would report.
    for (int mode = 0; mode <= 4; ++mode) {
        settings.uMode = mode;
        Mesh::Build(settings, {2, 2, 0, 2, 2, 0}, false).ExpectSound();                    // length 0
        Mesh::Build(settings, {0, 0, 0, 1, 0, 0, 1, 0, 0, 2, 1, 0}, false).ExpectSound();  // repeated point
        Mesh::Build(settings, {0, 0, 0, 0, 0, 0, 0, 0, 0}, true).ExpectSound();            // all coincide
    }
}

// Seeded random driver over point arrays, counts and flags; under the
// sanitizer presets it shows that writes stay within the reserved room.
TEST(PolylineMeshTest, RandomLinesStayInBoundsAndFinite) {
    // The fixed seed repeats the same sequence on each run, so a failing round can be reproduced.
    std::mt19937 random(77);
    std::uniform_real_distribution<float> coordinate(-5.0f, 5.0f);
    for (int round = 0; round < 300; ++round) {
        // 0 to 8 points, which includes counts too small to draw.
        const int32_t count = static_cast<int32_t>(random() % 9);
        std::vector<float> points(3 * static_cast<size_t>(count));
        // About one coordinate in four is exactly 0, which makes coincident points and
        // axis-aligned segments far likelier than a continuous range would.
        for (float& v : points) v = random() % 4 == 0 ? 0.0f : coordinate(random);
        std::vector<float> widths(static_cast<size_t>(count), 0.5f);
        PolylineSettings settings;
        // -1 to 3, so the "off" values at and below 0 are drawn as well; the same goes for the
        // caps.
        settings.cornerSubdivisions = static_cast<int32_t>(random() % 5) - 1;
        settings.capSubdivisions = static_cast<int32_t>(random() % 5) - 1;
        settings.uMode = static_cast<int32_t>(random() % 5);
        settings.emitNormalAndTangent = static_cast<uint8_t>(random() % 2);
        const bool loop = random() % 2 == 0;
        const Mesh mesh = Mesh::Build(settings, points, loop, random() % 2 == 0, false,
                                      random() % 2 ? widths.data() : nullptr);
        mesh.ExpectSound();
    }
}

}  // namespace
}  // namespace orrery
