// The one registry of the data blocks and resource views scripts create:
// pooled entries reached through versioned BlockHandles. An entry is a data
// block (CPU storage in its GpuBufferBlock, `a` the element size, `b` the
// element count, `c` the byte size, `stride` the element size) or a view of
// one mip and region of a texture (`a`, `b`, `c` the region's width, height
// and depth). Released entries keep their memory and move to the free list
// at the next collect; their version moves on at release, so every handle to
// them goes stale. Main thread.
//
//   BlockHandle handle = ResourceViewRegistry_CreateDataBlock(ResourceViewRegistry_Get(), descriptor, 0, bytes, external);
//   if (BlockHandle_IsValid(handle)) ... ResourceViewRegistry_ReleaseHandle(handle, false);
#pragma once

#include <cstdint>

#include "gfx/device/gpu_buffer_block.h"

namespace orrery {

class TextureBase;

inline constexpr int32_t kResourceEntryDataBlock = 0;
inline constexpr int32_t kResourceEntryView = 1;
inline constexpr int32_t kResourceEntryNone = 0x7FFFFFFF;

struct ResourceKindHolder {
    int32_t kind;
};

// Memory the script lends a data block in place of its own storage.
struct ExternalMemory {
    void* pointer = nullptr;
    int64_t capacity = 0;
};

// A data block as scripts describe it; bytes = elementSize × elementCount in
// 32 bits.
struct DataBlockDescriptor {
    uint32_t elementSize;
    uint32_t reserved;
    uint32_t elementCount;
    uint32_t reserved2;
    uint32_t usage;
};
static_assert(sizeof(DataBlockDescriptor) == 20);

struct ResourceViewEntry {
    const ResourceKindHolder* kindHolder = nullptr;  // null: none
    uint8_t* base = nullptr;
    uint32_t a = 0, b = 0, c = 0;
    uint64_t stride = 0;
    uint8_t flag = 0;
    uint32_t version = 1;
    ExternalMemory external;
    GpuBufferBlock block;
    // A view: what it shows.
    int32_t sourceInstanceId = 0;
    int32_t mip = 0;
    uint32_t x = 0, y = 0, z = 0;
    uint32_t format = 0;
    void* extra = nullptr;
    uint8_t released = 0;
    ResourceViewEntry* next = nullptr;  // the registry's live, released or free list
    ResourceViewEntry** previousNext = nullptr;
};

struct ResourceViewRegistry {
    ResourceViewEntry* live = nullptr;
    ResourceViewEntry* released = nullptr;
    ResourceViewEntry* free = nullptr;
};

ResourceViewRegistry* ResourceViewRegistry_Get();
// A free entry (reused or new) of kind none in no list; the caller links it
// at the head of the live list with ResourceViewRegistry_LinkLive.
ResourceViewEntry* ResourceViewRegistry_NewEntry(ResourceViewRegistry* registry);
void ResourceViewRegistry_LinkLive(ResourceViewRegistry* registry, ResourceViewEntry* entry);
// A view of the region of `source` at `mip`; {null, 0} for a null source.
BlockHandle* ResourceViewRegistry_CreateView(ResourceViewRegistry* registry, BlockHandle* out, TextureBase* source,
                                             int32_t mip, uint32_t x, uint32_t width, uint32_t y, uint32_t height,
                                             uint32_t z, uint32_t depth, uint32_t format, void* extra);
// Frees what the entry holds and makes every handle to it stale; the entry
// itself waits for the next collect.
void ResourceViewRegistry_Release(ResourceViewEntry* entry);
// Released entries become free for reuse.
void ResourceViewRegistry_Collect_Op(ResourceViewRegistry* registry);
// At library shutdown: every live entry released (their device requests
// while the device still exists) and collected.
void ResourceViewRegistry_Shutdown(ResourceViewRegistry* registry);
// Entries handed out and not released.
uint64_t ResourceViewRegistry_LiveCount(const ResourceViewRegistry* registry);

// A pooled data block of `count` bytes at `start` of the descriptor's bytes,
// its storage the external memory when that has a pointer; {null, 0} with
// one logged error when the range is refused or the external memory is too
// small.
BlockHandle ResourceViewRegistry_CreateDataBlock(ResourceViewRegistry* registry, const DataBlockDescriptor& descriptor,
                             uint64_t start, uint64_t count, const ExternalMemory* external);

bool BlockHandle_IsValid(const BlockHandle& handle);
// The entry's kind; kResourceEntryNone when it has no kind holder.
int32_t ResourceViewEntry_Kind(const ResourceViewEntry* entry);
// A view goes through the device's ReleaseResourceView (keep 0 or 1) first;
// then the registry releases the entry. An invalid handle does nothing.
void ResourceViewRegistry_ReleaseHandle(const BlockHandle& handle, bool keep);

}  // namespace orrery
