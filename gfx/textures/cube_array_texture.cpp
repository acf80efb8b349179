/*
 * Keeps a cube array's pixels in one CPU block and mirrors them to a device texture. Init checks
 * the request, then sizes and allocates the block; callers write faces into it, and Apply builds
 * the mips and hands over to the upload, which creates the device texture when there is none. The
 * block pointer is the state the rest turns on: once it is null, uploads return at once until Init
 * allocates again.
 */
#include "gfx/textures/cube_array_texture.h"

#include "objects/types/class_declaration.h"

#include <cstring>
#include <new>

#include "core/memory/memory_label.h"
#include "gfx/gfx_report.h"
#include "gfx/id_pointer_map.h"
#include "image/image_size.h"
#include "image/mip_chain.h"
#include "image/texture_format_table.h"
#include "objects/identity/change_notification.h"
#include "services/logging/log_report.h"
#include "gfx/textures/texture_id_pool.h"

namespace orrery {

namespace {

// Mip count of a square face: the full chain with kLayeredFlagMipChain, a
// positive limit caps it.
int32_t FaceMipCount(int32_t faceSize, uint32_t flags, int32_t mipLimit) {
    // A 256 face with the mip flag gives 9 levels, and a limit of 4 cuts that to 4. A limit of 0
    // or less means no cap, and a limit above the chain length changes nothing.
    int32_t count = 1;
    if ((flags & kLayeredFlagMipChain) != 0) count = faceSize > 0 ? MipLevelCount(faceSize, faceSize, 1) : 1;
    if (mipLimit >= 1 && count > mipLimit) count = mipLimit;
    return count;
}

// Accepts a texture without a block. faceBytes is left alone, so memory reports still know the
// size of a face after an upload has freed the pixels.
void FreeCpuBlock(CubeArrayTexture* texture) {
    if (texture->block != nullptr)
        MemoryLabel_Release(texture->block, Object_Label(texture), __FILE__, __LINE__);
    texture->block = nullptr;
    texture->totalBytes = 0;
}

}  // namespace

CubeArrayTexture::CubeArrayTexture(uint16_t label) : TextureBase(label) {
    deviceRecord = DeviceTextureHolder_New(0);
    textureHandle = TextureIdPool_Take();
}

CubeArrayTexture::~CubeArrayTexture() {
    FreeCpuBlock(this);
    GfxTextureService_Destroy(GetGraphicsDevice(), deviceRecord);
    DeviceTextureHolder_Release(deviceRecord);
    DeviceBackedObject_Destroy(this);
}

EngineObject* CubeArrayTexture_Create(uint16_t label, int) {
    void* memory = MemoryLabel_Allocate(sizeof(CubeArrayTexture), 8, label, __FILE__, __LINE__);
    return new (memory) CubeArrayTexture(label);
}

EngineObject* CubeArrayTexture_CreateEntry(uint16_t label, int mode) {
    return CubeArrayTexture_Create(label, mode);
}

ORRERY_ENGINE_CLASS_NAMED(CubeArrayTexture, "CubemapArray", TextureBase_Class(), 3072, kClassStored)

bool CubeArrayTexture_IsDeviceCreated(const CubeArrayTexture* texture) {
    // The record exists from construction on, so it is the null native texture inside it that
    // means not created yet.
    return texture->deviceRecord != nullptr && !texture->deviceRecord->nativeTexture.IsNull();
}

void CubeArrayTexture_ReleaseDeviceRecord(CubeArrayTexture* texture) {
    GfxTextureService_Destroy(GetGraphicsDevice(), texture->deviceRecord);
    DeviceTextureHolder_Release(texture->deviceRecord);
    texture->deviceRecord = DeviceTextureHolder_New(texture->textureHandle);
}

void CubeArrayTexture_FreeBlock(CubeArrayTexture* texture) {
    FreeCpuBlock(texture);
    texture->faceBytes = 0;
    if (CubeArrayTexture_IsDeviceCreated(texture)) CubeArrayTexture_ReleaseDeviceRecord(texture);
}

// Every check comes before the first write to the texture, so a refused call leaves its size,
// format and mip count as they were, not just the block.
bool CubeArrayTexture_Init(CubeArrayTexture* texture, int32_t faceSize, int32_t cubeCount, int32_t format,
                           uint32_t flags, int32_t mipLimit, bool linear) {
    const int32_t id = texture->instanceId;
    if (faceSize <= 0 || cubeCount <= 0) {
        Gfx_Report(kLogKindError, id,
                   "Cube array texture " + Gfx_ObjectName(texture) + ": face size " +
                       std::to_string(faceSize) + " and cube count " + std::to_string(cubeCount) +
                       " must be positive");
        return false;
    }
    const int32_t mips = FaceMipCount(faceSize, flags, mipLimit);
    DeviceTextureDesc desc;
    desc.width = desc.height = faceSize;
    // Slices count cubes, not faces: two cubes are passed as 2, not 12.
    desc.slices = cubeCount;
    desc.format = (flags & kLayeredFlagSrgbCheck) != 0
                      ? TextureFormatTable_Entry(uint32_t(format)).relatedFormatA
                      : TextureFormatTable_Entry(uint32_t(format)).relatedFormatB;
    desc.dimension = 6;
    desc.mipCount = mips;
    // Zeroed so that the message shows an empty reason when the range check fails and the device
    // is never asked. Without a device only that range check applies.
    char reason[128] = {};
    GraphicsDevice* device = GetGraphicsDevice();
    if (format <= 0 || uint32_t(format) >= kTextureFormatCount ||
        (device != nullptr && !GfxDevice_ValidateTextureDesc(device, desc, reason, sizeof reason))) {
        Gfx_Report(kLogKindError, id,
                   "Cube array texture " + Gfx_ObjectName(texture) + ": format " + std::to_string(format) +
                       " cannot be used (" + reason + ")");
        return false;
    }
    const uint64_t face = ComputeImageByteSize3D(faceSize, faceSize, uint32_t(format), mips);
    const uint64_t total = 6ull * uint64_t(cubeCount) * face;
    if (total >= 0x80000000ull) {
        Gfx_Report(kLogKindError, id,
                   "Cube array texture of " + std::to_string(faceSize) + "x" + std::to_string(faceSize) +
                       " x " + std::to_string(cubeCount) + " cubes needs 2 GiB or more (" +
                       std::to_string(face) + " bytes a face)");
        return false;
    }
    texture->faceSize = faceSize;
    texture->cubeCount = cubeCount;
    texture->format = format;
    texture->creationFlags = flags;
    texture->linear |= linear ? 1 : 0;
    texture->mipCount = mips;
    // The new block is allocated while the old one still exists, so both are in memory for a
    // moment. The free has to come before the new totalBytes is stored, because it sets that field
    // to 0.
    void* memory = MemoryLabel_Allocate(size_t(total), 32, Object_Label(texture), __FILE__, __LINE__);
    FreeCpuBlock(texture);
    texture->block = static_cast<uint8_t*>(memory);
    if ((flags & kLayeredFlagNoFill) == 0) std::memset(texture->block, 0xFF, size_t(total));
    // Both casts fit: the total is below 2 GiB and a face is at most a sixth of it.
    texture->totalBytes = uint32_t(total);
    texture->faceBytes = uint32_t(face);
    texture->texelSize[0] = texture->texelSize[1] = kTexelSizeNumerator / float(faceSize);
    if (id != 0 && ChangeTrackingEnabled != 0) ChangeNotify_Fire(texture);
    return true;
}

// Index 7 is face 1 of cube 1, since 6 * 1 + 1 = 7. The caller keeps the index within 0 to 6 *
// cubeCount - 1 and makes sure the block exists.
uint8_t* CubeArrayTexture_FacePointer(const CubeArrayTexture* texture, int32_t faceIndex) {
    return texture->block + uint64_t(faceIndex) * texture->faceBytes;
}

uint32_t CubeArrayTexture_FormatFlags(const CubeArrayTexture* texture) {
    return TextureFormatTable_Entry(uint32_t(texture->format)).flags;
}

// The related format is chosen only when linear is 0 and colorSpace is 1. It goes to the device
// texture; the block, its sizes and its mips stay in the stored format.
uint32_t CubeArrayTexture_ActiveFormat(const CubeArrayTexture* texture) {
    const uint32_t stored = uint32_t(texture->format);
    if (texture->linear != 0 || texture->colorSpace != 1) return stored;
    return TextureFormatTable_Entry(stored).relatedFormatA;
}

bool CubeArrayTexture_HasData(const CubeArrayTexture* texture) {
    return texture->block != nullptr || texture->IsPersistentAsset();
}

void CubeArrayTexture::ApplyWithLevels() { CubeArrayTexture_Apply(this, true); }
void CubeArrayTexture::ApplyWithoutLevels() { CubeArrayTexture_Apply(this, false); }

// A block-coded format only skips mip generation; the upload still runs with the mip bytes as they
// are. The notification does not depend on whether the upload returned early.
void CubeArrayTexture_Apply(CubeArrayTexture* texture, bool updateMips) {
    if (updateMips && texture->mipCount != 1 && texture->block != nullptr) {
        if ((CubeArrayTexture_FormatFlags(texture) & kFormatFlagCompressed) != 0) {
            Gfx_Report(kLogKindError, texture->instanceId,
                       "Cube array texture " + Gfx_ObjectName(texture) +
                           ": mips of a block-coded format cannot be generated");
        } else {
            for (int32_t face = 0; face < CubeArrayTexture_ImageCount(texture); ++face)
                GenerateMipChain(CubeArrayTexture_FacePointer(texture, face), texture->faceSize,
                                 texture->faceSize, 1, texture->mipCount, uint32_t(texture->format));
        }
    }
    Texture_UploadAndRegister(texture, false);
    if (texture->instanceId != 0 && ChangeTrackingEnabled != 0) ChangeNotify_Fire(texture);
}

// Without a device, or when creation fails, the block is kept, so a later call can try again. With
// skipData the device texture is still created, named and registered, and an unreadable texture
// still loses its block.
void Texture_UploadAndRegister(CubeArrayTexture* texture, bool skipData) {
    if (texture->block == nullptr || texture->faceBytes == 0) return;
    GraphicsDevice* device = GetGraphicsDevice();
    if (device == nullptr) return;
    if (!CubeArrayTexture_IsDeviceCreated(texture)) {
        DeviceTextureDesc desc;
        desc.width = desc.height = texture->faceSize;
        desc.slices = texture->cubeCount;
        desc.format = CubeArrayTexture_ActiveFormat(texture);
        desc.dimension = 6;
        desc.mipCount = texture->mipCount;
        texture->deviceRecord->creatingTextureId = texture->textureHandle;
        if (!DeviceTextureHolder_CreateFromDeviceDesc(device, texture->deviceRecord, desc)) return;
    }
    if (!skipData)
        DeviceTextureHolder_Upload(device, texture->deviceRecord, texture->CpuData(), texture->CpuDataSize(),
                                   0);
    device->SetTextureName(texture->deviceRecord->nativeTexture, texture->GetName());
    IdPointerMap_InsertUnique(texture->textureHandle, texture);
    texture->ApplySettings();
    // Last, because the upload reads the block. Later calls then stop at the first check.
    if (texture->readable == 0) FreeCpuBlock(texture);
}

void CubeArrayTexture_OnLoaded(CubeArrayTexture* texture, int32_t loadMode) {
    // Modes 0 and 4 give 0 here and stop without a block; mode 5 gives 1 and goes on, though the
    // upload itself still returns when the block is null.
    if ((loadMode & ~4) == 0 && texture->block == nullptr) return;
    if (texture->IsUploadedElsewhere()) return;
    Texture_UploadAndRegister(texture, (texture->creationFlags & kLayeredFlagNoPixelData) != 0);
}

void CubeArrayTexture_Reapply(CubeArrayTexture* texture) {
    if (texture->IsUploadedElsewhere()) return;
    // A texture whose block was freed after its upload sends no pixels here but still gets its
    // sampler settings below.
    if (texture->block != nullptr || texture->readable != 0) Texture_UploadAndRegister(texture, false);
    texture->ApplySettings();
}

void CubeArrayTexture_FillMemoryInfo(const CubeArrayTexture* texture, TextureMemoryInfo* info) {
    info->format = uint32_t(texture->format);
    info->name = texture->name;
    info->data = texture->block;
    info->width = info->height = texture->faceSize;
    info->elementCount = texture->cubeCount;
    info->elementBytes = texture->faceBytes;
    // The caller sets kind beforehand. For 1 this is the stored size, which is 0 once the block is
    // freed; otherwise the full size is recomputed from face size, format and mips, whether or not
    // the block still exists.
    info->totalBytes = info->kind == 1
                           ? texture->totalBytes
                           : ComputeImageByteSize3D(texture->faceSize, texture->faceSize,
                                                    uint32_t(texture->format), texture->mipCount) *
                                 uint64_t(CubeArrayTexture_ImageCount(texture));
    if (texture->readable != 0) info->flags |= 1u << 4;
}

}  // namespace orrery
