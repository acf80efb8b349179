// Script entry points of the settings module over the global settings
// record, and the module's registration table (the eight settings entry
// points, in registration order). The further entry points are bound by the
// folder's own table.
#pragma once

#include <cstdint>

#include "scripting/binding_table.h"
#include "scripting/script_runtime_api.h"

namespace orrery {

inline constexpr MemoryLabel kModuleBlockLabel = 31;
inline constexpr int kModuleAllocLine = 7;

uint8_t Settings_GetCaptureEnabled();
void Settings_SetCaptureEnabled(uint32_t value);
uint32_t Settings_GetSizeValue();
void Settings_SetSizeValue(int32_t value);
void Settings_GetText(Utf16TextSpan* result);
void Settings_SetText(Utf16TextSpan* text);
void Settings_GetMetadata(Utf16TextSpan* key, Utf16TextSpan* result);
void Settings_SetMetadata(Utf16TextSpan* key, Utf16TextSpan* value);

void Settings_GetRecordText(Utf16TextSpan* result);
void Settings_Apply(Utf16TextSpan* text);
void* Module_Alloc(int32_t size, int32_t alignment);
void Module_Free(void* block);
void Settings_RefreshRecordText();

// The eight settings entry points under their managed names.
BindingTable Settings_Bindings();
// Publishes them through BindingTable_Register.
void Settings_RegisterBindings();

}  // namespace orrery
