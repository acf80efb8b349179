/*
 * Hands out versioned handles to entries that describe either a data block or a view of a texture.
 * An entry moves through three lists: live while in use, released once given up, and free after a
 * collect, from where the next creation takes it. A handle pairs the entry's address with the
 * version it had at creation, and releasing raises that version, so older handles stop matching
 * while the entry's memory is reused.
 */
#include "gfx/resource_view_registry.h"

#include <cstring>
#include <new>
#include <string>

#include "gfx/device/graphics_device.h"
#include "gfx/texture_base.h"
#include "objects/identity/held_objects.h"
#include "services/logging/format_string.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// Data blocks take their storage under this label, as every block handed to
// scripts for device data does.
constexpr MemoryLabel kDataBlockLabel = 6;

// Entries point at these shared holders instead of storing a kind, and a null pointer means the
// entry has none.
constexpr ResourceKindHolder kDataBlockKind{kResourceEntryDataBlock};
constexpr ResourceKindHolder kViewKind{kResourceEntryView};

ResourceViewRegistry g_registry;

// Every entry the registry made stays entered (entries are never freed), so
// a handle a script built with any other address is answered as invalid
// without being read.
constexpr HeldKind kResourceViewEntryHeld{"resource view entry"};

// previousNext holds the address of whichever pointer leads to this entry, a list head or the next
// field of the entry before it. Removal therefore needs neither the head nor a walk. Null means
// the entry is on no list.
void Unlink(ResourceViewEntry* entry) {
    if (entry->previousNext == nullptr) return;
    *entry->previousNext = entry->next;
    if (entry->next != nullptr) entry->next->previousNext = entry->previousNext;
    // Clearing both links marks the entry as unlisted, so unlinking it again does nothing.
    entry->next = nullptr;
    entry->previousNext = nullptr;
}

// Unlinking first lets one call move an entry between lists, so it is on at most one at a time.
// The entry keeps the address of the head, so the registry must not move in memory.
void LinkAt(ResourceViewEntry** head, ResourceViewEntry* entry) {
    Unlink(entry);
    entry->next = *head;
    entry->previousNext = head;
    if (*head != nullptr) (*head)->previousNext = &entry->next;
    *head = entry;
}

// The version, the list links and the block are left alone. The version in particular must survive
// reuse, or an old handle could match again.
void ResetFields(ResourceViewEntry* entry) {
    entry->kindHolder = nullptr;
    entry->base = nullptr;
    entry->a = entry->b = entry->c = 0;
    entry->stride = 0;
    entry->flag = 0;
    entry->external = {};
    entry->sourceInstanceId = 0;
    entry->mip = 0;
    entry->x = entry->y = entry->z = 0;
    entry->format = 0;
    entry->extra = nullptr;
    entry->released = 0;
}

}  // namespace

ResourceViewRegistry* ResourceViewRegistry_Get() { return &g_registry; }

// The returned entry is on no list. The caller fills it and links it as live, or puts it back on
// the free list.
ResourceViewEntry* ResourceViewRegistry_NewEntry(ResourceViewRegistry* registry) {
    ResourceViewEntry* entry = registry->free;
    if (entry != nullptr) {
        Unlink(entry);
    } else {
        // Entries are never freed: a stale handle may still point at one and
        // is told apart by the version alone.
        void* memory = MemoryLabel_Allocate(sizeof(ResourceViewEntry), alignof(ResourceViewEntry),
                                            kDataBlockLabel, __FILE__, __LINE__);
        entry = new (memory) ResourceViewEntry();
        GpuBufferBlock_Construct(&entry->block);
        HeldObjects_Enter(entry, &kResourceViewEntryHeld);
    }
    ResetFields(entry);
    return entry;
}

void ResourceViewRegistry_LinkLive(ResourceViewRegistry* registry, ResourceViewEntry* entry) {
    LinkAt(&registry->live, entry);
}

BlockHandle* ResourceViewRegistry_CreateView(ResourceViewRegistry* registry, BlockHandle* out, TextureBase* source,
                                             int32_t mip, uint32_t x, uint32_t width, uint32_t y, uint32_t height,
                                             uint32_t z, uint32_t depth, uint32_t format, void* extra) {
    *out = {};
    if (source == nullptr) return out;
    ResourceViewEntry* entry = ResourceViewRegistry_NewEntry(registry);
    entry->kindHolder = &kViewKind;
    entry->a = width;
    entry->b = height;
    entry->c = depth;
    // The view records the texture's instance id and keeps no pointer to it in the entry.
    entry->sourceInstanceId = source->instanceId;
    entry->mip = mip;
    entry->x = x;
    entry->y = y;
    entry->z = z;
    entry->format = format;
    entry->extra = extra;
    ResourceViewRegistry_LinkLive(registry, entry);
    *out = {entry, entry->version};
    return out;
}

void ResourceViewRegistry_Release(ResourceViewEntry* entry) {
    if (entry->released != 0) return;
    // Storage goes back while the entry still describes it; the reset that follows wipes the
    // fields.
    GpuBufferBlock_Release(&entry->block);
    ResetFields(entry);
    // This has to come after the reset, which clears the flag. It is what makes a second release
    // return early.
    entry->released = 1;
    // Every handle given out so far goes stale; 0 stays the null handle's.
    if (++entry->version == 0) entry->version = 1;
    // Linking also takes the entry off the live list. It cannot be handed out again until a
    // collect moves it to the free list.
    LinkAt(&g_registry.released, entry);
}

void ResourceViewRegistry_Collect_Op(ResourceViewRegistry* registry) {
    while (ResourceViewEntry* entry = registry->released) {
        entry->released = 0;
        // The move takes the entry off the released list, which is what brings the loop to its
        // end.
        LinkAt(&registry->free, entry);
    }
}

// Releasing an entry removes it from the live list, so the loop always sees a new head. The
// entries end up on the free list with their memory kept.
void ResourceViewRegistry_Shutdown(ResourceViewRegistry* registry) {
    while (ResourceViewEntry* entry = registry->live) ResourceViewRegistry_Release(entry);
    ResourceViewRegistry_Collect_Op(registry);
}

uint64_t ResourceViewRegistry_LiveCount(const ResourceViewRegistry* registry) {
    uint64_t count = 0;
    for (const ResourceViewEntry* entry = registry->live; entry != nullptr; entry = entry->next) ++count;
    return count;
}

BlockHandle ResourceViewRegistry_CreateDataBlock(ResourceViewRegistry* registry, const DataBlockDescriptor& descriptor,
                             uint64_t start, uint64_t count, const ExternalMemory* external) {
    const uint32_t bytes = descriptor.elementSize * descriptor.elementCount;
    const uint64_t n = DataRange_CheckCount(bytes, count, start);
    if (n == 0) return {};
    // A negative capacity is refused before the cast, which would turn -1 into a huge size. 64
    // bytes fit a capacity of 64 but not 48. External memory with a null pointer skips this check,
    // and the block then allocates its own storage.
    if (external != nullptr && external->pointer != nullptr &&
        (external->capacity < 0 || n > static_cast<uint64_t>(external->capacity))) {
        std::string message;
        FormatString(message, "Data block of %llu bytes does not fit its external memory of %lld bytes",
                     static_cast<unsigned long long>(n), static_cast<long long>(external->capacity));
        LogReport_Simple(message.c_str(), __FILE__, __LINE__, -1);
        return {};
    }
    // An entry is taken only after the size checks, so a request refused above leaves the lists
    // unchanged.
    ResourceViewEntry* entry = ResourceViewRegistry_NewEntry(registry);
    void* storage = nullptr;
    if (external != nullptr) {
        entry->external = *external;
        storage = external->pointer;
    }
    // The size is a script's (up to 4 GiB): storage the allocator refuses
    // is reported and no block is made.
    if (!GpuBufferBlock_TryInit(&entry->block, n, kDataBlockLabel, storage)) {
        std::string message;
        FormatString(message, "Data block of %llu bytes could not be allocated", static_cast<unsigned long long>(n));
        LogReport_Simple(message.c_str(), __FILE__, __LINE__, -1);
        // No handle named the entry: it is free again as it was.
        ResetFields(entry);
        LinkAt(&registry->free, entry);
        return {};
    }
    // The block's own storage is handed to a script: never uninitialised.
    if (storage == nullptr) std::memset(entry->block.storage, 0, n);
    GpuBufferBlock_SetDataChecked(&entry->block, descriptor.usage, n, n, 0);
    entry->kindHolder = &kDataBlockKind;
    // Read back from the block, so it holds for external and allocated storage alike.
    entry->base = entry->block.storage;
    // For 4 elements of 16 bytes, a is 16, b is 4, c is 64 and the stride is 16.
    entry->a = descriptor.elementSize;
    entry->b = descriptor.elementCount;
    entry->c = bytes;
    entry->stride = descriptor.elementSize;
    ResourceViewRegistry_LinkLive(registry, entry);
    return {entry, entry->version};
}

// The order matters: the address is looked up among the held entries before its version is read,
// so an unknown pointer is never followed. A handle made at version 3 fails once a release has
// moved the entry to 4.
bool BlockHandle_IsValid(const BlockHandle& handle) {
    return handle.entry != nullptr && HeldObjects_IsLive(handle.entry, &kResourceViewEntryHeld) &&
           handle.entry->version == handle.version;
}

int32_t ResourceViewEntry_Kind(const ResourceViewEntry* entry) {
    return entry->kindHolder != nullptr ? entry->kindHolder->kind : kResourceEntryNone;
}

void ResourceViewRegistry_ReleaseHandle(const BlockHandle& handle, bool keep) {
    if (!BlockHandle_IsValid(handle)) return;
    ResourceViewEntry* entry = handle.entry;
    if (ResourceViewEntry_Kind(entry) == kResourceEntryView) {
        // The device is told the version before the release raises it: a view at version 5 is
        // reported as 5 and its entry then becomes 6. Data blocks skip this call.
        if (GraphicsDevice* device = GetGraphicsDevice()) device->ReleaseResourceView(entry->version, keep ? 1 : 0);
    }
    ResourceViewRegistry_Release(entry);
}

}  // namespace orrery
