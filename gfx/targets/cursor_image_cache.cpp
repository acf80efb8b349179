/*
 * Keeps platform cursors for images in a hash table and copies the chosen record into
 * currentRecord. Selecting an image computes its key, reuses a matching record or discards a stale
 * one, makes room if the table is full, then builds and stores a new record. The cache itself is a
 * single heap object, created on demand and dropped by a reset.
 */
#include "gfx/targets/cursor_image_cache.h"

#include <cmath>
#include <cstring>

#include "gfx/texture_base.h"
#include "math/geometry_constants.h"
#include "objects/identity/instance_id_map.h"
#include "platform/cursor.h"
#include "services/hashing/seeded_hash.h"

namespace orrery {
namespace {

// Returns a reference so that the getter and the reset change the same pointer; null means no
// cache exists.
CursorImageCache*& Instance() {
    static CursorImageCache* cache = nullptr;
    return cache;
}

bool StillGood(const CursorImageRecord& record, int32_t mode) {
    switch (mode) {
        case 0: return record.handle != nullptr;
        case 1: {
            const int32_t id = record.imageId;
            // Resolving the id, instead of keeping a pointer, lets a record outlive its image and
            // still be tested.
            return id != 0 && ResolveInstanceId(&id) != nullptr;
        }
        default: return true;
    }
}

bool SameHotspot(const CursorImageRecord& record, const float hotspot[2]) {
    // Each axis is compared on its own, and a difference of exactly kAxisEpsilon still matches.
    return std::fabs(record.hotspotX - hotspot[0]) <= kAxisEpsilon &&
           std::fabs(record.hotspotY - hotspot[1]) <= kAxisEpsilon;
}

}  // namespace

CursorImageCache* CursorImageCache_Get() {
    CursorImageCache*& cache = Instance();
    if (cache == nullptr) cache = new CursorImageCache();
    return cache;
}

void CursorImageCache_Reset() {
    CursorImageCache*& cache = Instance();
    if (cache == nullptr) return;
    for (auto& bucket : cache->entries) Platform_CursorDestroy(static_cast<PlatformCursor*>(bucket.value.handle));
    delete cache;
    cache = nullptr;
}

uint32_t CursorImage_Key(uint32_t stamp, const char* name) {
    const char* text = name != nullptr ? name : "";
    const uint32_t h = SeededBytesHash(text, std::strlen(text), kCursorNameHashSeed);
    // Unsigned arithmetic wraps. For stamp 8 the shifts give 512 and 2, so the key is 8 ^ (h +
    // 0x9E377BBB).
    return stamp ^ (h + kCursorKeyMix + (stamp << 6) + (stamp >> 2));
}

// The image must not be null, as its id is read without a check.
void CursorRecord_Build(CursorImageRecord* out, EngineObject* image, const float hotspot[2], int32_t mode) {
    (void)mode;  // every mode gets a handle; the mode only decides how long it stays good
    const auto* texture = dynamic_cast<const TextureBase*>(image);
    const int32_t width = texture != nullptr ? texture->DataWidth() : 0;
    const int32_t height = texture != nullptr ? texture->DataHeight() : 0;
    out->handle = Platform_CursorCreate(width, height, hotspot[0], hotspot[1]);
    out->imageId = image->instanceId;
    out->hotspotX = hotspot[0];
    out->hotspotY = hotspot[1];
}

void CursorImageCache_Select(CursorImageCache* cache, EngineObject* image, const float hotspot[2], int32_t mode) {
    if (image == nullptr) {
        cache->currentRecord = cache->defaultRecord;
        return;
    }
    const uint32_t key = CursorImage_Key(static_cast<uint32_t>(image->instanceId), image->GetName());
    CursorImageMap& entries = cache->entries;
    if (auto* found = entries.Find(key); found != entries.End()) {
        if (StillGood(found->value, mode) && SameHotspot(found->value, hotspot)) {
            cache->currentRecord = found->value;
            return;
        }
        // The handle is read from the bucket, so it goes before the bucket is erased.
        Platform_CursorDestroy(static_cast<PlatformCursor*>(found->value.handle));
        entries.EraseBucket(found);
    }
    // At 500 entries one eviction leaves 499 and ends the loop, and the insertion below restores
    // 500. The walk continues after an erase, so it relies on EraseBucket leaving the array in
    // place.
    for (auto* bucket = entries.buckets; entries.count >= kCursorCacheLimit && bucket != entries.End(); ++bucket) {
        // Hash words from this value up mark buckets without a live entry.
        if (bucket->hash >= kDenseHashDeleted) continue;
        Platform_CursorRelease(static_cast<PlatformCursor*>(bucket->value.handle));
        entries.EraseBucket(bucket);
    }
    CursorImageRecord record{};
    CursorRecord_Build(&record, image, hotspot, mode);
    entries.FindOrInsert(key, record);
    cache->currentRecord = record;
}

}  // namespace orrery
