#include "physics2d/body_shape_queries_2d.h"

#include <cmath>

#include "physics2d/body_frames_2d.h"
#include "physics2d/contact_queries_2d.h"
#include "physics2d/shape_component_2d.h"
#include "physics2d/static_settings.h"
#include "physics2d/world_control_2d.h"

namespace orrery {
namespace {

// The attached shapes, freed when the walk ends.
struct AttachedShapes {
    LabeledArray<ShapeComponent2D*> shapes{};
    AttachedShapes(const BodyComponent2D* body, bool includeTriggers) {
        LabeledArray_Init(shapes, 1);
        if (body != nullptr) BodyComponent2D_CollectShapes(body, &shapes, includeTriggers);
    }
    ~AttachedShapes() { LabeledArray_Free(shapes); }
    AttachedShapes(const AttachedShapes&) = delete;
    AttachedShapes& operator=(const AttachedShapes&) = delete;
};

// The touching pair of an attached shape and the other one, both in one space.
const ContactPair2D* TouchingPair(ShapeComponent2D* attached, ShapeComponent2D* other) {
    if (attached == nullptr || attached == other) return nullptr;
    const SimSpace2D* space = Contacts2D_SpaceOfShape(attached);
    if (space == nullptr || space != Contacts2D_SpaceOfShape(other)) return nullptr;
    const ContactPair2D* pair = SimSpace2D_FindPair(&space->contacts, attached, other);
    if (pair == nullptr || pair->touching == 0 || !Contact_IsTouching(*pair)) return nullptr;
    return pair;
}

bool LayerAccepts(const QueryFilter2D& filter, const ShapeComponent2D* shape) {
    if (filter.layerTestOn == 0) return true;
    const int32_t layer = ShapeComponent2D_OwnerLayer(shape);
    return layer >= 0 && layer < 32 && (filter.layerMask & (1u << layer)) != 0;
}

}  // namespace

int32_t BodyComponent2D_GetShapeCount(const BodyComponent2D* body, bool includeTriggers) {
    return static_cast<int32_t>(AttachedShapes(body, includeTriggers).shapes.count);
}

bool BodyComponent2D_Touches(const BodyComponent2D* body, ShapeComponent2D* shape) {
    if (shape == nullptr) return false;
    const AttachedShapes attached(body, true);
    for (ShapeComponent2D* c : attached.shapes)
        if (TouchingPair(c, shape) != nullptr) return true;
    return false;
}

bool BodyComponent2D_TouchesFiltered(const BodyComponent2D* body, ShapeComponent2D* shape,
                                     const QueryFilter2D* given) {
    if (shape == nullptr || given == nullptr) return false;
    const AttachedShapes attached(body, true);
    QueryFilter2D filter = *given;
    PhysicsQueryFilter_Sanitize(&filter);
    const ArcRangeSettings arc = PhysicsQueryFilter_Arc(&filter);
    for (ShapeComponent2D* c : attached.shapes) {
        const ContactPair2D* pair = TouchingPair(c, shape);
        if (pair == nullptr) continue;
        if (!LayerAccepts(filter, shape) || QueryFilter2D_RejectsShape(&filter, shape)) continue;
        if (pair->isTrigger != 0) {
            if (filter.flaggedContactsOn != 0) return true;
            continue;
        }
        if (filter.angleTestOn == 0) return true;
        const float sign = pair->colliderB == c ? -1.0f : 1.0f;
        for (const NativeContactSample2D& sample : ContactRecord2D_Samples(*pair)) {
            const float degrees = std::atan2(sign * sample.normalY, sign * sample.normalX) * kRadiansToAngleUnit;
            if (!NormalAngle_IsFiltered(&arc, degrees)) return true;
        }
    }
    return false;
}

SeparationResult2D ShapeComponent2D_SeparationAtPoses(const ShapeComponent2D* shape, const b2Vec2* position,
                                                      float angle, const ShapeComponent2D* other,
                                                      const b2Vec2* otherPosition, float otherAngle) {
    SeparationResult2D result;
    ShapeComponent2D_DistanceAtPoses(shape, position, angle, other, otherPosition, otherAngle, &result);
    return result;
}

void BodyComponent2D_DistanceAtPoses(const BodyComponent2D* body, const b2Vec2* position, float angle,
                                     const ShapeComponent2D* other, const b2Vec2* otherPosition,
                                     float otherAngle, SeparationResult2D* out) {
    const float v = DistanceDefaultVector;
    if (other == nullptr || ShapeComponent2D_ShapeCount(other) == 0) {
        *out = {v, v, v, v, v, v, 0.0f, 0u};
        return;
    }
    const AttachedShapes attached(body, StaticSettings_TriggerDefault(g_staticSettingsObject) != 0);
    SeparationResult2D best{v, v, v, v, v, v, kLargeDistance2D, 0u};
    for (const ShapeComponent2D* c : attached.shapes) {
        if (ShapeComponent2D_ShapeCount(c) == 0) continue;
        const SeparationResult2D r =
            ShapeComponent2D_SeparationAtPoses(c, position, angle, other, otherPosition, otherAngle);
        if (r.valid != 0 && r.distance < best.distance) best = r;
    }
    *out = best;
}

}  // namespace orrery
