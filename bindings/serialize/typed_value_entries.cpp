/*
 * Answers script reads of typed values and of a settings store, and lists the functions for
 * registration. A keyed read turns the script's text into a native key, finds the value through
 * Lookup and converts it or falls back to the caller's default. A read by index goes through
 * Element, which checks the list before touching its fields. Nested lists and dictionaries come
 * back as the pointer the value holds, so a script walks nested data by handing one result to the
 * next reader. The GlobalSettings forms fetch the service's store at each call and hand it to the
 * SettingsStore forms, where a null store is dealt with.
 */
#include "bindings/serialize/typed_value_entries.h"

#include "scripting/managed_strings.h"
#include "serialize/json/event_service.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/script_errors.h"

namespace orrery {
namespace {

// An index not below the count reads as a missing element. A list is an
// array type of its own, so the call path cannot tell a live one: an
// address that names none is refused here, unread, as the call path
// refuses a dead object of a held kind.
const TypedValueList* LiveList(const TypedValueList* list) {
    // Null is let through without an error, and the callers treat it as an empty list. Only a
    // non-null address that fails the live check raises.
    if (list != nullptr && !HeldObjects_IsLive(list, &kTypedValueListHeld)) [[unlikely]]
        Script_RaiseNullObject("list");
    return list;
}
const TypedValue* Element(const TypedValueList* list, uint64_t index) {
    // LiveList has to run before list->count is read, and the && keeps that order. The index is
    // unsigned, so one comparison covers the whole range: with a count of 3, index 2 gives
    // &data[2] and index 3 gives null, and a -1 turned into uint64_t is far too large and gives
    // null as well.
    return LiveList(list) != nullptr && index < list->count ? &list->data[index] : nullptr;
}

// A null map and a missing key give the same null, so the keyed readers have a single fallback
// case.
const TypedValue* Lookup(const TypedValueMap* map, const ShortString& key) {
    return map != nullptr ? TypedValueMap_Find(map, key) : nullptr;
}

// Takes over the caller's array: the managed strings are built first, then the native keys are
// destroyed, so the caller must not use or free them afterwards. An empty array is converted like
// any other.
ScriptObject* KeysToManaged(LabeledArray<ShortString>& keys) {
    ScriptObject* result = nullptr;
    StringArrayToManaged(&result, &keys);
    OwningArray_Destroy(keys);
    return result;
}

// The service is looked up at each call and the store pointer is not cached, so a service
// installed or removed between two calls is noticed. With no service the result is null, which the
// SettingsStore functions accept.
SettingsStore* GlobalStore() { return g_eventService->service != nullptr ? &g_eventService->service->settingsStore : nullptr; }

}  // namespace

int64_t TypedValueMap_GetInt64(const TypedValueMap* map, const ScriptStringView* key, int64_t defaultValue) {
    ScriptTextArg k(key);
    const TypedValue* value = Lookup(map, k.text());
    // The default is needed twice: here for a missing key, and inside the conversion for a value
    // of a kind with no integer reading. Text "7" read with default 42 gives 42.
    return value != nullptr ? TypedValue_ToInt64(value, defaultValue) : defaultValue;
}

float TypedValueMap_GetFloat(const TypedValueMap* map, const ScriptStringView* key, float defaultValue) {
    ScriptTextArg k(key);
    // Lookup's null goes straight into the conversion, so this relies on TypedValue_ToFloat
    // answering a null value with the default.
    return TypedValue_ToFloat(Lookup(map, k.text()), defaultValue);
}

// Takes a key that is already native, so no text is converted. The key is dereferenced before the
// map is tested, so it must not be null even when the map is.
float TypedValueMap_FindFloat(const TypedValueMap* map, const ShortString* key, float defaultValue) {
    return TypedValue_ToFloat(Lookup(map, *key), defaultValue);
}

bool TypedValueMap_GetBool(const TypedValueMap* map, const ScriptStringView* key, uint8_t defaultValue) {
    ScriptTextArg k(key);
    const TypedValue* value = Lookup(map, k.text());
    // Nothing is converted here: only a value of the bool kind counts, and an integer 12 under the
    // key yields the default. The default arrives as a byte and any nonzero byte means true, so 7
    // falls back to true.
    if (value != nullptr && value->kind == kTypedValueBool) return value->scalar.boolValue != 0;
    return defaultValue != 0;
}

void TypedValueMap_GetString(const TypedValueMap* map, const ScriptStringView* key,
                             const ScriptStringView* defaultText, ScriptStringView* out) {
    // Both texts are converted before the lookup and stay alive to the end of the function,
    // because the result may be read from d's buffer. A value of another kind is not printed as
    // text; it gives the default.
    ScriptTextArg k(key), d(defaultText);
    const TypedValue* value = Lookup(map, k.text());
    ScriptText_SetResult(
        out, value != nullptr && value->kind == kTypedValueText ? ShortString_CStr(value->text) : d.c_str());
}

const TypedValueList* TypedValueMap_GetList(const TypedValueMap* map, const ScriptStringView* key) {
    ScriptTextArg k(key);
    const TypedValue* value = Lookup(map, k.text());
    // Both kinds keep their elements in value->list, so either may be returned; the member is not
    // read for any other kind. The null given otherwise can be passed on to the list readers,
    // which see it as empty.
    return value != nullptr && (value->kind == kTypedValueList || value->kind == kTypedValueArray)
               ? value->list
               : nullptr;
}

const TypedValueDictionary* TypedValueMap_GetDictionary(const TypedValueMap* map,
                                                        const ScriptStringView* key) {
    ScriptTextArg k(key);
    const TypedValue* value = Lookup(map, k.text());
    // The kind is tested before value->dictionary is read. A null result is accepted by both
    // dictionary readers, which then produce empty arrays.
    return value != nullptr && value->kind == kTypedValueDictionary ? value->dictionary : nullptr;
}

// Null counts as 0, so a loop up to the count does nothing for a null list.
uint64_t TypedValueList_Count(const TypedValueList* list) { return LiveList(list) != nullptr ? list->count : 0; }

int32_t TypedValueList_GetKind(const TypedValueList* list, uint64_t index) {
    const TypedValue* value = Element(list, index);
    // A missing element reads as 0 and raises nothing. A caller that must detect it compares the
    // index with TypedValueList_Count.
    return value != nullptr ? value->kind : 0;
}

int64_t TypedValueList_GetInt64(const TypedValueList* list, uint64_t index) {
    // Element's null is passed on unchecked, so the conversion has to answer it with the default
    // of 0.
    return TypedValue_ToInt64(Element(list, index), 0);
}

// Stricter than the keyed float reader: an integer 4 in a list reads as 0.0 here, while
// TypedValueMap_GetFloat turns an integer 12 into 12.0. The stored double is narrowed, so digits
// beyond a float's precision are lost.
float TypedValueList_GetFloat(const TypedValueList* list, uint64_t index) {
    const TypedValue* value = Element(list, index);
    return value != nullptr && value->kind == kTypedValueDouble
               ? static_cast<float>(value->scalar.doubleValue)
               : 0.0f;
}

bool TypedValueList_GetBool(const TypedValueList* list, uint64_t index) {
    const TypedValue* value = Element(list, index);
    // A missing element, one of another kind and a stored false all give false;
    // TypedValueList_GetKind tells them apart.
    return value != nullptr && value->kind == kTypedValueBool && value->scalar.boolValue != 0;
}

void TypedValueList_GetString(const TypedValueList* list, uint64_t index, ScriptStringView* out) {
    const TypedValue* value = Element(list, index);
    // A missing element leaves a null pointer in out. An element that exists but is not text goes
    // through ScriptText_SetResult below and gets a non-null pointer, so the script can tell the
    // two cases apart.
    if (value == nullptr) {
        *out = {nullptr, 0};
        return;
    }
    ScriptText_SetResult(out, value->kind == kTypedValueText ? ShortString_CStr(value->text) : "");
}

// The returned list is checked again by LiveList when the script passes it to the next reader, so
// lists within lists are walked one checked step at a time.
const TypedValueList* TypedValueList_GetList(const TypedValueList* list, uint64_t index) {
    const TypedValue* value = Element(list, index);
    return value != nullptr && (value->kind == kTypedValueList || value->kind == kTypedValueArray)
               ? value->list
               : nullptr;
}

const TypedValueDictionary* TypedValueList_GetDictionary(const TypedValueList* list, uint64_t index) {
    const TypedValue* value = Element(list, index);
    return value != nullptr && value->kind == kTypedValueDictionary ? value->dictionary : nullptr;
}

ScriptObject* TypedValueDictionary_GetKeys(const TypedValueDictionary* dictionary) {
    LabeledArray<ShortString> keys;
    LabeledArray_Init(keys, kTypedValueLabel);
    if (dictionary != nullptr) {
        for (const TypedValueDictionaryEntry& entry : dictionary->entries) {
            // The keys are copied because KeysToManaged destroys the array it receives, and the
            // dictionary's own keys must survive that. The new slot is filled by the copy
            // construction right after it is added.
            ShortString* key = LabeledArray_EmplaceBack(keys);
            ShortString_CopyConstructWithLabel(*key, entry.key, keys.label);
        }
    }
    return KeysToManaged(keys);
}

void TypedValueDictionary_GetIntegers(const TypedValueDictionary* dictionary, BindingArrayOut* out) {
    LabeledArray<int32_t> values;
    LabeledArray_Init(values, kTypedValueLabel);
    if (dictionary != nullptr) {
        // Walks the entries in the same order as TypedValueDictionary_GetKeys, so key i and
        // integer i belong together as long as the dictionary does not change between the two
        // calls.
        for (const TypedValueDictionaryEntry& entry : dictionary->entries)
            LabeledArray_PushBack(values, entry.value);
    }
    // The order matters: EndWrite reads the values and may pass their storage on to out, so
    // freeing comes last and is skipped for storage that values merely borrows. Three integers fit
    // a script buffer of five and are copied; for a buffer of one, out adopts a block that its
    // receiver must release.
    BindingArray_EndWrite(&values, out, 0);
    if (!values.IsBorrowed()) LabeledArray_FreeAndReset(values);
}

SettingsStore* GetGlobalSettingsStore() { return GlobalStore(); }

int32_t SettingsStore_GetInt(SettingsStore* store, const ScriptStringView* key, int32_t defaultValue) {
    ScriptTextArg k(key);
    // A null store is an ordinary case, since the GlobalSettings forms pass one while there is no
    // service. It therefore answers the default and raises nothing.
    return store != nullptr ? SettingsStore_GetIntImpl(store, k.get(), defaultValue) : defaultValue;
}

int64_t SettingsStore_GetInt64(SettingsStore* store, const ScriptStringView* key, int64_t defaultValue) {
    ScriptTextArg k(key);
    return store != nullptr ? SettingsStore_GetInt64Impl(store, k.get(), defaultValue) : defaultValue;
}

float SettingsStore_GetFloat(SettingsStore* store, const ScriptStringView* key, float defaultValue) {
    ScriptTextArg k(key);
    return store != nullptr ? SettingsStore_GetFloatImpl(store, k.get(), defaultValue) : defaultValue;
}

bool SettingsStore_GetBool(SettingsStore* store, const ScriptStringView* key, uint8_t defaultValue) {
    ScriptTextArg k(key);
    // The byte is reduced to a bool once, so the store and the path without a store see the same
    // default: 2 becomes true in both.
    const bool fallback = defaultValue != 0;
    return store != nullptr ? SettingsStore_GetBoolImpl(store, k.get(), fallback) : fallback;
}

void SettingsStore_GetString(SettingsStore* store, const ScriptStringView* key,
                             const ScriptStringView* defaultText, ScriptStringView* out) {
    ScriptTextArg k(key), d(defaultText);
    // With a store, the choice between stored text and default is left to the store, which
    // receives d. The text chosen may lie in d's buffer, so the result must be set before d goes
    // out of scope.
    ScriptText_SetResult(out,
                         store != nullptr ? SettingsStore_GetStringImpl(store, k.get(), d.get()) : d.c_str());
}

bool SettingsStore_HasKey(SettingsStore* store, const ScriptStringView* key) {
    ScriptTextArg k(key);
    // No store and no such key both give false.
    return store != nullptr && SettingsStore_HasKeyImpl(store, k.get());
}

ScriptObject* SettingsStore_GetObject(SettingsStore*, const ScriptStringView* key, ScriptObject* type,
                                      ScriptObject* defaultObject) {
    // Both managed references go into local slots before the key is converted, and the code below
    // reads the slots, not the parameters.
    ScriptObject* typeSlot;
    ScriptObject* defaultSlot;
    ScriptText_HoldReference(&typeSlot, type);
    ScriptText_HoldReference(&defaultSlot, defaultObject);
    ScriptTextArg k(key);
    ScriptClass* nativeType = nullptr;
    if (typeSlot != nullptr) {
        // Reads a pointer-sized handle from the type object's first field, so it depends on the
        // managed type keeping its handle at kScriptFirstFieldOffset. A null type is allowed and
        // skips the read.
        const uintptr_t handle = *reinterpret_cast<const uintptr_t*>(reinterpret_cast<const char*>(typeSlot) +
                                                                     kScriptFirstFieldOffset);
        nativeType = ScriptRuntimeApi_TypeFromValue(handle);
    }
    (void)nativeType;
    // The store keeps no managed objects of its own: the default answers,
    // with or without a store.
    ScriptObject* result = nullptr;
    ScriptSlot_Store(&result, defaultSlot);
    return result;
}

ScriptObject* SettingsStore_GetKeys(SettingsStore* store) {
    LabeledArray<ShortString> keys;
    LabeledArray_Init(keys, kTypedValueLabel);
    // The array must be initialized before the store fills it. Without a store it stays empty, and
    // KeysToManaged still receives a valid array.
    if (store != nullptr) SettingsStore_GetKeysImpl(store, &keys);
    return KeysToManaged(keys);
}

int32_t SettingsStore_ParameterlessOp(SettingsStore* store) {
    return store != nullptr ? SettingsStore_ParameterlessOpImpl(store) : 0;
}

// This and the functions after it add no null test of their own: GlobalStore may return null, and
// the SettingsStore function called turns that into the default or an empty result.
int32_t GlobalSettings_GetKeyedInt(const ScriptStringView* key, int32_t d) {
    return SettingsStore_GetInt(GlobalStore(), key, d);
}
int64_t GlobalSettings_GetInt64(const ScriptStringView* key, int64_t d) {
    return SettingsStore_GetInt64(GlobalStore(), key, d);
}
float GlobalSettings_GetFloat(const ScriptStringView* key, float d) {
    return SettingsStore_GetFloat(GlobalStore(), key, d);
}
bool GlobalSettings_GetBool(const ScriptStringView* key, uint8_t d) {
    return SettingsStore_GetBool(GlobalStore(), key, d);
}
void GlobalSettings_GetString(const ScriptStringView* key, const ScriptStringView* d, ScriptStringView* out) {
    SettingsStore_GetString(GlobalStore(), key, d, out);
}
bool GlobalSettings_HasKey(const ScriptStringView* key) { return SettingsStore_HasKey(GlobalStore(), key); }
ScriptObject* GlobalSettings_GetObject(const ScriptStringView* key, ScriptObject* type, ScriptObject* d) {
    return SettingsStore_GetObject(GlobalStore(), key, type, d);
}
ScriptObject* GlobalSettings_GetKeys() { return SettingsStore_GetKeys(GlobalStore()); }
int32_t GlobalSettings_ParameterlessOp() { return SettingsStore_ParameterlessOp(GlobalStore()); }

BindingTable TypedValueEntries_Bindings() {
    // Static, so the entries outlive the call whatever the returned BindingTable keeps of them. A
    // function is registered under its own name, so renaming one also changes the name scripts
    // must ask for, and a new reader needs a line here.
    static const BindingEntry kTable[] = {
        ORRERY_ENTRY_POINT(TypedValueMap_GetInt64),
        ORRERY_ENTRY_POINT(TypedValueMap_GetFloat),
        ORRERY_ENTRY_POINT(TypedValueMap_FindFloat),
        ORRERY_ENTRY_POINT(TypedValueMap_GetBool),
        ORRERY_ENTRY_POINT(TypedValueMap_GetString),
        ORRERY_ENTRY_POINT(TypedValueMap_GetList),
        ORRERY_ENTRY_POINT(TypedValueMap_GetDictionary),
        ORRERY_ENTRY_POINT(TypedValueList_Count),
        ORRERY_ENTRY_POINT(TypedValueList_GetKind),
        ORRERY_ENTRY_POINT(TypedValueList_GetInt64),
        ORRERY_ENTRY_POINT(TypedValueList_GetFloat),
        ORRERY_ENTRY_POINT(TypedValueList_GetBool),
        ORRERY_ENTRY_POINT(TypedValueList_GetString),
        ORRERY_ENTRY_POINT(TypedValueList_GetList),
        ORRERY_ENTRY_POINT(TypedValueList_GetDictionary),
        ORRERY_ENTRY_POINT(TypedValueDictionary_GetKeys),
        ORRERY_ENTRY_POINT(TypedValueDictionary_GetIntegers),
        ORRERY_ENTRY_POINT(GetGlobalSettingsStore),
        ORRERY_ENTRY_POINT(SettingsStore_GetInt),
        ORRERY_ENTRY_POINT(SettingsStore_GetInt64),
        ORRERY_ENTRY_POINT(SettingsStore_GetFloat),
        ORRERY_ENTRY_POINT(SettingsStore_GetBool),
        ORRERY_ENTRY_POINT(SettingsStore_GetString),
        ORRERY_ENTRY_POINT(SettingsStore_HasKey),
        ORRERY_ENTRY_POINT(SettingsStore_GetObject),
        ORRERY_ENTRY_POINT(SettingsStore_GetKeys),
        ORRERY_ENTRY_POINT(SettingsStore_ParameterlessOp),
        ORRERY_ENTRY_POINT(GlobalSettings_GetKeyedInt),
        ORRERY_ENTRY_POINT(GlobalSettings_GetInt64),
        ORRERY_ENTRY_POINT(GlobalSettings_GetFloat),
        ORRERY_ENTRY_POINT(GlobalSettings_GetBool),
        ORRERY_ENTRY_POINT(GlobalSettings_GetString),
        ORRERY_ENTRY_POINT(GlobalSettings_HasKey),
        ORRERY_ENTRY_POINT(GlobalSettings_GetObject),
        ORRERY_ENTRY_POINT(GlobalSettings_GetKeys),
        ORRERY_ENTRY_POINT(GlobalSettings_ParameterlessOp),
    };
    return kTable;
}

}  // namespace orrery
