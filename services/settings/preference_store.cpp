/*
 * Keeps typed values as raw bytes in two process-wide stores, each guarded by its own mutex. A
 * write checks type and size before it takes the lock, and the integer reader relies on that check
 * when it copies the bytes back out. The shared lookup takes no lock itself, so the public calls
 * lock first and hold on until they have finished with the entry.
 */
#include "services/settings/preference_store.h"

#include <cstring>
#include <string_view>

namespace orrery {
namespace {

bool SizeFits(int32_t type, size_t size) {
    switch (type) {
        case kPreferenceString: return true;
        case kPreferenceInteger: return size == 4 || size == 8;
        case kPreferenceDouble: return size == 8;
        default: return false;
    }
}

const PreferenceValue* Find(const PreferenceStore* store, const char* key, size_t keyLength) {
    // A null key is looked up as the empty key, whatever its length, and a write stores it the
    // same way, so the two match.
    const auto it = store->values.find(std::string_view(key != nullptr ? key : "", key != nullptr ? keyLength : 0));
    return it != store->values.end() ? &it->second : nullptr;
}

}  // namespace

PreferenceStore* PreferenceStore_Get(uint8_t selector) {
    static PreferenceStore s_stores[2];
    return &s_stores[selector == kEnginePreferences ? 0 : 1];
}

bool PreferenceStore_Write(PreferenceStore* store, const char* key, size_t keyLength, int32_t type,
                           const void* value, size_t size) {
    if (store == nullptr || !SizeFits(type, size) || (value == nullptr && size != 0)) return false;
    std::lock_guard lock(store->mutex);
    // This comes before the map is indexed, because indexing creates the key; a refused write
    // leaves no empty entry behind.
    if (store->readOnly != 0) return false;
    PreferenceValue& slot = store->values[std::string(key != nullptr ? key : "", key != nullptr ? keyLength : 0)];
    slot.type = type;
    slot.bytes.assign(static_cast<const char*>(value), size);
    return true;
}

int32_t PreferenceStore_ReadInt(PreferenceStore* store, const char* key, size_t keyLength, int32_t fallback) {
    std::lock_guard lock(store->mutex);
    const PreferenceValue* value = Find(store, key, keyLength);
    if (value == nullptr || value->type != kPreferenceInteger) return fallback;
    if (value->bytes.size() == 8) {
        int64_t wide;
        std::memcpy(&wide, value->bytes.data(), 8);
        // The cast keeps the low 32 bits, so a stored 4294967301 (2^32 + 5) reads back as 5.
        return static_cast<int32_t>(wide);
    }
    int32_t narrow;
    std::memcpy(&narrow, value->bytes.data(), 4);
    return narrow;
}

std::string PreferenceStore_ReadString(PreferenceStore* store, const char* key, size_t keyLength,
                                       const char* fallback, size_t fallbackLength) {
    std::lock_guard lock(store->mutex);
    const PreferenceValue* value = Find(store, key, keyLength);
    if (value == nullptr || value->type != kPreferenceString)
        return fallback != nullptr ? std::string(fallback, fallbackLength) : std::string();
    // The copy is made before the lock is released, so a later write cannot change the caller's
    // text.
    return value->bytes;
}

bool PreferenceStore_HasKey(PreferenceStore* store, const char* key, size_t keyLength) {
    std::lock_guard lock(store->mutex);
    return Find(store, key, keyLength) != nullptr;
}

int32_t PreferenceStore_KeyType(PreferenceStore* store, const char* key, size_t keyLength) {
    std::lock_guard lock(store->mutex);
    const PreferenceValue* value = Find(store, key, keyLength);
    return value != nullptr ? value->type : 0;
}

void PreferenceStore_Clear(PreferenceStore* store) {
    std::lock_guard lock(store->mutex);
    store->values.clear();
    store->readOnly = 0;
}

}  // namespace orrery
