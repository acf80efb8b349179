// What a 2D body answers about the shape components attached to it: how
// many and which, whether one touches a given shape, and how far its shapes
// are from another shape at given poses.
//
//   bool touching = BodyComponent2D_Touches(body, other);
//   SeparationResult2D r;
//   BodyComponent2D_DistanceAtPoses(body, &at, 30, other, &there, 0, &r);
//
// Main thread, between simulation steps.
#pragma once

#include <cstddef>
#include <cstdint>

#include <box2d/b2_math.h>

#include "core/containers/labeled_array.h"
#include "physics2d/cast_queries_2d.h"
#include "physics2d/shape_component_queries_2d.h"
#include "physics2d/world_query_service_2d.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

class BodyComponent2D;
class ShapeComponent2D;

using SeparationResult2D = ColliderDistanceResult;

// The attached shapes, triggers only when includeTriggers.
int32_t BodyComponent2D_GetShapeCount(const BodyComponent2D* body, bool includeTriggers);
// True when an attached shape other than the shape itself, in the same
// space, has a touching pair with it in state 1 or 4.
bool BodyComponent2D_Touches(const BodyComponent2D* body, ShapeComponent2D* shape);
// The same pairs through the filter: layer and shape tests on the shape, a
// trigger pair only with acceptTriggers, and with the angle test on, a
// sample whose normal (seen from the attached shape) passes.
bool BodyComponent2D_TouchesFiltered(const BodyComponent2D* body, ShapeComponent2D* shape,
                                     const QueryFilter2D* filter);
// Any attached shape (triggers included) touching a shape on one of the
// layers; any attached shape (the trigger default says whether triggers
// take part) with a pair the filter accepts.
bool BodyComponent2D_AnyShapeTestA(const BodyComponent2D* body, uint32_t layerMask);
bool BodyComponent2D_AnyShapeTestB(const BodyComponent2D* body, const QueryFilter2D* filter);

// The body's position and its angle, atan2(sine, cosine) in degrees; false
// without a library body.
bool BodyComponent2D_CurrentPose(const BodyComponent2D* body, b2Vec2* position, float* angleDegrees);
// Casts of the attached shapes with library shapes, placed at the pose
// (position, angle in degrees) and swept along the direction, each with its
// default filter (triggers as the trigger default says) or with the given
// filter (triggers as its acceptTriggers says). The hits of all shapes are
// appended in cast order; returns how many. The flag is the engine's.
int32_t BodyComponent2D_CastAtPose(const BodyComponent2D* body, const b2Vec2* position, float angleDegrees,
                                   const b2Vec2* direction, float distance, bool flag,
                                   LabeledArray<CastHit2D>* hits);
int32_t BodyComponent2D_CastFilteredAtPose(const BodyComponent2D* body, const b2Vec2* position,
                                           float angleDegrees, const b2Vec2* direction, float distance, bool flag,
                                           const QueryFilter2D* filter, LabeledArray<CastHit2D>* hits);
// The same at the body's own pose; 0 without a library body.
int32_t BodyComponent2D_CastToList(const BodyComponent2D* body, const b2Vec2* direction, float distance, bool flag,
                                   LabeledArray<CastHit2D>* hits);
int32_t BodyComponent2D_CastFilteredToList(const BodyComponent2D* body, const b2Vec2* direction, float distance,
                                           bool flag, const QueryFilter2D* filter, LabeledArray<CastHit2D>* hits);
// The first length hits in cast order; 0 for no buffer, length <= 0, no
// space or no library body.
int32_t BodyComponent2D_CastFilteredToBuffer(const BodyComponent2D* body, const b2Vec2* direction, float distance,
                                             bool flag, const QueryFilter2D* filter, CastHit2D* elements,
                                             int32_t length);

// Shapes of other bodies that the attached shapes overlap with the body at
// the transform, each once, at most capacity of them.
int32_t BodyComponent2D_OverlapAtPose(const BodyComponent2D* body, const b2Transform* transform,
                                      const QueryFilter2D* filter, ShapeComponent2D** results, int32_t capacity);
// The same at the body's transform; 0 without a library body.
int32_t BodyComponent2D_OverlapToBuffer(const BodyComponent2D* body, const QueryFilter2D* filter,
                                        ShapeComponent2D** results, int32_t length);
// The smallest valid separation of the attached shapes from the other shape
// where they are; defaults as for DistanceAtPoses.
void BodyComponent2D_DistanceToShape(const BodyComponent2D* body, const ShapeComponent2D* other,
                                     SeparationResult2D* out);

// The request a script hands its body: a word, two 16-byte blocks, two
// floats, an object (a managed reference on the script side, the native
// object in the engine's form), a word and five flags.
template <class Reference>
struct BodyRequestRecord2D {
    uint32_t word;
    uint8_t blockA[16];
    uint8_t blockB[16];
    float valueA;
    float valueB;
    uint32_t padding;
    Reference object;
    uint32_t word2;
    uint8_t flags[5];
};
using BodyRequest2D = BodyRequestRecord2D<ScriptObject*>;
using NativeBodyRequest2D = BodyRequestRecord2D<EngineObject*>;
static_assert(sizeof(BodyRequest2D) == 72);
static_assert(offsetof(BodyRequest2D, blockB) == 20);
static_assert(offsetof(BodyRequest2D, valueA) == 36);
static_assert(offsetof(BodyRequest2D, object) == 48);
static_assert(offsetof(BodyRequest2D, word2) == 56);
static_assert(offsetof(BodyRequest2D, flags) == 60);
static_assert(sizeof(NativeBodyRequest2D) == sizeof(BodyRequest2D));
struct BodyRequestResult2D {
    uint8_t bytes[92];
};
static_assert(sizeof(BodyRequestResult2D) == 92);
// The exchange record: the shape group's layout, and whether it is in use.
struct BodyExchangeRecord2D {
    ShapeGroup2D record;
    uint8_t active;
};
// The engine operations behind the request and the exchange, whose meaning
// the engine defines; until it does they answer a zeroed result and 0.
// Installed by the 2D physics module's start-up with BodyExchange2D_Defaults();
// a test swaps them through ScopedHooks.
struct BodyExchange2DHooks {
    BodyRequestResult2D* (*request)(BodyComponent2D* body, BodyRequestResult2D* result, const b2Vec2* vector,
                                    float value, const NativeBodyRequest2D* request) = nullptr;
    int32_t (*exchange)(BodyComponent2D* body, BodyExchangeRecord2D* record) = nullptr;
};
extern HookSlot<BodyExchange2DHooks> BodyComponent2D_ExchangeSteps;
void BodyExchange2D_InstallHooks(const BodyExchange2DHooks& hooks);
void BodyExchange2D_UninstallHooks();
BodyExchange2DHooks BodyExchange2D_Defaults();
inline BodyRequestResult2D* BodyComponent2D_RequestEngine(BodyComponent2D* body, BodyRequestResult2D* result,
                                                          const b2Vec2* vector, float value,
                                                          const NativeBodyRequest2D* request) {
    return BodyComponent2D_ExchangeSteps->request(body, result, vector, value, request);
}
inline int32_t BodyComponent2D_ExchangeEngine(BodyComponent2D* body, BodyExchangeRecord2D* record) {
    return BodyComponent2D_ExchangeSteps->exchange(body, record);
}

// One attached shape's separation from the other shape, each at its pose
// (position, angle in degrees).
SeparationResult2D ShapeComponent2D_SeparationAtPoses(const ShapeComponent2D* shape, const b2Vec2* position,
                                                      float angle, const ShapeComponent2D* other,
                                                      const b2Vec2* otherPosition, float otherAngle);
// The smallest valid separation of the attached shapes (the trigger default
// says whether triggers take part; ties keep the earlier shape). Against a
// shape without library shapes: three DefaultVector2, distance 0, valid 0;
// when no attached shape gives a valid result: distance kLargeDistance2D.
void BodyComponent2D_DistanceAtPoses(const BodyComponent2D* body, const b2Vec2* position, float angle,
                                     const ShapeComponent2D* other, const b2Vec2* otherPosition,
                                     float otherAngle, SeparationResult2D* out);

}  // namespace orrery
