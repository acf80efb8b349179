// Scripts make and read entries of the 2D physics entry table by handle,
// under the table's and the entry's locks, with fixed answers for handles
// that name no entry.
#pragma once

#include <cstdint>

#include "physics2d/physics_entry_table_2d.h"
#include "scripting/binding_table.h"

namespace orrery {

// False while there is no settings object.
bool PhysicsEntryHandle_IsValid(const uint64_t* handle);
// Stale handles (and a missing settings object) are reported and answered
// 1, 0, true and {0, 0, 1}.
int32_t PhysicsEntryHandle_GetValueA(const uint64_t* handle);
int32_t PhysicsEntryHandle_GetValueB(const uint64_t* handle);
bool PhysicsEntryHandle_GetFlagC(const uint64_t* handle);
void PhysicsEntryHandle_GetValue16(const uint64_t* handle, PhysicsEntryValue16* out);
// The settings object's 32-bit value (0 without one).
void PhysicsEntryTable_GetSettingsValue(uint32_t* out);

BindingTable PhysicsEntryTableBindings_Bindings();
void PhysicsEntryTableBindings_RegisterBindings();

}  // namespace orrery
