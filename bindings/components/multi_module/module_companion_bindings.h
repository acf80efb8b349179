// The 40 accessors of ModuleCompanionComponent. They receive the native
// component itself (no accessor struct, no live check): a setter compares,
// stores and notifies. A null component raises the null-reference error.
#pragma once

#include <cstdint>

#include "components/module_companion_component.h"
#include "scripting/binding_array.h"
#include "scripting/binding_table.h"

namespace orrery {

// Reference-list element 1 and object slot 1, as objects.
ScriptObject* ModuleCompanion_GetReference1(ModuleCompanionComponent* component);
void ModuleCompanion_SetReference1(ModuleCompanionComponent* component, ScriptObject* object);
void ModuleCompanion_SetFurtherObject(ModuleCompanionComponent* component, ScriptObject* object);
ScriptObject* ModuleCompanion_GetSlot1(ModuleCompanionComponent* component);
void ModuleCompanion_SetSlot1(ModuleCompanionComponent* component, ScriptObject* object);
// The live slot objects, in slot order, into the array's first positions;
// returns how many (0 to 4, at most the array's length). The positions after
// them keep what the array held.
int32_t ModuleCompanion_GetSlotObjects(ModuleCompanionComponent* component, ScriptObject* objects);
// The first n objects' ids into the slots (n negative or past the array: its
// length; at most 4), the other slots cleared.
void ModuleCompanion_SetSlotObjects(ModuleCompanionComponent* component, ScriptObject* objects, int32_t n);
// Up to four weights into the caller's array; returns how many.
int32_t ModuleCompanion_GetWeights(ModuleCompanionComponent* component, BindingArrayOut* weights);

BindingTable ModuleCompanionBindings_Table();
void ModuleCompanionBindings_Register();

}  // namespace orrery
