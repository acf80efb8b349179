// Module block 21 of MultiModuleComponent as scripts reach it: its flag and
// its fixed-size indexed settings (two integer pairs, a two-by-four table of
// module values, a pair of quads). Every index is checked first, as an
// unsigned number against its largest valid index, row before column, even
// without a component; getters then read without opening the block.
#pragma once

#include <cstdint>

#include "bindings/components/multi_module/module_binding_frame.h"
#include "scripting/binding_table.h"

namespace orrery {

void Module21_SetFirstPairAt(ModuleAccessor* accessor, int32_t index, int32_t value);
int32_t Module21_GetFirstPairAt(ModuleAccessor* accessor, int32_t index);
void Module21_SetSecondPairAt(ModuleAccessor* accessor, int32_t index, int32_t value);
int32_t Module21_GetSecondPairAt(ModuleAccessor* accessor, int32_t index);
void Module21_SetValueAt(ModuleAccessor* accessor, int32_t row, int32_t column, const ManagedModuleValue* value);
void Module21_GetValueAt(ModuleAccessor* accessor, int32_t row, int32_t column, ManagedModuleValue* result);
void Module21_SetQuadAt(ModuleAccessor* accessor, int32_t index, const ManagedModuleValueQuad* value);
void Module21_GetQuadAt(ModuleAccessor* accessor, int32_t index, ManagedModuleValueQuad* result);

BindingTable Module21Bindings_Table();
void Module21Bindings_Register();

}  // namespace orrery
