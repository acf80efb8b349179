#include "physics2d/ray_queries_2d.h"

#include <cmath>

#include "physics2d/physics_world_2d.h"
#include "physics2d/world_queries_2d.h"

namespace orrery {

PhysicsRayQuery2D* PhysicsRayQuery2D_Get() {
    static PhysicsRayQuery2D query;
    return &query;
}

void PhysicsRayQuery2D::BeginQueries() {
    if (PhysicsWorldManager2D* manager = PhysicsWorldManager2D_Get())
        PhysicsWorldManager2D_PrepareQueries(manager);
}

int32_t PhysicsRayQuery2D::SceneHandle() {
    PhysicsWorldManager2D* manager = PhysicsWorldManager2D_Get();
    return manager != nullptr ? int32_t(manager->managedHandle) : 0;
}

bool PhysicsRayQuery2D::CastRay(const float origin[3], const float direction[3], float length,
                                int32_t layerMask, int32_t scene) {
    const float planar = std::sqrt(direction[0] * direction[0] + direction[1] * direction[1]);
    if (!(planar > 0.0f) || !(length > 0.0f)) return false;
    // The part of the ray that runs in the plane.
    const b2Vec2 from(origin[0], origin[1]);
    const b2Vec2 along(direction[0] / planar, direction[1] / planar);
    const uint32_t handle = uint32_t(scene);
    CastHitRecord hit{};
    WorldQuery2D_MaskedRaySingle(&handle, &from, &along, length * planar, layerMask, &hit);
    // A hit surface has a unit normal; nothing hit leaves a zero record.
    return hit.normalX != 0.0f || hit.normalY != 0.0f;
}

}  // namespace orrery
