// The filter that scripts pass to the 2D queries and contact tests, and the
// tests built on it. A filter is sanitised once per call before use.
#pragma once

#include <cstddef>
#include <cstdint>

#include "scripting/binding_2d_values.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

class ShapeComponent2D;

struct PhysicsQueryFilter {
    uint8_t flaggedContactsOn;  // flagged contacts or hits count only when set
    uint8_t layerTestOn;
    uint8_t rangeFlagA;  // the range test applies
    uint8_t rangeFlagB;  // the range test accepts values outside the range instead
    uint8_t angleTestOn;
    uint8_t angleTestInverted;
    uint8_t reserved[2];
    uint32_t layerMask;  // bit n accepts objects on layer n
    float rangeMin, rangeMax;
    float minNormalAngle, maxNormalAngle;  // degrees
};
static_assert(sizeof(PhysicsQueryFilter) == 28);
static_assert(offsetof(PhysicsQueryFilter, angleTestOn) == 4);
static_assert(offsetof(PhysicsQueryFilter, layerMask) == 8);
static_assert(offsetof(PhysicsQueryFilter, rangeMin) == 12);
static_assert(offsetof(PhysicsQueryFilter, minNormalAngle) == 20);

// Range pair ordered with defaults for the unset markers; the angle pair made
// finite and wrapped into one turn.
void PhysicsQueryFilter_Sanitize(PhysicsQueryFilter* filter);
// Whether the angle (degrees) is filtered out by a sanitised filter; false
// when the angle test is off.
bool PhysicsQueryFilter_IsAngleFiltered(const PhysicsQueryFilter* filter, float angleDegrees);
// The same test by the name the script-side filter methods use.
inline bool RangeAndArc_RejectsAngle(const PhysicsQueryFilter* filter, float angleDegrees) {
    return PhysicsQueryFilter_IsAngleFiltered(filter, angleDegrees);
}
// The angle part of the filter as the angle test reads it; built once per
// call by walks that test many angles.
ArcRangeSettings PhysicsQueryFilter_Arc(const PhysicsQueryFilter* filter);

// The depth the range test reads from a collider. The physics module
// installs ShapeComponent2D_Depth: the z of the owner's world position, so
// colliders a 2D world holds in one plane still lie in depth as the scene
// places them.
struct ShapeDepthHooks {
    float (*depth)(const ShapeComponent2D* collider) = nullptr;
};
extern HookSlot<ShapeDepthHooks> g_shapeComponent2DDepth;
void ShapeDepth_InstallHooks(const ShapeDepthHooks& hooks);
void ShapeDepth_UninstallHooks();
// The z of the collider's owner's world position; 0 for a collider without
// an owner or a transform.
float ShapeComponent2D_Depth(const ShapeComponent2D* collider);
// True when the range test is on and rejects the collider's depth.
bool PhysicsQueryFilter_RejectsByRange(const PhysicsQueryFilter* filter, const ShapeComponent2D* collider);
// Layer test (when on) and range test together.
bool PhysicsQueryFilter_Accepts(const PhysicsQueryFilter* filter, const ShapeComponent2D* collider);

}  // namespace orrery
