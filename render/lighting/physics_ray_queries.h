// The ray queries the render side asks of the physics back ends (3D and
// 2D), which live in modules above this one: each fills its slot at start-up
// and clears it on shutdown. An empty slot reports no hit.
//
//   PhysicsRayQueries& q = PhysicsRayQueries_Get();
//   for (PhysicsRayQuery* p : q.backEnds) if (p) p->BeginQueries();
//   ... p->CastRay(origin, direction, length, ~layerMask, p->SceneHandle()) from workers ...
//   for (PhysicsRayQuery* p : q.backEnds) if (p) p->EndQueries();
#pragma once

#include <cstdint>

namespace orrery {

class PhysicsRayQuery {
public:
    virtual ~PhysicsRayQuery() = default;
    // Brackets a phase of casts from worker threads (main thread).
    virtual void BeginQueries() = 0;
    virtual void EndQueries() = 0;
    // The scene the casts of this frame go to.
    virtual int32_t SceneHandle() = 0;
    // True when the ray hits something on a layer of the mask within its
    // length; called from worker threads inside a query phase.
    virtual bool CastRay(const float origin[3], const float direction[3], float length, int32_t layerMask,
                         int32_t scene) = 0;
};

inline constexpr int kPhysicsBackEnd3D = 0;
inline constexpr int kPhysicsBackEnd2D = 1;

struct PhysicsRayQueries {
    PhysicsRayQuery* backEnds[2] = {nullptr, nullptr};
};
PhysicsRayQueries& PhysicsRayQueries_Get();

}  // namespace orrery
