// The two float properties every renderer offers to property-driving code:
// one toggles bit 8 of rendererFlags, the other is the sorting order (the
// low sort value). Keyed by the CRC-32 of their names in a 16-entry binding
// table registered under kind 26, with their value types under 21 and 22.
#pragma once

#include "components/property_binding_table.h"

namespace orrery {

inline constexpr char kRendererFlagFloatName[] = "m_ReceiveShadows";  // 16 characters
inline constexpr char kRendererSortFloatName[] = "m_SortingOrder";    // 14 characters
inline constexpr int32_t kRendererFloatTableKind = 26;
inline constexpr int32_t kRendererFlagTypeKind = 21;
inline constexpr int32_t kRendererSortTypeKind = 22;

// Once: later calls answer the table made first.
PropertyBindingTable16* RendererFlagFloats_Register();
void RendererFlagFloats_Unregister();

}  // namespace orrery
