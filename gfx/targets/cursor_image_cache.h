// The cursor images scripts set: platform cursor handles made from image
// objects, kept in a cache keyed by the image's identity so that setting
// the same image with the same hot spot again reuses its handle. At most
// kCursorCacheLimit handles stay live: a miss with the cache full evicts
// from the front of the bucket array first.
//
// A record's key is the image's instance id (its stamp) mixed with the
// seeded hash of its name. Every image gets a platform handle made from
// its data size (0 x 0 for an object that is not a texture) and the hot
// spot; the mode decides only when a cached record is still good: mode 0
// while it has a handle, mode 1 while its image is alive, any other mode
// always.
//
// Main thread.
#pragma once

#include <cstdint>

#include "core/containers/dense_hash.h"
#include "core/memory/memory_label.h"
#include "objects/identity/engine_object.h"

namespace orrery {

struct CursorImageRecord {
    void* handle;  // platform cursor handle (PlatformCursor), or null
    int32_t imageId;
    float hotspotX;
    float hotspotY;
};
static_assert(sizeof(CursorImageRecord) == 24);

using CursorImageMap = DenseHashTable<DenseHashTraits<DenseMapBucket<uint32_t, CursorImageRecord>, 8, IdentityKeyHash>>;
static_assert(sizeof(CursorImageMap::Bucket) == 40);
static_assert(offsetof(CursorImageMap::Bucket, key) == 8 && offsetof(CursorImageMap::Bucket, value) == 16);

inline constexpr uint32_t kCursorCacheLimit = 500;
inline constexpr uint32_t kCursorNameHashSeed = 0x8F37154Bu;
inline constexpr uint32_t kCursorKeyMix = 0x9E3779B9u;
inline constexpr MemoryLabel kCursorImageCacheLabel = 58;

struct CursorImageCache {
    CursorImageRecord defaultRecord{};  // no image: the system's arrow
    CursorImageRecord currentRecord{};
    CursorImageMap entries{kCursorImageCacheLabel};
};

// The engine's cache, made on first use.
CursorImageCache* CursorImageCache_Get();
// Destroys every cached handle and the cache; the next use starts empty.
void CursorImageCache_Reset();

// stamp ^ (h + 0x9E3779B9 + (stamp << 6) + (stamp >> 2)), h the seeded hash
// of the name, in 32 bits.
uint32_t CursorImage_Key(uint32_t stamp, const char* name);
// A new record for the image: its platform handle, id and hot spot.
void CursorRecord_Build(CursorImageRecord* out, EngineObject* image, const float hotspot[2], int32_t mode);
// Makes the image's record current (the default record for null), from
// the cache when its entry is still good and its hot spot within
// kAxisEpsilon of this one, else a new record that replaces it.
void CursorImageCache_Select(CursorImageCache* cache, EngineObject* image, const float hotspot[2], int32_t mode);

}  // namespace orrery
