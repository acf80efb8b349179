// Scripts create, step and configure 2D physics worlds named by their
// 32-bit handles, read their definitions and the physics library's fixed
// values.
#pragma once

#include <cstdint>

#include "physics2d/physics_settings_2d.h"
#include "physics2d/physics_world_ops.h"
#include "scripting/binding_table.h"
#include "scripting/managed_strings.h"
#include "scripting/script_runtime_api.h"

namespace orrery {

class EngineObject;

// {64-bit 0; 32-bit 0; 32-bit 1}: also the stale-handle value of the entry
// table's 16-byte getter.
struct PhysicsEntry16 {
    uint64_t value;
    uint32_t word;
    uint32_t count;
};
static_assert(sizeof(PhysicsEntry16) == 16);
inline constexpr PhysicsEntry16 PhysicsEntry16_Default{0, 0, 1};

// The solver runs its velocity count, and half of it for positions, over
// every contact of every island: a count a script sends past this would
// hold each step for minutes, and is refused with the argument-out-of-range
// error before anything changes.
inline constexpr int32_t kPhysicsScriptMaxSolverCount = kPhysicsMaxStepIterations;
void PhysicsScript_RequireSolverCount(int32_t count);

bool PhysicsWorldHandle_IsValid(const uint32_t* world);
// Under the world's write lock while world locking is on; an invalid handle
// is reported. Without a settings object the record flag cannot be kept
// and nothing happens.
void PhysicsWorld_SetRecordFlag(const uint32_t* world, uint8_t flag);
// A world inside a step ignores it silently.
void PhysicsWorld_SetLibraryFlag(const uint32_t* world, uint8_t flag);
void PhysicsWorld_GetDefinition(const uint32_t* world, WorldDefinition2D* out);
void WorldDefinitionTable_GetDefault(const void* unused, WorldDefinitionTable2D* out);
void PhysicsEntry16_GetDefaults(const void* unused, PhysicsEntry16* out);
ScriptObject* PhysicsWorld_GetOwnerObject(const uint32_t* world);
void PhysicsWorld_CallWithObject(const uint32_t* world, const EngineObject* object);
int32_t StringPairStub(const ScriptStringView* first, const ScriptStringView* second);
// 0 while there is no world registry.
int32_t PhysicsWorldRegistry_GetWorldCount();

BindingTable PhysicsWorldBindings_Bindings();
void PhysicsWorldBindings_RegisterBindings();

}  // namespace orrery
