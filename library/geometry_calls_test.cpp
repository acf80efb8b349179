// The geometry queries and edge offsets as scripts call them on a started
// library: boxes against points, rays and planes, planes from a matrix,
// bounds of a managed point array, and the edge-offset record's arithmetic.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "components/edge_offsets.h"
#include "core/numeric/numeric_conversions.h"
#include "library/script_call_test_support.h"
#include "math/bounds.h"
#include "math/culling.h"
#include "objects/value_operations.h"
#include "scripting/managed_arrays.h"
#include "scripting/script_runtime_api.h"

namespace orrery {
namespace {

using GeometryCallsTest = ScriptCallTest;

constexpr float kInf = std::numeric_limits<float>::infinity();

TEST_F(GeometryCallsTest, PointQueriesAgainstACentreExtentBox) {
    const AABB box{{1, 2, 3}, {1, 2, 3}};
    struct Case {
        Vector3f point;
        float sqrDistance;
        Vector3f closest;
    };
    const Case cases[] = {
        {{1, 2, 3}, 0, {1, 2, 3}},
        {{5, 2, 3}, 9, {2, 2, 3}},    // 3 beyond the +x face
        {{1, 2, -4}, 16, {1, 2, 0}},  // 4 beyond the -z face
        {{3, 5, 7}, 1 + 1 + 1, {2, 4, 6}},
        {{2, 4, 6}, 0, {2, 4, 6}},    // a corner is on the box
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << ", " << c.point.y << ", " << c.point.z);
        EXPECT_FLOAT_EQ(Call<float>("Box_SqrDistance", &box, &c.point), c.sqrDistance);
        Vector3f closest{-1, -1, -1};
        Call<void>("Box_ClosestPoint", &box, &c.point, &closest);
        EXPECT_FLOAT_EQ(closest.x, c.closest.x);
        EXPECT_FLOAT_EQ(closest.y, c.closest.y);
        EXPECT_FLOAT_EQ(closest.z, c.closest.z);
        const CenterExtentBox ce{{1, 2, 3}, {1, 2, 3}};
        const float position[3] = {c.point.x, c.point.y, c.point.z};
        EXPECT_EQ(Call<bool>("Box_IsPointOutside", &ce, position), c.sqrDistance > 0);
    }
    // Non-finite points give values, never a crash.
    const Vector3f far{kInf, 0, 0};
    EXPECT_EQ(Call<float>("Box_SqrDistance", &box, &far), kInf);
    const Vector3f nan{std::nanf(""), 2, 3};
    EXPECT_TRUE(std::isnan(Call<float>("Box_SqrDistance", &box, &nan)));
}

TEST_F(GeometryCallsTest, RayMeetsTheBoxAtItsEntryDistance) {
    const AABB box{{0, 0, 10}, {1, 1, 1}};
    const Ray toward{{0, 0, 0}, {0, 0, 1}};
    float distance = -1;
    EXPECT_TRUE(Call<bool>("Box_IntersectRay", &box, &toward, &distance));
    EXPECT_FLOAT_EQ(distance, 9.0f);
    const Ray away{{0, 0, 0}, {0, 1, 0}};
    EXPECT_FALSE(Call<bool>("Box_IntersectRay", &box, &away, &distance));
}

// Planes facing inwards around the unit cube at the origin: +x, -x, +y, -y,
// +z, -z faces, each at distance 1.
std::vector<Plane> CubePlanes() {
    return {{-1, 0, 0, 1}, {1, 0, 0, 1}, {0, -1, 0, 1}, {0, 1, 0, 1}, {0, 0, -1, 1}, {0, 0, 1, 1}};
}

TEST_F(GeometryCallsTest, PlaneTestsOnlyThePlanesBelowTheCount) {
    std::vector<Plane> planes = CubePlanes();
    // Beyond the -z face only, so only plane 5 rejects it.
    const AABB behindFar{{0, 0, -5}, {0.5f, 0.5f, 0.5f}};
    // Beyond the +x face: plane 0 rejects it.
    const AABB right{{5, 0, 0}, {0.5f, 0.5f, 0.5f}};
    struct Case {
        int32_t count;
        bool behindFarInside, rightInside;
    };
    const Case cases[] = {
        {6, false, false},
        {5, true, false},  // mask 0x1F leaves plane 5 out
        {4, true, false},  // mask 0xF
        {1, true, false},
        {0, true, true},   // mask 0: nothing rejects
        {-2, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        const ScriptArraySpan set{planes.data(), c.count};
        EXPECT_EQ(Call<bool>("Planes_TestBox", &set, &behindFar), c.behindFarInside);
        EXPECT_EQ(Call<bool>("Planes_TestBox", &set, &right), c.rightInside);
    }
    const ScriptArraySpan none{nullptr, 6};
    EXPECT_TRUE(Call<bool>("Planes_TestBox", &none, &right));
}

TEST_F(GeometryCallsTest, PlanesFromAMatrixBoundTheClipCube) {
    // The identity view-projection: its clip volume is the cube [-1, 1]^3.
    float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const float* record = identity;
    Plane planes[6] = {};
    Call<void>("Planes_FromMatrix", &record, planes);
    const Plane expected[6] = {{1, 0, 0, 1}, {-1, 0, 0, 1}, {0, 1, 0, 1}, {0, -1, 0, 1}, {0, 0, 1, 1}, {0, 0, -1, 1}};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(planes[i].a, expected[i].a, 1e-6f);
        EXPECT_NEAR(planes[i].b, expected[i].b, 1e-6f);
        EXPECT_NEAR(planes[i].c, expected[i].c, 1e-6f);
        EXPECT_NEAR(planes[i].d, expected[i].d, 1e-6f);
    }
    // The planes feed the box test: a box inside the cube passes, one outside fails.
    const ScriptArraySpan set{planes, 6};
    const AABB inside{{0.5f, 0, 0}, {0.2f, 0.2f, 0.2f}};
    const AABB outside{{0, -3, 0}, {0.2f, 0.2f, 0.2f}};
    EXPECT_TRUE(Call<bool>("Planes_TestBox", &set, &inside));
    EXPECT_FALSE(Call<bool>("Planes_TestBox", &set, &outside));
}

TEST_F(GeometryCallsTest, BoundsOfAManagedPointArray) {
    ScriptClass* pointClass = runtime->DefineValueType("Orrery", "Orrery", "Point3", 12, 4);
    const Vector3f points[] = {{1, 5, -2}, {-3, 2, 4}, {0, 0, 0}};
    ScriptObject* array = runtime->Keep(runtime->NewArray(pointClass, 3));
    std::memcpy(ScriptArray_Data(array), points, sizeof(points));
    AABB out{};
    // Without a matrix the points are taken as they are.
    Call<void>("Bounds_FromPointArray", array, static_cast<const float*>(nullptr), &out);
    EXPECT_FLOAT_EQ(out.center.x, -1);
    EXPECT_FLOAT_EQ(out.center.y, 2.5f);
    EXPECT_FLOAT_EQ(out.center.z, 1);
    EXPECT_FLOAT_EQ(out.extent.x, 2);
    EXPECT_FLOAT_EQ(out.extent.y, 2.5f);
    EXPECT_FLOAT_EQ(out.extent.z, 3);
    // A translation moves the box and keeps its size.
    const float moved[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1};
    Call<void>("Bounds_FromPointArray", array, moved, &out);
    EXPECT_FLOAT_EQ(out.center.x, 9);
    EXPECT_FLOAT_EQ(out.center.y, 22.5f);
    EXPECT_FLOAT_EQ(out.center.z, 31);
    EXPECT_FLOAT_EQ(out.extent.z, 3);
    // An empty array reads no element and gives the engine's empty box.
    ScriptObject* empty = runtime->Keep(runtime->NewArray(pointClass, 0));
    AABB fromEmpty{};
    Call<void>("Bounds_FromPointArray", empty, static_cast<const float*>(nullptr), &fromEmpty);
    AABB expected{};
    Bounds_FromPoints(&expected, Matrix4x4f{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}, nullptr, 0);
    EXPECT_EQ(std::memcmp(&fromEmpty, &expected, sizeof(AABB)), 0);
}

TEST_F(GeometryCallsTest, EdgeOffsetsGrowAndShrinkRectangles) {
    auto* offsets = Call<EdgeOffsets*>("EdgeOffsets_Create");
    ASSERT_NE(offsets, nullptr);
    EXPECT_EQ(Call<int32_t>("EdgeOffsets_GetLeft", offsets), 0);
    EXPECT_EQ(Call<int32_t>("EdgeOffsets_GetRight", offsets), 0);
    EXPECT_EQ(Call<int32_t>("EdgeOffsets_GetTop", offsets), 0);
    EXPECT_EQ(Call<int32_t>("EdgeOffsets_GetBottom", offsets), 0);

    Call<void>("EdgeOffsets_SetLeft", offsets, 3);
    Call<void>("EdgeOffsets_SetRight", offsets, 5);
    Call<void>("EdgeOffsets_SetTop", offsets, -2);
    Call<void>("EdgeOffsets_SetBottom", offsets, 7);
    // Each setter reaches its own field only.
    EXPECT_EQ(offsets->left, 3);
    EXPECT_EQ(offsets->right, 5);
    EXPECT_EQ(offsets->top, -2);
    EXPECT_EQ(offsets->bottom, 7);
    EXPECT_EQ(Call<int32_t>("EdgeOffsets_GetLeft", offsets), 3);
    EXPECT_EQ(Call<int32_t>("EdgeOffsets_GetRight", offsets), 5);
    EXPECT_EQ(Call<int32_t>("EdgeOffsets_GetTop", offsets), -2);
    EXPECT_EQ(Call<int32_t>("EdgeOffsets_GetBottom", offsets), 7);
    EXPECT_EQ(Call<int32_t>("EdgeOffsets_GetHorizontalSum", offsets), 8);
    EXPECT_EQ(Call<int32_t>("EdgeOffsets_GetVerticalSum", offsets), 5);

    const RectF start{10.25f, 20.5f, 100, 50};
    RectF grown{}, back{};
    Call<void>("EdgeOffsets_Grow", offsets, &start, &grown);
    EXPECT_FLOAT_EQ(grown.x, 7.25f);
    EXPECT_FLOAT_EQ(grown.y, 22.5f);
    EXPECT_FLOAT_EQ(grown.width, 108);
    EXPECT_FLOAT_EQ(grown.height, 55);
    Call<void>("EdgeOffsets_Shrink", offsets, &grown, &back);
    EXPECT_FLOAT_EQ(back.x, start.x);
    EXPECT_FLOAT_EQ(back.y, start.y);
    EXPECT_FLOAT_EQ(back.width, start.width);
    EXPECT_FLOAT_EQ(back.height, start.height);

    // Margins too large to sum in 32 bits wrap instead of overflowing.
    Call<void>("EdgeOffsets_SetLeft", offsets, std::numeric_limits<int32_t>::max());
    Call<void>("EdgeOffsets_SetRight", offsets, 1);
    EXPECT_EQ(Call<int32_t>("EdgeOffsets_GetHorizontalSum", offsets), std::numeric_limits<int32_t>::min());

    Call<void>("EdgeOffsets_Destroy", offsets);
    Call<void>("EdgeOffsets_Destroy", static_cast<EdgeOffsets*>(nullptr));
}

}  // namespace
}  // namespace orrery
