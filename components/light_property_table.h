// The light's float properties for the animation of properties by name: 17
// entries whose getters read the light's current block and whose setters go
// through the copy-on-write setters. The table is made once when the light
// class is registered, for the animation-binding service.
//
//   PropertyBindingTable* t = PropertyBindingTable_Create();
//   PropertyBinding b{}; b.target = light;
//   if (PropertyBindingTable_Find(t, name, false, &b)) { ... }
#pragma once

#include "components/property_binding_table.h"

namespace orrery {

inline constexpr MemoryLabel kPropertyBindingTableLabel = 30;
inline constexpr uint32_t kLightPropertyCount = 17;

// The light class's table, null until created.
extern PropertyBindingTable* g_lightPropertyTable;

// With an animation-binding service: allocates the table (label 30), fills
// it, stores it in the class's slot and registers it with the service under
// key 25. Null without a service.
PropertyBindingTable* PropertyBindingTable_Create();
// Unregisters and frees the table when present and clears the slot.
void PropertyBindingTable_Destroy();
// Appends the light's 17 entries in their fixed order.
void PropertyBindingTable_RegisterFloats(PropertyBindingTable* table);

}  // namespace orrery
