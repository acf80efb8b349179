/*
 * Keeps lists of text values by key under one mutex. Entries own the values, while slots hold one
 * separately allocated pointer per key that follows the entry as it is created or removed. A
 * caller can therefore look a slot up once and keep its address.
 */
#include "services/settings/option_store.h"

#include <cstdio>

namespace orrery {
namespace {

// Slot for a key, created empty on first use; callers hold the mutex.
OptionStoreEntry** SlotFor(OptionStore* store, const std::string& key) {
    std::unique_ptr<OptionStoreEntry*>& slot = store->slots[key];
    // The pointer cell has its own allocation, so its address does not change when the map grows.
    if (!slot) slot = std::make_unique<OptionStoreEntry*>(nullptr);
    return slot.get();
}

}  // namespace

OptionStore* OptionStore_Global() {
    static OptionStore store;
    return &store;
}

// Appends: setting "a" and then "b" leaves both, and the first value stays "a".
void OptionStore_Set(OptionStore* store, const char* key, const char* value) {
    std::lock_guard lock(store->mutex);
    std::unique_ptr<OptionStoreEntry>& entry = store->entries[key];
    if (!entry) entry = std::make_unique<OptionStoreEntry>();
    entry->values.emplace_back(value);
    *SlotFor(store, key) = entry.get();
}

// Makes the key present without a value: its slot is non-null, yet OptionStore_FirstValue answers
// null.
void OptionStore_AddKey(OptionStore* store, const char* key) {
    std::lock_guard lock(store->mutex);
    std::unique_ptr<OptionStoreEntry>& entry = store->entries[key];
    if (!entry) entry = std::make_unique<OptionStoreEntry>();
    *SlotFor(store, key) = entry.get();
}

void ArgumentStore_SetValue(ArgumentStore* store, const char* name, const char* value) {
    if (name == nullptr) return;
    if (value == nullptr) {
        // Called before the lock below is taken, because removal locks the same mutex itself.
        OptionStore_Remove(store, name);
        return;
    }
    std::lock_guard lock(store->mutex);
    std::unique_ptr<OptionStoreEntry>& entry = store->entries[name];
    if (!entry) entry = std::make_unique<OptionStoreEntry>();
    // Replaces the whole list, unlike OptionStore_Set.
    entry->values.clear();
    entry->values.emplace_back(value);
    *SlotFor(store, name) = entry.get();
}

const char* ArgumentStore_GetValueAt(ArgumentStore* store, const char* name, int32_t index) {
    if (name == nullptr || index < 0) return nullptr;
    std::lock_guard lock(store->mutex);
    auto it = store->entries.find(name);
    if (it == store->entries.end() || static_cast<size_t>(index) >= it->second->values.size()) return nullptr;
    return it->second->values[static_cast<size_t>(index)].c_str();
}

void OptionStore_Remove(OptionStore* store, const char* key) {
    std::lock_guard lock(store->mutex);
    *SlotFor(store, key) = nullptr;
    // Erasing frees the entry, so the slot was set to null first; the slot itself stays for those
    // who hold its address.
    store->entries.erase(key);
}

OptionStoreEntry* const* OptionStore_Find(OptionStore* store, const char* key, size_t keyLength) {
    std::lock_guard lock(store->mutex);
    // An unknown key gets a slot holding null, so the result itself is never null. The explicit
    // length allows a key that is not null-terminated.
    return SlotFor(store, std::string(key, keyLength));
}

const char* OptionStore_FirstValue(OptionStore* store, const char* key, uint32_t /*flags*/) {
    std::lock_guard lock(store->mutex);
    auto it = store->entries.find(key);
    if (it == store->entries.end() || it->second->values.empty()) return nullptr;
    return it->second->values.front().c_str();
}

// The format must hold a single conversion that fits a 64-bit target.
int ScanFormatted(const char* text, const char* format, uint64_t* out) {
    if (text == nullptr) return 0;
    uint64_t value = 0;
    const int converted = std::sscanf(text, format, &value);
    if (converted == 1) *out = value;
    // sscanf answers a negative EOF for empty text; callers see 0 conversions instead, and out
    // stays untouched.
    return converted < 0 ? 0 : converted;
}

}  // namespace orrery
