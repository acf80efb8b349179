// The script accessors of a component whose settings live in a shared
// SharedSettings392 block (components/shared_settings392.h): getters read the
// shared block, setters make it unique first and store the result back into
// the component. When no copy can be made the setter writes nothing and
// reports it. Setters run on one thread.
#pragma once

#include <cstdint>

#include "components/shared_settings392.h"
#include "scripting/binding_table.h"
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
// One float (index 0 to 3: A to D) as an entry point of its own.
template <int kIndex>
float SharedSettings_GetFloatAt(const SharedSettingsOwner* owner) {
    return SharedSettings_GetFloat(owner, kIndex);
}
template <int kIndex>
void SharedSettings_SetFloatAt(SharedSettingsOwner* owner, float value) {
    SharedSettings_SetFloat(owner, kIndex, value);
}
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
// One module value as an entry point of its own.
template <int kIndex>
void SharedSettings_GetModuleValueAt(const SharedSettingsOwner* owner, ManagedModuleValue* out) {
    SharedSettings_GetModuleValue(owner, kIndex, out);
}
template <int kIndex>
void SharedSettings_SetModuleValueAt(SharedSettingsOwner* owner, const ManagedModuleValue* value) {
    SharedSettings_SetModuleValue(owner, kIndex, value);
}

// The accessors' table, registered right after the folder's own table.
BindingTable SharedSettingsBindings_Table();

}  // namespace orrery
