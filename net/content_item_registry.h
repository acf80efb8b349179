// The module's reference-counted content items under 64-bit keys, the
// lists of items released or unloaded by scripts for the engine to finish,
// and the module-wide load scale. One registry, created by the module's
// install step and reached through g_contentItemRegistry; it has no lock:
// scripts and the engine use it from the main thread.
//
//   ContentItem* item = ContentItemRegistry_Add(registry, key, owner);
//   ContentItemRegistry_ListByOwner(registry, owner, &keys);   // keys in slot order
//   ContentItem_Release(registry, key);                          // kReleased, or why not
//
// Loading belongs to a ContentLoader the engine installs; without one an
// item that was handed to a loader cannot be unloaded.
#pragma once

#include <cstdint>

#include "core/containers/dense_hash.h"
#include "core/containers/labeled_array.h"

namespace orrery {

class EngineObject;

inline constexpr int32_t kContentItemNotHandedToLoader = 4;
inline constexpr int32_t kContentItemUnloading = 3;
inline constexpr MemoryLabel kContentItemLabel = 99;

// The text the entry point raises when a released item still has dependants.
inline constexpr char kContentItemReleaseError[] =
    "The content item cannot be released while other items depend on it";

struct ContentItemRecord {
    int32_t instanceId;
    int32_t reserved;
    uint64_t value;
};
static_assert(sizeof(ContentItemRecord) == 16);

struct ContentItem {
    int32_t itemValue = 0;
    int32_t dependantCount = 0;
    LabeledArray<ContentItem*> dependencies;
    void* loadOwner = nullptr;
    uint8_t ownerFlag = 0;
    EngineObject* asset = nullptr;
    int32_t loadState = kContentItemNotHandedToLoader;
    LabeledArray<ContentItemRecord> records;
};

// What the engine's loader answers for the items it loads.
class ContentLoader {
public:
    virtual ~ContentLoader() = default;
    virtual bool HoldsAsset(EngineObject* asset) = 0;
    virtual EngineObject* CurrentAsset() = 0;
    // Asked before the current asset is let go; false keeps it loading.
    virtual bool LetGoOfCurrent() = 0;
    virtual void Cancel(uint64_t key) = 0;
    virtual void Invoke(uint64_t key, int32_t value) = 0;
    // Null when the item is fine, else the text of the error to raise.
    virtual const char* Check(uint64_t key) = 0;
};

// Buckets {key word, key, item} and {key word, key}.
static_assert(sizeof(DenseHashMapU64<ContentItem*>::Bucket) == 24);
static_assert(sizeof(PointerSet<uint64_t>::Bucket) == 16);

struct ContentItemRegistry {
    LabeledArray<ContentItem*> releaseList;
    LabeledArray<uint64_t> unloadList;
    DenseHashMapU64<ContentItem*> itemsByKey{kContentItemLabel};
    PointerSet<uint64_t> ownerIndex{kContentItemLabel};
    float loadScale = 1.0f;
    ContentLoader* loader = nullptr;
};

extern ContentItemRegistry* g_contentItemRegistry;

ContentItemRegistry* ContentItemRegistry_Create();
// Frees the registry, its items (registered and released) and its lists.
void ContentItemRegistry_Destroy(ContentItemRegistry* registry);

// Registers a new item under the key (null when the key is taken).
ContentItem* ContentItemRegistry_Add(ContentItemRegistry* registry, uint64_t key, void* loadOwner);
// Makes `item` depend on `dependency` (both registered).
void ContentItem_AddDependency(ContentItem* item, ContentItem* dependency);
// Null for an unknown key, including one released before.
ContentItem* ContentItemRegistry_Find(const ContentItemRegistry* registry, uint64_t key);

enum class ContentReleaseResult { kReleased, kUnknownKey, kHasDependants };
ContentReleaseResult ContentItem_Release(ContentItemRegistry* registry, uint64_t key);
// False for an unknown key and when the loader keeps the asset.
bool ContentItem_Unload(ContentItemRegistry* registry, uint64_t key);

// The getters answer 0 / false for an unknown key.
int32_t ContentItem_GetValue(const ContentItemRegistry* registry, uint64_t key);
bool ContentItem_Exists(const ContentItemRegistry* registry, uint64_t key);
bool ContentItem_IsFlagged(const ContentItemRegistry* registry, uint64_t key);
// False (and *instanceId untouched) for an unknown key; 0 without an asset.
bool ContentItem_GetAssetId(const ContentItemRegistry* registry, uint64_t key, int32_t* instanceId);
int32_t ContentItem_GetState(const ContentItemRegistry* registry, uint64_t key);
// Appends the instance id of each record; false for an unknown key.
bool ContentItem_GetObjects(const ContentItemRegistry* registry, uint64_t key, LabeledArray<int32_t>* ids);
// False for an unknown key or without a loader.
bool ContentItem_Invoke(ContentItemRegistry* registry, uint64_t key, int32_t value);
// The loader's error text for the item, or null.
const char* ContentItem_Check(ContentItemRegistry* registry, uint64_t key);

// Replaces *keys with the keys of the owner's items whose flag is clear (or
// set, for the flagged list), in the slot order of itemsByKey.
void ContentItemRegistry_ListByOwner(const ContentItemRegistry* registry, const void* owner,
                                     LabeledArray<uint64_t>* keys);
void ContentItemRegistry_ListFlaggedByOwner(const ContentItemRegistry* registry, const void* owner,
                                            LabeledArray<uint64_t>* keys);

float ContentItemRegistry_GetLoadScale(const ContentItemRegistry* registry);
// Stores only a value above 0 (NaN included among the refused).
void ContentItemRegistry_SetLoadScale(ContentItemRegistry* registry, float scale);

}  // namespace orrery
