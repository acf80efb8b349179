/*
 * Keeps one global table of named markers and categories, and runs the callback chains attached to
 * markers. Lookups take the read side of the manager's lock, while adding a marker, a category or
 * metadata takes the write side; the helpers ending in Locked leave the locking to their caller.
 * Markers and categories are separate allocations that stay put until the manager is destroyed, so
 * the pointers handed out outlast the lock. Callback chains are changed and walked without the
 * lock. The global manager has to be created before markers are requested, and destroying it
 * invalidates every marker and category pointer.
 */
#include "objects/trace_manager.h"

#include <cstring>
#include <new>

#include "core/strings/utf8.h"

namespace orrery {

ORRERY_HOOK_SLOT(TraceGpuHooks, g_traceGpuHooks, TraceGpu, ORRERY_HOOK_FIELD(TraceGpuHooks, beginSample),
                 ORRERY_HOOK_FIELD(TraceGpuHooks, endSample))

namespace {

// Null before creation and after destruction. It is a plain pointer with no lock of its own, so
// creating or destroying the manager must not overlap with its use on other threads.
TraceManager* g_traceManager = nullptr;

// These are arrays rather than pointers, so sizeof minus one gives the name's length: "Script"
// takes 7 bytes and yields 6.
constexpr char kDefaultMarkerName[] = "Script";
constexpr char kEngineCategoryName[] = "Engine";
constexpr char kScriptsCategoryName[] = "Scripts";

// The text need not be terminated; the copy always is, which lets SameName use strlen on it. The
// copy is released under kTraceLabel by whoever frees the record that holds it.
char* CopyText(const char* text, size_t length) {
    auto* copy = static_cast<char*>(MemoryLabel_Allocate(length + 1, 1, kTraceLabel, __FILE__, __LINE__));
    if (length != 0) std::memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
}

// Lengths are compared first, so memcmp never runs past the stored name, and "Load" does not match
// "Loader".
bool SameName(const char* stored, const char* name, size_t length) {
    return std::strlen(stored) == length && std::memcmp(stored, name, length) == 0;
}

// Scans in creation order and returns the first match, or null. The relaxed load is enough because
// the lock held by the caller already orders it against the writers.
template <class Visit>
TraceMarker* FindMarkerLocked(TraceManager* manager, Visit&& matches) {
    const uint32_t count = manager->markerCount.load(std::memory_order_relaxed);
    for (uint32_t i = 0; i < count; ++i) {
        TraceMarker* marker = manager->pages.data[i / kTraceMarkerPageSize][i % kTraceMarkerPageSize];
        if (matches(marker)) return marker;
    }
    return nullptr;
}

// The caller holds the write lock.
TraceMarker* AddMarkerLocked(TraceManager* manager, const char* name, size_t length, uint16_t category,
                             uint16_t flags) {
    const uint32_t index = manager->markerCount.load(std::memory_order_relaxed);
    // The index falls on a page boundary only when all earlier pages are full. Marker 1024 opens
    // page 1 at slot 0, and marker 1500 lands in page 1, slot 476. Growing the page list never
    // moves a marker.
    if (index % kTraceMarkerPageSize == 0) {
        auto** page = static_cast<TraceMarker**>(MemoryLabel_Allocate(
            kTraceMarkerPageSize * sizeof(TraceMarker*), alignof(TraceMarker*), kTraceLabel, __FILE__, __LINE__));
        LabeledArray_PushBack(manager->pages, page);
    }
    void* memory = MemoryLabel_Allocate(sizeof(TraceMarker), alignof(TraceMarker), kTraceLabel, __FILE__, __LINE__);
    // Zeroing leaves the callbacks, metadata and GPU pointers null, which dispatch, SetMetadata
    // and FreeMarker test for.
    std::memset(memory, 0, sizeof(TraceMarker));
    auto* marker = static_cast<TraceMarker*>(memory);
    marker->flags = flags;
    marker->category = category;
    marker->nameLength = static_cast<uint32_t>(length);
    marker->name = CopyText(name, length);
    // GPU data is made only here, so the flag has to be among the flags given at creation.
    if ((flags & kTraceMarkerGpu) != 0) {
        void* gpu = MemoryLabel_Allocate(sizeof(TraceGpuData), alignof(TraceGpuData), kTraceLabel, __FILE__, __LINE__);
        marker->gpuData = new (gpu) TraceGpuData{};
    }
    manager->pages.data[index / kTraceMarkerPageSize][index % kTraceMarkerPageSize] = marker;
    manager->known.FindOrInsert(marker);
    // The count is raised last, with release order, so a reader that acquires the new count also
    // sees the filled slot and the finished marker.
    manager->markerCount.store(index + 1, std::memory_order_release);
    return marker;
}

// A marker's identity is its category plus its name, so one name can exist in two categories. When
// a match is found, the flags passed in are ignored.
TraceMarker* GetOrCreate(TraceManager* manager, const char* name, size_t length, uint16_t category, uint16_t flags) {
    auto same = [&](const TraceMarker* m) { return m->category == category && SameName(m->name, name, length); };
    RwLock64_ReadLock(&manager->lock);
    TraceMarker* found = FindMarkerLocked(manager, same);
    RwLock64_ReadUnlock(&manager->lock);
    if (found != nullptr) return found;
    RwLock64_WriteLock(&manager->lock);
    // Searches again because another thread may have added the same marker between releasing the
    // read lock and taking the write lock; without this, duplicates could appear.
    found = FindMarkerLocked(manager, same);
    if (found == nullptr) found = AddMarkerLocked(manager, name, length, category, flags);
    RwLock64_WriteUnlock(&manager->lock);
    return found;
}

// The id is the position in the array, taken before the push. Categories are never removed singly,
// so the two stay equal and GetCategory can index by id.
TraceCategory* AddCategoryLocked(TraceManager* manager, const char* name, size_t length, uint16_t colourIndex) {
    void* memory =
        MemoryLabel_Allocate(sizeof(TraceCategory), alignof(TraceCategory), kTraceLabel, __FILE__, __LINE__);
    auto* category = new (memory) TraceCategory{};
    category->id = static_cast<uint16_t>(manager->categories.count);
    category->colourIndex = colourIndex;
    category->name = CopyText(name, length);
    LabeledArray_PushBack(manager->categories, category);
    return category;
}

TraceCategory* FindCategoryLocked(TraceManager* manager, const ShortString& name) {
    for (TraceCategory* category : manager->categories)
        if (SameName(category->name, ShortString_CStr(name), ShortString_Size(name))) return category;
    return nullptr;
}

// The next pointer is saved before its node is released. The name is cast from const because the
// marker owns that copy.
void FreeMarker(TraceMarker* marker) {
    for (TraceCallbackNode* node = marker->callbacks; node != nullptr;) {
        TraceCallbackNode* next = node->next;
        MemoryLabel_Release(node, kTraceLabel, __FILE__, __LINE__);
        node = next;
    }
    MemoryLabel_Release(const_cast<char*>(marker->name), kTraceLabel, __FILE__, __LINE__);
    if (marker->metadata != nullptr) MemoryLabel_Release(marker->metadata, kTraceLabel, __FILE__, __LINE__);
    if (marker->gpuData != nullptr) MemoryLabel_Release(marker->gpuData, kTraceLabel, __FILE__, __LINE__);
    MemoryLabel_Release(marker, kTraceLabel, __FILE__, __LINE__);
}

}  // namespace

TraceManager* TraceManager_Get() { return g_traceManager; }

void TraceManager_CreateGlobal() {
    if (g_traceManager != nullptr) return;
    void* memory = MemoryLabel_Allocate(sizeof(TraceManager), alignof(TraceManager), kTraceLabel, __FILE__, __LINE__);
    TraceManager* manager = new (memory) TraceManager();
    LabeledArray_Init(manager->pages, kTraceLabel);
    LabeledArray_Init(manager->categories, kTraceLabel);
    // The order matters: the first category added gets id 0 and the second id 1, matching
    // kTraceCategoryEngine and kTraceCategoryScripts.
    AddCategoryLocked(manager, kEngineCategoryName, sizeof(kEngineCategoryName) - 1, kTraceCategoryEngine);
    AddCategoryLocked(manager, kScriptsCategoryName, sizeof(kScriptsCategoryName) - 1, kTraceCategoryScripts);
    manager->defaultMarker = AddMarkerLocked(manager, kDefaultMarkerName, sizeof(kDefaultMarkerName) - 1,
                                             kTraceCategoryScripts, kTraceMarkerHidden);
    // Published only once complete, which is why the steps above can call the Locked helpers
    // without holding the lock.
    g_traceManager = manager;
}

void TraceManager_DestroyGlobal() {
    TraceManager* manager = g_traceManager;
    if (manager == nullptr) return;
    // Cleared first, so TraceManager_Get answers null while the teardown runs.
    g_traceManager = nullptr;
    const uint32_t count = manager->markerCount.load();
    // Markers go before the pages, since the pages hold the only list of them used here.
    for (uint32_t i = 0; i < count; ++i) FreeMarker(manager->pages.data[i / kTraceMarkerPageSize][i % kTraceMarkerPageSize]);
    for (TraceMarker** page : manager->pages) MemoryLabel_Release(page, kTraceLabel, __FILE__, __LINE__);
    LabeledArray_FreeAndReset(manager->pages);
    for (TraceCategory* category : manager->categories) {
        MemoryLabel_Release(const_cast<char*>(category->name), kTraceLabel, __FILE__, __LINE__);
        MemoryLabel_Release(category, kTraceLabel, __FILE__, __LINE__);
    }
    LabeledArray_FreeAndReset(manager->categories);
    // The manager was built with placement new, so its destructor is called by hand before the
    // memory is released.
    manager->~TraceManager();
    MemoryLabel_Release(manager, kTraceLabel, __FILE__, __LINE__);
}

TraceMarker* TraceManager_GetOrCreateMarker(TraceManager* manager, const char* name, size_t length,
                                            uint16_t category) {
    // A null name counts as the empty name whatever length was passed, so the length is forced to
    // 0.
    return GetOrCreate(manager, name != nullptr ? name : "", name != nullptr ? length : 0, category, 0);
}

TraceMarker* TraceManager_GetOrCreateMarkerUtf16(uint16_t category, const char16_t* name, int32_t length) {
    ShortString text;
    ShortString_InitWithLabel(text, kMemoryLabelTemp);
    char encoded[4];
    for (int32_t i = 0; name != nullptr && i < length; ++i) {
        uint32_t unit = name[i];
        // A high surrogate followed by a low one is joined, and the increment skips the second
        // unit: D83D DE00 becomes 10000 + F400 + 200 = 1F600 (hex). A surrogate without its
        // partner becomes the replacement character FFFD.
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < length && name[i + 1] >= 0xDC00 && name[i + 1] < 0xE000)
            unit = 0x10000 + ((unit - 0xD800) << 10) + (name[++i] - 0xDC00);
        else if (unit >= 0xD800 && unit < 0xE000)
            unit = 0xFFFD;
        // The encoded bytes carry no terminator, so the length comes from the returned end
        // pointer.
        const char* end = Utf8EncodeCodePoint(unit, encoded);
        ShortString_Append(text, encoded, static_cast<size_t>(end - encoded));
    }
    TraceMarker* marker =
        TraceManager_GetOrCreateMarker(TraceManager_Get(), ShortString_CStr(text), ShortString_Size(text), category);
    ShortString_Destroy(text);
    return marker;
}

TraceMarker* TraceManager_CreateFlaggedMarker(TraceManager* manager, const ShortString& name, uint16_t category,
                                              uint16_t flags) {
    return GetOrCreate(manager, ShortString_CStr(name), ShortString_Size(name), category, flags);
}

TraceMarker* TraceManager_FindMarker(TraceManager* manager, const ShortString& name) {
    RwLock64_ReadLock(&manager->lock);
    TraceMarker* found = FindMarkerLocked(
        manager, [&](const TraceMarker* m) { return SameName(m->name, ShortString_CStr(name), ShortString_Size(name)); });
    RwLock64_ReadUnlock(&manager->lock);
    return found;
}

bool TraceManager_IsMarker(TraceManager* manager, const TraceMarker* marker) {
    if (manager == nullptr || marker == nullptr) return false;
    RwLock64_ReadLock(&manager->lock);
    // The pointer is looked up in the set and not dereferenced here, so a value that names no
    // marker simply answers false.
    const bool known = manager->known.Find(marker) != manager->known.End();
    RwLock64_ReadUnlock(&manager->lock);
    return known;
}

// The descriptor is allocated once per marker; later calls overwrite its type and unit in place.
void TraceManager_SetMetadata(TraceManager* manager, TraceMarker* marker, uint8_t dataType, uint8_t unit) {
    RwLock64_WriteLock(&manager->lock);
    if (marker->metadata == nullptr) {
        void* memory = MemoryLabel_Allocate(sizeof(TraceMetadataDescriptor), alignof(TraceMetadataDescriptor),
                                            kTraceLabel, __FILE__, __LINE__);
        marker->metadata = new (memory) TraceMetadataDescriptor{};
    }
    marker->metadata->dataType = dataType;
    marker->metadata->unit = unit;
    marker->flags |= kTraceMarkerHasMetadata;
    RwLock64_WriteUnlock(&manager->lock);
}

// The node goes to the tail, so callbacks run in the order they were added. Duplicates are not
// checked: adding the same pair twice makes it run twice.
void TraceManager_AddCallback(TraceManager*, TraceMarker* marker, TraceCallback callback, void* userData) {
    void* memory =
        MemoryLabel_Allocate(sizeof(TraceCallbackNode), alignof(TraceCallbackNode), kTraceLabel, __FILE__, __LINE__);
    auto* node = new (memory) TraceCallbackNode{callback, userData, nullptr};
    TraceCallbackNode** link = &marker->callbacks;
    while (*link != nullptr) link = &(*link)->next;
    *link = node;
}

// Both the callback and its user data must match, and only the first such node goes. Walking the
// links rather than the nodes lets the head be unlinked like any other node. No match changes
// nothing.
void TraceManager_RemoveCallback(TraceManager*, TraceMarker* marker, TraceCallback callback, void* userData) {
    for (TraceCallbackNode** link = &marker->callbacks; *link != nullptr; link = &(*link)->next) {
        TraceCallbackNode* node = *link;
        if (node->callback == callback && node->userData == userData) {
            *link = node->next;
            MemoryLabel_Release(node, kTraceLabel, __FILE__, __LINE__);
            return;
        }
    }
}

const uint16_t* TraceManager_RegisterCategory(TraceManager* manager, const ShortString& name, uint16_t colourIndex) {
    RwLock64_WriteLock(&manager->lock);
    TraceCategory* category = FindCategoryLocked(manager, name);
    // Ids are 16 bits wide, so the last category is added at count 65535; at 65536 a new name gets
    // null. A known name keeps its first colour index.
    if (category == nullptr && manager->categories.count <= UINT16_MAX)
        category = AddCategoryLocked(manager, ShortString_CStr(name), ShortString_Size(name), colourIndex);
    RwLock64_WriteUnlock(&manager->lock);
    return category != nullptr ? &category->id : nullptr;
}

const uint16_t* TraceManager_FindCategory(TraceManager* manager, const ShortString& name) {
    RwLock64_ReadLock(&manager->lock);
    TraceCategory* category = FindCategoryLocked(manager, name);
    RwLock64_ReadUnlock(&manager->lock);
    return category != nullptr ? &category->id : nullptr;
}

const TraceCategory* TraceManager_GetCategory(TraceManager* manager, uint16_t id) {
    RwLock64_ReadLock(&manager->lock);
    // An id equal to or above the count answers null rather than reading past the array.
    const TraceCategory* category = id < manager->categories.count ? manager->categories.data[id] : nullptr;
    RwLock64_ReadUnlock(&manager->lock);
    return category;
}

uint64_t TraceManager_NamedOperationF(TraceManager* manager, int64_t a, int64_t b, const ShortString& name, uint8_t c,
                                      uint8_t d) {
    auto operation = manager->routines.operationF;
    return operation != nullptr ? operation(a, b, name, c, d) : 0;
}

uint64_t Trace_NamedOperationG(uint64_t target, const ShortString& name, uint16_t a, uint16_t b, uint8_t c, uint8_t d,
                               int32_t e, uint16_t f) {
    TraceManager* manager = TraceManager_Get();
    // Unlike operation F, this one finds the manager itself and also answers 0 when there is none.
    auto operation = manager != nullptr ? manager->routines.operationG : nullptr;
    return operation != nullptr ? operation(target, name, a, b, c, d, e, f) : 0;
}

void TraceManager_DispatchWithData(const TraceMarker* marker, int32_t kind, uint16_t count,
                                   const TraceMetadata* metadata) {
    // The next pointer is read from the node after its callback returns, so a callback must not
    // remove its own node.
    for (const TraceCallbackNode* node = marker->callbacks; node != nullptr; node = node->next)
        node->callback(marker, kind, count, metadata, node->userData);
}

void TraceManager_CollectVisible(TraceManager* manager, LabeledArray<TraceMarker*>* out) {
    RwLock64_ReadLock(&manager->lock);
    const uint32_t count = manager->markerCount.load(std::memory_order_acquire);
    // The count includes hidden markers, so it is an upper bound on what this call adds. Existing
    // contents of the output are not cleared here.
    LabeledArray_Reserve(*out, count, true);
    for (uint32_t i = 0; i < count; ++i) {
        TraceMarker* marker = manager->pages.data[i / kTraceMarkerPageSize][i % kTraceMarkerPageSize];
        if ((marker->flags & kTraceMarkerHidden) == 0) LabeledArray_PushBack(*out, marker);
    }
    RwLock64_ReadUnlock(&manager->lock);
}

}  // namespace orrery
