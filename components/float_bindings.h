// Registry of float-property binding tables and their value-type records,
// looked up by kind: the property-driving code finds a class's bindable
// floats here. Filled at start-up, read-only afterwards.
#pragma once

#include <cstdint>

namespace orrery {

inline constexpr int32_t kFloatBindingKindCount = 32;

// Replaces what the kind held; kinds outside 0..31 are ignored.
void FloatBindings_Register(int32_t kind, const void* entry);
// Null for a kind without an entry.
const void* FloatBindings_Lookup(int32_t kind);
void FloatBindings_Reset();

}  // namespace orrery
