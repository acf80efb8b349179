// The main module of MultiModuleComponent as scripts reach it: 41 properties,
// a getter and a setter each, in the frame of module_binding_frame.h. Most
// are rows over the shared shapes; the specials below hand their value to
// the component's engine operations or keep two fields in step.
#pragma once

#include <cstdint>

#include "bindings/components/multi_module/module_binding_frame.h"
#include "scripting/binding_table.h"

namespace orrery {

// The build's limits of the main module.
inline constexpr float kWrapLengthLower = 0.0f;
inline constexpr float kWrapLengthUpper = 100000.0f;
inline constexpr float kRateUpper = 100.0f;
inline constexpr float kRangeUpper = 1000.0f;
// The module-value limit pairs: A, B, C and D.
inline constexpr void (*kMainPairA)(ModuleValue32*) = &ModuleValue_Clamp0ToD;
inline constexpr void (*kMainPairB)(ModuleValue32*) = &ModuleValue_Clamp0ToC;
inline constexpr void (*kMainPairC)(ModuleValue32*) = &ModuleValue_ClampRangeB;
inline constexpr void (*kMainPairD)(ModuleValue32*) = &ModuleValue_Clamp0ToE;

// The stored vector while the vector source is 2, else the running mirror.
void MainModule_GetVector(ModuleAccessor* accessor, float* result);
void MainModule_SetVector(ModuleAccessor* accessor, const float* value);
// The main value: notified first, without synchronising; the derived flag is
// left as the assignment leaves it.
void MainModule_SetMainValue(ModuleAccessor* accessor, const ManagedModuleValue* value);
void MainModule_SetMainValueScalar(ModuleAccessor* accessor, float value);
void MainModule_SetObject(ModuleAccessor* accessor, ScriptObject* object);
void MainModule_SetFloatSetting(ModuleAccessor* accessor, float value);
void MainModule_SetHierarchyFlag(ModuleAccessor* accessor, uint32_t value);
void MainModule_SetRange(ModuleAccessor* accessor, const float* value);
int32_t MainModule_GetModeB(ModuleAccessor* accessor);
void MainModule_SetModeB(ModuleAccessor* accessor, int32_t value);

BindingTable MainModuleBindings_Table();
void MainModuleBindings_Register();

}  // namespace orrery
