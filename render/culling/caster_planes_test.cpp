// Caster planes of a light around an axis-aligned box frustum (half size 1,
// looking along +z): what they keep is the region between the frustum and
// the light.
#include "render/culling/caster_planes.h"

#include <gtest/gtest.h>

#include "render/culling/culling_test_support.h"

namespace orrery {
namespace {

const uint8_t kNoSkip[6] = {0, 0, 0, 0, 0, 0};

bool Keeps(const CasterPlaneSet& set, float x, float y, float z) {
    const AABB point{{x, y, z}, {0, 0, 0}};
    return AABB_InsidePlanes(point, set.planes, set.count);
}

CasterPlaneSet Build(bool directional, Vector3f light, const uint8_t* skip = kNoSkip) {
    const CullingParameters frustum = testing::BoxFrustum(1.0f);
    const float l[3] = {light.x, light.y, light.z};
    CasterPlaneSet set{};
    ShadowCasterPlanes_Build(frustum.planes, directional ? 1 : 0, l, &set, skip);
    return set;
}

TEST(CasterPlanes, ThreePlanesMeetAtTheTripleProductPoint) {
    const Vector3f p = Planes_Intersect3({1, 0, 0, -1}, {0, 1, 0, -2}, {0, 0, 1, -3});
    EXPECT_FLOAT_EQ(p.x, 1.0f);
    EXPECT_FLOAT_EQ(p.y, 2.0f);
    EXPECT_FLOAT_EQ(p.z, 3.0f);
}

TEST(CasterPlanes, CornersFollowTheirPlaneTriplesAndTheEdgeBytesAreFixed) {
    Vector3f corners[8];
    uint8_t edgeCorners[12], edgePlanes[12];
    Frustum_CornersAndEdges(testing::BoxFrustum(1.0f).planes, corners, edgeCorners, edgePlanes);
    // Corner 0 meets near (z = -1), plane 1 (x = 1) and plane 2 (y = -1); corner 6 far, 0, 3.
    EXPECT_FLOAT_EQ(corners[0].x, 1.0f);
    EXPECT_FLOAT_EQ(corners[0].y, -1.0f);
    EXPECT_FLOAT_EQ(corners[0].z, -1.0f);
    EXPECT_FLOAT_EQ(corners[6].x, -1.0f);
    EXPECT_FLOAT_EQ(corners[6].y, 1.0f);
    EXPECT_FLOAT_EQ(corners[6].z, 1.0f);
    EXPECT_EQ(edgeCorners[0], 0x10);
    EXPECT_EQ(edgeCorners[11], 0x73);
    EXPECT_EQ(edgePlanes[0], 0x14);
    EXPECT_EQ(edgePlanes[11], 0x20);
}

TEST(CasterPlanes, PointLightInsideTheFrustumKeepsTheFacingPlanesOnly) {
    const CasterPlaneSet all = Build(false, {0.2f, 0.1f, 0.0f});
    EXPECT_EQ(all.count, 6);
    const uint8_t skipNear[6] = {0, 0, 0, 0, 1, 0};
    const CasterPlaneSet skipped = Build(false, {0.2f, 0.1f, 0.0f}, skipNear);
    ASSERT_EQ(skipped.count, 5);
    EXPECT_FLOAT_EQ(skipped.planes[4].c, -1.0f);  // the far plane follows the side planes
}

TEST(CasterPlanes, DirectionalLightAlongTheViewMakesAPrismTowardsTheLight) {
    const CasterPlaneSet set = Build(true, {0, 0, 1});
    ASSERT_EQ(set.count, 5);  // the far plane and its four edges
    EXPECT_FLOAT_EQ(set.planes[0].c, -1.0f);
    EXPECT_TRUE(Keeps(set, 0.5f, -0.5f, -100.0f));  // between the frustum and the light
    EXPECT_FALSE(Keeps(set, 0.5f, -0.5f, 2.0f));    // beyond the far plane
    EXPECT_FALSE(Keeps(set, 1.5f, 0.0f, -100.0f));  // beside the prism
    const uint8_t skipFar[6] = {0, 0, 0, 0, 0, 1};
    // A skipped plane still decides which of its edges are silhouette edges.
    EXPECT_EQ(Build(true, {0, 0, 1}, skipFar).count, 4);
}

TEST(CasterPlanes, SilhouettePlanesHoldTheFrustumAndTheLight) {
    struct Case {
        bool directional;
        Vector3f light;
        int count;
    };
    const Case cases[] = {
        {false, {10, 10, 10}, 9},  // three facing planes, six silhouette edges
        {false, {0, 0, -10}, 9},   // behind the near plane: the sides and far plane face it
        {true, {1, -1, 1}, 9},
    };
    for (const Case& c : cases) {
        const CasterPlaneSet set = Build(c.directional, c.light);
        EXPECT_EQ(set.count, c.count);
        EXPECT_TRUE(Keeps(set, 0, 0, 0)) << "the frustum centre is inside every plane";
        for (int i = 0; i < set.count; ++i) {
            // The corners of the frustum lie inside or on every plane.
            for (float x : {-1.0f, 1.0f})
                for (float y : {-1.0f, 1.0f})
                    for (float z : {-1.0f, 1.0f}) {
                        const Plane& p = set.planes[i];
                        EXPECT_GE(p.a * x + p.b * y + p.c * z + p.d, -1e-5f);
                    }
        }
        if (!c.directional) {
            // Half way to a point light is caster territory.
            EXPECT_TRUE(Keeps(set, c.light.x * 0.5f, c.light.y * 0.5f, c.light.z * 0.5f));
        }
    }
}

}  // namespace
}  // namespace orrery
