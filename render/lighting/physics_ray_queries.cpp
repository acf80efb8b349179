/*
 * Keeps the one shared slot table, created on first call.
 */
#include "render/lighting/physics_ray_queries.h"

namespace orrery {

PhysicsRayQueries& PhysicsRayQueries_Get() {
    static PhysicsRayQueries queries;
    return queries;
}

}  // namespace orrery
