// Module blocks 18 to 20 of MultiModuleComponent as scripts reach them, every
// property a row over the shapes of module_binding_frame.h. Block 20
// synchronises its writes with argument 1, the others with 0.
#pragma once

#include "bindings/components/multi_module/module_binding_frame.h"
#include "scripting/binding_table.h"

namespace orrery {

// Block 18's float limits, numbered as the block shares them: its seven
// clamped values are held within limits 5 and 2; limit 3 is also the upper
// limit of block 19's float and of block 20's float and first value.
inline constexpr float kModule18Limit1 = -90.0f;
inline constexpr float kModule18Limit2 = kModuleValueUpperB;
inline constexpr float kModule18Limit3 = kModuleValueLimitA;
inline constexpr float kModule18Limit4 = 10.0f;
inline constexpr float kModule18Limit5 = kModuleValueLowerB;
inline constexpr void (*kModule18Pair)(ModuleValue32*) = &ModuleValue_ClampRangeB;
inline constexpr void (*kModule20Pair)(ModuleValue32*) = &ModuleValue_Clamp0ToA;

BindingTable Modules18To20Bindings_Table();
void Modules18To20Bindings_Register();

}  // namespace orrery
