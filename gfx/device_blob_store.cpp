/*
 * Copies each block into a map under a running handle; the caller's bytes are not needed once
 * creation returns, and lookups work until release erases the copy.
 */
#include "gfx/device_blob_store.h"

namespace orrery {

DeviceBlobStore* DeviceBlobStore_Global() {
    static DeviceBlobStore store;
    return &store;
}

uint32_t DeviceBlobStore_Create(DeviceBlobStore* store, const void* bytes, uint64_t count) {
    // The counter wraps from 0xFFFFFFFF to 0, which means no block, so it moves on to 1.
    if (++store->lastHandle == 0) store->lastHandle = 1;
    const auto* from = static_cast<const uint8_t*>(bytes);
    store->copies[store->lastHandle] = std::vector<uint8_t>(from, from + count);
    return store->lastHandle;
}

void DeviceBlobStore_Release(DeviceBlobStore* store, uint32_t handle) { store->copies.erase(handle); }

uint64_t DeviceBlobStore_Size(const DeviceBlobStore* store, uint32_t handle) {
    const auto found = store->copies.find(handle);
    return found != store->copies.end() ? found->second.size() : 0;
}

// Creating or releasing other handles leaves the pointer valid, since map entries do not move.
const uint8_t* DeviceBlobStore_Data(const DeviceBlobStore* store, uint32_t handle) {
    const auto found = store->copies.find(handle);
    return found != store->copies.end() ? found->second.data() : nullptr;
}

}  // namespace orrery
