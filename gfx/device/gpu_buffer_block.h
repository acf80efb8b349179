// Blocks of CPU memory paired with a device request through which a GPU
// buffer range or a texture region is copied back asynchronously: storage
// (64 bytes inline, a labelled allocation aligned to 16, or the caller's
// memory), the validated region handed to the device, and the request's
// status. Every live block is linked into one global list. Main thread.
//
//   GpuBufferBlock block;
//   GpuBufferBlock_Construct(&block);
//   GpuBufferBlock_Init(&block, 256, label, nullptr);
//   if (GpuBufferBlock_RequestBufferRange(&block, buffer, 1024, 256, 0) != kGpuTransferError) ...
//   GpuBufferBlock_PollStatus(&block, true);
//   GpuBufferBlock_Release(&block);
#pragma once

#include <cstdint>

#include "core/memory/memory_label.h"
#include "gfx/device/graphics_device.h"
#include "services/handles/script_handle_kind.h"

namespace orrery {

inline constexpr uint64_t kGpuBufferBlockInlineBytes = 64;
// The result of a refused request.
inline constexpr int32_t kGpuTransferError = 2147483647;

// Device memory as the engine knows it: a buffer, its byte size and usage
// bits (0x40 and 0x80 let recorded commands write it); a
// texture with its format, extents, mip count and dimension kind (2 = 2D,
// 3 = volume, 4 = cube, 5 = 2D array, 6 = cube array).
struct GpuBuffer {
    uint64_t elementCount = 0;
    uint64_t stride = 0;  // bytes of one element
    BufferHandle handle{};
    uint32_t usage = 0;  // kGpuBufferUsage* bits
    uint64_t ByteSize() const { return elementCount * stride; }
};
// The buffer may hold the arguments of indirect draws.
inline constexpr uint32_t kGpuBufferUsageIndirectArgs = 0x100;
struct GpuTexture {
    TextureHandle handle{};
    int32_t width = 0;
    int32_t height = 0;
    int32_t depth = 1;  // volume depth, or the array-layer count
    uint32_t format = 8;
    int32_t mipCount = 1;
    int32_t dimension = 2;
};

// What the device copies: a buffer range (format 0, kind 0) or a texture
// region (format, kind 1..5).
struct TransferRegion {
    void* data;
    BufferHandle sourceBuffer;  // one of the two is set
    TextureHandle sourceTexture;
    int32_t format;
    int32_t kind;
    uint32_t x, y, z;
    uint32_t width, height, depth;
    uint32_t mip;
};

struct GpuBufferBlock {
    GpuBufferBlock* next;  // the global list
    GpuBufferBlock** previousNext;
    ReadbackDeviceHandle deviceRequest;  // null: none
    TransferRegion region;
    uint8_t* storage;
    MemoryLabel memoryLabel;
    uint8_t ownsStorage;
    uint64_t layerSize;  // bytes per depth layer of the last texture request
    uint64_t capacity;
    uint32_t usage;  // of the data set by GpuBufferBlock_SetDataChecked
    alignas(16) uint8_t inlineStorage[kGpuBufferBlockInlineBytes];
};

void GpuBufferBlock_Construct(GpuBufferBlock* block);
// Releases what the block held, then storage for `size` bytes (the caller's
// when given), a new device request, and the head of the global list.
void GpuBufferBlock_Init(GpuBufferBlock* block, uint64_t size, MemoryLabel label, void* callerStorage);
// The same for a size from outside the engine: false, with the block
// released and nothing else changed, when the allocator refuses the storage.
bool GpuBufferBlock_TryInit(GpuBufferBlock* block, uint64_t size, MemoryLabel label, void* callerStorage);
// A pending request is finished first; owned heap storage is freed.
void GpuBufferBlock_Release(GpuBufferBlock* block);
// Takes the block out of the global list (the head moves on when it was
// first); a block in no list is left alone.
void GpuBufferBlock_Unlink(GpuBufferBlock* block);

// The request's status, or kGpuTransferError (one logged error) for a
// refused range: no device buffer, an empty range, one past the buffer, no
// request object, more than the capacity.
int32_t GpuBufferBlock_RequestBufferRange(GpuBufferBlock* block, BufferHandle buffer, uint64_t bufferSize,
                                          uint64_t count, uint64_t start);
// A region of one mip, converted to `destinationFormat`; refused (logged,
// kGpuTransferError, nothing started) for what TextureRegion_ByteSize
// refuses, no request object, a dimension kind outside 2..6 or more than
// the capacity.
int32_t GpuBufferBlock_RequestTextureRegion(GpuBufferBlock* block, const GpuTexture* texture, uint32_t mip,
                                            uint32_t x, uint32_t width, uint32_t y, uint32_t height,
                                            uint32_t z, uint32_t depth, uint32_t destinationFormat);
// The whole of mip 0.
int32_t GpuBufferBlock_RequestTexture(GpuBufferBlock* block, const GpuTexture* texture,
                                      uint32_t destinationFormat);
// A pending request is updated once (waiting with `wait`); then its status.
int32_t GpuBufferBlock_PollStatus(GpuBufferBlock* block, bool wait);

// Marks `count` bytes at `start` of the block's storage as its data after the
// same range check as DataRange_CheckCount against the block's capacity;
// `usage` is kept with them. False (one logged error) when refused.
bool GpuBufferBlock_SetDataChecked(GpuBufferBlock* block, uint32_t usage, uint64_t byteSize, uint64_t count,
                                   uint64_t start);

// count, or 0 with an error for a null buffer, count 0 or start + count past
// total (no wrap).
uint64_t DataRange_ValidateCount(BufferHandle buffer, uint64_t total, uint64_t count, uint64_t start);
// The same without a device buffer: count, or 0 with one error for count 0
// or start + count past total.
uint64_t DataRange_CheckCount(uint64_t total, uint64_t count, uint64_t start);

// How scripts hold an entry of the resource-view registry (gfx/): the entry
// and the version it had when handed out; any other version is stale.
struct ResourceViewEntry;
inline constexpr ScriptHandleKind kBlockHandleKind{"resource view", 0, 8, 8, 4, true};
struct BlockHandle {
    static constexpr const ScriptHandleKind& kScriptHandle = kBlockHandleKind;
    ResourceViewEntry* entry = nullptr;
    uint32_t version = 0;
};
static_assert(sizeof(BlockHandle) == 16);
// The region lies inside the mip (sums in 64 bits), has data and a source,
// format and kind both set or both 0, no block-compressed format, mip below
// the count.
bool TransferRegion_Fits(const TransferRegion& region, uint32_t width, uint32_t height, uint32_t depth,
                         uint32_t mipCount);
// Bytes of the region in the destination format, or 0 with an error
// (compressed or incompatible formats, mip past the count, empty or outside
// the mip, a size past 64 bits).
uint64_t TextureRegion_ByteSize(const GpuTexture* texture, uint32_t mip, uint32_t x, uint32_t width,
                                uint32_t y, uint32_t height, uint32_t z, uint32_t depth,
                                uint32_t destinationFormat);
// The region kind of a texture dimension (2..6 → 1..5), 0 for any other.
int32_t TextureDimension_TransferKind(int32_t dimension);

// Blocks linked into the global list right now.
uint64_t GpuBufferBlock_LiveCount();

// A request the device answers later, as scripts poll it: its state (0 not
// started, 1 to 3 under way, 3 and 4 with a result to read, 5 failed, above 5
// ended otherwise), the device's 32-byte result and its word.
struct DeviceRequest {
    int32_t state;
    uint8_t result[32];
    uint32_t resultWord;
};
// The script's status of a state: 0 for 0; 1 for 1 to 3; 2 for 4; 3 for
// 5; 4 above (and for a negative state, which no request has).
int32_t DeviceRequest_Status(int32_t state);
// Whether the result may be read (states 3 and 4).
inline bool DeviceRequest_HasResult(const DeviceRequest& request) {
    return request.state == 3 || request.state == 4;
}

}  // namespace orrery
