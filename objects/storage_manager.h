// The storage items: places on disk with a path, a byte budget, the bytes
// in use, a setting and ready and read-only flags, kept in the manager's
// priority order with a current and a default item. This is the stand-in
// the engine's storage layer answers through: items hold named entries
// (name, size) in memory and count their sizes as used bytes.
//
//   StorageManager* m = StorageManager_Get();
//   int32_t id = StorageManager_AddItemForPath(m, path, 0);
//   StorageItem_StoreEntry(StorageManager_FindItem(m, id), "save", 128);
//
// Operations that can fail answer null on success or the failure's message
// (the callers report it). Ids are handed out from 1. Script thread only.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "core/strings/short_string.h"

namespace orrery {

inline constexpr MemoryLabel kStorageLabel = 58;

inline constexpr char kStorageInvalidHandleMessage[] = "The storage item handle is not valid";
inline constexpr char kStorageReadOnlyMessage[] = "The storage item '%s' is read-only and cannot take new data";
inline constexpr char kStorageEmptyPathMessage[] = "The storage path is empty";
inline constexpr char kStorageDefaultItemMessage[] = "The default storage item cannot be removed";

struct StorageEntry {
    ShortString name;
    int64_t size;
};

struct StorageItem {
    int32_t id;
    uint8_t readOnly;
    ShortString path;
    int64_t used;
    int64_t limit;
    int32_t setting;
    uint8_t ready;
    LabeledArray<StorageEntry> entries;
};

// What StorageItem_CollectForName appends: the entry's item and size.
struct StorageRecord {
    int32_t itemId;
    int32_t index;
    int64_t size;
};
static_assert(sizeof(StorageRecord) == 16);

struct StorageManager {
    LabeledArray<StorageItem*> items;  // priority order
    StorageItem* current;
    StorageItem* defaultItem;
    uint8_t flag;
    int32_t lastId;
};

StorageManager* StorageManager_Get();
// A manager holding one default item (path "default", writable, ready),
// which is also the current one.
void StorageManager_CreateGlobal();
void StorageManager_DestroyGlobal();

StorageItem* StorageManager_FindItem(const StorageManager* manager, int32_t id);
int32_t StorageManager_IndexOf(const StorageManager* manager, int32_t id);
// The item with the path, made (ready) when there is none; its id.
int32_t StorageManager_AddItemForPath(StorageManager* manager, const ShortString& path, uint8_t readOnly);
StorageItem* StorageManager_FindItemByPath(const StorageManager* manager, const ShortString& path);
const char* StorageManager_RemoveItemById(StorageManager* manager, int32_t id);
// Moves item first to just before (A) or after (B) item second.
const char* StorageManager_MoveItemA(StorageManager* manager, int32_t first, int32_t second);
const char* StorageManager_MoveItemB(StorageManager* manager, int32_t first, int32_t second);
// A: both names are stored somewhere; B: the entry A of the item `third`
// (any item for -1) is renamed B; true when one was.
bool StorageManager_PairOperationA(StorageManager* manager, const ShortString& a, const ShortString& b, int32_t third);
bool StorageManager_PairOperationB(StorageManager* manager, const ShortString& a, const ShortString& b, int32_t third);
// The bytes used by every item together.
int64_t StorageManager_Operation(StorageManager* manager);
// Makes the item with that id the default one; false when there is none.
bool StorageManager_OperationInt(StorageManager* manager, int32_t id);

// The path into out (constructed, label 1); a message for an unknown id.
const char* StorageItem_GetPathText(ShortString* out, int32_t id);
int64_t StorageItem_FreeSpace(const StorageItem* item);
void StorageItem_ApplyLimit(StorageItem* item, int64_t limit);
void StorageItem_ApplySetting(StorageItem* item, int32_t setting);
// Drops every entry (a read-only item refuses: false).
bool StorageItem_ClearContents(StorageItem* item);
// Drops entries from the end until at most `keep` bytes are used.
bool StorageItem_ClearContentsWithValue(StorageItem* item, int32_t keep);
// Whether an entry of `size` bytes could be stored under the name (a
// writable, ready item with the room); with the flag, only the room counts.
bool StorageItem_Accepts(const StorageItem* item, const ShortString& name, int64_t size);
bool StorageItem_AcceptsWithFlag(const StorageItem* item, const ShortString& name, int64_t size, uint8_t flag);
void StorageItem_CollectForName(const StorageItem* item, const ShortString& name, LabeledArray<StorageRecord>* out);
// Adds an entry and counts its bytes as used.
void StorageItem_StoreEntry(StorageItem* item, const char* name, int64_t size);

}  // namespace orrery
