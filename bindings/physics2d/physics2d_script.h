// The 2D physics entry points that hand results to scripts as managed
// lists, managed object references or managed arrays: the list forms of
// the six cast kinds, the first-object overlaps and the overlap into a
// managed object array. The plain forms are the 2D module's own functions.
#pragma once

#include <cstdint>

#include <box2d/box2d.h>

#include "physics2d/physics_query_filter.h"
#include "scripting/managed_arrays.h"
#include "scripting/script_runtime_api.h"

namespace orrery {

class ShapeComponent2D;

int32_t WorldCast2D_LineList(const uint32_t* handle, const b2Vec2* start, const b2Vec2* end,
                             const PhysicsQueryFilter* filter, BindingArrayOut* list);
int32_t WorldCast2D_RayList(const uint32_t* handle, const b2Vec2* origin, const b2Vec2* direction,
                            float distance, const PhysicsQueryFilter* filter, BindingArrayOut* list);
int32_t WorldCast2D_CircleList(const uint32_t* handle, const b2Vec2* origin, float radius,
                               const b2Vec2* direction, float distance, const PhysicsQueryFilter* filter,
                               BindingArrayOut* list);
int32_t WorldCast2D_BoxList(const uint32_t* handle, const b2Vec2* origin, const b2Vec2* size, float angle,
                            const b2Vec2* direction, float distance, const PhysicsQueryFilter* filter,
                            BindingArrayOut* list);
int32_t WorldCast2D_CapsuleList(const uint32_t* handle, const b2Vec2* origin, const b2Vec2* size,
                                int32_t capsuleDirection, float angle, const b2Vec2* direction,
                                float distance, const PhysicsQueryFilter* filter, BindingArrayOut* list);
int32_t WorldCast2D_MaskedRayList(const uint32_t* handle, const b2Vec2* origin, const b2Vec2* direction,
                                  float distance, int32_t layerMask, BindingArrayOut* list);

ScriptObject* WorldOverlap2D_PointFirst(const uint32_t* handle, const b2Vec2* point,
                                        const PhysicsQueryFilter* filter);
ScriptObject* WorldOverlap2D_CircleFirst(const uint32_t* handle, const b2Vec2* point, float radius,
                                         const PhysicsQueryFilter* filter);
ScriptObject* WorldOverlap2D_BoxFirst(const uint32_t* handle, const b2Vec2* point, const b2Vec2* size,
                                      float angleDegrees, const PhysicsQueryFilter* filter);
ScriptObject* WorldOverlap2D_KindFourFirst(const uint32_t* handle, const b2Vec2* point, const b2Vec2* size,
                                           int32_t capsuleDirection, float angleDegrees,
                                           const PhysicsQueryFilter* filter);
// Wrappers of the colliders overlapping the circle into the managed array
// (null or empty: 0); answers how many were stored.
int32_t WorldOverlap2D_ToObjectArray(const uint32_t* handle, const b2Vec2* origin, float radius,
                                     const PhysicsQueryFilter* filter, ScriptObject* array);

// Colliders of the collider's world that overlap it, as wrappers into the
// managed list (its items grown when short): with the filter derived from
// the collider, or with the caller's. Answer the count.
int32_t ShapeComponent2D_QueryWithDerivedFilter(ShapeComponent2D* collider, ScriptObject* list);
int32_t ShapeComponent2D_QueryWithFilter(ShapeComponent2D* collider, const PhysicsQueryFilter* filter,
                                         ScriptObject* list);

// Every collider overlapping the shape, as wrappers into the managed list
// (its items grown when short) or the managed array (at most its length).
// The managed argument stays rooted while the world, named by the handle's
// value, is queried; angles are in degrees. Answer the count stored.
int32_t WorldOverlap2D_PointAllList(const uint32_t* handle, const b2Vec2* point,
                                    const PhysicsQueryFilter* filter, ScriptObject* list);
int32_t WorldOverlap2D_PointAllArray(const uint32_t* handle, const b2Vec2* point,
                                     const PhysicsQueryFilter* filter, ScriptObject* array);
int32_t WorldOverlap2D_CircleAllList(const uint32_t* handle, const b2Vec2* point, float radius,
                                     const PhysicsQueryFilter* filter, ScriptObject* list);
int32_t WorldOverlap2D_BoxAllList(const uint32_t* handle, const b2Vec2* point, const b2Vec2* size,
                                  float angleDegrees, const PhysicsQueryFilter* filter, ScriptObject* list);
int32_t WorldOverlap2D_BoxAllArray(const uint32_t* handle, const b2Vec2* point, const b2Vec2* size,
                                   float angleDegrees, const PhysicsQueryFilter* filter, ScriptObject* array);
int32_t WorldOverlap2D_CapsuleAllList(const uint32_t* handle, const b2Vec2* point, const b2Vec2* size,
                                      int32_t capsuleDirection, float angleDegrees,
                                      const PhysicsQueryFilter* filter, ScriptObject* list);
int32_t WorldOverlap2D_CapsuleAllArray(const uint32_t* handle, const b2Vec2* point, const b2Vec2* size,
                                       int32_t capsuleDirection, float angleDegrees,
                                       const PhysicsQueryFilter* filter, ScriptObject* array);
// Colliders overlapping the collider, into the managed array (at most its length).
int32_t ShapeComponent2D_OverlapAllArray(ShapeComponent2D* collider, const PhysicsQueryFilter* filter,
                                         ScriptObject* array);
// The collider queried with its shapes at the pose (position, angle in
// degrees) instead of where they are: with the derived or the caller's filter.
int32_t ShapeComponent2D_QueryWithDerivedFilter2(const b2Vec2* position, float angleDegrees,
                                                 ShapeComponent2D* collider, ScriptObject* list);
int32_t ShapeComponent2D_QueryWithFilter2(const b2Vec2* position, float angleDegrees,
                                          ShapeComponent2D* collider, const PhysicsQueryFilter* filter,
                                          ScriptObject* list);

// The clamped scalars floatSetting1 ... floatSetting12, one pair each.
float StaticSettings_GetFloatSetting1();
void StaticSettings_SetFloatSetting1(float value);
float StaticSettings_GetFloatSetting2();
void StaticSettings_SetFloatSetting2(float value);
float StaticSettings_GetFloatSetting3();
void StaticSettings_SetFloatSetting3(float value);
float StaticSettings_GetFloatSetting4();
void StaticSettings_SetFloatSetting4(float value);
float StaticSettings_GetFloatSetting5();
void StaticSettings_SetFloatSetting5(float value);
float StaticSettings_GetFloatSetting6();
void StaticSettings_SetFloatSetting6(float value);
float StaticSettings_GetFloatSetting7();
void StaticSettings_SetFloatSetting7(float value);
float StaticSettings_GetFloatSetting8();
void StaticSettings_SetFloatSetting8(float value);
float StaticSettings_GetFloatSetting9();
void StaticSettings_SetFloatSetting9(float value);
float StaticSettings_GetFloatSetting10();
void StaticSettings_SetFloatSetting10(float value);
float StaticSettings_GetFloatSetting11();
void StaticSettings_SetFloatSetting11(float value);
float StaticSettings_GetFloatSetting12();
void StaticSettings_SetFloatSetting12(float value);

}  // namespace orrery
