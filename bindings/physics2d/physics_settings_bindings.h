// Scripts read the 2D physics settings and the default definitions, and
// create bodies, shapes, chains and joints from definition records.
#pragma once

#include <cstdint>

#include "physics2d/physics_geometry_ops.h"
#include "physics2d/physics_settings_2d.h"
#include "physics2d/physics_world_ops.h"
#include "scripting/binding_table.h"

namespace orrery {

struct ZeroRecord16 {
    uint64_t words[2];
};
static_assert(sizeof(ZeroRecord16) == 16);

// Defaults: from the settings object when the flag is set and there is one,
// else the engine's own.
void PhysicsSettings2D_GetDefaultWorldDefinition(uint8_t fromSettings, WorldDefinition2D* out);
void PhysicsSettings2D_GetDefaultShapeDefinition(uint8_t fromSettings, ShapeDefinition2D* out);
void PhysicsSettings2D_GetDefaultChainDefinition(uint8_t fromSettings, ChainDefinition2D* out);
void PhysicsSettings2D_GetDefaultJointDefinition1(uint8_t fromSettings, DistanceJointDefinition2D* out);
void PhysicsSettings2D_GetDefaultJointDefinition2(uint8_t fromSettings, MotorJointDefinition2D* out);
void PhysicsSettings2D_GetDefaultJointDefinition3(uint8_t fromSettings, RevoluteJointDefinition2D* out);
void PhysicsSettings2D_GetDefaultJointDefinition4(uint8_t fromSettings, PrismaticJointDefinition2D* out);
void PhysicsSettings2D_GetDefaultJointDefinition5(uint8_t fromSettings, MouseJointDefinition2D* out);
void PhysicsSettings2D_GetDefaultJointDefinition6(uint8_t fromSettings, WheelJointDefinition2D* out);

void DefaultRecord32_Init(DefaultRecord32* out);
void ZeroRecord16_Get(ZeroRecord16* out);
void DefaultMaskRecord_Get(DefaultMaskRecord* out);

// Without a settings object the getters answer false or 0 and the setter
// does nothing.
void PhysicsSettings2D_SetWorldLocking(uint8_t on);
bool PhysicsSettings2D_GetWorldLocking();
bool PhysicsSettings2D_GetFlagA();
bool PhysicsSettings2D_GetFlagB();
int32_t PhysicsSettings2D_GetSettingInt();
int64_t PhysicsSettings2D_GetSetting64();
bool PhysicsSettings2D_GetFalse();
float PhysicsLengthScale_Get();
int32_t PhysicsWorldHandle_Apply12(const uint32_t* world, const float* magnitude, const RadialImpulse2D* impulse);

BindingTable PhysicsSettingsBindings_Bindings();
void PhysicsSettingsBindings_RegisterBindings();

}  // namespace orrery
