#include "serialize/json/typed_value.h"

#include <cstring>
#include <new>

#include "core/memory/memory_label.h"

namespace orrery {
namespace {

void Clear(TypedValue& value) {
    ShortString_Destroy(value.text);
    ShortString_InitWithLabel(value.text, kTypedValueLabel);
    if (value.list != nullptr) {
        for (TypedValue& element : *value.list) TypedValue_Destroy(element);
        LabeledArray_FreeAndReset(*value.list);
        HeldObjects_Leave(value.list);
        MemoryLabel_Release(value.list, kTypedValueLabel, __FILE__, __LINE__);
        value.list = nullptr;
    }
    if (value.dictionary != nullptr) {
        for (TypedValueDictionaryEntry& entry : value.dictionary->entries) ShortString_Destroy(entry.key);
        LabeledArray_FreeAndReset(value.dictionary->entries);
        value.dictionary->~TypedValueDictionary();
        MemoryLabel_Release(value.dictionary, kTypedValueLabel, __FILE__, __LINE__);
        value.dictionary = nullptr;
    }
    value.scalar.bits = 0;
    value.kind = kTypedValueNone;
}

void InitValue(TypedValue& value) {
    std::memset(static_cast<void*>(&value), 0, sizeof value);
    ShortString_InitWithLabel(value.text, kTypedValueLabel);
}

template <class T>
T* NewBlock() {
    void* block = MemoryLabel_Allocate(sizeof(T), alignof(T), kTypedValueLabel, __FILE__, __LINE__);
    return new (block) T();
}

}  // namespace

int64_t TypedValue_ToInt64(const TypedValue* value, int64_t defaultValue) {
    if (value == nullptr) return defaultValue;
    switch (value->kind) {
        case kTypedValueInt64:
        case kTypedValueUInt64:
            return value->scalar.int64Value;
        case kTypedValueInt32:
            return value->scalar.int32Value;
        case kTypedValueBool:
            return value->scalar.boolValue;
        case kTypedValueDouble: {
            // Through the unsigned reading: values from 2^63 wrap into the
            // upper half; out-of-range and negative values saturate rather than
            // being undefined.
            const double d = value->scalar.doubleValue;
            if (!(d > 0.0)) return 0;
            if (d >= 18446744073709551616.0) return static_cast<int64_t>(UINT64_MAX);
            return static_cast<int64_t>(static_cast<uint64_t>(d));
        }
        default:
            return defaultValue;
    }
}

float TypedValue_ToFloat(const TypedValue* value, float defaultValue) {
    if (value == nullptr) return defaultValue;
    switch (value->kind) {
        case kTypedValueDouble:
            return static_cast<float>(value->scalar.doubleValue);
        case kTypedValueInt32:
        case kTypedValueInt64:
        case kTypedValueUInt64:
        case kTypedValueBool:
            return static_cast<float>(static_cast<uint64_t>(TypedValue_ToInt64(value, 0)));
        default:
            return defaultValue;
    }
}

void TypedValue_Destroy(TypedValue& value) {
    Clear(value);
    ShortString_Destroy(value.text);
}

void TypedValue_SetInt(TypedValue& value, int32_t v) {
    Clear(value);
    value.kind = kTypedValueInt32;
    value.scalar.int32Value = v;
}

void TypedValue_SetInt64(TypedValue& value, int64_t v) {
    Clear(value);
    value.kind = kTypedValueInt64;
    value.scalar.int64Value = v;
}

void TypedValue_SetDouble(TypedValue& value, double v) {
    Clear(value);
    value.kind = kTypedValueDouble;
    value.scalar.doubleValue = v;
}

void TypedValue_SetBool(TypedValue& value, bool v) {
    Clear(value);
    value.kind = kTypedValueBool;
    value.scalar.boolValue = v ? 1 : 0;
}

void TypedValue_SetText(TypedValue& value, const char* text) {
    Clear(value);
    value.kind = kTypedValueText;
    ShortString_Assign(value.text, text, std::strlen(text));
}

TypedValueList& TypedValue_SetList(TypedValue& value) {
    Clear(value);
    value.kind = kTypedValueList;
    value.list = NewBlock<TypedValueList>();
    LabeledArray_Init(*value.list, kTypedValueLabel);
    HeldObjects_Enter(value.list, &kTypedValueListHeld);
    return *value.list;
}

TypedValueDictionary& TypedValue_SetDictionary(TypedValue& value) {
    Clear(value);
    value.kind = kTypedValueDictionary;
    value.dictionary = NewBlock<TypedValueDictionary>();
    LabeledArray_Init(value.dictionary->entries, kTypedValueLabel);
    return *value.dictionary;
}

TypedValue& TypedValueList_Append(TypedValueList& list) {
    TypedValue* element = LabeledArray_EmplaceBack(list);
    InitValue(*element);
    return *element;
}

void TypedValueDictionary_Set(TypedValueDictionary& dictionary, const char* key, int32_t value) {
    auto& entries = dictionary.entries;
    uint64_t at = 0;
    while (at < entries.count && ShortString_Compare(entries[at].key, key, 0) < 0) ++at;
    if (at < entries.count && ShortString_EqualsCStr(entries[at].key, key)) {
        entries[at].value = value;
        return;
    }
    LabeledArray_EmplaceBack(entries);
    std::memmove(static_cast<void*>(entries.data + at + 1), entries.data + at,
                 (entries.count - 1 - at) * sizeof(TypedValueDictionaryEntry));
    ShortString_InitWithLabel(entries[at].key, kTypedValueLabel);
    ShortString_Assign(entries[at].key, key, std::strlen(key));
    entries[at].value = value;
}

const TypedValue* TypedValueMap_Find(const TypedValueMap* map, const ShortString& key) {
    if (map == nullptr) return nullptr;
    const size_t size = ShortString_Size(key);
    for (const TypedValueMapEntry& entry : map->entries) {
        if (ShortString_Size(entry.key) == size &&
            std::memcmp(ShortString_CStr(entry.key), ShortString_CStr(key), size) == 0)
            return &entry.value;
    }
    return nullptr;
}

const TypedValue* TypedValueMap_FindText(const TypedValueMap* map, const char* key) {
    ShortString text;
    ShortString_Assign(text, key, std::strlen(key));
    const TypedValue* found = TypedValueMap_Find(map, text);
    ShortString_Destroy(text);
    return found;
}

TypedValue* TypedValueMap_Insert(TypedValueMap& map, const char* key) {
    if (const TypedValue* found = TypedValueMap_FindText(&map, key)) return const_cast<TypedValue*>(found);
    if (map.entries.label == 0) map.entries.label = kTypedValueLabel;
    TypedValueMapEntry* entry = LabeledArray_EmplaceBack(map.entries);
    ShortString_InitWithLabel(entry->key, kTypedValueLabel);
    ShortString_Assign(entry->key, key, std::strlen(key));
    InitValue(entry->value);
    return &entry->value;
}

void TypedValueMap_Destroy(TypedValueMap& map) {
    for (TypedValueMapEntry& entry : map.entries) {
        ShortString_Destroy(entry.key);
        TypedValue_Destroy(entry.value);
    }
    LabeledArray_FreeAndReset(map.entries);
}

int32_t SettingsStore_GetIntImpl(SettingsStore* store, const ShortString* key, int32_t defaultValue) {
    return static_cast<int32_t>(TypedValue_ToInt64(TypedValueMap_Find(&store->values, *key), defaultValue));
}

int64_t SettingsStore_GetInt64Impl(SettingsStore* store, const ShortString* key, int64_t defaultValue) {
    return TypedValue_ToInt64(TypedValueMap_Find(&store->values, *key), defaultValue);
}

float SettingsStore_GetFloatImpl(SettingsStore* store, const ShortString* key, float defaultValue) {
    return TypedValue_ToFloat(TypedValueMap_Find(&store->values, *key), defaultValue);
}

bool SettingsStore_GetBoolImpl(SettingsStore* store, const ShortString* key, bool defaultValue) {
    const TypedValue* value = TypedValueMap_Find(&store->values, *key);
    return value != nullptr && value->kind == kTypedValueBool ? value->scalar.boolValue != 0 : defaultValue;
}

const char* SettingsStore_GetStringImpl(SettingsStore* store, const ShortString* key,
                                        const ShortString* defaultValue) {
    const TypedValue* value = TypedValueMap_Find(&store->values, *key);
    if (value != nullptr && value->kind == kTypedValueText) return ShortString_CStr(value->text);
    return defaultValue != nullptr ? ShortString_CStr(*defaultValue) : nullptr;
}

bool SettingsStore_HasKeyImpl(SettingsStore* store, const ShortString* key) {
    return TypedValueMap_Find(&store->values, *key) != nullptr;
}

void SettingsStore_GetKeysImpl(SettingsStore* store, LabeledArray<ShortString>* out) {
    for (const TypedValueMapEntry& entry : store->values.entries) {
        ShortString* key = LabeledArray_EmplaceBack(*out);
        ShortString_CopyConstructWithLabel(*key, entry.key, out->label);
    }
}

int32_t SettingsStore_ParameterlessOpImpl(SettingsStore* store) {
    return static_cast<int32_t>(store->values.entries.count);
}

}  // namespace orrery
