/*
 * Copies GPU buffer ranges and texture regions into CPU memory through asynchronous device
 * requests. A block is constructed once, initialised with storage and a request object, then used
 * for requests; the checks work in 64 bits and run before the device call, so a refused request
 * leaves the block's last region as it was. The device writes straight into the block's storage,
 * which is why releasing a block finishes a pending copy before the memory goes. Initialised
 * blocks hang on one file-wide list, and the current graphics device is looked up afresh by each
 * operation that needs it.
 */
#include "gfx/device/gpu_buffer_block.h"

#include <cstring>
#include <string>

#include "image/image_size.h"
#include "image/texture_format_table.h"
#include "services/logging/format_string.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// The same volume on two scales: texture dimension 3 becomes transfer kind 2 in
// TextureDimension_TransferKind. The size check tests the dimension and the fit check tests the
// kind, so the two constants and that mapping must change together.
constexpr int32_t kVolumeDimension = 3;
constexpr int32_t kVolumeKind = 2;

// Head of the list of initialised blocks. The list owns nothing: a block must be released or
// unlinked before its memory goes, or its neighbours keep pointers into it.
GpuBufferBlock* g_head = nullptr;

// Pushes at the front. previousNext holds the address of whichever pointer leads to this block,
// g_head or a neighbour's next, so removal needs neither a walk nor a special case for the head.
// Because neighbours store addresses inside the block, a linked block must not be moved or copied
// elsewhere.
void Link(GpuBufferBlock* block) {
    block->next = g_head;
    block->previousNext = &g_head;
    if (g_head != nullptr) g_head->previousNext = &block->next;
    g_head = block;
}

void Unlink(GpuBufferBlock* block) {
    // Null means the block is in no list, which makes a second unlink harmless. It relies on
    // GpuBufferBlock_Construct having zeroed the field.
    if (block->previousNext == nullptr) return;
    *block->previousNext = block->next;
    if (block->next != nullptr) block->next->previousNext = block->previousNext;
    block->next = nullptr;
    block->previousNext = nullptr;
}

// The arguments pass through unchanged to the formatter, so each must have the type its format
// specifier expects; 64-bit values go through U for %llu.
template <typename... Args>
void ReportError(const char* format, Args... args) {
    std::string message;
    FormatString(message, format, args...);
    LogReport_Simple(message.c_str(), __FILE__, __LINE__);
}

// uint64_t is unsigned long on some platforms, while %llu expects unsigned long long.
unsigned long long U(uint64_t v) { return static_cast<unsigned long long>(v); }

// Extent of one axis at a mip, at least 1: size 10 gives 5 at mip 1, and at mip 4 the shift gives
// 0, which becomes 1. Mips of 32 and up skip the shift, since shifting a 64-bit value by 64 or
// more is undefined.
uint64_t MipExtent(uint32_t size, uint32_t mip) {
    const uint64_t shifted = mip >= 32 ? 0 : uint64_t{size} >> mip;
    return shifted > 0 ? shifted : 1;
}

// The narrowing keeps the values for a region that passed the fit check against positive 32-bit
// signed extents, so call it only after that check.
ReadbackRegion ToDeviceRegion(const TransferRegion& r) {
    return {static_cast<int32_t>(r.x),      static_cast<int32_t>(r.y),
            static_cast<int32_t>(r.z),      static_cast<int32_t>(r.width),
            static_cast<int32_t>(r.height), static_cast<int32_t>(r.depth),
            static_cast<int32_t>(r.mip),    0};
}

}  // namespace

// Must run before anything else touches a block: even the first initialisation begins with a
// release, which reads the request, storage and list fields. Running it on a live block would
// forget its storage and request and leave its neighbours pointing at it.
void GpuBufferBlock_Construct(GpuBufferBlock* block) {
    std::memset(static_cast<void*>(block), 0, sizeof(*block));
    block->ownsStorage = 1;
}

void GpuBufferBlock_Unlink(GpuBufferBlock* block) { Unlink(block); }

namespace {

// Shared body of both initialisers; mayRefuse picks the allocator call that may fail. The old
// contents are released first and the heap storage is obtained before any field is set, so a
// refused allocation leaves a released, unlinked block.
bool InitBlock(GpuBufferBlock* block, uint64_t size, MemoryLabel label, void* callerStorage, bool mayRefuse) {
    GpuBufferBlock_Release(block);
    uint8_t* heap = nullptr;
    // 64 bytes still fit inline and 65 go to the heap. GpuBufferBlock_Release repeats this
    // comparison on the capacity to decide whether there is heap memory to free, so both must keep
    // the same limit.
    if (callerStorage == nullptr && size > kGpuBufferBlockInlineBytes) {
        heap = static_cast<uint8_t*>(mayRefuse ? MemoryLabel_TryAllocate(size, 16, label, __FILE__, __LINE__)
                                               : MemoryLabel_Allocate(size, 16, label, __FILE__, __LINE__));
        if (heap == nullptr) return false;
    }
    block->capacity = size;
    block->memoryLabel = label;
    block->region = TransferRegion{};
    if (callerStorage != nullptr) {
        block->storage = static_cast<uint8_t*>(callerStorage);
        block->ownsStorage = 0;
    } else if (heap == nullptr) {
        // The block now points into itself, a second reason why it must stay at its address.
        block->storage = block->inlineStorage;
        block->ownsStorage = 1;
    } else {
        block->storage = heap;
        block->ownsStorage = 1;
    }
    // With no current device the request stays null from the release above. The block still has
    // storage and is linked, but requests and polls on it return kGpuTransferError.
    if (GraphicsDevice* device = GetGraphicsDevice()) block->deviceRequest = device->CreateReadback(size);
    Link(block);
    return true;
}

}  // namespace

void GpuBufferBlock_Init(GpuBufferBlock* block, uint64_t size, MemoryLabel label, void* callerStorage) {
    InitBlock(block, size, label, callerStorage, false);
}

bool GpuBufferBlock_TryInit(GpuBufferBlock* block, uint64_t size, MemoryLabel label, void* callerStorage) {
    return InitBlock(block, size, label, callerStorage, true);
}

// The order matters: the device may still be writing into the storage, so the request is finished
// and released before the memory is freed. The capacity and label are needed for that free and are
// reset or left until after it. A second call finds a null request, null storage and no list link,
// and so does nothing more.
void GpuBufferBlock_Release(GpuBufferBlock* block) {
    if (!block->deviceRequest.IsNull()) {
        if (GraphicsDevice* device = GetGraphicsDevice()) {
            if (device->GetReadbackStatus(block->deviceRequest) == kReadbackInFlight)
                GraphicsDevice_PollReadback(device, block->deviceRequest, true);
            device->ReleaseReadback(block->deviceRequest);
        }
    }
    // Caller memory has ownsStorage 0 and inline storage has a capacity of at most 64, so what
    // passes here is the heap allocation made by InitBlock.
    if (block->ownsStorage != 0 && block->capacity > kGpuBufferBlockInlineBytes && block->storage != nullptr)
        MemoryLabel_Release(block->storage, block->memoryLabel, __FILE__, __LINE__);
    Unlink(block);
    block->deviceRequest = {};
    block->region = TransferRegion{};
    block->storage = nullptr;
    block->layerSize = 0;
    block->capacity = 0;
    block->usage = 0;
    block->ownsStorage = 1;
}

// Returning the count leaves 0 free to mean refusal, because a count of 0 is itself refused.
uint64_t DataRange_ValidateCount(BufferHandle buffer, uint64_t total, uint64_t count, uint64_t start) {
    if (buffer.IsNull()) {
        ReportError("GPU transfer from a buffer that has no device buffer");
        return 0;
    }
    return DataRange_CheckCount(total, count, start);
}

// start > total is tested first so that total - start cannot go below zero. With a total of 15, 5
// bytes at 10 pass (5 <= 5) and 5 bytes at 11 fail (5 > 4).
uint64_t DataRange_CheckCount(uint64_t total, uint64_t count, uint64_t start) {
    // Compared without forming start + count, which could wrap.
    if (count == 0 || start > total || count > total - start) {
        ReportError("GPU transfer range of %llu bytes at %llu does not fit the buffer of %llu bytes",
                    U(count), U(start), U(total));
        return 0;
    }
    return count;
}

// Two checks together keep the range inside the storage: the range lies within byteSize, and
// byteSize lies within the capacity. No device is involved. For a byteSize of 48, 32 bytes at 16
// give data at storage + 16, x 16 and width 32.
bool GpuBufferBlock_SetDataChecked(GpuBufferBlock* block, uint32_t usage, uint64_t byteSize, uint64_t count,
                                   uint64_t start) {
    if (DataRange_CheckCount(byteSize, count, start) == 0) return false;
    if (block->storage == nullptr || byteSize > block->capacity) {
        ReportError("GPU data of %llu bytes does not fit a block of %llu", U(byteSize), U(block->capacity));
        return false;
    }
    block->region = TransferRegion{};
    block->region.data = block->storage + start;
    block->region.x = static_cast<uint32_t>(start);
    block->region.width = static_cast<uint32_t>(count);
    block->region.height = 1;
    block->region.depth = 1;
    block->usage = usage;
    return true;
}

// Kind 0 is what a buffer range carries, so a texture whose dimension maps to 0 has to be refused
// by the caller.
int32_t TextureDimension_TransferKind(int32_t dimension) {
    return dimension >= 2 && dimension <= 6 ? dimension - 1 : 0;
}

// Answers without logging; messages are left to the callers.
bool TransferRegion_Fits(const TransferRegion& r, uint32_t width, uint32_t height, uint32_t depth,
                         uint32_t mipCount) {
    if (r.data == nullptr || (r.sourceBuffer.IsNull() && r.sourceTexture.IsNull())) return false;
    if ((r.format == 0) != (r.kind == 0)) return false;
    if (r.format != 0 && TextureFormat_IsCompressed(static_cast<uint32_t>(r.format))) return false;
    if (r.mip >= mipCount) return false;
    // A volume loses depth with each mip, whereas array layers and cube faces keep their number.
    const uint64_t depthLimit = r.kind == kVolumeKind ? MipExtent(depth, r.mip) : depth;
    return MipExtent(width, r.mip) >= uint64_t{r.x} + r.width &&
           MipExtent(height, r.mip) >= uint64_t{r.y} + r.height && depthLimit >= uint64_t{r.z} + r.depth;
}

// Each refusal logs one error and returns 0, which callers take as the refusal without logging
// again. The mip is checked before it is used to derive extents. The size counts texels in the
// destination format, not the texture's own.
uint64_t TextureRegion_ByteSize(const GpuTexture* texture, uint32_t mip, uint32_t x, uint32_t width,
                                uint32_t y, uint32_t height, uint32_t z, uint32_t depth,
                                uint32_t destinationFormat) {
    if (texture == nullptr) {
        ReportError("GPU transfer from a texture that does not exist");
        return 0;
    }
    if (TextureFormat_IsCompressed(texture->format) || TextureFormat_IsCompressed(destinationFormat)) {
        ReportError("GPU transfer of block-compressed data (%s to %s) is not supported",
                    TextureFormatName(texture->format), TextureFormatName(destinationFormat));
        return 0;
    }
    if (!TextureFormat_AreConvertible(texture->format, destinationFormat)) {
        ReportError("GPU transfer cannot convert %s to %s", TextureFormatName(texture->format),
                    TextureFormatName(destinationFormat));
        return 0;
    }
    if (texture->mipCount <= 0 || mip >= static_cast<uint32_t>(texture->mipCount)) {
        ReportError("GPU transfer of mip %u of a texture with %d mips", mip, texture->mipCount);
        return 0;
    }
    if (width == 0 || height == 0 || depth == 0) {
        ReportError("GPU transfer of an empty region (%u x %u x %u)", width, height, depth);
        return 0;
    }
    const uint64_t w = MipExtent(static_cast<uint32_t>(texture->width), mip);
    const uint64_t h = MipExtent(static_cast<uint32_t>(texture->height), mip);
    // Only a volume's depth shrinks with the mip; for the other dimensions depth is a layer count,
    // and one of 0 or less is taken as a single layer.
    const uint64_t d = texture->dimension == kVolumeDimension
                           ? MipExtent(static_cast<uint32_t>(texture->depth), mip)
                           : static_cast<uint64_t>(texture->depth > 0 ? texture->depth : 1);
    if (uint64_t{x} + width > w || uint64_t{y} + height > h || uint64_t{z} + depth > d) {
        ReportError("GPU transfer region (%u, %u, %u) + (%u x %u x %u) leaves mip %u of %llu x %llu x %llu",
                    x, y, z, width, height, depth, mip, U(w), U(h), U(d));
        return 0;
    }
    // The region lies inside a texture whose extents are 32-bit, so the
    // image size is exact; only the product with the depth is checked.
    const uint64_t image =
        ComputeImageByteSize(static_cast<int32_t>(width), static_cast<int32_t>(height), destinationFormat);
    // Dividing instead of multiplying finds an overflow before it happens; the test for 0 guards
    // the division.
    if (image != 0 && depth > UINT64_MAX / image) {
        ReportError("GPU transfer region of %u layers of %llu bytes is too large", depth, U(image));
        return 0;
    }
    return image * depth;
}

int32_t GpuBufferBlock_RequestBufferRange(GpuBufferBlock* block, BufferHandle buffer, uint64_t bufferSize,
                                          uint64_t count, uint64_t start) {
    if (DataRange_ValidateCount(buffer, bufferSize, count, start) == 0) return kGpuTransferError;
    GraphicsDevice* device = GetGraphicsDevice();
    if (block->deviceRequest.IsNull() || device == nullptr) {
        ReportError("GPU buffer transfer without a request object");
        return kGpuTransferError;
    }
    if (count > block->capacity) {
        ReportError("GPU buffer transfer of %llu bytes into a block of %llu", U(count), U(block->capacity));
        return kGpuTransferError;
    }
    // The device region holds 32-bit offsets; the range was checked in 64.
    if (start > UINT32_MAX || count > UINT32_MAX) {
        ReportError("GPU buffer transfer range of %llu bytes at %llu is too large", U(count), U(start));
        return kGpuTransferError;
    }
    TransferRegion region{};
    region.data = block->storage;
    region.sourceBuffer = buffer;
    region.x = static_cast<uint32_t>(start);
    region.width = static_cast<uint32_t>(count);
    region.height = 1;
    region.depth = 1;
    // Clamped rather than cast, because a cast would wrap: a buffer of 0x100000004 bytes would
    // appear to hold 4.
    const uint32_t limit = bufferSize > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(bufferSize);
    // A buffer is checked as a texture one row high, one layer deep and with one mip.
    if (!TransferRegion_Fits(region, limit, 1, 1, 1)) return kGpuTransferError;
    // Stored only once the checks have passed, so region keeps describing the last accepted
    // request.
    block->region = region;
    device->ReadbackBuffer(block->deviceRequest, buffer, start, count, block->storage);
    return device->GetReadbackStatus(block->deviceRequest);
}

// The size check comes first because it also rejects a null texture, which the lines after it
// dereference. The kind is tested before the capacity, so an unsupported dimension is reported as
// such even when the block is too small as well.
int32_t GpuBufferBlock_RequestTextureRegion(GpuBufferBlock* block, const GpuTexture* texture, uint32_t mip,
                                            uint32_t x, uint32_t width, uint32_t y, uint32_t height,
                                            uint32_t z, uint32_t depth, uint32_t destinationFormat) {
    const uint64_t size =
        TextureRegion_ByteSize(texture, mip, x, width, y, height, z, depth, destinationFormat);
    if (size == 0) return kGpuTransferError;
    GraphicsDevice* device = GetGraphicsDevice();
    if (block->deviceRequest.IsNull() || device == nullptr) {
        ReportError("GPU texture transfer without a request object");
        return kGpuTransferError;
    }
    const int32_t kind = TextureDimension_TransferKind(texture->dimension);
    if (kind == 0) {
        ReportError("GPU texture transfer from a texture of dimension %d", texture->dimension);
        return kGpuTransferError;
    }
    if (size > block->capacity) {
        ReportError("GPU texture transfer of %llu bytes into a block of %llu", U(size), U(block->capacity));
        return kGpuTransferError;
    }
    TransferRegion region{};
    region.data = block->storage;
    region.sourceTexture = texture->handle;
    region.format = static_cast<int32_t>(texture->format);
    region.kind = kind;
    region.x = x;
    region.y = y;
    region.z = z;
    region.width = width;
    region.height = height;
    region.depth = depth;
    region.mip = mip;
    if (!TransferRegion_Fits(region, static_cast<uint32_t>(texture->width),
                             static_cast<uint32_t>(texture->height), static_cast<uint32_t>(texture->depth),
                             static_cast<uint32_t>(texture->mipCount)))
        return kGpuTransferError;
    block->region = region;
    // Exact, since size is the image size times depth, and a depth of 0 was refused by the size
    // check.
    block->layerSize = size / depth;
    device->ReadbackTexture(block->deviceRequest, texture->handle, ToDeviceRegion(region), block->storage);
    return device->GetReadbackStatus(block->deviceRequest);
}

int32_t GpuBufferBlock_RequestTexture(GpuBufferBlock* block, const GpuTexture* texture,
                                      uint32_t destinationFormat) {
    // Passed on so that the size check logs its usual error for a missing texture; the zeros are
    // not looked at.
    if (texture == nullptr)
        return GpuBufferBlock_RequestTextureRegion(block, nullptr, 0, 0, 0, 0, 0, 0, 0, 0);
    const auto atLeastOne = [](int32_t v) { return static_cast<uint32_t>(v > 0 ? v : 1); };
    return GpuBufferBlock_RequestTextureRegion(block, texture, 0, 0, atLeastOne(texture->width), 0,
                                               atLeastOne(texture->height), 0, atLeastOne(texture->depth),
                                               destinationFormat);
}

// Only a request in flight is polled, so a finished or failed status is reported untouched. The
// status is read again afterwards because the poll may have changed it. A missing request or
// device gives kGpuTransferError without a log entry.
int32_t GpuBufferBlock_PollStatus(GpuBufferBlock* block, bool wait) {
    GraphicsDevice* device = GetGraphicsDevice();
    if (block->deviceRequest.IsNull() || device == nullptr) return kGpuTransferError;
    if (device->GetReadbackStatus(block->deviceRequest) == kReadbackInFlight)
        GraphicsDevice_PollReadback(device, block->deviceRequest, wait);
    return device->GetReadbackStatus(block->deviceRequest);
}

// Walks the whole list, so the cost grows with the number of blocks.
uint64_t GpuBufferBlock_LiveCount() {
    uint64_t n = 0;
    for (const GpuBufferBlock* b = g_head; b != nullptr; b = b->next) ++n;
    return n;
}

// State 3 reports 1, under way, although DeviceRequest_HasResult already accepts it; status 1
// therefore does not rule out a readable result.
int32_t DeviceRequest_Status(int32_t state) {
    if (state == 0) return 0;
    if (state >= 1 && state <= 3) return 1;
    if (state == 4) return 2;
    if (state == 5) return 3;
    return 4;
}

}  // namespace orrery
