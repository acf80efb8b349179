/*
 * Setters and getters for the obstacle component, which store values in the form the navigation
 * service reads. Geometric setters go through one helper that sets the dirty bit and fires the
 * change notification; the two scalars only notify, and the motion vector does neither. Functions
 * taking an instance id resolve it first and do nothing more when that fails.
 */
#include "navigation/nav_obstacle.h"

#include "objects/types/class_declaration.h"

#include <cmath>

#include "navigation/nav_component_support.h"
#include "navigation/navigation_service.h"
#include "objects/identity/change_notification.h"
#include "objects/identity/instance_id_map.h"

namespace orrery {
namespace {

// The minimum when the value is below it or NaN.
float AtLeastMinimum(float value) { return value > kObstacleMinimumExtent ? value : kObstacleMinimumExtent; }

// The bit is OR-ed in, so other flags survive. Nothing here clears it, and repeated changes leave
// it set while still notifying every time.
void Dirty(NavObstacleComponent* c) {
    c->obstacleFlags |= kObstacleDirtyBit;
    ChangeNotify_Fire(c);
}

// Id 0 is turned away before the lookup. The class check is what makes the downcast valid: an id
// that names another kind of object gives null.
NavObstacleComponent* Resolve(const int32_t* id) {
    if (*id == 0) return nullptr;
    EngineObject* object = ResolveInstanceId(id);
    if (object == nullptr || !ClassRecord_Contains(NavObstacleComponent_Class(), Object_ClassIndex(object)))
        return nullptr;
    return static_cast<NavObstacleComponent*>(object);
}

}  // namespace

ORRERY_ENGINE_CLASS(NavObstacleComponent, BaseComponent_Class(), 3061, kClassStored)

void NavObstacle_SetShape(NavObstacleComponent* c, int32_t value) {
    if (c->shape == value) return;
    c->shape = value;
    // The new shape is stored first, so the service call finds it in the component.
    NavObstacle_OnShapeChanged(c);
    Dirty(c);
}

Vector3f NavObstacle_GetCenter(const NavObstacleComponent* c) { return c->center; }
// Not compared with the old value: writing the same center again still marks and notifies.
void NavObstacle_SetCenter(NavObstacleComponent* c, const Vector3f* value) {
    c->center = *value;
    Dirty(c);
}

void NavObstacle_SetHeight(NavObstacleComponent* c, float value) {
    // The minimum applies before halving: height 3 stores 1.5, and height 0 stores 5e-6.
    c->extents.y = AtLeastMinimum(value) * 0.5f;
    Dirty(c);
}

void NavObstacle_SetRadius(NavObstacleComponent* c, float value) {
    // A radius is already a half size, so it is not halved. The height in y stays as it was.
    c->extents.x = c->extents.z = AtLeastMinimum(value);
    Dirty(c);
}

Vector3f NavObstacle_GetSize(const int32_t* componentId) {
    const NavObstacleComponent* c = Resolve(componentId);
    if (c == nullptr) return {0, 0, 0};
    return {c->extents.x * 2, c->extents.y * 2, c->extents.z * 2};
}

void NavObstacle_SetSize(const int32_t* componentId, const Vector3f* value) {
    NavObstacleComponent* c = Resolve(componentId);
    if (c == nullptr) return;
    // Full sizes become half sizes, {2, 4, 6} to {1, 2, 3}; GetSize doubles them back.
    c->extents = {value->x * 0.5f, value->y * 0.5f, value->z * 0.5f};
    Dirty(c);
}

void NavObstacle_RefreshShape(const int32_t* componentId) {
    if (NavObstacleComponent* c = Resolve(componentId)) NavObstacle_OnShapeChanged(c);
}

void NavObstacle_SetFlagA(NavObstacleComponent* c, bool value) {
    // Compares truth values, so a stored byte other than 1 still counts as set.
    if ((c->obstacleFlagA != 0) == value) return;
    c->obstacleFlagA = value ? 1 : 0;
    Dirty(c);
}

bool NavObstacle_GetFlagB(const NavObstacleComponent* c) { return c->obstacleFlagB != 0; }
void NavObstacle_SetFlagB(NavObstacleComponent* c, bool value) {
    if ((c->obstacleFlagB != 0) == value) return;
    c->obstacleFlagB = value ? 1 : 0;
    Dirty(c);
}

void NavObstacle_SetScalarA(NavObstacleComponent* c, float value) {
    // Scalars notify without the dirty bit, so they are not reported as geometric changes.
    if (NavFloat_Unchanged(c->obstacleScalarA, value)) return;
    c->obstacleScalarA = value;
    ChangeNotify_Fire(c);
}

float NavObstacle_GetScalarB(const NavObstacleComponent* c) { return c->obstacleScalarB; }
void NavObstacle_SetScalarB(NavObstacleComponent* c, float value) {
    if (NavFloat_Unchanged(c->obstacleScalarB, value)) return;
    c->obstacleScalarB = value;
    ChangeNotify_Fire(c);
}

Vector3f NavObstacle_GetMotionVector(const NavObstacleComponent* c) { return c->motionVector; }
void NavObstacle_SetMotionVector(NavObstacleComponent* c, const Vector3f* value) { c->motionVector = *value; }

}  // namespace orrery
