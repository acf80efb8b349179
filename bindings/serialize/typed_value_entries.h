// Script entry points over typed values and the settings store: readers by
// key, by index and of dictionaries, each converting to the type the script
// asked for with the script's default as fallback, and the store's queries
// on the service's own store and on a store the script holds.
#pragma once

#include <cstdint>

#include "scripting/managed_arrays.h"
#include "scripting/binding_table.h"
#include "scripting/script_runtime_api.h"
#include "serialize/json/typed_value.h"

namespace orrery {

int64_t TypedValueMap_GetInt64(const TypedValueMap* map, const ScriptStringView* key, int64_t defaultValue);
float TypedValueMap_GetFloat(const TypedValueMap* map, const ScriptStringView* key, float defaultValue);
float TypedValueMap_FindFloat(const TypedValueMap* map, const ShortString* key, float defaultValue);
bool TypedValueMap_GetBool(const TypedValueMap* map, const ScriptStringView* key, uint8_t defaultValue);
void TypedValueMap_GetString(const TypedValueMap* map, const ScriptStringView* key,
                             const ScriptStringView* defaultText, ScriptStringView* out);
const TypedValueList* TypedValueMap_GetList(const TypedValueMap* map, const ScriptStringView* key);
const TypedValueDictionary* TypedValueMap_GetDictionary(const TypedValueMap* map,
                                                        const ScriptStringView* key);

uint64_t TypedValueList_Count(const TypedValueList* list);
int32_t TypedValueList_GetKind(const TypedValueList* list, uint64_t index);
int64_t TypedValueList_GetInt64(const TypedValueList* list, uint64_t index);
float TypedValueList_GetFloat(const TypedValueList* list, uint64_t index);
bool TypedValueList_GetBool(const TypedValueList* list, uint64_t index);
void TypedValueList_GetString(const TypedValueList* list, uint64_t index, ScriptStringView* out);
const TypedValueList* TypedValueList_GetList(const TypedValueList* list, uint64_t index);
const TypedValueDictionary* TypedValueList_GetDictionary(const TypedValueList* list, uint64_t index);

ScriptObject* TypedValueDictionary_GetKeys(const TypedValueDictionary* dictionary);
void TypedValueDictionary_GetIntegers(const TypedValueDictionary* dictionary, BindingArrayOut* out);

// The service's store (null while there is no service).
SettingsStore* GetGlobalSettingsStore();

int32_t SettingsStore_GetInt(SettingsStore* store, const ScriptStringView* key, int32_t defaultValue);
int64_t SettingsStore_GetInt64(SettingsStore* store, const ScriptStringView* key, int64_t defaultValue);
float SettingsStore_GetFloat(SettingsStore* store, const ScriptStringView* key, float defaultValue);
bool SettingsStore_GetBool(SettingsStore* store, const ScriptStringView* key, uint8_t defaultValue);
void SettingsStore_GetString(SettingsStore* store, const ScriptStringView* key,
                             const ScriptStringView* defaultText, ScriptStringView* out);
bool SettingsStore_HasKey(SettingsStore* store, const ScriptStringView* key);
ScriptObject* SettingsStore_GetObject(SettingsStore* store, const ScriptStringView* key, ScriptObject* type,
                                      ScriptObject* defaultObject);
ScriptObject* SettingsStore_GetKeys(SettingsStore* store);
int32_t SettingsStore_ParameterlessOp(SettingsStore* store);

// The same on the service's own store.
int32_t GlobalSettings_GetKeyedInt(const ScriptStringView* key, int32_t defaultValue);
int64_t GlobalSettings_GetInt64(const ScriptStringView* key, int64_t defaultValue);
float GlobalSettings_GetFloat(const ScriptStringView* key, float defaultValue);
bool GlobalSettings_GetBool(const ScriptStringView* key, uint8_t defaultValue);
void GlobalSettings_GetString(const ScriptStringView* key, const ScriptStringView* defaultText,
                              ScriptStringView* out);
bool GlobalSettings_HasKey(const ScriptStringView* key);
ScriptObject* GlobalSettings_GetObject(const ScriptStringView* key, ScriptObject* type,
                                       ScriptObject* defaultObject);
ScriptObject* GlobalSettings_GetKeys();
int32_t GlobalSettings_ParameterlessOp();

// The registration table, under the entry points' own names.
BindingTable TypedValueEntries_Bindings();

}  // namespace orrery
