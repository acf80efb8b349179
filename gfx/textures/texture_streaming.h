// The texture streaming manager: per streamed texture a record of the mip
// level asked for, the level loaded and the bytes each level needs, kept in a
// reference-counted table that is copied before a write while another holder
// shares it, so a reader keeps the records it took. One global instance.
// Record reads take the manager's reader-writer lock for reading, level
// writes (and the copy) for writing; the second level table and the locked
// value have a recursive mutex each.
//
//   TextureStreamingManager* m = TextureStreaming_Manager();
//   texture->streamingIndex = TextureStreamingManager_AddRecord(m, record);
//   TextureStreamingManager_SetRequestedLevel(m, texture, 2);
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "core/memory/memory_label.h"
#include "core/threading/recursive_mutex.h"
#include "core/threading/rw_lock.h"
#include "gfx/texture_base.h"

namespace orrery {

inline constexpr int32_t kStreamingLevelCount = 9;
inline constexpr MemoryLabel kStreamingRecordTableLabel = 109;
inline constexpr size_t kStreamingRecordTableBytes = 296;
inline constexpr uint32_t kStreamingLockSpins = 200;
inline constexpr uint8_t kStreamingForcedBit = 0x20;

struct StreamingRecord {
    float priority = 0.0f;     // negative: the record is not counted
    uint8_t requestedBits = 0;  // low 5 bits: the requested level, signed; the top 3 are flags
    uint8_t loadedBits = 0;     // low 5 bits: the loaded level, signed
    uint8_t reserved0[2] = {};
    uint32_t levelBytes[kStreamingLevelCount] = {};  // per mip level 0 … 8
    uint32_t reserved1[2] = {};
};
static_assert(sizeof(StreamingRecord) == 52);

// The signed 5-bit level of a record byte, and the byte with a new level
// (its top 3 bits kept).
inline int32_t StreamingLevel_Get(uint8_t bits) {
    return static_cast<int8_t>(static_cast<uint8_t>(bits << 3)) >> 3;
}
inline uint8_t StreamingLevel_Put(uint8_t bits, int32_t level) {
    return static_cast<uint8_t>((bits & 0xE0u) | (static_cast<uint32_t>(level) & 0x1Fu));
}

struct StreamingRecordTable {
    std::atomic<int32_t> referenceCount{1};
    std::vector<StreamingRecord> records;
};
static_assert(sizeof(StreamingRecordTable) <= kStreamingRecordTableBytes);

// A reference on the table for a reader that keeps it past the lock, and its
// release (the last one frees the table).
StreamingRecordTable* StreamingRecordTable_Retain(StreamingRecordTable* table);
void StreamingRecordTable_Release(StreamingRecordTable* table);

struct TextureStreamingManager {
    RwLock64 lock;
    StreamingRecordTable* table = nullptr;  // under `lock`
    int64_t nonStreamedMemory = 0;
    int64_t cachedStreamedMemory = -1;  // -1: not known
    int64_t counters[5] = {};
    int32_t count32 = 0;
    int32_t registeredCount = 0;
    RecursiveMutex valueMutex;
    int64_t lockedValue = 0;  // under valueMutex
    RecursiveMutex levelMutex;
    std::vector<std::array<uint8_t, 3>> loadedLevels;  // under levelMutex; byte 0 the level
    uint8_t active = 0;
    uint8_t overrideFlag = 0;
    uint8_t resetRequests[2] = {};
    uint8_t flag = 0;
};

// The global manager (made on first use, its table empty).
TextureStreamingManager* TextureStreaming_Manager();
// Empties the tables and clears every value; start-up and shutdown.
void TextureStreamingManager_Reset(TextureStreamingManager* manager);
// Whether the tier streams textures and the manager is running.
bool TextureStreamingManager_IsEnabledAndActive(const TextureStreamingManager* manager);

// Adds a record (under the write lock, copying a shared table) and returns
// its index for the texture's streaming index.
int32_t TextureStreamingManager_AddRecord(TextureStreamingManager* manager, const StreamingRecord& record);
// Brings the cached totals up to date; the records are kept current as
// they change, so there is nothing to recompute yet.
void TextureStreamingManager_Refresh(TextureStreamingManager* manager);
// Forgets the cached streamed total, so the next total is summed again.
void TextureStreamingManager_ResetService(TextureStreamingManager* manager);

// Bytes of all textures: the cache when it can be trusted, else the sum of
// the counted records' loaded levels and the non-streamed total.
int64_t TextureStreamingManager_TotalMemory(TextureStreamingManager* manager);

// -1 for a texture the manager does not know.
int32_t TextureStreamingManager_GetRequestedLevel(TextureStreamingManager* manager, const TextureBase* texture);
// max(0, min(level, the profile's level limit - the texture's level offset,
// mips - 1)); false (nothing written, an error logged) when the shared table
// could not be copied.
bool TextureStreamingManager_SetRequestedLevel(TextureStreamingManager* manager, const TextureBase* texture,
                                        int32_t level);
// Stores 8: no level asked for.
bool TextureStreamingManager_ClearRequestedLevel(TextureStreamingManager* manager, const TextureBase* texture);
int32_t TextureStreamingManager_GetLoadedLevelB(TextureStreamingManager* manager, const TextureBase* texture);

// Recounts the cached streamed total from the counted records' loaded
// levels; a value given becomes the manager's locked value.
void TextureStreamingManager_UpdateCache(TextureStreamingManager* manager, const int32_t* lockedValue);

// Per-texture services. A texture the manager does not know answers -1 (or
// 0 bytes, false, priority -1) and is not written.
// Gives the texture a record (level k sized for its format at width >> k,
// height >> k) unless it has one; its streaming index is the record's.
void TextureStreamingManager_AddTexture(TextureStreamingManager* manager, TextureBase* texture);
// The record stays (other indices keep their places) but is no longer
// counted; the texture is no longer streamed.
void TextureStreamingManager_RemoveTexture(TextureStreamingManager* manager, TextureBase* texture);
// Adds or removes the texture as it now asks to stream its levels or not.
void TextureStreamingManager_TextureChanged(TextureStreamingManager* manager, TextureBase* texture);
void TextureStreamingManager_SetPriority(TextureStreamingManager* manager, const TextureBase* texture,
                                         float priority);
float TextureStreamingManager_GetPriority(TextureStreamingManager* manager, const TextureBase* texture);
int32_t TextureStreamingManager_GetLoadedLevel(TextureStreamingManager* manager, const TextureBase* texture);
// Clamped to 0 … mips - 1 (and the record's levels); the cached total is
// recounted next time.
void TextureStreamingManager_SetLoadedLevel(TextureStreamingManager* manager, const TextureBase* texture,
                                            int32_t level);
// A forced texture keeps its requested level whatever the budget (bit 5 of
// the requested-level byte).
void TextureStreamingManager_SetForced(TextureStreamingManager* manager, const TextureBase* texture, bool forced);
bool TextureStreamingManager_IsForced(TextureStreamingManager* manager, const TextureBase* texture);
// The bytes of the texture's loaded level.
int64_t TextureStreamingManager_LoadedBytes(TextureStreamingManager* manager, const TextureBase* texture);

}  // namespace orrery
