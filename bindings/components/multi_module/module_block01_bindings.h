// Module block 01 of MultiModuleComponent as scripts reach it: its flag, two
// clamped module values, the element count and the fixed table of eight
// elements, read and written one element at a time by index.
#pragma once

#include <cstddef>
#include <cstdint>

#include "bindings/components/multi_module/module_binding_frame.h"
#include "scripting/binding_table.h"

namespace orrery {

// Block 01's module-value limit pair.
inline constexpr void (*kModule01Pair)(ModuleValue32*) = &ModuleValue_Clamp0ToB;

// An element of the table as scripts pass it, with E3 and E5 as the script
// sees them.
struct ManagedModuleElement01 {
    float e1;
    uint32_t padding0;
    ManagedModuleValue e2;
    int32_t e3;
    float e4;
    float e5;
    uint32_t padding1;
};
static_assert(sizeof(ManagedModuleElement01) == 56);
static_assert(offsetof(ManagedModuleElement01, e2) == 8 && offsetof(ManagedModuleElement01, e3) == 40);
static_assert(offsetof(ManagedModuleElement01, e4) == 44 && offsetof(ManagedModuleElement01, e5) == 48);

// The index is checked against the table's last index before anything else;
// a null component raises in the getter too (nothing is written then). The
// getter reads the last counted element for an index past it.
void Module01_SetElement(ModuleAccessor* accessor, int32_t index, const ManagedModuleElement01* element);
void Module01_GetElement(ModuleAccessor* accessor, int32_t index, ManagedModuleElement01* result);

BindingTable Module01Bindings_Table();
void Module01Bindings_Register();

}  // namespace orrery
