// The payload of one readback request: the device request, the destination
// memory (a 64-byte inline area for small requests, a labelled allocation,
// or the caller's memory) and its size, linked into the device's list of
// requests. Main thread.
#pragma once

#include <cstdint>

#include "core/memory_label.h"
#include "gfx/device/graphics_device.h"

namespace orrery {

inline constexpr uint64_t kReadbackInlineBytes = 64;

// Device memory as the engine knows it: a buffer, its byte size and usage
// bits, a texture and its extents (first level).
struct GpuBuffer {
    BufferHandle handle{};
    uint64_t size = 0;
    uint32_t usage = 0;
};
struct GpuTexture {
    TextureHandle handle{};
    int32_t width = 0;
    int32_t height = 0;
    int32_t depth = 1;
    int32_t bytesPerPixel = 4;
};

struct ReadbackPayload {
    ReadbackPayload* next;  // the device's request list
    ReadbackPayload* previous;
    ReadbackDeviceHandle request;  // null: none
    void* destination;
    MemoryLabel label;
    uint8_t ownsMemory;
    uint64_t size;
    alignas(16) uint8_t inlineArea[kReadbackInlineBytes];
};

// The byte count, or 0 with an error when there is no buffer, the count is 0
// or offset + count passes the buffer's end (no overflow on the way).
uint64_t ReadbackBufferRange_Size(const GpuBuffer* buffer, uint64_t bufferSize, uint64_t byteCount,
                                  uint64_t byteOffset);
// Bytes of the region, or 0 with an error when it is empty or leaves the texture.
uint64_t ReadbackTextureRegion_Size(const GpuTexture* texture, const ReadbackRegion& region);

void ReadbackPayload_Init(ReadbackPayload* payload, uint64_t size, MemoryLabel label, void* userMemory);
void ReadbackPayload_Release(ReadbackPayload* payload);
void ReadbackPayload_SetBufferRange(ReadbackPayload* payload, const GpuBuffer* buffer, uint64_t bufferSize,
                                    uint64_t byteCount, uint64_t byteOffset);
void ReadbackPayload_SetTextureRegion(ReadbackPayload* payload, const GpuTexture* texture,
                                      const ReadbackRegion& region);
// Payloads linked into the device's list right now.
uint64_t ReadbackPayload_LiveCount();

}  // namespace orrery
