// Module blocks 06 to 16 of MultiModuleComponent as scripts reach them: the
// value-heavy blocks, every property a row over the shapes of
// module_binding_frame.h. Blocks 09, 11 and 12 synchronise their writes with
// argument 1, the others with 0.
#pragma once

#include "bindings/components/multi_module/module_block05_bindings.h"
#include "bindings/components/multi_module/module_binding_frame.h"
#include "scripting/binding_table.h"

namespace orrery {

// Block 07's float limit, and the module-value pairs: block 07's fifth value
// within 0..limit D (the upper limit of block 05's floats), and the pair that
// blocks 08 and 09 share (a lower limit of their own, the same upper limit).
inline constexpr float kModule07FloatUpper = 10.0f;
inline constexpr void (*kModule07Pair)(ModuleValue32*) = &ModuleValue_Clamp0ToD;
inline constexpr void (*kModule08Pair)(ModuleValue32*) = &ModuleValue_ClampRangeC;
static_assert(kModule05FloatUpper == kModuleValueLimitD && kModuleValueUpperC == kModuleValueLimitD);

// Blocks 06 to 16 in order.
BindingTable Modules06To16Bindings_Table();
void Modules06To16Bindings_Register();

}  // namespace orrery
