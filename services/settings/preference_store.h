// The persistent preference stores: typed values under text keys. There are
// two, picked by a selector byte: 0 the engine's own store, 1 the player's
// (the one scripts use for their values). A store marked read-only takes no
// writes. This machine keeps both in the process for its lifetime; nothing
// is written to disk.
//
//   PreferenceStore* store = PreferenceStore_Get(kPlayerPreferences);
//   int32_t value = 5;
//   PreferenceStore_Write(store, "volume", 6, kPreferenceInteger, &value, 4);
//   PreferenceStore_ReadInt(store, "volume", 6, 0);   // 5
//
// Any thread: each store takes its own lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace orrery {

inline constexpr uint8_t kEnginePreferences = 0;
inline constexpr uint8_t kPlayerPreferences = 1;

// Type codes of stored values.
inline constexpr int32_t kPreferenceString = 3;   // UTF-8 bytes
inline constexpr int32_t kPreferenceInteger = 4;  // 4 or 8 bytes
inline constexpr int32_t kPreferenceDouble = 8;   // 8 bytes

struct PreferenceValue {
    int32_t type = 0;
    std::string bytes;
};

struct PreferenceStore {
    uint8_t readOnly = 0;
    std::mutex mutex;
    std::map<std::string, PreferenceValue, std::less<>> values;
};

// The store of the selector (any value other than 0 is the player's store).
PreferenceStore* PreferenceStore_Get(uint8_t selector);

// Stores the value under the key, replacing what was there. False without a
// write on a read-only store, an unknown type code or a size the type does
// not take.
bool PreferenceStore_Write(PreferenceStore* store, const char* key, size_t keyLength, int32_t type,
                           const void* value, size_t size);
// An integer value (an 8-byte one cut to its low 32 bits), else the default.
int32_t PreferenceStore_ReadInt(PreferenceStore* store, const char* key, size_t keyLength, int32_t fallback);
// A string value, else the default text.
std::string PreferenceStore_ReadString(PreferenceStore* store, const char* key, size_t keyLength,
                                       const char* fallback, size_t fallbackLength);
bool PreferenceStore_HasKey(PreferenceStore* store, const char* key, size_t keyLength);
// The type code of the key's value, 0 when the key holds none.
int32_t PreferenceStore_KeyType(PreferenceStore* store, const char* key, size_t keyLength);
// Forgets every value and lifts read-only; for tests.
void PreferenceStore_Clear(PreferenceStore* store);

}  // namespace orrery
