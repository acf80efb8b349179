// The device's store of opaque byte blocks: it keeps its own copy of what it
// is given and answers a handle (0: none). Main thread.
//
//   uint32_t handle = DeviceBlobStore_Create(DeviceBlobStore_Global(), bytes, count);
//   DeviceBlobStore_Release(DeviceBlobStore_Global(), handle);
#pragma once

#include <cstdint>
#include <map>
#include <vector>

namespace orrery {

struct DeviceBlobStore {
    std::map<uint32_t, std::vector<uint8_t>> copies;
    uint32_t lastHandle = 0;
};

DeviceBlobStore* DeviceBlobStore_Global();
uint32_t DeviceBlobStore_Create(DeviceBlobStore* store, const void* bytes, uint64_t count);
void DeviceBlobStore_Release(DeviceBlobStore* store, uint32_t handle);
// Bytes of the copy, 0 for an unknown handle.
uint64_t DeviceBlobStore_Size(const DeviceBlobStore* store, uint32_t handle);
// The copy's bytes, null for an unknown handle.
const uint8_t* DeviceBlobStore_Data(const DeviceBlobStore* store, uint32_t handle);

}  // namespace orrery
