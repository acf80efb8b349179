/*
 * Decides whether a 2D collider or contact angle passes a script's filter.
 * PhysicsQueryFilter_Accepts runs the layer test and then the range test on depth; the angle test
 * is a separate call whose result it does not include. Both bound-based tests expect
 * PhysicsQueryFilter_Sanitize to have run on the filter first.
 */
#include "physics2d/physics_query_filter.h"

#include "math/transform_component.h"
#include "math/transform_tree.h"
#include "physics2d/shape_component_2d.h"

namespace orrery {

ORRERY_HOOK_SLOT(ShapeDepthHooks, g_shapeComponent2DDepth, ShapeDepth,
                 ORRERY_HOOK_FIELD(ShapeDepthHooks, depth))

float ShapeComponent2D_Depth(const ShapeComponent2D* collider) {
    // A missing owner, transform or tree reads as depth 0, which a range of -1 to 1 still accepts.
    if (collider == nullptr || collider->owner == nullptr) return 0.0f;
    const TransformComponent* transform = GameEntity_TransformComponent(collider->owner);
    if (transform == nullptr || transform->transform.tree == nullptr) return 0.0f;
    Float4 position;
    TransformTree_WorldPosition(transform->transform, &position);
    return position.z;
}

namespace {

ArcRangeSettings ArcOf(const PhysicsQueryFilter& f) {
    return {f.angleTestOn, f.angleTestInverted, {0, 0},          f.rangeMin,
            f.rangeMax,    f.minNormalAngle,    f.maxNormalAngle};
}

}  // namespace

void PhysicsQueryFilter_Sanitize(PhysicsQueryFilter* filter) {
    // The work is done on a copy and four bounds are written back, so the flags and layer mask
    // stay untouched.
    ArcRangeSettings arc = ArcOf(*filter);
    RangeAndArc_Sanitize(&arc);
    filter->rangeMin = arc.rangeMinimum;
    filter->rangeMax = arc.rangeMaximum;
    filter->minNormalAngle = arc.arcStart;
    filter->maxNormalAngle = arc.arcEnd;
}

ArcRangeSettings PhysicsQueryFilter_Arc(const PhysicsQueryFilter* filter) { return ArcOf(*filter); }

bool PhysicsQueryFilter_IsAngleFiltered(const PhysicsQueryFilter* filter, float angleDegrees) {
    const ArcRangeSettings arc = ArcOf(*filter);
    return NormalAngle_IsFiltered(&arc, angleDegrees);
}

bool PhysicsQueryFilter_RejectsByRange(const PhysicsQueryFilter* filter, const ShapeComponent2D* collider) {
    if (!filter->rangeFlagA) return false;
    const float depth = g_shapeComponent2DDepth.Call(&ShapeDepthHooks::depth, collider);
    // Both bounds count as inside: with a range of 1 to 3, depth 3 is kept, or rejected when
    // rangeFlagB is set.
    const bool inside = depth >= filter->rangeMin && depth <= filter->rangeMax;
    return filter->rangeFlagB ? inside : !inside;
}

bool PhysicsQueryFilter_Accepts(const PhysicsQueryFilter* filter, const ShapeComponent2D* collider) {
    if (filter->layerTestOn) {
        const int32_t layer = ShapeComponent2D_OwnerLayer(collider);
        // The bounds check must precede the shift, which is undefined for negative counts or
        // counts above 31.
        if (layer < 0 || layer > 31 || (filter->layerMask & (1u << layer)) == 0) return false;
    }
    return !PhysicsQueryFilter_RejectsByRange(filter, collider);
}

}  // namespace orrery
