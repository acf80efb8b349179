/*
 * Checks that install registers the 2D ray query back end and uninstall clears it, and that a cast
 * respects direction, planar length, layer mask and world handle.
 */
#include "physics2d/ray_queries_2d.h"

#include "physics2d/physics2d_test_support.h"

namespace orrery {
namespace {

using RayQueries2DTest = Physics2DTest;

TEST_F(RayQueries2DTest, InstalledAsThe2DBackEndAndRemovedOnUninstall) {
    EXPECT_EQ(PhysicsRayQueries_Get().backEnds[kPhysicsBackEnd2D], PhysicsRayQuery2D_Get());
    Physics2D_Uninstall();
    EXPECT_EQ(PhysicsRayQueries_Get().backEnds[kPhysicsBackEnd2D], nullptr);
    // Installs again and refreshes the fixture's manager, world and handle, so none of them still
    // refers to the install just removed.
    Physics2D_Install();
    manager = PhysicsWorldManager2D_Get();
    world = PhysicsWorldManager2D_CreateWorld(manager, {0, 0});
    handle = world->handle;
}

TEST_F(RayQueries2DTest, RaysInThePlaneHitCollidersOnTheMaskedLayersWithinTheirLength) {
    Box(7, {5, 0}, {{1, 1}}, /*layer*/ 3);
    PhysicsRayQuery* q = PhysicsRayQuery2D_Get();
    q->BeginQueries();
    const float origin[3] = {0, 0, 9};
    // The reach in the plane is the length times the x-y length of the direction: 0.6 times 10
    // reaches 6 and hits, 0.3 times 10 stops at 3 and misses.
    struct Case {
        const char* what;
        float direction[3];
        float length;
        int32_t mask;
        bool hit;
    } cases[] = {
        {"towards the box", {1, 0, 0}, 10, ~0, true},
        {"too short", {1, 0, 0}, 3, ~0, false},
        {"its layer masked out", {1, 0, 0}, 10, ~(1 << 3), false},
        {"away from it", {-1, 0, 0}, 10, ~0, false},
        {"slanted: only the planar part travels", {0.6f, 0, 0.8f}, 10, ~0, true},
        {"slanted and short in the plane", {0.3f, 0, 0.95393920f}, 10, ~0, false},
        {"straight out of the plane", {0, 0, 1}, 10, ~0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(q->CastRay(origin, c.direction, c.length, c.mask, int32_t(handle)), c.hit) << c.what;
    const float right[3] = {1, 0, 0};
    EXPECT_FALSE(q->CastRay(origin, right, 10, ~0, 999)) << "no such world";
    q->EndQueries();
}

}  // namespace
}  // namespace orrery
