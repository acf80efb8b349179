// Typed configuration values of the event-service module: integers, floats,
// booleans, texts, lists and dictionaries, looked up by text key in a
// TypedValueMap; SettingsStore is the keyed store built on one. Main thread.
//
//   TypedValueMap map;
//   TypedValue_SetInt(*TypedValueMap_Insert(map, "retries"), 3);
//   TypedValue_ToInt64(TypedValueMap_FindText(map, "retries"), 0);   // 3
//   TypedValueMap_Destroy(map);
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/containers/labeled_array.h"
#include "core/strings/short_string.h"
#include "objects/identity/held_objects.h"

namespace orrery {

// Managed objects pass through here opaquely; only the bindings look inside.
struct ScriptObject;

enum TypedValueKind : int32_t {
    kTypedValueNone = 0,
    kTypedValueInt32 = 1,
    kTypedValueInt64 = 2,
    kTypedValueUInt64 = 3,
    kTypedValueDouble = 4,
    kTypedValueBool = 5,
    kTypedValueText = 6,
    kTypedValueList = 7,
    kTypedValueArray = 8,
    kTypedValueDictionary = 9,
};

struct TypedValue;
struct TypedValueDictionary;
using TypedValueList = LabeledArray<TypedValue>;

// Scripts hold maps (and the stores built on them), lists and dictionaries
// by address; each is entered from its making to its destruction, so an
// address that names none is refused unread. Their entry points answer a
// null one themselves. A store's address is its map's, so they share a kind.
inline constexpr HeldKind kTypedValueMapHeld{"typed value map", true};
inline constexpr HeldKind kTypedValueListHeld{"typed value list", true};
inline constexpr HeldKind kTypedValueDictionaryHeld{"typed value dictionary", true};

// The list and dictionary of kinds 7 to 9 hang off the value (a value cannot
// hold an array of its own type inline); both are null for the other kinds.
struct TypedValue {
    int32_t kind = kTypedValueNone;
    union {
        int32_t int32Value;
        int64_t int64Value;
        double doubleValue;
        uint8_t boolValue;
        uint64_t bits = 0;
    } scalar;
    ShortString text;
    TypedValueList* list = nullptr;
    TypedValueDictionary* dictionary = nullptr;
};

struct TypedValueDictionaryEntry {
    ShortString key;
    int32_t value;
};
// Kept sorted by key, so it iterates in the order of an ordered map.
struct TypedValueDictionary {
    static constexpr const HeldKind& kHeldByScripts = kTypedValueDictionaryHeld;
    TypedValueDictionary() { HeldObject_Enter(this); }
    TypedValueDictionary(const TypedValueDictionary&) = delete;
    TypedValueDictionary& operator=(const TypedValueDictionary&) = delete;
    ~TypedValueDictionary() { HeldObject_Leave(this); }
    LabeledArray<TypedValueDictionaryEntry> entries;
};

struct TypedValueMapEntry {
    ShortString key;
    TypedValue value;
};
struct TypedValueMap {
    static constexpr const HeldKind& kHeldByScripts = kTypedValueMapHeld;
    TypedValueMap() { HeldObject_Enter(this); }
    TypedValueMap(const TypedValueMap&) = delete;
    TypedValueMap& operator=(const TypedValueMap&) = delete;
    ~TypedValueMap() { HeldObject_Leave(this); }
    LabeledArray<TypedValueMapEntry> entries;
};

struct SettingsStore {
    static constexpr const HeldKind& kHeldByScripts = kTypedValueMapHeld;
    TypedValueMap values;
};
static_assert(offsetof(SettingsStore, values) == 0, "a store is held by its map's address");

inline constexpr MemoryLabel kTypedValueLabel = 77;

// Conversions.
int64_t TypedValue_ToInt64(const TypedValue* value, int64_t defaultValue);
float TypedValue_ToFloat(const TypedValue* value, float defaultValue);

// Building and releasing values (the service side).
void TypedValue_Destroy(TypedValue& value);
void TypedValue_SetInt(TypedValue& value, int32_t v);
void TypedValue_SetInt64(TypedValue& value, int64_t v);
void TypedValue_SetDouble(TypedValue& value, double v);
void TypedValue_SetBool(TypedValue& value, bool v);
void TypedValue_SetText(TypedValue& value, const char* text);
TypedValueList& TypedValue_SetList(TypedValue& value);
TypedValueDictionary& TypedValue_SetDictionary(TypedValue& value);
TypedValue& TypedValueList_Append(TypedValueList& list);
void TypedValueDictionary_Set(TypedValueDictionary& dictionary, const char* key, int32_t value);

const TypedValue* TypedValueMap_Find(const TypedValueMap* map, const ShortString& key);
const TypedValue* TypedValueMap_FindText(const TypedValueMap* map, const char* key);
// The value under the key, made empty (kind 0) when it is new.
TypedValue* TypedValueMap_Insert(TypedValueMap& map, const char* key);
void TypedValueMap_Destroy(TypedValueMap& map);

// Store operations the entry points hand on to.
int32_t SettingsStore_GetIntImpl(SettingsStore* store, const ShortString* key, int32_t defaultValue);
int64_t SettingsStore_GetInt64Impl(SettingsStore* store, const ShortString* key, int64_t defaultValue);
float SettingsStore_GetFloatImpl(SettingsStore* store, const ShortString* key, float defaultValue);
bool SettingsStore_GetBoolImpl(SettingsStore* store, const ShortString* key, bool defaultValue);
const char* SettingsStore_GetStringImpl(SettingsStore* store, const ShortString* key,
                                        const ShortString* defaultValue);
bool SettingsStore_HasKeyImpl(SettingsStore* store, const ShortString* key);
void SettingsStore_GetKeysImpl(SettingsStore* store, LabeledArray<ShortString>* out);
// The number of keys.
int32_t SettingsStore_ParameterlessOpImpl(SettingsStore* store);

}  // namespace orrery
