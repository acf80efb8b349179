/*
 * Keeps all values in one list that is searched from the front under the store's mutex; a pair of
 * object id and key text occurs at most once, because setting overwrites a match before it would
 * append.
 */
#include "objects/named_float_store.h"

#include <cstring>
#include <new>

#include "services/memory/lazy_global.h"

namespace orrery {
namespace {

void* g_namedFloatStore = nullptr;
constexpr MemoryLabel kNamedFloatStoreLabel = 75;

bool Matches(const NamedFloatEntry& entry, int32_t id, const char* key, size_t length) {
    // The lengths are compared first, so memcmp never reads past the shorter key.
    return entry.instanceId == id && ShortString_Size(entry.key) == length &&
           std::memcmp(ShortString_CStr(entry.key), key, length) == 0;
}

}  // namespace

NamedFloatStore* NamedFloatStore_Instance() {
    return static_cast<NamedFloatStore*>(LazyGlobal_Create(&g_namedFloatStore, sizeof(NamedFloatStore), [](void* p) {
        auto* store = new (p) NamedFloatStore{};
        LabeledArray_Init(store->entries, kNamedFloatStoreLabel);
    }));
}

bool NamedFloatStore_Get(NamedFloatStore* store, const EngineObject* object, ShortString key, float* out) {
    bool found = false;
    // A null object counts as not found. Whenever the result is false, *out is left untouched.
    if (object != nullptr) {
        FutexMutexLock guard(store->mutex);
        for (const NamedFloatEntry& entry : store->entries)
            if (Matches(entry, object->instanceId, ShortString_CStr(key), ShortString_Size(key))) {
                *out = entry.value;
                found = true;
                break;
            }
    }
    // Reached on every path, found or not, since the key belongs to this call; the lock has
    // already been released here.
    ShortString_Destroy(key);
    return found;
}

void NamedFloatStore_Set(NamedFloatStore* store, const EngineObject* object, const char* key, size_t length,
                         float value) {
    FutexMutexLock guard(store->mutex);
    for (NamedFloatEntry& entry : store->entries)
        if (Matches(entry, object->instanceId, key, length)) {
            entry.value = value;
            return;
        }
    // No match was found, so a new entry is added. Its key string is initialised under the store's
    // label before the text is assigned.
    NamedFloatEntry* entry = LabeledArray_EmplaceBack(store->entries);
    entry->instanceId = object->instanceId;
    entry->value = value;
    ShortString_InitWithLabel(entry->key, kNamedFloatStoreLabel);
    ShortString_Assign(entry->key, key, length);
}

}  // namespace orrery
