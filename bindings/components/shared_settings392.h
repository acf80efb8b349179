// The script accessors of a component whose settings live in a shared
// SharedSettings392 block (components/shared_settings392.h): getters read the
// shared block, setters make it unique first and store the result back into
// the component. When no copy can be made the setter writes nothing and
// reports it. Setters run on one thread.
#pragma once

#include <cstdint>

#include "components/shared_settings392.h"
#include "scripting/module_value.h"
#include "scripting/script_runtime_api.h"

namespace orrery {

// The component whose settings live in a shared block.
struct SharedSettingsOwner {
    SharedSettings392* settings;
};

int32_t SharedSettings_GetInt(const SharedSettingsOwner* owner);
void SharedSettings_SetInt(SharedSettingsOwner* owner, int32_t value);
float SharedSettings_GetFloat(const SharedSettingsOwner* owner, int index);
void SharedSettings_SetFloat(SharedSettingsOwner* owner, int index, float value);
inline float SharedSettings_GetFloatA(const SharedSettingsOwner* o) { return SharedSettings_GetFloat(o, 0); }
inline float SharedSettings_GetFloatB(const SharedSettingsOwner* o) { return SharedSettings_GetFloat(o, 1); }
inline float SharedSettings_GetFloatC(const SharedSettingsOwner* o) { return SharedSettings_GetFloat(o, 2); }
inline float SharedSettings_GetFloatD(const SharedSettingsOwner* o) { return SharedSettings_GetFloat(o, 3); }
inline void SharedSettings_SetFloatA(SharedSettingsOwner* o, float v) { SharedSettings_SetFloat(o, 0, v); }
inline void SharedSettings_SetFloatB(SharedSettingsOwner* o, float v) { SharedSettings_SetFloat(o, 1, v); }
inline void SharedSettings_SetFloatC(SharedSettingsOwner* o, float v) { SharedSettings_SetFloat(o, 2, v); }
inline void SharedSettings_SetFloatD(SharedSettingsOwner* o, float v) { SharedSettings_SetFloat(o, 3, v); }
void SharedSettings_GetVector2(const SharedSettingsOwner* owner, float* out);
void SharedSettings_SetVector2(SharedSettingsOwner* owner, const float* value);
bool SharedSettings_GetFlagA(const SharedSettingsOwner* owner);
bool SharedSettings_GetFlagB(const SharedSettingsOwner* owner);
void SharedSettings_SetFlagA(SharedSettingsOwner* owner, uint8_t value);
void SharedSettings_SetFlagB(SharedSettingsOwner* owner, uint8_t value);
// The referenced object's wrapper (null for id 0 or an unresolved id).
ScriptObject* SharedSettings_GetObject(const SharedSettingsOwner* owner);
// Stores the instance id of the wrapper's native object (0 for null).
void SharedSettings_SetObject(SharedSettingsOwner* owner, ScriptObject* wrapper);
// index 1..9 in block order.
void SharedSettings_GetModuleValue(const SharedSettingsOwner* owner, int index, ManagedModuleValue* out);
void SharedSettings_SetModuleValue(SharedSettingsOwner* owner, int index, const ManagedModuleValue* value);
// clang-format off
inline void SharedSettings_GetModuleValue1(const SharedSettingsOwner* o, ManagedModuleValue* out) { SharedSettings_GetModuleValue(o, 1, out); }
inline void SharedSettings_SetModuleValue1(SharedSettingsOwner* o, const ManagedModuleValue* v) { SharedSettings_SetModuleValue(o, 1, v); }
inline void SharedSettings_GetModuleValue2(const SharedSettingsOwner* o, ManagedModuleValue* out) { SharedSettings_GetModuleValue(o, 2, out); }
inline void SharedSettings_SetModuleValue2(SharedSettingsOwner* o, const ManagedModuleValue* v) { SharedSettings_SetModuleValue(o, 2, v); }
inline void SharedSettings_GetModuleValue3(const SharedSettingsOwner* o, ManagedModuleValue* out) { SharedSettings_GetModuleValue(o, 3, out); }
inline void SharedSettings_SetModuleValue3(SharedSettingsOwner* o, const ManagedModuleValue* v) { SharedSettings_SetModuleValue(o, 3, v); }
inline void SharedSettings_GetModuleValue4(const SharedSettingsOwner* o, ManagedModuleValue* out) { SharedSettings_GetModuleValue(o, 4, out); }
inline void SharedSettings_SetModuleValue4(SharedSettingsOwner* o, const ManagedModuleValue* v) { SharedSettings_SetModuleValue(o, 4, v); }
inline void SharedSettings_GetModuleValue5(const SharedSettingsOwner* o, ManagedModuleValue* out) { SharedSettings_GetModuleValue(o, 5, out); }
inline void SharedSettings_SetModuleValue5(SharedSettingsOwner* o, const ManagedModuleValue* v) { SharedSettings_SetModuleValue(o, 5, v); }
inline void SharedSettings_GetModuleValue6(const SharedSettingsOwner* o, ManagedModuleValue* out) { SharedSettings_GetModuleValue(o, 6, out); }
inline void SharedSettings_SetModuleValue6(SharedSettingsOwner* o, const ManagedModuleValue* v) { SharedSettings_SetModuleValue(o, 6, v); }
inline void SharedSettings_GetModuleValue7(const SharedSettingsOwner* o, ManagedModuleValue* out) { SharedSettings_GetModuleValue(o, 7, out); }
inline void SharedSettings_SetModuleValue7(SharedSettingsOwner* o, const ManagedModuleValue* v) { SharedSettings_SetModuleValue(o, 7, v); }
inline void SharedSettings_GetModuleValue8(const SharedSettingsOwner* o, ManagedModuleValue* out) { SharedSettings_GetModuleValue(o, 8, out); }
inline void SharedSettings_SetModuleValue8(SharedSettingsOwner* o, const ManagedModuleValue* v) { SharedSettings_SetModuleValue(o, 8, v); }
inline void SharedSettings_GetModuleValue9(const SharedSettingsOwner* o, ManagedModuleValue* out) { SharedSettings_GetModuleValue(o, 9, out); }
inline void SharedSettings_SetModuleValue9(SharedSettingsOwner* o, const ManagedModuleValue* v) { SharedSettings_SetModuleValue(o, 9, v); }
// clang-format on

}  // namespace orrery
