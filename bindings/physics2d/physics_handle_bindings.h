// Scripts test 2D physics handles and change many bodies, shapes or joints
// in one call: destroy, set velocities and transforms, apply forces and
// impulses, under the world locks.
#pragma once

#include <cstdint>

#include "scripting/binding_table.h"
#include "scripting/managed_arrays.h"

namespace orrery {

// The element records of the batches, read in place from the span.
struct PhysicsVelocityElement {
    uint64_t body;
    float linearX, linearY;
    float angular;
    uint8_t applyLinear, applyAngular;
    uint8_t pad[2];
};
static_assert(sizeof(PhysicsVelocityElement) == 24);

struct PhysicsForceElement {
    uint64_t body;
    float vectorX, vectorY;
    float pointX, pointY;
    float scalar;  // torque or angular impulse
    uint8_t wake, applyVector, usePoint, applyScalar;
};
static_assert(sizeof(PhysicsForceElement) == 32);

// 28 bytes: the handle is 4-aligned in the script's array.
struct __attribute__((packed, aligned(4))) PhysicsTransformElement {
    uint64_t body;
    float positionX, positionY;
    float cosine, sine;
    uint8_t applyPosition, applyRotation;
    uint8_t pad[2];
};
static_assert(sizeof(PhysicsTransformElement) == 28);

bool BodyHandle_IsValid(const uint64_t* handle);
bool ShapeHandle_IsValid(const uint64_t* handle);
bool ChainHandle_IsValid(const uint64_t* handle);
bool JointHandle_IsValid(const uint64_t* handle);

void BodyHandle_DestroyBatch(const ScriptArraySpan* span);
void BodyHandle_SetVelocityBatch(const ScriptArraySpan* span);
void BodyHandle_ApplyForceBatch(const ScriptArraySpan* span);
void BodyHandle_ApplyImpulseBatch(const ScriptArraySpan* span);
void BodyHandle_SetTransformBatch(const ScriptArraySpan* span);
void JointHandle_DestroyBatch(const ScriptArraySpan* span);
void ShapeHandle_DestroyBatch(const ScriptArraySpan* span, uint8_t updateMass);

BindingTable PhysicsHandleBindings_Bindings();
void PhysicsHandleBindings_RegisterBindings();

}  // namespace orrery
