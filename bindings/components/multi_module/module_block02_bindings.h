// Module block 02 of MultiModuleComponent as scripts reach it: 45
// properties, a getter and a setter each, all rows over the shapes of
// module_binding_frame.h. Every setter opens the block with synchronisation
// argument 0 and ends with the live check; none compares first.
#pragma once

#include "bindings/components/multi_module/module_binding_frame.h"
#include "scripting/binding_table.h"

namespace orrery {

// The float limits that blocks 02 to 04B share by name. H1 is the limit the
// three-float clamp holds each component to.
inline constexpr float kModuleLimitH1 = kModuleValueLimitC;
inline constexpr float kModuleLimitH2 = 1.0f;
inline constexpr float kModuleLimitH3 = 10000.0f;
inline constexpr float kModuleLimitL1 = -180.0f;
inline constexpr float kModuleLimitH4 = 180.0f;

// What property 40's getter yields without a component.
inline constexpr int32_t kModule02Property40Default = 3;

BindingTable Module02Bindings_Table();
void Module02Bindings_Register();

}  // namespace orrery
