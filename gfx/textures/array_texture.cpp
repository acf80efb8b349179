/*
 * Builds and uploads textures made of equally sized slices, keeping the pixels in one CPU block
 * until the device has them. ArrayTexture_Init checks the request, sizes the block and drops any
 * earlier device texture; ArrayTexture_Apply then fills in the lower mips and passes the block to
 * Texture_ApplyToDevice. That step makes or reuses the native texture inside deviceRecord and
 * frees the block of a non-readable texture. The texture handle is taken once and survives each
 * replacement of the record. Pixels must be written between Init and Apply, since a non-readable
 * texture has no block afterwards.
 */
#include "gfx/textures/array_texture.h"

#include "objects/types/class_declaration.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/memory/memory_label.h"
#include "gfx/gfx_report.h"
#include "gfx/id_pointer_map.h"
#include "gfx/textures/memory_profiler.h"
#include "image/image_size.h"
#include "image/mip_chain.h"
#include "image/texture_format_table.h"
#include "objects/types/object_factory.h"
#include "services/logging/log_report.h"
#include "gfx/textures/texture_id_pool.h"

namespace orrery {

namespace {

// The temporary upload buffer is allocated and released under this same label, whatever label the
// texture itself carries.
constexpr uint16_t kTemporaryLabel = 1;

std::string Describe(const ArrayTexture* texture) { return "Array texture " + Gfx_ObjectName(texture); }

// Swaps the record for an empty one under the same texture handle, so code that knows the texture
// by its handle is unaffected. The native texture is destroyed first, while the old record still
// refers to it.
void FreshRecord(ArrayTexture* texture) {
    GfxTextureService_Destroy(GetGraphicsDevice(), texture->deviceRecord);
    DeviceTextureHolder_Release(texture->deviceRecord);
    texture->deviceRecord = DeviceTextureHolder_New(texture->textureHandle);
}

// A native texture is reused for a new upload only if all these fields match; a difference in one
// of them makes Texture_ApplyToDevice start a fresh record.
bool SameDesc(const DeviceTextureDesc& a, const DeviceTextureDesc& b) {
    return a.width == b.width && a.height == b.height && a.depth == b.depth && a.slices == b.slices &&
           a.format == b.format && a.dimension == b.dimension && a.mipCount == b.mipCount &&
           a.samples == b.samples && a.deviceFlags == b.deviceFlags;
}

// Leaves sliceBytes as it was, so the slice layout is still known after an upload has freed the
// block. ArrayTexture_FreeBlock is the call that clears it too.
void FreeMemory(ArrayTexture* texture) {
    if (texture->block != nullptr)
        MemoryLabel_Release(texture->block, Object_Label(texture), __FILE__, __LINE__);
    texture->block = nullptr;
    texture->totalBytes = 0;
}

// The profiler files textures by instance id, so one that was never registered (id 0) is not
// reported.
void ReportToProfiler(const ArrayTexture* texture) {
    if (texture->instanceId != 0 && MemoryProfiler_IsEnabled()) MemoryProfiler_ReportTexture(texture);
}

}  // namespace

// The handle must be taken before the record is made, because the record is created for that
// handle. No native texture exists yet.
ArrayTexture::ArrayTexture(uint16_t label) : TextureBase(label) {
    ShortString_InitWithLabel(streamingInfo, label);
    textureHandle = TextureIdPool_Take();
    deviceRecord = DeviceTextureHolder_New(textureHandle);
}

void ArrayTexture::CleanupAfterUnregistration() { MemoryProfiler_ForgetTexture(instanceId); }

// DeviceBackedObject_Destroy comes last, after the steps that still read this object's label,
// block and record. A graphics device that was current during use should still be installed here,
// as the native texture is destroyed through it.
ArrayTexture::~ArrayTexture() {
    ShortString_Destroy(streamingInfo);
    FreeMemory(this);
    GfxTextureService_Destroy(GetGraphicsDevice(), deviceRecord);
    DeviceTextureHolder_Release(deviceRecord);
    DeviceBackedObject_Destroy(this);
}

ORRERY_ENGINE_CLASS_NAMED(ArrayTexture, "Texture2DArray", TextureBase_Class(), 3071, kClassStored)

EngineObject* ArrayTexture_Create(uint16_t label, int) {
    // The object is built by placement new in labelled memory, so a plain delete does not match
    // it; the tests end such objects with Object_DeleteVirtual or Object_Destroy.
    void* memory = MemoryLabel_Allocate(sizeof(ArrayTexture), 8, label, __FILE__, __LINE__);
    return new (memory) ArrayTexture(label);
}

// A record alone does not count: the constructor and FreshRecord both leave one whose native
// texture is still null.
bool ArrayTexture_IsDeviceCreated(const ArrayTexture* texture) {
    return texture->deviceRecord != nullptr && !texture->deviceRecord->nativeTexture.IsNull();
}

uint8_t* ArrayTexture_AllocBlock(ArrayTexture* texture, uint64_t bytes, bool fill) {
    auto* block = static_cast<uint8_t*>(
        MemoryLabel_Allocate(size_t(bytes), 32, Object_Label(texture), __FILE__, __LINE__));
    if (block != nullptr && fill) std::memset(block, 0xFF, size_t(bytes));
    return block;
}

// Drops the device texture along with the CPU copy. Since ArrayTexture_Init comes through here,
// the first upload after a successful Init creates a new native texture even when the size is
// unchanged.
void ArrayTexture_FreeBlock(ArrayTexture* texture) {
    FreeMemory(texture);
    texture->sliceBytes = 0;
    if (ArrayTexture_IsDeviceCreated(texture)) FreshRecord(texture);
}

bool ArrayTexture_Init(ArrayTexture* texture, int32_t width, int32_t height, int32_t sliceCount,
                       int32_t format, int32_t colorSpace, uint32_t flags, int32_t mipLimit,
                       uint8_t extraFlags) {
    const int32_t id = texture->instanceId;
    if (width <= 0 || height <= 0 || sliceCount <= 0) {
        Gfx_Report(kLogKindError, id,
                   Describe(texture) + ": width " + std::to_string(width) + ", height " +
                       std::to_string(height) + " and slice count " + std::to_string(sliceCount) +
                       " must be positive");
        return false;
    }
    // The limit can only shorten the chain: 256x64 has 9 levels, and a limit of 4 leaves 4.
    // Without the mip chain flag the count stays 1 whatever the limit, and a limit of 0 or less
    // means none.
    int32_t mips = 1;
    if ((flags & kLayeredFlagMipChain) != 0) mips = MipLevelCount(width, height, 1);
    if (mipLimit > 0) mips = std::min(mips, mipLimit);

    DeviceTextureDesc desc;
    desc.width = width;
    desc.height = height;
    desc.slices = sliceCount;
    desc.format = (flags & kLayeredFlagSrgbCheck) != 0
                      ? TextureFormatTable_Entry(uint32_t(format)).relatedFormatA
                      : uint32_t(format);
    desc.dimension = 5;
    desc.mipCount = mips;
    char reason[128] = {};
    GraphicsDevice* device = GetGraphicsDevice();
    // Without a device only the format's range is tested, so a texture can be sized before the
    // graphics start. The reason text stays empty when the range test is what failed.
    if (format <= 0 || uint32_t(format) >= kTextureFormatCount ||
        (device != nullptr && !GfxDevice_ValidateTextureDesc(device, desc, reason, sizeof reason))) {
        Gfx_Report(
            kLogKindError, id,
            Describe(texture) + ": format " + std::to_string(format) + " cannot be used (" + reason + ")");
        return false;
    }
    // One slice with its whole chain, multiplied in 64 bits so that the limit below sees the true
    // total. At four bytes a texel, 64 slices of 4096x4096 need 4294967296 bytes for the top level
    // alone and are refused.
    const uint64_t slice = ComputeImageByteSize3D(width, height, uint32_t(format), mips);
    const uint64_t total = slice * uint64_t(sliceCount);
    if (total > 0x7FFFFFFFull) {
        Gfx_Report(kLogKindError, id,
                   Describe(texture) + " of " + std::to_string(width) + "x" + std::to_string(height) + " x " +
                       std::to_string(sliceCount) + " slices is too large");
        return false;
    }
    // Nothing is stored before this point, so a refused call leaves the earlier size and block in
    // place. Note that extraFlags gathers bits over repeated calls while creationFlags is
    // replaced.
    texture->format = format;
    texture->colorSpace = colorSpace;
    texture->width = width;
    texture->height = height;
    texture->sliceCount = sliceCount;
    texture->mipCount = mips;
    texture->extraFlags |= extraFlags;
    texture->creationFlags = flags;
    // The old block has to go before the new pointer is stored, and the sizes are set after it
    // because this call zeroes them. If the allocation then fails, the texture has its new
    // dimensions but no block.
    ArrayTexture_FreeBlock(texture);
    uint8_t* block = ArrayTexture_AllocBlock(texture, total, (flags & kLayeredFlagNoFill) == 0);
    if (block == nullptr) return false;
    texture->block = block;
    texture->totalBytes = total;
    texture->sliceBytes = slice;
    texture->texelSize[0] = kTexelSizeNumerator / float(width);
    texture->texelSize[1] = kTexelSizeNumerator / float(height);
    ReportToProfiler(texture);
    return true;
}

void ArrayTexture::ApplyWithLevels() { ArrayTexture_Apply(this, true); }
void ArrayTexture::ApplyWithoutLevels() { ArrayTexture_Apply(this, false); }

void ArrayTexture_Apply(ArrayTexture* texture, bool updateMips) {
    // A single level has nothing to derive. Each slice's chain starts at s times sliceBytes and is
    // generated on its own, from that slice's top level.
    if (updateMips && texture->mipCount != 1 && texture->block != nullptr) {
        if (!TextureFormat_IsCompressed(uint32_t(texture->format))) {
            for (int32_t s = 0; s < texture->sliceCount; ++s)
                GenerateMipChain(texture->block + uint64_t(s) * texture->sliceBytes, texture->width,
                                 texture->height, 1, texture->mipCount, uint32_t(texture->format));
        } else {
            // The error does not stop the upload: the block goes to the device with whatever its
            // lower levels hold.
            Gfx_Report(kLogKindError, texture->instanceId,
                       Describe(texture) + ": mips of a block-coded format cannot be generated");
        }
    }
    Texture_ApplyToDevice(texture, 0);
    ReportToProfiler(texture);
}

void Texture_ApplyToDevice(ArrayTexture* texture, int32_t uploadMode) {
    if ((uploadMode & ~4) == 0 && texture->block == nullptr) return;
    if (texture->IsUploadedElsewhere() || texture->block == nullptr || texture->sliceBytes == 0) return;
    GraphicsDevice* device = GetGraphicsDevice();
    if (device == nullptr) return;
    // With kLayeredFlagNoPixelData the device texture is still created at the right size, but
    // nothing is copied into it.
    const bool withData = (texture->creationFlags & kLayeredFlagNoPixelData) == 0;
    const uint8_t* source = withData ? texture->block : nullptr;
    uint64_t sourceSize = withData ? texture->totalBytes : 0;

    DeviceTextureDesc desc;
    desc.width = texture->width;
    desc.height = texture->height;
    desc.slices = texture->sliceCount;
    desc.format = texture->StoredFormat();
    desc.dimension = 5;
    desc.mipCount = texture->mipCount;

    uint8_t* temporary = nullptr;
    uint64_t temporarySize = 0;
    const int32_t dropped = texture->DroppedMipCount();
    if (dropped > 0) {
        // At least one level must remain, so the drop is capped at the last mip: a 2x2 texture
        // with 2 levels asked to drop 3 drops 1 and goes up as 1x1. A texture without a chain
        // drops nothing.
        const int32_t drop = std::min(dropped, texture->mipCount - 1);
        const TextureReduction r =
            TextureLayout_Query(5, texture->width, texture->height, drop, texture->mipCount, desc.format);
        const int32_t limit = device->GetCapabilities().maxTextureSize;
        if (r.width > limit || r.height > limit) {
            Gfx_Report(kLogKindError, texture->instanceId,
                       Describe(texture) + ": reduced size " + std::to_string(r.width) + "x" +
                           std::to_string(r.height) + " exceeds the device's maximum");
            return;
        }
        if (r.levelsDropped > 0) {
            // The top levels lie at the start of each slice, so their combined size is the offset
            // of the first kept level. For 100x60 at four packed bytes a texel, dropping 2 skips
            // 24000 + 6000 = 30000 bytes and starts at the 25x15 level.
            const uint64_t offset =
                ComputeImageByteSize3D(texture->width, texture->height, desc.format, r.levelsDropped);
            const uint64_t stride = texture->totalBytes / uint64_t(texture->sliceCount);
            if (withData) {
                temporarySize = r.faceSize * uint64_t(texture->sliceCount);
                temporary = static_cast<uint8_t*>(
                    MemoryLabel_Allocate(size_t(temporarySize), 16, kTemporaryLabel, __FILE__, __LINE__));
                if (temporary == nullptr) {
                    Gfx_Report(kLogKindError, texture->instanceId, Describe(texture) + ": out of memory");
                    return;
                }
                // The kept levels are not contiguous across slices, since each slice begins with
                // its dropped ones. They are packed together here, faceSize bytes per slice, and
                // the CPU block stays whole.
                for (int32_t s = 0; s < texture->sliceCount; ++s)
                    std::memcpy(temporary + uint64_t(s) * r.faceSize,
                                texture->block + offset + uint64_t(s) * stride, size_t(r.faceSize));
                source = temporary;
                sourceSize = temporarySize;
            }
            desc.width = r.width;
            desc.height = r.height;
            desc.mipCount = texture->mipCount - r.levelsDropped;
        }
    }
    // droppedMips can change between uploads without a new Init. Going from 0 to 2 on a 100x60
    // texture turns a 7-level description into 25x15 with 5 levels, which the existing native
    // texture cannot hold.
    if (ArrayTexture_IsDeviceCreated(texture) && !SameDesc(texture->deviceRecord->createdDesc, desc))
        FreshRecord(texture);
    if (ArrayTexture_IsDeviceCreated(texture) ||
        DeviceTextureHolder_CreateFromDeviceDesc(device, texture->deviceRecord, desc)) {
        if (source != nullptr)
            DeviceTextureHolder_Upload(device, texture->deviceRecord, source, sourceSize, 0);
        device->SetTextureName(texture->deviceRecord->nativeTexture, texture->GetName());
        IdPointerMap_InsertUnique(texture->textureHandle, texture);
        texture->OnUploaded();
        // Must follow the upload, because source may point straight into the block.
        if (texture->readable == 0) FreeMemory(texture);
    }
    // Reached also when the device texture could not be created, so the buffer is released either
    // way.
    if (temporary != nullptr) MemoryLabel_Release(temporary, kTemporaryLabel, __FILE__, __LINE__);
}

// A non-readable texture whose block is gone keeps its device pixels and has just its settings
// applied again.
void ArrayTexture_Reapply(ArrayTexture* texture) {
    if (texture->uploadedElsewhere != 0) return;
    if (texture->block != nullptr || texture->readable != 0) Texture_ApplyToDevice(texture, 0);
    texture->ApplySettings();
}

void ArrayTexture_ReleaseIfExternal(ArrayTexture* texture, bool release) {
    if (texture->uploadedElsewhere != 0 && release) FreshRecord(texture);
}

void ArrayTexture_SetSamplerDefaults(ArrayTexture* texture) {
    TextureSettings_InitDefaults(&texture->sampler);
    texture->uploadPending = 1;
}

// The device part follows the description the native texture was created with, so dropped mips are
// not counted there, while the CPU part covers the full chain.
uint64_t ArrayTexture_MemorySize(const ArrayTexture* texture) {
    uint64_t device = 0;
    if (ArrayTexture_IsDeviceCreated(texture)) {
        const DeviceTextureDesc& d = texture->deviceRecord->createdDesc;
        device = ComputeImageByteSize3D(d.width, d.height, d.format, d.mipCount) * uint64_t(d.slices);
    }
    return device + texture->totalBytes;
}

// The caller sets info->kind beforehand, as it selects the total: kind 1 gets the CPU block's
// bytes, which are 0 once it is freed; other kinds get a size computed from the dimensions without
// a mip count.
void ArrayTexture_FillMemoryInfo(const ArrayTexture* texture, TextureMemoryInfo* info) {
    info->format = uint32_t(texture->format);
    info->name = texture->name;
    info->data = texture->block;
    info->width = texture->width;
    info->height = texture->height;
    info->elementCount = texture->sliceCount;
    info->elementBytes = texture->sliceBytes;
    info->totalBytes = info->kind == 1 ? texture->totalBytes
                                       : uint64_t(texture->sliceCount) *
                                             ComputeImageByteSize(texture->width, texture->height,
                                                                  uint32_t(texture->format));
    if (texture->IsReadable()) info->flags |= 1u << 4;
}

ArrayTexture* ArrayTexture_CreateForScript(uint16_t label, const ArrayTextureCreateArgs& a) {
    auto* texture = static_cast<ArrayTexture*>(ArrayTexture_Create(label, 0));
    // Registration comes before Init so that the errors and the profiler report carry a real
    // instance id.
    Object_RegisterNewInstance(texture);
    texture->SetUp();
    if (!ArrayTexture_Init(texture, a.width, a.height, a.sliceCount, a.format, a.colorSpace, a.flags,
                           a.mipLimit, a.extraFlags)) {
        Gfx_Report(kLogKindError, texture->instanceId, "Failed to create " + Describe(texture));
        Object_Destroy(texture);
        return nullptr;
    }
    return texture;
}

// Read back as v / 255 * 2 - 1, the bytes give about -0.004, -0.004 and 1: a normal pointing
// straight out of the surface.
void FillColor_FlatNormal(Color8* out) { *out = Color8{127, 127, 255, 255}; }
void FillColor_White(Color8* out) { *out = Color8{255, 255, 255, 255}; }
// Alpha takes the value too, so 0 gives transparent black and not opaque black.
void FillColor_Gray(Color8* out, uint8_t value) { *out = Color8{value, value, value, value}; }
void FillColor_RedOpaqueBlack(Color8* out) { *out = Color8{255, 0, 0, 0}; }
void FillColor_HalfGray(Color8* out) { *out = Color8{127, 127, 127, 127}; }

}  // namespace orrery
