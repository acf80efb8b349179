// HandleRegistry: lets script code name engine objects and its own draw
// batches by small integer handles. Three independent handle spaces:
// resource references (a counted reference to the native resource of a
// source object), geometry references (counted references to a source's
// shared vertex data and blocks) and batches (sorted {key, value} pairs and a
// buffer window).
//
//   uint32_t h;
//   HandleRegistry_RegisterResource(registry, &h, texture);   // same object: same handle
//   ResourceRefEntry* e = HandleRegistry_LookupLive(registry, h);
//   HandleRegistry_ReleaseResource(registry, h);              // count 0: pending release
//   HandleRegistry_ProcessReleases(registry);                 // frees, handle reusable
//
// Threads: registration, release, add-batch and remove-batch run on the
// script thread (counts are plain integers); lookups may run anywhere; the
// batch sets and the removed range are touched only under the batch lock.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/containers/dense_hash.h"
#include "core/threading/futex_mutex.h"
#include "core/containers/labeled_array.h"
#include "core/memory/ref_counted.h"
#include "gfx/device/device_handles.h"
#include "gfx/registry/handle_table.h"
#include "services/hooks/hook_registry.h"
#include "objects/identity/held_objects.h"

namespace orrery {

class EngineObject;
struct SharedVertexData;

inline constexpr uint16_t kHandleRegistryLabel = 60;
inline constexpr uint16_t kHandleRegistryAddedSetLabel = 78;
inline constexpr uint32_t kSourceAttributeNone = 0xFFFFFFFFu;

// Scripts hold these as backend handles: the count is what they hold, the
// attribute the source's change stamp when the entry was made.
struct ResourceRefEntry {
    int32_t registrationCount;
    uint32_t sourceId;
    uint8_t released;            // 0 while the entry owns its reference
    RefCountedHeader* resource;  // null after release
    uint32_t sourceAttribute;    // kSourceAttributeNone before set and after release
};
using BackendHandleRecord = ResourceRefEntry;
static_assert(sizeof(BackendHandleRecord) == 32);
static_assert(offsetof(BackendHandleRecord, resource) == 16);
static_assert(offsetof(BackendHandleRecord, sourceAttribute) == 24);

struct GeometryRefEntry {
    int32_t registrationCount;
    uint32_t sourceId;
    uint8_t released;
    SharedVertexData* vertexData;  // first of the first group of counted references
    RefCountedHeader* firstGroup[2];
    void* sourcePointer;
    void* nullWords[2];
    uint64_t value;
    uint32_t valueCount;  // of values, at most 8
    uint64_t values[8];
    RefCountedHeader* secondGroup[3];
    uint8_t settings[24];
};

struct BatchPair {
    int32_t key;
    uint32_t value;
};
static_assert(sizeof(BatchPair) == 8);

struct BatchEntry {
    LabeledArray<BatchPair> pairs;  // ascending by key (signed)
    uint32_t parameter;
    uint32_t bufferOffset;
    uint32_t windowSize;
};

// What the registry asks of a source object. The graphics module gives a
// mesh's geometry; a native resource and a source attribute are a host's,
// as no engine class owns one: without them a resource entry holds no
// resource (and is never answered live). A geometry entry of a source that
// is no mesh holds no references.
struct HandleRegistrySourceHooks {
    // A new counted reference to the object's native resource, or null.
    RefCountedHeader* (*acquireResource)(EngineObject* source);
    uint32_t (*sourceAttribute)(EngineObject* source);
    // Fills the references and values of a zeroed entry, raising the counts
    // of what it stores (vertexData with SharedVertexData's own count).
    void (*acquireGeometry)(EngineObject* source, GeometryRefEntry* entry);
};
extern HookSlot<HandleRegistrySourceHooks> g_handleRegistrySourceHooks;
void HandleRegistrySource_InstallHooks(const HandleRegistrySourceHooks& hooks);
void HandleRegistrySource_UninstallHooks();

struct HandleRegistryBatchSets {
    FutexMutex lock;
    DenseHashSetU32 live{kHandleRegistryLabel};
    DenseHashSetU32 added{kHandleRegistryAddedSetLabel};
    DenseHashSetU32 removed{kHandleRegistryLabel};
    uint32_t removedLowest = 0xFFFFFFFFu;
    uint32_t removedHighest = 0;
};

// Memory the GPU may still read, held until the device passes the frame's fence.
struct FrameRecord {
    LabeledArray<void*> label2Blocks;   // freed with label 2
    LabeledArray<void*> label10Blocks;  // freed with label 10
    FenceHandle fence;
    uint8_t submitted;
};

// A change of a batch's parameter, applied at the next per-frame dispatch.
struct RegistryRequest {
    uint32_t batch;
    uint32_t parameter;
    uint64_t marker;  // always ~0
};
static_assert(sizeof(RegistryRequest) == 16);

// The sets the engine fills when registered source objects change or die,
// kept per registry id: instance ids to release or refresh.
struct ChangeSets {
    DenseHashSetU32 geometryRelease{kHandleRegistryAddedSetLabel};
    DenseHashSetU32 resourceRelease{kHandleRegistryAddedSetLabel};
    DenseHashSetU32 geometryRefresh{kHandleRegistryAddedSetLabel};
    DenseHashSetU32 resourceRefresh{kHandleRegistryAddedSetLabel};
};
static_assert(sizeof(ChangeSets) == 96);

struct RegistryVector3 {
    float x, y, z;
};

// One script-owned registry: its three handle spaces, the frame records that
// delay frees until the GPU is done, and what the per-frame dispatch needs.
// Scripts hold registries by address, from HandleRegistry_Create to
// HandleRegistry_Destroy.
inline constexpr HeldKind kHandleRegistryHeld{"handle registry"};

struct HandleRegistry {
    static constexpr const HeldKind& kHeldByScripts = kHandleRegistryHeld;
    HandleIdAllocator resourceIds, geometryIds, batchIds;
    HandleTable resources, geometries, batches;
    DenseHashMapU32<uint32_t> resourceMap{kHandleRegistryLabel};  // source id -> handle
    DenseHashMapU32<uint32_t> geometryMap{kHandleRegistryLabel};
    DenseHashSetU32 pendingResources{kHandleRegistryLabel};
    DenseHashSetU32 pendingGeometries{kHandleRegistryLabel};
    HandleRegistryBatchSets batchSets;

    FutexMutex frameRecordLock;
    LabeledArray<FrameRecord*> frameRecords;  // the last is the current frame
    FutexMutex requestLock;
    LabeledArray<RegistryRequest> requests;
    RegistryVector3 boundsCentre{}, boundsExtent{};
    uintptr_t managedOwner = 0;  // garbage-collector handle of the owning script object, or 0
    uint64_t userValue = 0;      // handed by reference to every callback
    int32_t placeIndex = -1;     // in the registry list
    uint32_t passMask = 0;
    uint32_t clearRequest = 0xFFFFFFFFu;
    uint32_t registryId = 0;
    ChangeSets* changeSets = nullptr;             // owned; registered under registryId
    struct BatchDataCache* batchCache = nullptr;  // owned (batch_data_cache.h)
};

void HandleRegistry_RegisterResource(HandleRegistry* registry, uint32_t* outHandle, EngineObject* source);
void HandleRegistry_ReleaseResource(HandleRegistry* registry, uint32_t handle);
void HandleRegistry_RegisterGeometry(HandleRegistry* registry, uint32_t* outHandle, EngineObject* source);
void HandleRegistry_ReleaseGeometry(HandleRegistry* registry, uint32_t handle);

ResourceRefEntry* HandleRegistry_LookupLive(const HandleRegistry* registry, uint32_t handle);
GeometryRefEntry* HandleRegistry_LookupC(const HandleRegistry* registry, uint32_t handle);
BatchEntry* HandleRegistry_LookupBatch(const HandleRegistry* registry, uint32_t handle);
bool HandleRegistry_HasBatch(const HandleRegistry* registry, uint32_t handle);

// Handle 0 when the window or offset is refused (logged), when pairCount is
// negative, or pairs is null with a non-zero count.
void HandleRegistry_AddBatch(HandleRegistry* registry, uint32_t* outHandle, const BatchPair* pairs,
                             int32_t pairCount, uint32_t parameter, uint32_t bufferOffset,
                             uint32_t windowSize);
// The window checks of AddBatch for the current batch mode; false after
// logging why.
bool HandleRegistry_CheckBatchWindow(uint32_t bufferOffset, uint32_t windowSize);
// Marks a live batch for removal at the next release processing; any other
// handle is logged as unknown and ignored.
void HandleRegistry_RemoveBatch(HandleRegistry* registry, uint32_t handle);
void HandleRegistry_ProcessHandleReleases(HandleRegistry* registry);

EngineObject* HandleRegistry_SourceObject(uint32_t sourceId);

// 2 when the graphics device's back end keeps batch data in windows of one
// shared buffer (kinds 11 and 17), otherwise 1.
int32_t HandleRegistry_BatchMode();

// Drops an entry's references (without freeing the entry).
void ResourceRefEntry_ReleaseReferences(ResourceRefEntry* entry);
void GeometryRefEntry_ReleaseReferences(GeometryRefEntry* entry);
// Takes the source's references into a released (or new) entry.
void ResourceRefEntry_Acquire(ResourceRefEntry* entry, EngineObject* source);
void GeometryRefEntry_Acquire(GeometryRefEntry* entry, EngineObject* source);

// Frees every entry, batch and page (registry destruction).
void HandleRegistry_DestroyHandleSpaces(HandleRegistry* registry);

// --- Life of a registry (handle_registry_lifetime.cpp) ------------------------
//
// Registries are created and destroyed on the main thread. The global registry
// list is changed and walked under its lock: the end-of-frame callback walks it
// on the thread that ends the device frame.

struct ScriptObject;
inline constexpr uint16_t kFrameRecordLabel = 2;
inline constexpr uint32_t kRegistryDefaultPassMask = 0xFFFFFFFFu;
// Every registry takes one block of this size, whatever its members need.
inline constexpr size_t kHandleRegistryBlockBytes = 26880;
inline constexpr size_t kHandleRegistryBlockAlignment = 64;

// Builds a registry in `memory` (sizeof(HandleRegistry), its alignment) for
// the owning script object (may be null) and the user value: its tables, a
// new registry id, its batch cache and a first frame record. It is not yet
// in the registry list, so no end-of-frame walk sees it.
HandleRegistry* HandleRegistry_Construct(void* memory, ScriptObject* owner, uint64_t userValue);
// Allocates and constructs a registry, enters it in the lowest free place of
// the registry list (appending one when none is free) and fixes the device
// kind class.
HandleRegistry* HandleRegistry_Create(ScriptObject* owner, uint64_t userValue);
// Destroys the registry's contents in order (waiting for the device's fence),
// leaves the registry list and frees the registry; the last registry to go
// releases the shared draw constants. Null does nothing; a registry the list
// does not hold (destroyed already) is logged and nothing is freed.
void HandleRegistry_Destroy(HandleRegistry* registry);
// 2 when the graphics device's kind was 11 or 17 at the first call, else 1;
// fixed for the process from then on, whatever device comes later.
int32_t HandleRegistry_DeviceKindClass();
void HandleRegistry_ReleaseNativeObjects(HandleRegistry* registry);
void HandleRegistry_PushFrameRecord(HandleRegistry* registry);
// The end-of-frame callback on the graphics device's frame callbacks (added
// when the first registry is created, removed when the last one goes): event
// 0 processes every registry's releases, stamps its current frame record with
// a fence and pushes a new record; other events change nothing.
void HandleRegistry_OnEndOfFrame(void* context, int32_t event);
// Hands the non-null blocks (label 2 or 10) to the registry's current frame
// record; without a registry (or a record) frees them at once.
void HandleRegistry_DeferFree9(HandleRegistry* registry, void* const blocks[9], uint16_t label);
// The pending handle releases, then every frame record whose fence has
// passed, oldest first, stopping at the first that has not.
void HandleRegistry_ProcessReleases(HandleRegistry* registry);
void HandleRegistry_QueueRequest(HandleRegistry* registry, uint32_t batch, uint32_t parameter);
// The union box of every registry whose bounds are all finite; false (and
// min = +inf, max = -inf) when none is.
bool HandleRegistry_CombinedBounds(RegistryVector3* min, RegistryVector3* max);

// The registry list: places hold registries or null (a free place).
uint32_t HandleRegistryList_PlaceCount();
// Calls visit for every registry in place order, under the list's lock.
void HandleRegistryList_ForEach(void (*visit)(HandleRegistry* registry, void* user), void* user);

}  // namespace orrery
