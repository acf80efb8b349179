// The 2D back end of the render side's ray queries: rays cast in the x-y
// plane of the engine-stepped world against the colliders whose owner's
// layer is in the mask. Installed by the module's install routine.
#pragma once

#include "render/lighting/physics_ray_queries.h"

namespace orrery {

class PhysicsRayQuery2D final : public PhysicsRayQuery {
public:
    // Brings the worlds' broad phases up to date (main thread).
    void BeginQueries() override;
    void EndQueries() override {}
    // The engine-stepped world's handle, 0 when there is none.
    int32_t SceneHandle() override;
    // Only the x and y of origin and direction count; a direction without
    // length in the plane hits nothing.
    bool CastRay(const float origin[3], const float direction[3], float length, int32_t layerMask,
                 int32_t scene) override;
};

PhysicsRayQuery2D* PhysicsRayQuery2D_Get();

}  // namespace orrery
