// NamedFloatStore: float values filed by object and key text, created on
// first use and kept for the process. Keys are compared as bytes; the store
// takes ownership of the key strings handed to it. Guarded by its own
// mutex, so any thread may read and write.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "core/strings/short_string.h"
#include "core/threading/futex_mutex.h"
#include "objects/identity/engine_object.h"

namespace orrery {

struct NamedFloatEntry {
    int32_t instanceId;
    float value;
    ShortString key;
};

struct NamedFloatStore {
    LabeledArray<NamedFloatEntry> entries;
    FutexMutex mutex;
    uint8_t reserved[76];
};
static_assert(sizeof(NamedFloatStore) == 112);

// The store, made on first use.
NamedFloatStore* NamedFloatStore_Instance();

// True with *out set when the store has a value for the object and key.
// key is the store's from here on: it is released before the call returns.
bool NamedFloatStore_Get(NamedFloatStore* store, const EngineObject* object, ShortString key, float* out);
// Files value under the object and key (replacing an earlier one).
void NamedFloatStore_Set(NamedFloatStore* store, const EngineObject* object, const char* key, size_t length,
                         float value);

}  // namespace orrery
