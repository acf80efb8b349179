// Start-up option store: named options, each with one or more text values,
// set while the engine starts and read by subsystems as they initialise.
//
//   OptionStore* store = OptionStore_Global();
//   OptionStore_Set(store, "blockStackSizeWorker", "262144");
//   if (*OptionStore_Find(store, key, strlen(key)) != nullptr) {
//     const char* text = OptionStore_FirstValue(store, key, 0);
//     uint64_t value;
//     if (text && ScanFormatted(text, "%" SCNu64, &value) == 1) use(value);
//   }
//
// Set and read from any thread; entries are never moved once created, so a
// slot address stays valid until the key is removed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <deque>

namespace orrery {

struct OptionStoreEntry {
    std::deque<std::string> values;  // appends never move earlier values
};

struct OptionStore {
    std::mutex mutex;
    std::unordered_map<std::string, std::unique_ptr<OptionStoreEntry*>> slots;
    std::unordered_map<std::string, std::unique_ptr<OptionStoreEntry>> entries;
};

OptionStore* OptionStore_Global();

// Appends a value under the key (creating it).
void OptionStore_Set(OptionStore* store, const char* key, const char* value);
// Removes the key and its values; its slot then holds null.
void OptionStore_Remove(OptionStore* store, const char* key);

// Address of the key's entry slot; the slot holds null when the key is absent.
OptionStoreEntry* const* OptionStore_Find(OptionStore* store, const char* key, size_t keyLength);
// The key's first value, or null. flags: 0.
const char* OptionStore_FirstValue(OptionStore* store, const char* key, uint32_t flags);

// The key with no values, when it is not there yet.
void OptionStore_AddKey(OptionStore* store, const char* key);

// The store scripts edit as an argument store: option names, each with its
// list of texts.
using ArgumentStore = OptionStore;
// The option's values become the one value; a null value removes the
// option, a null name changes nothing.
void ArgumentStore_SetValue(ArgumentStore* store, const char* name, const char* value);
// Value index of the option (a copy kept by the store), or null.
const char* ArgumentStore_GetValueAt(ArgumentStore* store, const char* name, int32_t index);

// sscanf of one 64-bit value (format such as "%" SCNu64); returns the number
// of values converted.
int ScanFormatted(const char* text, const char* format, uint64_t* out);

}  // namespace orrery
