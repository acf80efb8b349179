// InstanceIdMap: the global map from instance id to live engine object.
//
//   EngineObject* o = ResolveInstanceId(&id);   // null when unknown; loads positive ids
//   EngineObject* p = Object_FindByIdLocked(id); // under the instance-id lock, no loading
//
// 24-byte buckets {hash, id, object}, hash = id * 0x9E3779B1, one instance of
// the dense hash family. Changes happen under InstanceIdLock's write side.
// Lookups off the main thread take its read side; the main thread takes no
// read side, so the map must not change under its reads.
#pragma once

#include <cstdint>

#include "core/containers/dense_hash.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

class EngineObject;

using InstanceIdMap =
    DenseHashTable<DenseHashTraits<DenseMapBucket<int32_t, EngineObject*>, 8, InstanceIdKeyHash>>;
using InstanceIdMapBucket = InstanceIdMap::Bucket;
static_assert(sizeof(InstanceIdMapBucket) == 24);

// The global map, null before IdentityTables_Init.
InstanceIdMap* InstanceIdMap_Get();
void InstanceIdMap_Set(InstanceIdMap* map);

// Bucket of the id, or the end position (buckets + bucket count).
InstanceIdMapBucket* InstanceIdMap_Find(InstanceIdMap* map, const int32_t* id);
// An existing id keeps its object.
DenseHashSetResult<InstanceIdMapBucket> InstanceIdMap_Insert(InstanceIdMap* map, int32_t id,
                                                             EngineObject* object);

// Asked first by the slow path, before the loader. Optional: nothing in the
// library resolves ids ahead of the loader yet.
struct InstanceIdResolveHookSlot {
    EngineObject* (*function)(int32_t id, void* userData) = nullptr;
    void* userData = nullptr;
};
extern HookSlot<InstanceIdResolveHookSlot> InstanceIdResolveHook;
void InstanceIdResolve_InstallHooks(const InstanceIdResolveHookSlot& hooks);
void InstanceIdResolve_UninstallHooks();

inline constexpr int kResolveDuringLoadLine = 1656;

EngineObject* ResolveInstanceId(const int32_t* id);
EngineObject* InstanceId_ResolveSlow(int32_t id);
EngineObject* Object_FindByIdLocked(int32_t id);
// The map's object for the id, or null (id 0, no map, a miss); never loads.
EngineObject* InstanceIdMap_Lookup(const int32_t* id);

}  // namespace orrery
