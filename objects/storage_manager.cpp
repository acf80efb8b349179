/*
 * Keeps an ordered list of storage items, each with a path, an id and named entries whose sizes
 * add up to its used space. One global manager owns the items and starts with a default item that
 * is also the current one. Items are named by id and looked up by walking the list, so an id
 * survives reordering while an index does not. Functions that can return a message give null on
 * success. The used total is recomputed whenever entries are added or dropped, and both the free
 * space and the manager's total depend on it.
 */
#include "objects/storage_manager.h"

#include <cstring>
#include <new>

#include "core/memory/memory_label.h"

namespace orrery {
namespace {

constexpr char kDefaultItemPath[] = "default";

StorageManager* g_storageManager = nullptr;

bool SameText(const ShortString& a, const char* b, size_t length) {
    // Lengths are compared first, so memcmp never reads past the shorter text.
    return ShortString_Size(a) == length && std::memcmp(ShortString_CStr(a), b, length) == 0;
}
bool SameText(const ShortString& a, const ShortString& b) {
    return SameText(a, ShortString_CStr(b), ShortString_Size(b));
}

StorageItem* NewItem(StorageManager* manager, const char* path, size_t length, uint8_t readOnly) {
    void* memory = MemoryLabel_Allocate(sizeof(StorageItem), alignof(StorageItem), kStorageLabel, __FILE__, __LINE__);
    auto* item = new (memory) StorageItem{};
    // Ids count up, so the id of a removed item is not given to a later one.
    item->id = ++manager->lastId;
    item->readOnly = readOnly;
    ShortString_InitWithLabel(item->path, kStorageLabel);
    ShortString_Assign(item->path, path, length);
    item->ready = 1;
    LabeledArray_Init(item->entries, kStorageLabel);
    LabeledArray_PushBack(manager->items, item);
    return item;
}

void FreeItem(StorageItem* item) {
    for (StorageEntry& entry : item->entries) ShortString_Destroy(entry.name);
    LabeledArray_FreeAndReset(item->entries);
    ShortString_Destroy(item->path);
    item->~StorageItem();
    MemoryLabel_Release(item, kStorageLabel, __FILE__, __LINE__);
}

void Recount(StorageItem* item) {
    item->used = 0;
    for (const StorageEntry& entry : item->entries) item->used += entry.size;
}

// Takes the item at `from` out and puts it back at `to` (in the shortened order).
void Move(StorageManager* manager, uint64_t from, uint64_t to) {
    StorageItem* moved = manager->items.data[from];
    // Example with the order a, b, c, d, from 0 to 2: the first loop closes the gap to b, c, d, d,
    // the second makes room at index 2, and a is stored there, giving b, c, a, d.
    for (uint64_t i = from; i + 1 < manager->items.count; ++i) manager->items.data[i] = manager->items.data[i + 1];
    for (uint64_t i = manager->items.count - 1; i > to; --i) manager->items.data[i] = manager->items.data[i - 1];
    manager->items.data[to] = moved;
}

const char* MoveRelative(StorageManager* manager, int32_t first, int32_t second, bool after) {
    const int32_t from = StorageManager_IndexOf(manager, first);
    const int32_t anchor = StorageManager_IndexOf(manager, second);
    if (from < 0 || anchor < 0) return kStorageInvalidHandleMessage;
    if (from == anchor) return nullptr;
    // The anchor's index once the moved item is out of the order.
    const int32_t at = anchor > from ? anchor - 1 : anchor;
    // In the order a, b, c, moving a next to c finds anchor index 2, which becomes 1 once a is
    // out: before c is index 1 (b, a, c), after c is index 2 (b, c, a).
    Move(manager, static_cast<uint64_t>(from), static_cast<uint64_t>(after ? at + 1 : at));
    return nullptr;
}

}  // namespace

StorageManager* StorageManager_Get() { return g_storageManager; }

void StorageManager_CreateGlobal() {
    if (g_storageManager != nullptr) return;
    void* memory =
        MemoryLabel_Allocate(sizeof(StorageManager), alignof(StorageManager), kStorageLabel, __FILE__, __LINE__);
    auto* manager = new (memory) StorageManager{};
    LabeledArray_Init(manager->items, kStorageLabel);
    StorageItem* item = NewItem(manager, kDefaultItemPath, sizeof(kDefaultItemPath) - 1, 0);
    manager->current = item;
    manager->defaultItem = item;
    // Published last, so StorageManager_Get never returns a manager that still lacks its default
    // item.
    g_storageManager = manager;
}

void StorageManager_DestroyGlobal() {
    StorageManager* manager = g_storageManager;
    if (manager == nullptr) return;
    // Cleared before the teardown, so StorageManager_Get gives null while the items are being
    // freed.
    g_storageManager = nullptr;
    for (StorageItem* item : manager->items) FreeItem(item);
    LabeledArray_FreeAndReset(manager->items);
    manager->~StorageManager();
    MemoryLabel_Release(manager, kStorageLabel, __FILE__, __LINE__);
}

StorageItem* StorageManager_FindItem(const StorageManager* manager, int32_t id) {
    for (StorageItem* item : manager->items)
        if (item != nullptr && item->id == id) return item;
    return nullptr;
}

int32_t StorageManager_IndexOf(const StorageManager* manager, int32_t id) {
    for (uint64_t i = 0; i < manager->items.count; ++i)
        if (manager->items.data[i] != nullptr && manager->items.data[i]->id == id) return static_cast<int32_t>(i);
    return -1;
}

int32_t StorageManager_AddItemForPath(StorageManager* manager, const ShortString& path, uint8_t readOnly) {
    // A known path returns the existing item's id, and readOnly is then ignored.
    if (StorageItem* found = StorageManager_FindItemByPath(manager, path)) return found->id;
    return NewItem(manager, ShortString_CStr(path), ShortString_Size(path), readOnly)->id;
}

StorageItem* StorageManager_FindItemByPath(const StorageManager* manager, const ShortString& path) {
    for (StorageItem* item : manager->items)
        if (item != nullptr && SameText(item->path, path)) return item;
    return nullptr;
}

const char* StorageManager_RemoveItemById(StorageManager* manager, int32_t id) {
    const int32_t index = StorageManager_IndexOf(manager, id);
    if (index < 0) return kStorageInvalidHandleMessage;
    StorageItem* item = manager->items.data[index];
    // The default item is refused, which also keeps it available as the fallback for current
    // below.
    if (item == manager->defaultItem) return kStorageDefaultItemMessage;
    // Moving the item to the end lets the count drop by one without disturbing the order of the
    // others.
    Move(manager, static_cast<uint64_t>(index), manager->items.count - 1);
    --manager->items.count;
    if (manager->current == item) manager->current = manager->defaultItem;
    FreeItem(item);
    return nullptr;
}

const char* StorageManager_MoveItemA(StorageManager* manager, int32_t first, int32_t second) {
    return MoveRelative(manager, first, second, false);
}

const char* StorageManager_MoveItemB(StorageManager* manager, int32_t first, int32_t second) {
    return MoveRelative(manager, first, second, true);
}

bool StorageManager_PairOperationA(StorageManager* manager, const ShortString& a, const ShortString& b, int32_t) {
    // The two names may sit in different items, and one entry satisfies both when a equals b.
    bool foundA = false, foundB = false;
    for (const StorageItem* item : manager->items)
        for (const StorageEntry& entry : item->entries) {
            foundA = foundA || SameText(entry.name, a);
            foundB = foundB || SameText(entry.name, b);
        }
    return foundA && foundB;
}

bool StorageManager_PairOperationB(StorageManager* manager, const ShortString& a, const ShortString& b, int32_t third) {
    for (StorageItem* item : manager->items) {
        // A third of -1 searches every item. Read-only items are passed over, and only the first
        // matching entry is renamed.
        if (third != -1 && item->id != third) continue;
        if (item->readOnly != 0) continue;
        for (StorageEntry& entry : item->entries)
            if (SameText(entry.name, a)) {
                ShortString_Assign(entry.name, ShortString_CStr(b), ShortString_Size(b));
                return true;
            }
    }
    return false;
}

int64_t StorageManager_Operation(StorageManager* manager) {
    int64_t total = 0;
    for (const StorageItem* item : manager->items) total += item->used;
    return total;
}

bool StorageManager_OperationInt(StorageManager* manager, int32_t id) {
    StorageItem* item = StorageManager_FindItem(manager, id);
    if (item == nullptr) return false;
    // The former default item can be removed from then on.
    manager->defaultItem = item;
    return true;
}

const char* StorageItem_GetPathText(ShortString* out, int32_t id) {
    // Initialised before the lookup, so the caller holds a valid empty string on failure too.
    ShortString_InitWithLabel(*out, kMemoryLabelTemp);
    StorageManager* manager = StorageManager_Get();
    const StorageItem* item = manager != nullptr ? StorageManager_FindItem(manager, id) : nullptr;
    if (item == nullptr) return kStorageInvalidHandleMessage;
    ShortString_Assign(*out, ShortString_CStr(item->path), ShortString_Size(item->path));
    return nullptr;
}

// Used space can exceed a limit that was lowered later; with limit 100 and used 130 this gives 0,
// not -30.
int64_t StorageItem_FreeSpace(const StorageItem* item) { return item->limit > item->used ? item->limit - item->used : 0; }

void StorageItem_ApplyLimit(StorageItem* item, int64_t limit) { item->limit = limit; }

void StorageItem_ApplySetting(StorageItem* item, int32_t setting) { item->setting = setting; }

bool StorageItem_ClearContents(StorageItem* item) { return StorageItem_ClearContentsWithValue(item, 0); }

bool StorageItem_ClearContentsWithValue(StorageItem* item, int32_t keep) {
    if (item->readOnly != 0) return false;
    // Entries go from the end, newest first, until the total fits. Sizes 40, 30, 20 with keep 50
    // take the total from 90 to 70 to 40, leaving the first entry.
    while (item->entries.count > 0 && item->used > keep) {
        ShortString_Destroy(item->entries.data[item->entries.count - 1].name);
        --item->entries.count;
        Recount(item);
    }
    return true;
}

bool StorageItem_Accepts(const StorageItem* item, const ShortString& name, int64_t size) {
    return item->readOnly == 0 && item->ready != 0 && StorageItem_AcceptsWithFlag(item, name, size, 1);
}

bool StorageItem_AcceptsWithFlag(const StorageItem* item, const ShortString& name, int64_t size, uint8_t flag) {
    // Flag 0 goes through StorageItem_Accepts, which checks the item's state and calls back with
    // flag 1, so the recursion ends after one round. Any other flag checks the size alone.
    if (flag == 0) return StorageItem_Accepts(item, name, size);
    return size >= 0 && size <= StorageItem_FreeSpace(item);
}

void StorageItem_CollectForName(const StorageItem* item, const ShortString& name, LabeledArray<StorageRecord>* out) {
    // Duplicate names each give a record, which holds the entry's index and so stays right only
    // until entries are dropped.
    for (uint64_t i = 0; i < item->entries.count; ++i)
        if (SameText(item->entries.data[i].name, name))
            LabeledArray_PushBack(*out, StorageRecord{item->id, static_cast<int32_t>(i), item->entries.data[i].size});
}

void StorageItem_StoreEntry(StorageItem* item, const char* name, int64_t size) {
    // A name already present gets a second entry instead of being replaced.
    StorageEntry* entry = LabeledArray_EmplaceBack(item->entries);
    ShortString_InitWithLabel(entry->name, kStorageLabel);
    ShortString_Assign(entry->name, name, std::strlen(name));
    entry->size = size;
    Recount(item);
}

}  // namespace orrery
