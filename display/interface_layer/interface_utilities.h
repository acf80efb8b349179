// What the interface layer keeps apart from its managers: its default
// object and built-in objects found by name, the owners of its contexts,
// per-id state objects, a small value record and two process-wide flags.
// Script thread only.
#pragma once

#include <cstdint>

#include "core/containers/dense_hash.h"
#include "core/containers/labeled_array.h"

namespace orrery {

class EngineObject;

inline constexpr MemoryLabel kQuadValueRecordLabel = 12;
inline constexpr MemoryLabel kIdKeyedStateLabel = 132;

struct alignas(16) QuadValueRecord {
    int32_t reserved;
    int32_t value;
    float values[3];  // 0, 0, 1 at creation
};
QuadValueRecord* QuadValueRecord_Create();

// The object a context falls back on when nothing else is given.
EngineObject* ContextDefaultObject_Get();
void ContextDefaultObject_Set(EngineObject* object);

// Built-in objects the layer finds by name: three cached lookups, retried
// on every call until they find their object, and the default object kept
// by instance id, looked up by its built-in name when the id resolves to nothing.
inline constexpr int32_t kInterfaceBuiltinCount = 3;
extern const char* const kInterfaceBuiltinNames[kInterfaceBuiltinCount];
extern const char kInterfaceDefaultObjectName[];
EngineObject* InterfaceBuiltin_Get(int32_t which);
extern int32_t g_interfaceDefaultObjectId;
EngineObject* InterfaceDefaultObject_Get();

// The owner of a context (0: the current one): its managed object as a
// managed-handle word (0 none, bit 0 a runtime handle, else a slot's address).
struct ContextOwnerRecord {
    int32_t key;
    uintptr_t managedHandle;
};
ContextOwnerRecord* ContextOwner_Find(int32_t key);
void ContextOwner_Register(int32_t key, uintptr_t managedHandle);
void ContextOwner_Unregister(int32_t key);

// Per-id state objects; the map frees them under kIdKeyedStateLabel.
struct IdKeyedState {
    int32_t id;
    LabeledArray<int32_t> entries;
};
using IdKeyedStateMap = DenseHashMapU32<IdKeyedState*>;
IdKeyedStateMap& IdKeyedStateMap_Get();
// The id's bucket, or null.
IdKeyedStateMap::Bucket* IdKeyedStateMap_Find(IdKeyedStateMap& map, int32_t id);
// The id's state object, made on first use.
IdKeyedState* IdKeyedStateMap_GetOrCreate(int32_t id);
// Lets go of what the state object holds for the layer (its entries).
void IdKeyedStateMap_ReleaseValue(IdKeyedState* state);
// Lets go of what the id's state object holds, keeping it mapped.
void IdKeyedStateMap_ReleaseEntry(int32_t id);
// Frees the id's state object and marks its bucket deleted; nothing for an
// id the map does not hold.
void IdKeyedStateMap_Remove(int32_t id);
// Frees every state object and empties the map.
void IdKeyedStateMap_Clear();

// The layer's settings byte and the flag the render passes read.
struct InterfaceLayerSettings {
    uint8_t flag;
};
InterfaceLayerSettings* InterfaceLayerSettings_Get();
extern uint8_t g_interfaceGlobalFlag;

void InterfaceUtilities_Stop();

}  // namespace orrery
