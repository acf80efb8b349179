/*
 * Keeps the interface layer's shared state in globals: built-in objects found by name, a list of
 * context owners, a map from ids to states, and the settings. Built-in objects are looked up on
 * first request and remembered. Engine objects are only referred to and not freed here, while the
 * states belong to the map and are freed by remove, clear or stop. InterfaceUtilities_Stop returns
 * the globals to an empty state.
 */
#include "display/interface_layer/interface_utilities.h"

#include <cstring>

#include "core/memory/memory_label.h"
#include "gfx/textures/builtin_resources.h"
#include "objects/identity/engine_object.h"
#include "objects/identity/instance_id_map.h"

namespace orrery {

const char* const kInterfaceBuiltinNames[kInterfaceBuiltinCount] = {"InterfaceFont", "InterfaceSkin",
                                                                     "InterfaceDefaultMaterial"};
const char kInterfaceDefaultObjectName[] = "InterfaceDefault";
int32_t g_interfaceDefaultObjectId = 0;
uint8_t g_interfaceGlobalFlag = 0;

namespace {

constexpr size_t kBuiltinNameBounds[kInterfaceBuiltinCount] = {31, 31, 49};
constexpr size_t kDefaultObjectNameBound = 18;

EngineObject* g_defaultObject = nullptr;
EngineObject* g_builtinObjects[kInterfaceBuiltinCount] = {};
LabeledArray<ContextOwnerRecord> g_owners = {nullptr, kIdKeyedStateLabel, 0, 1};
IdKeyedStateMap g_states(kIdKeyedStateLabel);
InterfaceLayerSettings g_settings{};

// The name's length up to its first zero byte, at most the bound.
size_t BoundedLength(const char* name, size_t bound) {
    // The search ends at the first zero, so the bound may exceed the string: "InterfaceDefault"
    // under bound 18 gives 16.
    const void* zero = std::memchr(name, 0, bound);
    return zero != nullptr ? static_cast<size_t>(static_cast<const char*>(zero) - name) : bound;
}

void FreeState(IdKeyedState* state) {
    // The array goes first, while the state that holds it still exists.
    LabeledArray_FreeAndReset(state->entries);
    MemoryLabel_Release(state, g_states.label, __FILE__, __LINE__);
}

}  // namespace

QuadValueRecord* QuadValueRecord_Create() {
    auto* record = static_cast<QuadValueRecord*>(AllocLabeled(LabelledAllocator_Instance(), sizeof(QuadValueRecord),
                                                              16, kQuadValueRecordLabel, 0, __FILE__, __LINE__));
    if (record != nullptr) *record = {0, 0, {0.0f, 0.0f, 1.0f}};
    return record;
}

// Returns whatever was last set, unlike InterfaceDefaultObject_Get, which looks its object up.
EngineObject* ContextDefaultObject_Get() { return g_defaultObject; }
void ContextDefaultObject_Set(EngineObject* object) { g_defaultObject = object; }

// The index must lie from 0 to kInterfaceBuiltinCount - 1. A failed lookup leaves the cache null,
// so the next call tries again.
EngineObject* InterfaceBuiltin_Get(int32_t which) {
    EngineObject*& cached = g_builtinObjects[which];
    if (cached == nullptr) {
        const char* name = kInterfaceBuiltinNames[which];
        cached = static_cast<EngineObject*>(BuiltinResources_Find(name, BoundedLength(name, kBuiltinNameBounds[which])));
    }
    return cached;
}

EngineObject* InterfaceDefaultObject_Get() {
    // An id is kept instead of a pointer, so each call checks that the object still resolves; if
    // not, it is looked up again and its id stored, or 0 when nothing is found.
    if (ResolveInstanceId(&g_interfaceDefaultObjectId) == nullptr) {
        auto* found = static_cast<EngineObject*>(BuiltinResources_Find(
            kInterfaceDefaultObjectName, BoundedLength(kInterfaceDefaultObjectName, kDefaultObjectNameBound)));
        g_interfaceDefaultObjectId = found != nullptr ? found->instanceId : 0;
    }
    return ResolveInstanceId(&g_interfaceDefaultObjectId);
}

// The result points into the array, so a later register or unregister can leave it stale or
// showing another owner.
ContextOwnerRecord* ContextOwner_Find(int32_t key) {
    for (ContextOwnerRecord& owner : g_owners)
        if (owner.key == key) return &owner;
    return nullptr;
}

// Keeps one record per key: a known key has its handle replaced in place, and the old handle is
// not freed here.
void ContextOwner_Register(int32_t key, uintptr_t managedHandle) {
    if (ContextOwnerRecord* owner = ContextOwner_Find(key)) {
        owner->managedHandle = managedHandle;
        return;
    }
    LabeledArray_PushBack(g_owners, ContextOwnerRecord{key, managedHandle});
}

void ContextOwner_Unregister(int32_t key) {
    for (uint64_t i = 0; i < g_owners.count; ++i)
        if (g_owners.data[i].key == key) {
            // The last record fills the gap, so order is not kept: removing 5 from 5, 7, 9 leaves
            // 9, 7.
            g_owners.data[i] = g_owners.data[g_owners.count - 1];
            g_owners.count -= 1;
            return;
        }
}

IdKeyedStateMap& IdKeyedStateMap_Get() { return g_states; }

IdKeyedStateMap::Bucket* IdKeyedStateMap_Find(IdKeyedStateMap& map, int32_t id) {
    IdKeyedStateMap::Bucket* bucket = map.Find(static_cast<uint32_t>(id));
    return bucket != map.End() ? bucket : nullptr;
}

IdKeyedState* IdKeyedStateMap_GetOrCreate(int32_t id) {
    auto result = g_states.FindOrInsert(static_cast<uint32_t>(id), static_cast<IdKeyedState*>(nullptr));
    // New ids are inserted with null, which shows that the state has still to be made. The state
    // has its own allocation, so the returned pointer holds until remove or clear frees it.
    if (result.bucket->value == nullptr) {
        auto* state = static_cast<IdKeyedState*>(MemoryLabel_Allocate(sizeof(IdKeyedState), alignof(IdKeyedState),
                                                                       g_states.label, __FILE__, __LINE__));
        state->id = id;
        LabeledArray_Init(state->entries, g_states.label);
        result.bucket->value = state;
    }
    return result.bucket->value;
}

// Empties the entries but keeps the state and its array for reuse.
void IdKeyedStateMap_ReleaseValue(IdKeyedState* state) {
    if (state != nullptr) state->entries.count = 0;
}

void IdKeyedStateMap_ReleaseEntry(int32_t id) {
    if (IdKeyedStateMap::Bucket* bucket = IdKeyedStateMap_Find(g_states, id))
        IdKeyedStateMap_ReleaseValue(bucket->value);
}

void IdKeyedStateMap_Remove(int32_t id) {
    IdKeyedStateMap::Bucket* bucket = IdKeyedStateMap_Find(g_states, id);
    if (bucket == nullptr) return;
    IdKeyedState* state = bucket->value;
    IdKeyedStateMap_ReleaseValue(state);
    if (state != nullptr) FreeState(state);
    bucket->value = nullptr;
    // The bucket is marked deleted directly, so the map's count has to be lowered here as well.
    bucket->hash = kDenseHashDeleted;
    g_states.count -= 1;
}

void IdKeyedStateMap_Clear() {
    // The map holds plain pointers, so the states must be freed before the buckets are cleared.
    for (auto& bucket : g_states)
        if (bucket.value != nullptr) FreeState(bucket.value);
    g_states.Clear();
}

InterfaceLayerSettings* InterfaceLayerSettings_Get() { return &g_settings; }

void InterfaceUtilities_Stop() {
    IdKeyedStateMap_Clear();
    LabeledArray_FreeAndReset(g_owners);
    // The objects are forgotten, not destroyed; a later get looks them up again.
    for (EngineObject*& cached : g_builtinObjects) cached = nullptr;
    g_defaultObject = nullptr;
    g_interfaceDefaultObjectId = 0;
    g_interfaceGlobalFlag = 0;
    g_settings = {};
}

}  // namespace orrery
