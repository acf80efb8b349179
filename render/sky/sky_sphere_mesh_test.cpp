/*
 * Checks the sphere's geometry on plain vertex lists and the life of its buffer on a recording
 * device. The geometry tests feed hand-made triangles to single steps of the build and count or
 * inspect what comes out; one test runs the whole build. The buffer test works on state shared by
 * the whole process, so it releases the mesh before and after and puts the previous device back.
 */
#include "render/sky/sky_sphere_mesh.h"

#include <gtest/gtest.h>

#include <cmath>

#include "gfx/device/recording_device.h"
#include "gfx/device/recording_device_testing.h"

namespace orrery {
namespace {

// Does not normalise, so a test can choose exact heights even where the point then lies off the
// sphere.
SkyVertex At(float x, float y, float z) { return {{x, y, z}, kSkyVertexColour, {x, y, z}}; }

// The triangle's face normal points away from the sphere's centre.
bool FacesOutward(const SkyVertex& a, const SkyVertex& b, const SkyVertex& c) {
    const float u[3] = {b.position[0] - a.position[0], b.position[1] - a.position[1],
                        b.position[2] - a.position[2]};
    const float v[3] = {c.position[0] - a.position[0], c.position[1] - a.position[1],
                        c.position[2] - a.position[2]};
    const float n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    float dot = 0.0f;
    // The sum of the corners is three times the triangle's centre, and only the sign matters. For
    // (0,1,0), (0,0,1), (1,0,0) the normal is (1,1,1) and the result 3. A triangle without area
    // gives 0 and fails.
    for (int i = 0; i < 3; ++i) dot += n[i] * (a.position[i] + b.position[i] + c.position[i]);
    return dot > 0.0f;
}

// Frees the list in the destructor, so a failed ASSERT that leaves the test early still releases
// it.
struct SkyList {
    SkyVertexList list;
    SkyList() { LabeledArray_Init(list, kSkyVertexListLabel); }
    ~SkyList() { LabeledArray_FreeAndReset(list); }
};

TEST(SkySphereMesh, EveryVertexOnTheUnitSphereAndEveryTriangleFacingOut) {
    SkyList s;
    SkySphere_Build(s.list);
    // The facing loop below reads three vertices at a time and relies on this.
    ASSERT_EQ(s.list.count % 3, 0u);
    EXPECT_GT(s.list.count, 1536u);  // the horizon band adds triangles
    for (const SkyVertex& v : s.list) {
        const float length = std::sqrt(v.position[0] * v.position[0] + v.position[1] * v.position[1] +
                                       v.position[2] * v.position[2]);
        ASSERT_NEAR(length, 1.0f, 1e-5f);
        ASSERT_EQ(v.colour, kSkyVertexColour);
        // Exact equality holds because position and normal are filled from the same computed
        // values.
        for (int i = 0; i < 3; ++i) ASSERT_EQ(v.normal[i], v.position[i]);
    }
    for (uint64_t i = 0; i < s.list.count; i += 3)
        ASSERT_TRUE(FacesOutward(s.list[i], s.list[i + 1], s.list[i + 2])) << i / 3;
}

TEST(SkySphereMesh, ThreeUniformLevelsGive512Triangles) {
    SkyList s;
    const SkyVertex a = At(0, 1, 0), b = At(0, 0, 1), c = At(1, 0, 0);
    // The same triangle eight times is enough, since only the count is checked: each one becomes 4
    // * 4 * 4 = 64.
    for (int t = 0; t < 8; ++t) {
        SkyVertexList_Push(s.list, a);
        SkyVertexList_Push(s.list, b);
        SkyVertexList_Push(s.list, c);
    }
    SkySphere_Subdivide(s.list, 3);
    EXPECT_EQ(s.list.count, 8u * 64 * 3);
}

TEST(SkySphereMesh, HorizonRefinementSplitsOnlyInsideTheBand) {
    // This is 0.8, which puts (r, 0.6, 0) on the unit sphere.
    const float r = std::sqrt(1.0f - 0.36f);
    const struct {
        SkyVertex a, b, c;
        uint64_t vertices;
    } cases[] = {
        {At(r, 0.6f, 0), At(0, 0, 1), At(1, 0, 0), 3},                // beyond the band: kept at both levels
        {At(1, 0, 0), At(0, 0.2f, 0.98f), At(0.7f, 0.1f, 0.7f), 27},  // inside both: 3, then 9 triangles
        {At(1, 0, 0), At(0, 0.4f, 0.9f), At(0.7f, 0.1f, 0.7f), 9},    // inside the first band only
    };
    for (const auto& c : cases) {
        SkyList s;
        SkyVertexList_Push(s.list, c.a);
        SkyVertexList_Push(s.list, c.b);
        SkyVertexList_Push(s.list, c.c);
        SkySphere_RefineHorizon(s.list, 2);
        EXPECT_EQ(s.list.count, c.vertices);
    }
}

TEST(SkySphereMesh, HorizonSplitCutsOffTheApexOppositeTheFlattestEdge) {
    const struct {
        float ya, yb, yc;
        int apex;  // 0 a, 1 b, 2 c
    } cases[] = {{0.0f, 0.0f, 0.2f, 2}, {0.2f, 0.0f, 0.0f, 0}, {0.0f, 0.2f, 0.0f, 1}, {0.1f, 0.1f, 0.1f, 1}};
    for (const auto& c : cases) {
        // The x and z values differ between the three corners, so they identify which one was
        // emitted first.
        const SkyVertex v[3] = {At(1, c.ya, 0), At(0, c.yb, 1), At(-1, c.yc, 0)};
        SkyList s;
        SkySphere_SplitHorizonTriangle(s.list, v[0], v[1], v[2]);
        ASSERT_EQ(s.list.count, 9u);
        EXPECT_EQ(s.list[0].position[0], v[c.apex].position[0]) << c.ya << " " << c.yb << " " << c.yc;
        EXPECT_EQ(s.list[0].position[2], v[c.apex].position[2]);
    }
}

TEST(SkySphereMesh, OneBufferUntilReleased) {
    RecordingGraphicsDevice device;
    GraphicsDevice* previous = SetGraphicsDevice(&device);
    // Clears any handle left by earlier code in the process, so that the next Get has to create a
    // buffer on this device.
    SkySphereMesh_Release();
    const BufferHandle buffer = SkySphereMesh_Get();
    ASSERT_FALSE(buffer.IsNull());
    EXPECT_EQ(SkySphereMesh_Get(), buffer);
    // A vertex stream of the sky channels holding the vertices.
    ExpectCallCount<device_call::CreateVertexStreams>(device, 1);
    const auto create = ExpectCall<device_call::CreateVertexStreams>(device, 0);
    EXPECT_EQ(create.bytes, uint64_t{SkySphereMesh_VertexCount()} * 28);
    EXPECT_EQ(create.usage, kSkySphereBufferKind);
    EXPECT_TRUE(create.hasData);
    EXPECT_EQ(create.desc.channels[0].dimension, 3) << "positions";
    EXPECT_EQ(create.desc.channels[1].dimension, 0) << "no normals among the sky channels";
    SkySphereMesh_Release();
    EXPECT_EQ(SkySphereMesh_VertexCount(), 0u);
    SkySphereMesh_Get();
    ExpectCallCount<device_call::CreateVertexStreams>(device, 2);
    // Must come before the local device goes away, or the file-level handle would outlive the
    // device that made it.
    SkySphereMesh_Release();
    SetGraphicsDevice(previous);
}

}  // namespace
}  // namespace orrery
