// Entry points of objects that can refuse work and of the small objects
// scripts construct beside them: the guarded operations with their refusal
// reports and defaults, the five constructors, packed flags, vector fields
// and arrays, the id and bool fields and the sample list.
#pragma once

#include <cstdint>

#include "scripting/binding_table.h"

namespace orrery {

// The source lines the refusal reports carry.
inline constexpr int32_t kGuardedQueryLine = 5062;
inline constexpr int32_t kGuardedByNameLine = 5073;
inline constexpr int32_t kGuardedByNameIntLine = 5104;
inline constexpr int32_t kGuardedRunALine = 5149;
inline constexpr int32_t kGuardedRunBLine = 5160;
inline constexpr char kGuardedQueryRefusedMessage[] = "The object refuses the operation while it is locked";
inline constexpr char kGuardedRunRefusedMessage[] = "The object refuses to run while it is locked";

BindingTable GuardedObjectBindings_Table();
void GuardedObjectBindings_Register();

}  // namespace orrery
