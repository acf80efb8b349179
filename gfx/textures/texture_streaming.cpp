/*
 * Keeps a record of requested level, loaded level and bytes per level for each streamed texture,
 * in one table indexed by the texture's streamingIndex. Record changes go through WriteRecord,
 * which holds the write lock and gives the manager an unshared table first; record queries go
 * through ReadRecord, which holds the read lock and has a fallback for unknown textures. A texture
 * has to be added before its levels can be set. The summed bytes of the loaded levels are cached
 * by UpdateCache, and calls that add or remove a texture or change a loaded level set that cache
 * back to -1.
 */
#include "gfx/textures/texture_streaming.h"

#include <algorithm>
#include <new>

#include "gfx/gfx_report.h"
#include "image/texture_format_table.h"
#include "gfx/registry/settings_profile_table.h"
#include "gfx/render_settings.h"
#include "services/logging/log_report.h"
#include "services/memory/allocator_hub.h"

namespace orrery {
namespace {

// Null when the allocator refuses: the caller then writes nothing.
StreamingRecordTable* NewTable(const StreamingRecordTable* from) {
    // The table is built by placement new in labelled memory, so it must be destroyed by an
    // explicit destructor call and a release under the same label, as StreamingRecordTable_Release
    // does; plain delete would not match.
    void* memory = AllocLabeled(LabelledAllocator_Instance(), kStreamingRecordTableBytes, 8,
                                kStreamingRecordTableLabel, 0, __FILE__, __LINE__);
    if (memory == nullptr) return nullptr;
    auto* table = new (memory) StreamingRecordTable;
    // Only the records are copied. The new table keeps its own reference count of 1, which belongs
    // to the caller.
    if (from != nullptr) table->records = from->records;
    return table;
}

// Under the write lock: the table becomes this manager's alone. A shared
// one is copied and the manager's reference on it let go, so readers that
// retained it keep what they saw.
bool MakeTableUnique(TextureStreamingManager* manager) {
    StreamingRecordTable* shared = manager->table;
    // A count of 1 means the manager is the sole holder and may write in place. The acquire load
    // pairs with the decrement in StreamingRecordTable_Release, so a reader that has let go is
    // finished with the records before they change.
    if (shared != nullptr && shared->referenceCount.load(std::memory_order_acquire) == 1) return true;
    // With no table yet this makes an empty one, so the first write after start-up or a reset
    // creates the table. The copy comes before the release below, so a refused allocation leaves
    // the manager with its old table.
    StreamingRecordTable* copy = NewTable(shared);
    if (copy == nullptr) {
        Gfx_Report(kLogKindError, 0, "The texture streaming records could not be copied; the level is not changed");
        return false;
    }
    if (shared != nullptr) StreamingRecordTable_Release(shared);
    manager->table = copy;
    return true;
}

// The record of the texture, when the manager knows it (under the lock).
StreamingRecord* RecordOf(const TextureStreamingManager* manager, const TextureBase* texture) {
    // The pointer returned leads into the vector, so it is valid only while the lock is held and
    // until a record is appended or the table is replaced.
    if (texture == nullptr || manager->table == nullptr || texture->streamingIndex < 0) return nullptr;
    std::vector<StreamingRecord>& records = manager->table->records;
    const auto index = static_cast<size_t>(texture->streamingIndex);
    return index < records.size() ? &records[index] : nullptr;
}

// The most levels streaming may drop under the current profile.
int32_t ProfileLevelLimit() {
    const SettingsProfileEntry* profile = SettingsProfileTable_Current(SettingsProfileTable_Global());
    return profile != nullptr ? profile->I15 : 0;
}

// The table is made unique before the record is looked up; a pointer taken earlier would lead into
// the shared table that readers still use. The result speaks only of the table: it is true even
// when the texture has no record and body did not run. The cached total is left alone, so a caller
// that changes counted bytes must reset it.
template <class Body>
bool WriteRecord(TextureStreamingManager* manager, const TextureBase* texture, Body body) {
    RwLock64_WriteLock(&manager->lock);
    const bool unique = MakeTableUnique(manager);
    if (unique)
        if (StreamingRecord* record = RecordOf(manager, texture)) body(*record);
    RwLock64_WriteUnlock(&manager->lock);
    return unique;
}

// The result is computed under the lock and returned by value, so no pointer into the table leaves
// it. Its type comes from the unknown argument alone, which is why LoadedBytes passes int64_t{0}:
// a plain 0 would narrow the byte count to int.
template <class Result, class Body>
Result ReadRecord(TextureStreamingManager* manager, const TextureBase* texture, Result unknown, Body body) {
    RwLock64_ReadLock(&manager->lock);
    const StreamingRecord* record = RecordOf(manager, texture);
    const Result result = record != nullptr ? body(*record) : unknown;
    RwLock64_ReadUnlock(&manager->lock);
    return result;
}

// Sum of the counted records' loaded levels (under the read lock).
int64_t StreamedBytes(const TextureStreamingManager* manager) {
    int64_t total = 0;
    if (manager->table != nullptr)
        for (const StreamingRecord& record : manager->table->records) {
            // A negative priority marks a removed record, which keeps its place in the table but
            // adds no bytes.
            if (record.priority < 0.0f) continue;
            const int32_t level = std::max(StreamingLevel_Get(record.loadedBits), 0);
            if (level < kStreamingLevelCount) total += record.levelBytes[level];
        }
    return total;
}

// Level k of the texture's format at its size halved k times, saturated.
StreamingRecord RecordFor(const TextureBase* texture) {
    StreamingRecord record;
    const uint64_t pixelBytes = TextureFormat_PixelBytes(texture->StoredFormat());
    const int32_t mips = std::clamp(texture->mipCount, 1, kStreamingLevelCount);
    for (int32_t k = 0; k < mips; ++k) {
        // Each side stops at 1. A 256 x 64 texture with 4-byte pixels needs 65536 bytes at level 0
        // and, at level 7, 2 x 1 x 4 = 8. The product is taken in 64 bits so that a large size
        // saturates instead of wrapping.
        const uint64_t w = std::max(texture->DataWidth() >> k, 1);
        const uint64_t h = std::max(texture->DataHeight() >> k, 1);
        record.levelBytes[k] = static_cast<uint32_t>(std::min<uint64_t>(w * h * pixelBytes, UINT32_MAX));
    }
    return record;
}

}  // namespace

StreamingRecordTable* StreamingRecordTable_Retain(StreamingRecordTable* table) {
    // Relaxed order is enough, as adding a reference publishes no data. The caller must already
    // hold a reference or the manager's lock, or the table could be freed first.
    if (table != nullptr) table->referenceCount.fetch_add(1, std::memory_order_relaxed);
    return table;
}

void StreamingRecordTable_Release(StreamingRecordTable* table) {
    // fetch_sub returns the count before the decrement, so 1 marks the last holder, which alone
    // goes on to free the table.
    if (table == nullptr || table->referenceCount.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    table->~StreamingRecordTable();
    MemoryLabel_Release(table, kStreamingRecordTableLabel, __FILE__, __LINE__);
}

TextureStreamingManager* TextureStreaming_Manager() {
    // The static is initialised once even when threads race for it, and the manager is never
    // deleted, so it can still be used while other statics are destroyed at exit.
    static TextureStreamingManager* manager = new TextureStreamingManager;
    return manager;
}

void TextureStreamingManager_Reset(TextureStreamingManager* manager) {
    // The three locks are taken one after another and never nested, so this cannot deadlock with
    // code that holds one of them. Readers that retained the table keep it; the manager only drops
    // its own reference.
    RwLock64_WriteLock(&manager->lock);
    StreamingRecordTable_Release(manager->table);
    manager->table = nullptr;
    RwLock64_WriteUnlock(&manager->lock);
    {
        RecursiveMutexLock hold(&manager->levelMutex, kStreamingLockSpins);
        manager->loadedLevels.clear();
    }
    {
        RecursiveMutexLock hold(&manager->valueMutex, kStreamingLockSpins);
        manager->lockedValue = 0;
    }
    manager->nonStreamedMemory = 0;
    manager->cachedStreamedMemory = -1;
    std::fill(std::begin(manager->counters), std::end(manager->counters), 0);
    manager->count32 = 0;
    manager->registeredCount = 0;
    manager->active = manager->overrideFlag = manager->flag = 0;
    manager->resetRequests[0] = manager->resetRequests[1] = 0;
}

bool TextureStreamingManager_IsEnabledAndActive(const TextureStreamingManager* manager) {
    return g_capabilityRecord.textureStreaming != 0 && manager->active != 0;
}

int32_t TextureStreamingManager_AddRecord(TextureStreamingManager* manager, const StreamingRecord& record) {
    int32_t index = -1;
    RwLock64_WriteLock(&manager->lock);
    if (MakeTableUnique(manager)) {
        // The size before the append is the new record's index. If the table could not be made
        // unique, -1 is returned and the count stays as it was.
        index = static_cast<int32_t>(manager->table->records.size());
        manager->table->records.push_back(record);
        ++manager->registeredCount;
    }
    RwLock64_WriteUnlock(&manager->lock);
    return index;
}

void TextureStreamingManager_Refresh(TextureStreamingManager*) {}

void TextureStreamingManager_ResetService(TextureStreamingManager* manager) { manager->cachedStreamedMemory = -1; }

int64_t TextureStreamingManager_TotalMemory(TextureStreamingManager* manager) {
    if (TextureStreamingManager_IsEnabledAndActive(manager) && manager->registeredCount > 0 &&
        manager->overrideFlag == 0 && manager->cachedStreamedMemory != -1)
        return manager->cachedStreamedMemory;
    TextureStreamingManager_Refresh(manager);
    RwLock64_ReadLock(&manager->lock);
    const int64_t total = StreamedBytes(manager) + manager->nonStreamedMemory;
    RwLock64_ReadUnlock(&manager->lock);
    return total;
}

int32_t TextureStreamingManager_GetRequestedLevel(TextureStreamingManager* manager, const TextureBase* texture) {
    return ReadRecord(manager, texture, -1,
                      [](const StreamingRecord& record) { return StreamingLevel_Get(record.requestedBits); });
}

bool TextureStreamingManager_SetRequestedLevel(TextureStreamingManager* manager, const TextureBase* texture,
                                        int32_t level) {
    const int32_t limit = ProfileLevelLimit() - (texture != nullptr ? texture->DroppedMipCount() : 0);
    const int32_t mips = texture != nullptr ? texture->mipCount : 0;
    // With level 5, a profile limit of 3, one dropped mip and 10 mips, this is min(5, 2, 9) = 2.
    // The outer max turns a negative limit, or the -1 that a null texture gives, into 0.
    const int32_t stored = std::max(0, std::min({level, limit, mips - 1}));
    return WriteRecord(manager, texture, [stored](StreamingRecord& record) {
        record.requestedBits = StreamingLevel_Put(record.requestedBits, stored);
    });
}

bool TextureStreamingManager_ClearRequestedLevel(TextureStreamingManager* manager, const TextureBase* texture) {
    return WriteRecord(manager, texture, [](StreamingRecord& record) {
        // Only the low 5 bits change, so a forced texture stays forced: 0x22 becomes 0x28.
        // GetRequestedLevel then answers 8, which is distinct from the -1 of an unknown texture.
        record.requestedBits = StreamingLevel_Put(record.requestedBits, 8);
    });
}

int32_t TextureStreamingManager_GetLoadedLevelB(TextureStreamingManager* manager, const TextureBase* texture) {
    if (texture == nullptr || texture->streamingIndex == -1 || !TextureStreamingManager_IsEnabledAndActive(manager))
        return -1;
    RecursiveMutexLock hold(&manager->levelMutex, kStreamingLockSpins);
    const auto index = static_cast<size_t>(texture->streamingIndex);
    // The size is checked under levelMutex, since Reset may clear the vector at any moment before
    // the lock is taken.
    if (texture->streamingIndex < 0 || index >= manager->loadedLevels.size()) return -1;
    return manager->loadedLevels[index][0];
}

void TextureStreamingManager_UpdateCache(TextureStreamingManager* manager, const int32_t* lockedValue) {
    RwLock64_ReadLock(&manager->lock);
    manager->cachedStreamedMemory = StreamedBytes(manager);
    RwLock64_ReadUnlock(&manager->lock);
    if (lockedValue == nullptr) return;
    RecursiveMutexLock hold(&manager->valueMutex, kStreamingLockSpins);
    manager->lockedValue = *lockedValue;
}

void TextureStreamingManager_AddTexture(TextureStreamingManager* manager, TextureBase* texture) {
    if (texture == nullptr || texture->streamingIndex >= 0) return;
    // A failed add stores -1 again, so the texture still counts as unregistered and a later call
    // can retry.
    texture->streamingIndex = TextureStreamingManager_AddRecord(manager, RecordFor(texture));
    manager->cachedStreamedMemory = -1;
}

void TextureStreamingManager_RemoveTexture(TextureStreamingManager* manager, TextureBase* texture) {
    if (texture == nullptr || texture->streamingIndex < 0) return;
    WriteRecord(manager, texture, [manager](StreamingRecord& record) {
        // The record is marked and not erased, because erasing would shift the indices held by
        // other textures. After index 1 of 0, 1, 2 is removed, index 2 still finds its record, and
        // adding the texture again appends index 3.
        if (record.priority >= 0.0f) --manager->registeredCount;
        record.priority = -1.0f;
    });
    texture->streamingIndex = -1;
    manager->cachedStreamedMemory = -1;
}

void TextureStreamingManager_TextureChanged(TextureStreamingManager* manager, TextureBase* texture) {
    if (texture == nullptr) return;
    // Both branches return early when there is nothing to do, so this may be called after any
    // change, even repeatedly.
    if (texture->StreamsMipLevels())
        TextureStreamingManager_AddTexture(manager, texture);
    else
        TextureStreamingManager_RemoveTexture(manager, texture);
}

// The negated comparison also catches NaN, which becomes 0 like a negative priority.
void TextureStreamingManager_SetPriority(TextureStreamingManager* manager, const TextureBase* texture,
                                         float priority) {
    // Only a removed record is uncounted: a script's priority is kept at 0
    // or above.
    if (!(priority >= 0.0f)) priority = 0.0f;
    WriteRecord(manager, texture, [priority](StreamingRecord& record) {
        // Raising a removed record to 0 or above would count its bytes again without restoring
        // registeredCount.
        if (record.priority >= 0.0f) record.priority = priority;
    });
}

float TextureStreamingManager_GetPriority(TextureStreamingManager* manager, const TextureBase* texture) {
    return ReadRecord(manager, texture, -1.0f, [](const StreamingRecord& record) { return record.priority; });
}

int32_t TextureStreamingManager_GetLoadedLevel(TextureStreamingManager* manager, const TextureBase* texture) {
    return ReadRecord(manager, texture, -1,
                      [](const StreamingRecord& record) { return StreamingLevel_Get(record.loadedBits); });
}

void TextureStreamingManager_SetLoadedLevel(TextureStreamingManager* manager, const TextureBase* texture,
                                            int32_t level) {
    if (texture == nullptr) return;
    // The inner clamp keeps the upper bound at 0 or more, as std::clamp requires. Level 12 on a
    // texture with 11 mips is stored as 8, the last level a record has bytes for; a mip count of 0
    // gives 0.
    const int32_t stored = std::clamp(level, 0, std::clamp(texture->mipCount, 1, kStreamingLevelCount) - 1);
    WriteRecord(manager, texture, [stored](StreamingRecord& record) {
        record.loadedBits = StreamingLevel_Put(record.loadedBits, stored);
    });
    manager->cachedStreamedMemory = -1;
}

void TextureStreamingManager_SetForced(TextureStreamingManager* manager, const TextureBase* texture, bool forced) {
    WriteRecord(manager, texture, [forced](StreamingRecord& record) {
        // The flag lies above the 5 level bits, so the level survives both ways: 0x02 becomes 0x22
        // when forced and returns to 0x02 when released.
        record.requestedBits = static_cast<uint8_t>(forced ? record.requestedBits | kStreamingForcedBit
                                                           : record.requestedBits & ~kStreamingForcedBit);
    });
}

bool TextureStreamingManager_IsForced(TextureStreamingManager* manager, const TextureBase* texture) {
    return ReadRecord(manager, texture, false,
                      [](const StreamingRecord& record) { return (record.requestedBits & kStreamingForcedBit) != 0; });
}

int64_t TextureStreamingManager_LoadedBytes(TextureStreamingManager* manager, const TextureBase* texture) {
    return ReadRecord(manager, texture, int64_t{0}, [](const StreamingRecord& record) -> int64_t {
        // A negative level counts as 0, the full size, and a level above 8 gives 0 bytes, the same
        // rule StreamedBytes uses for its sum.
        const int32_t level = std::max(StreamingLevel_Get(record.loadedBits), 0);
        return level < kStreamingLevelCount ? record.levelBytes[level] : 0;
    });
}

}  // namespace orrery
