// NavObstacleComponent: a moving or static obstacle. The navigation service
// reads the fields and picks up geometric changes through the dirty bit;
// only a change of shape kind calls it at once.
#pragma once

#include <cstdint>

#include "core/numeric/numeric_conversions.h"
#include "objects/entities/component.h"

namespace orrery {

inline constexpr uint32_t kObstacleDirtyBit = 1u << 3;
// Smallest height and radius stored (NaN stores it too).
inline constexpr float kObstacleMinimumExtent = 1e-5f;

class NavObstacleComponent : public BaseComponent {
public:
    explicit NavObstacleComponent(uint16_t label) : BaseComponent(label) {}
    const ClassRecord* ClassDescriptor() const override;

    int32_t shape = 0;
    Vector3f center{0, 0, 0};
    Vector3f extents{0.5f, 0.5f, 0.5f};  // half sizes
    uint8_t obstacleFlagA = 0, obstacleFlagB = 0;
    float obstacleScalarA = 0, obstacleScalarB = 0;
    Vector3f motionVector{0, 0, 0};
    uint32_t obstacleFlags = 0;
};

ClassRecord* NavObstacleComponent_Class();

void NavObstacle_SetShape(NavObstacleComponent* c, int32_t value);
Vector3f NavObstacle_GetCenter(const NavObstacleComponent* c);
void NavObstacle_SetCenter(NavObstacleComponent* c, const Vector3f* value);
void NavObstacle_SetHeight(NavObstacleComponent* c, float value);
void NavObstacle_SetRadius(NavObstacleComponent* c, float value);
// These three take the component by instance id; an unknown id does nothing
// (GetSize answers zero).
Vector3f NavObstacle_GetSize(const int32_t* componentId);
void NavObstacle_SetSize(const int32_t* componentId, const Vector3f* value);
void NavObstacle_RefreshShape(const int32_t* componentId);
void NavObstacle_SetFlagA(NavObstacleComponent* c, bool value);
bool NavObstacle_GetFlagB(const NavObstacleComponent* c);
void NavObstacle_SetFlagB(NavObstacleComponent* c, bool value);
void NavObstacle_SetScalarA(NavObstacleComponent* c, float value);
float NavObstacle_GetScalarB(const NavObstacleComponent* c);
void NavObstacle_SetScalarB(NavObstacleComponent* c, float value);
Vector3f NavObstacle_GetMotionVector(const NavObstacleComponent* c);
void NavObstacle_SetMotionVector(NavObstacleComponent* c, const Vector3f* value);

}  // namespace orrery
