/*
 * Keeps content items in a hash map from key to item and carries them through release and unload.
 * An item enters by Add, gains counted links by AddDependency and leaves the map by Release, which
 * parks it on releaseList; nothing here frees it before the registry is destroyed. Unload instead
 * leaves the item registered and queues its key. ownerIndex mirrors the keys of itemsByKey, so Add
 * and Release change both together. The per-item getters go through Find, which treats a null
 * registry like an unknown key.
 */
#include "net/content_item_registry.h"

#include <new>

#include "objects/identity/engine_object.h"

namespace orrery {

ContentItemRegistry* g_contentItemRegistry = nullptr;

namespace {

// The arrays are freed by hand before the destructor runs, and the block goes back under the label
// it was allocated with. Dependencies are plain pointers that are not followed here, so items can
// be deleted in any order.
void DeleteItem(ContentItem* item) {
    LabeledArray_Free(item->dependencies);
    LabeledArray_Free(item->records);
    item->~ContentItem();
    MemoryLabel_Release(item, kContentItemLabel, __FILE__, __LINE__);
}

// Visits every registered item, so the cost grows with the map and not with the owner's share. The
// owner is compared by address and never dereferenced.
void ListOwned(const ContentItemRegistry* registry, const void* owner, bool flagged,
               LabeledArray<uint64_t>* keys) {
    LabeledArray_Resize(*keys, 0);
    for (const auto& bucket : registry->itemsByKey) {
        const ContentItem* item = bucket.value;
        // Any nonzero ownerFlag counts as set, so an item appears in exactly one of its owner's
        // two lists.
        if (item->loadOwner == owner && (item->ownerFlag != 0) == flagged) LabeledArray_PushBack(*keys, bucket.key);
    }
}

}  // namespace

ContentItemRegistry* ContentItemRegistry_Create() {
    auto* registry = new (MemoryLabel_Allocate(sizeof(ContentItemRegistry), alignof(ContentItemRegistry),
                                               kContentItemLabel, __FILE__, __LINE__)) ContentItemRegistry();
    LabeledArray_Init(registry->releaseList, kContentItemLabel);
    LabeledArray_Init(registry->unloadList, kContentItemLabel);
    return registry;
}

void ContentItemRegistry_Destroy(ContentItemRegistry* registry) {
    if (registry == nullptr) return;
    // Release erases an item's bucket when it queues the item, so these two loops meet each item
    // once and not twice.
    for (auto& bucket : registry->itemsByKey) DeleteItem(bucket.value);
    for (ContentItem* item : registry->releaseList) DeleteItem(item);
    LabeledArray_Free(registry->releaseList);
    LabeledArray_Free(registry->unloadList);
    registry->~ContentItemRegistry();
    MemoryLabel_Release(registry, kContentItemLabel, __FILE__, __LINE__);
}

ContentItem* ContentItemRegistry_Add(ContentItemRegistry* registry, uint64_t key, void* loadOwner) {
    // Tested before allocating, so a taken key leaves the existing item and its owner as they
    // were.
    if (registry->itemsByKey.Find(key) != registry->itemsByKey.End()) return nullptr;
    auto* item = new (MemoryLabel_Allocate(sizeof(ContentItem), alignof(ContentItem), kContentItemLabel, __FILE__,
                                           __LINE__)) ContentItem();
    LabeledArray_Init(item->dependencies, kContentItemLabel);
    LabeledArray_Init(item->records, kContentItemLabel);
    item->loadOwner = loadOwner;
    registry->itemsByKey.FindOrInsert(key, item);
    registry->ownerIndex.FindOrInsert(key);
    return item;
}

void ContentItem_AddDependency(ContentItem* item, ContentItem* dependency) {
    LabeledArray_PushBack(item->dependencies, dependency);
    // Counted per entry: adding the same dependency twice raises the count by 2, and Release,
    // walking the same entries, lowers it by 2. A null entry is stored but not counted.
    if (dependency != nullptr) ++dependency->dependantCount;
}

ContentItem* ContentItemRegistry_Find(const ContentItemRegistry* registry, uint64_t key) {
    if (registry == nullptr) return nullptr;
    auto* bucket = registry->itemsByKey.Find(key);
    return bucket != registry->itemsByKey.End() ? bucket->value : nullptr;
}

ContentReleaseResult ContentItem_Release(ContentItemRegistry* registry, uint64_t key) {
    if (registry == nullptr) return ContentReleaseResult::kUnknownKey;
    auto* bucket = registry->itemsByKey.Find(key);
    if (bucket == registry->itemsByKey.End()) return ContentReleaseResult::kUnknownKey;
    ContentItem* item = bucket->value;
    // Refused before anything changes, so the call can be repeated later. If B depends on A, A has
    // count 1 and stays; releasing B lowers it to 0, and A can then go.
    if (item->dependantCount != 0) return ContentReleaseResult::kHasDependants;
    // The slot is marked deleted in place: a walk in slot order stays valid.
    registry->itemsByKey.EraseBucket(bucket);
    LabeledArray_PushBack(registry->releaseList, item);
    if (auto* owned = registry->ownerIndex.Find(key); owned != registry->ownerIndex.End())
        registry->ownerIndex.EraseBucket(owned);
    for (ContentItem* dependency : item->dependencies)
        if (dependency != nullptr) --dependency->dependantCount;
    return ContentReleaseResult::kReleased;
}

bool ContentItem_Unload(ContentItemRegistry* registry, uint64_t key) {
    ContentItem* item = ContentItemRegistry_Find(registry, key);
    if (item == nullptr) return false;
    ContentLoader* loader = registry->loader;
    // An item in this state is only cancelled: its state stays 4 and its key is not queued.
    // Without a loader the call still succeeds.
    if (item->loadState == kContentItemNotHandedToLoader) {
        if (loader != nullptr) loader->Cancel(key);
        return true;
    }
    if (loader == nullptr || !loader->HoldsAsset(item->asset)) return false;
    // LetGoOfCurrent is asked only when this item's asset is the current one. Every refusal comes
    // before the state and the queue change, so false leaves the item as it was.
    if (loader->CurrentAsset() == item->asset && !loader->LetGoOfCurrent()) return false;
    item->loadState = kContentItemUnloading;
    LabeledArray_PushBack(registry->unloadList, key);
    return true;
}

int32_t ContentItem_GetValue(const ContentItemRegistry* registry, uint64_t key) {
    const ContentItem* item = ContentItemRegistry_Find(registry, key);
    return item != nullptr ? item->itemValue : 0;
}

bool ContentItem_Exists(const ContentItemRegistry* registry, uint64_t key) {
    return ContentItemRegistry_Find(registry, key) != nullptr;
}

bool ContentItem_IsFlagged(const ContentItemRegistry* registry, uint64_t key) {
    const ContentItem* item = ContentItemRegistry_Find(registry, key);
    return item != nullptr && item->ownerFlag != 0;
}

bool ContentItem_GetAssetId(const ContentItemRegistry* registry, uint64_t key, int32_t* instanceId) {
    const ContentItem* item = ContentItemRegistry_Find(registry, key);
    if (item == nullptr) return false;
    *instanceId = item->asset != nullptr ? item->asset->instanceId : 0;
    return true;
}

int32_t ContentItem_GetState(const ContentItemRegistry* registry, uint64_t key) {
    const ContentItem* item = ContentItemRegistry_Find(registry, key);
    return item != nullptr ? item->loadState : 0;
}

bool ContentItem_GetObjects(const ContentItemRegistry* registry, uint64_t key, LabeledArray<int32_t>* ids) {
    const ContentItem* item = ContentItemRegistry_Find(registry, key);
    if (item == nullptr) return false;
    for (const ContentItemRecord& record : item->records) LabeledArray_PushBack(*ids, record.instanceId);
    return true;
}

bool ContentItem_Invoke(ContentItemRegistry* registry, uint64_t key, int32_t value) {
    if (ContentItemRegistry_Find(registry, key) == nullptr || registry->loader == nullptr) return false;
    registry->loader->Invoke(key, value);
    return true;
}

// Unlike Invoke, this does not look the key up, so the loader is also asked about unregistered
// keys. Null can therefore also mean that no loader is installed.
const char* ContentItem_Check(ContentItemRegistry* registry, uint64_t key) {
    if (registry == nullptr || registry->loader == nullptr) return nullptr;
    return registry->loader->Check(key);
}

void ContentItemRegistry_ListByOwner(const ContentItemRegistry* registry, const void* owner,
                                     LabeledArray<uint64_t>* keys) {
    ListOwned(registry, owner, false, keys);
}

void ContentItemRegistry_ListFlaggedByOwner(const ContentItemRegistry* registry, const void* owner,
                                            LabeledArray<uint64_t>* keys) {
    ListOwned(registry, owner, true, keys);
}

float ContentItemRegistry_GetLoadScale(const ContentItemRegistry* registry) { return registry->loadScale; }

void ContentItemRegistry_SetLoadScale(ContentItemRegistry* registry, float scale) {
    if (scale > 0.0f) registry->loadScale = scale;
}

}  // namespace orrery
