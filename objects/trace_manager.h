// The trace manager: named trace markers in categories, the callbacks that
// listen to them, and the events (begin, end, sample) dispatched along a
// marker's callback chain.
//
//   TraceManager* manager = TraceManager_Get();
//   TraceMarker* m = TraceManager_GetOrCreateMarker(manager, "Load", 4, kTraceCategoryScripts);
//   TraceManager_AddCallback(manager, m, OnEvent, user);
//   TraceMarker_Dispatch(m, kTraceEventBegin);
//
// Markers live as long as the manager: their table is paged (1024 marker
// pointers a page) and read under the table's RwLock64; creating a marker
// or a category takes the write side. A marker flagged for the GPU (bit 8)
// gets its GPU data when it is made, and its samples reach the graphics
// device through the hooks the gfx module installs.
//
// Dispatch takes no lock: callback chains change only while no event of
// their marker is dispatched (the listeners' owners see to that). Any
// thread may begin, end and sample markers.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/containers/dense_hash.h"
#include "core/containers/labeled_array.h"
#include "core/strings/short_string.h"
#include "core/threading/rw_lock.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

inline constexpr MemoryLabel kTraceLabel = 58;
inline constexpr uint32_t kTraceMarkerPageSize = 1024;

// Marker flags.
inline constexpr uint16_t kTraceMarkerScriptFlag = 1u << 1;   // set on markers scripts create flagged
inline constexpr uint16_t kTraceMarkerRecorded = 1u << 3;     // a flagged marker is made only with it
inline constexpr uint16_t kTraceMarkerHasMetadata = 1u << 7;  // a metadata descriptor is attached
inline constexpr uint16_t kTraceMarkerGpu = 1u << 8;          // also sampled on the GPU
inline constexpr uint16_t kTraceMarkerHidden = 1u << 15;      // left out of listings and lookups by name

// Event kinds.
inline constexpr int32_t kTraceEventBegin = 0;
inline constexpr int32_t kTraceEventEnd = 1;
inline constexpr int32_t kTraceEventSample = 2;

// The built-in categories: the engine's own, and the scripts' default
// (what an unknown category id reads as).
inline constexpr uint16_t kTraceCategoryEngine = 0;
inline constexpr uint16_t kTraceCategoryScripts = 1;

struct TraceMarker;

// One typed value handed to listeners.
struct TraceMetadata {
    uint8_t dataType;
    uint8_t zero0;
    uint16_t zero1;
    uint32_t size;
    const void* value;
};
static_assert(sizeof(TraceMetadata) == 16);

using TraceCallback = void (*)(const TraceMarker* marker, int32_t kind, uint16_t metadataCount,
                               const TraceMetadata* metadata, void* userData);

struct TraceCallbackNode {
    TraceCallback callback;
    void* userData;
    TraceCallbackNode* next;
};

struct TraceMetadataDescriptor {
    uint64_t reserved;
    uint8_t dataType;
    uint8_t unit;
};

// What the GPU side keeps of a marker.
struct TraceGpuData {
    std::atomic<uint32_t> openSamples;
};

struct TraceMarker {
    TraceCallbackNode* callbacks;
    uint16_t flags;
    uint16_t category;
    uint32_t nameLength;
    const char* name;  // NUL-terminated UTF-8, owned by the manager
    TraceMetadataDescriptor* metadata;
    TraceGpuData* gpuData;
};
static_assert(offsetof(TraceMarker, flags) == 8);
static_assert(offsetof(TraceMarker, name) == 16);

struct TraceCategory {
    uint16_t id;
    uint16_t second;
    uint16_t colourIndex;
    uint16_t reserved;
    const char* name;  // owned by the manager
};

// Two operations scripts hand names and values to; what they do belongs to
// whoever installs them (with none, both answer 0).
struct TraceNamedRoutines {
    uint64_t (*operationF)(int64_t a, int64_t b, const ShortString& name, uint8_t c, uint8_t d) = nullptr;
    uint64_t (*operationG)(uint64_t target, const ShortString& name, uint16_t a, uint16_t b, uint8_t c, uint8_t d,
                           int32_t e, uint16_t f) = nullptr;
};

struct TraceManager {
    RwLock64 lock;  // the marker table's and the categories'
    LabeledArray<TraceMarker**> pages;
    std::atomic<uint32_t> markerCount{0};
    PointerSet<const TraceMarker*> known{kTraceLabel};
    LabeledArray<TraceCategory*> categories;
    TraceMarker* defaultMarker = nullptr;
    TraceNamedRoutines routines{};
};

// How GPU samples reach the graphics device; installed by the gfx module.
struct TraceGpuHooks {
    void (*beginSample)(const TraceMarker* marker, int32_t mode);
    void (*endSample)(const TraceMarker* marker);
};
extern HookSlot<TraceGpuHooks> g_traceGpuHooks;
void TraceGpu_InstallHooks(const TraceGpuHooks& hooks);
void TraceGpu_UninstallHooks();

TraceManager* TraceManager_Get();
// The manager with its built-in categories and its default marker (hidden,
// in the scripts' category).
void TraceManager_CreateGlobal();
void TraceManager_DestroyGlobal();

// The marker of that name in that category, made when there is none; a name
// is at most the length given (it need not be terminated).
TraceMarker* TraceManager_GetOrCreateMarker(TraceManager* manager, const char* name, size_t length,
                                            uint16_t category);
TraceMarker* TraceManager_GetOrCreateMarkerUtf16(uint16_t category, const char16_t* name, int32_t length);
// A new marker with the flags (GPU data made for bit 8), or the existing one.
TraceMarker* TraceManager_CreateFlaggedMarker(TraceManager* manager, const ShortString& name, uint16_t category,
                                              uint16_t flags);
// The first marker of that name in any category, hidden ones included; null for none.
TraceMarker* TraceManager_FindMarker(TraceManager* manager, const ShortString& name);
// Whether the pointer names a marker of the manager (pointers from scripts).
bool TraceManager_IsMarker(TraceManager* manager, const TraceMarker* marker);
void TraceManager_SetMetadata(TraceManager* manager, TraceMarker* marker, uint8_t dataType, uint8_t unit);
void TraceManager_AddCallback(TraceManager* manager, TraceMarker* marker, TraceCallback callback, void* userData);
void TraceManager_RemoveCallback(TraceManager* manager, TraceMarker* marker, TraceCallback callback, void* userData);

// The category of that name (made with the colour index when new); the
// address of its record, whose first field is the id.
const uint16_t* TraceManager_RegisterCategory(TraceManager* manager, const ShortString& name, uint16_t colourIndex);
// The category's record, or null when the name is unknown.
const uint16_t* TraceManager_FindCategory(TraceManager* manager, const ShortString& name);
// The category with that id, or null.
const TraceCategory* TraceManager_GetCategory(TraceManager* manager, uint16_t id);

uint64_t TraceManager_NamedOperationF(TraceManager* manager, int64_t a, int64_t b, const ShortString& name, uint8_t c,
                                      uint8_t d);
uint64_t Trace_NamedOperationG(uint64_t target, const ShortString& name, uint16_t a, uint16_t b, uint8_t c, uint8_t d,
                               int32_t e, uint16_t f);

// Calls every callback of the chain in order, reading each next pointer
// after the call, so a callback may append to the chain.
void TraceManager_DispatchWithData(const TraceMarker* marker, int32_t kind, uint16_t count,
                                   const TraceMetadata* metadata);
inline void TraceMarker_Dispatch(const TraceMarker* marker, int32_t kind) {
    if (marker->callbacks != nullptr) TraceManager_DispatchWithData(marker, kind, 0, nullptr);
}

// Under the read lock: the markers in table order, hidden ones left out.
void TraceManager_CollectVisible(TraceManager* manager, LabeledArray<TraceMarker*>* out);

}  // namespace orrery
