// Module block 05 of MultiModuleComponent as scripts reach it (its writes
// synchronise with argument 1): its properties, a float seen as an integer,
// and its checked object list. Adding needs an object that resolves (tested
// before the component); a list holding only the id 0 is emptied first.
// Indices are checked against the count; no list write runs the live check.
#pragma once

#include <cstdint>

#include "bindings/components/multi_module/module_binding_frame.h"
#include "scripting/binding_table.h"

namespace orrery {

inline constexpr float kModule05FloatLower = -kModuleValueLimitD;
inline constexpr float kModule05FloatUpper = kModuleValueLimitD;
// Its module values' limit pair (0 to limit B); blocks 07 to 09 share the
// upper limit.
inline constexpr void (*kModule05Pair)(ModuleValue32*) = &ModuleValue_Clamp0ToB;
inline constexpr int32_t kModule05Property08Default = 1;

BindingTable Module05Bindings_Table();
void Module05Bindings_Register();

}  // namespace orrery
