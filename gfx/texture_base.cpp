/*
 * Holds image texture texels in a CPU array and mirrors them to a device texture on request.
 * InitStorage or Reinitialize sizes and zeroes the array, or ImageTexture_AttachPixelBlock turns
 * it into a view of a shared block. The upload functions then write into it and raise
 * contentVersion, but the device sees nothing until Texture_ApplyContents runs. The first
 * successful apply takes a texture id, which stays the same when the device texture is re-created
 * and goes back to the pool on destruction.
 */
#include "gfx/texture_base.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/memory/memory_label.h"
#include "image/image_file_decode.h"
#include "image/image_size.h"
#include "image/texture_format_table.h"
#include "gfx/device/texture_service.h"
#include "gfx/id_pointer_map.h"
#include "gfx/textures/pixel_data_block.h"
#include "gfx/textures/texture_id_pool.h"
#include "objects/types/class_declaration.h"

namespace orrery {

ORRERY_ENGINE_CLASS(TextureBase, ::orrery::RootClassDescriptor_Get(), 3070, kClassStored)
ORRERY_ENGINE_CLASS(ImageTexture, TextureBase_Class(), 3076, kClassStored)

ImageTexture::ImageTexture(uint16_t label) : TextureBase(label) {
    LabeledArray_Init(pixels, label);
    ShortString_InitWithLabel(name, label);
}

// The order matters: unregistering needs textureHandle, which DeviceBackedObject_Destroy sets to
// 0. Detaching the block resets a borrowed view, so the free after it concerns only storage the
// texture owns.
ImageTexture::~ImageTexture() {
    if (!deviceTexture.IsNull()) {
        GfxTextureService_Unregister(textureHandle, deviceTexture);
        // The device may already be gone at shutdown; then only the registration is removed.
        if (GraphicsDevice* device = GetGraphicsDevice()) device->DestroyTexture(deviceTexture);
    }
    DeviceBackedObject_Destroy(this);
    ImageTexture_AttachPixelBlock(this, nullptr);
    LabeledArray_FreeAndReset(pixels);
    ShortString_Destroy(name);
}

void ImageTexture_AttachPixelBlock(ImageTexture* texture, PixelDataBlock* block) {
    constexpr int32_t kAlpha8 = 54;
    // Retaining before releasing lets the block already held be attached again. With one reference
    // left the count goes 1, 2, 1 and never reaches 0 in between.
    if (block != nullptr) PixelDataBlock_Retain(block);
    if (PixelDataBlock* held = texture->pixelBlock) {
        // The view goes with its block; storage made since is the texture's own.
        if (texture->pixels.IsBorrowed() && texture->pixels.data == held->data.data)
            LabeledArray_Init(texture->pixels, texture->pixels.label);
        // Released only after the comparison above, which still reads the held block's data
        // pointer.
        PixelDataBlock_Release(held);
    }
    texture->pixelBlock = block;
    if (block == nullptr) return;
    // Storage the texture owned is freed before the view replaces it. The view is given as a begin
    // and end pointer, so an 8 × 4 block of one byte per texel yields 32 bytes.
    LabeledArray_FreeAndReset(texture->pixels);
    LabeledArray_AssignView(texture->pixels, block->data.data, block->data.data + block->data.count);
    texture->width = block->width;
    texture->height = block->height;
    texture->depth = 1;
    texture->format = kAlpha8;
}

void ImageTexture::SetName(const char* text) { ShortString_Assign(name, text, std::strlen(text)); }

// Does nothing until a device texture exists, so sampler changes made earlier reach the device
// when Texture_ApplyContents creates one and calls this.
void ImageTexture::UpdateSampler() {
    if (deviceTexture.IsNull()) return;
    GraphicsDevice* device = GetGraphicsDevice();
    if (device == nullptr) return;
    // The device copy has one level.
    const bool npot = (width & (width - 1)) != 0 || (height & (height - 1)) != 0;
    // A power of two shares no bits with the number below it: 8 & 7 is 0, while 6 & 5 is 4. One
    // side that is no power of two is enough to set the last argument.
    Texture_ApplySamplerState(sampler, device, deviceTexture, TextureDimension(), 0, 0, 2, npot ? 1 : 0);
}

namespace {

// Shared by the 2D and 3D entry points. Every check comes before the first write, so a refused
// request leaves the texture as it was. A volume of depth 1 still reports dimension 3, because
// isVolume is kept apart from depth.
bool InitStorage(ImageTexture* texture, int32_t width, int32_t height, int32_t depth, int32_t format, bool flag,
                 bool volume) {
    if (width < 1 || height < 1 || depth < 1 || format < 0) return false;
    const uint32_t texelBytes = TextureFormat_PixelBytes(static_cast<uint32_t>(format));
    const uint64_t bytes = uint64_t{static_cast<uint32_t>(width)} * static_cast<uint32_t>(height) *
                           static_cast<uint32_t>(depth) * texelBytes;
    // A format that gives 0 bytes per texel is refused here. A size of exactly 2^31 bytes still
    // passes; 4 × 4 × 2 texels of 4 bytes need 128.
    if (texelBytes == 0 || bytes > (uint64_t{1} << 31)) return false;
    LabeledArray_Resize(texture->pixels, bytes);
    std::memset(texture->pixels.data, 0, bytes);
    texture->width = width;
    texture->height = height;
    texture->depth = depth;
    texture->format = format;
    texture->isVolume = volume ? 1 : 0;
    texture->storageFlag = flag ? 1 : 0;
    return true;
}

}  // namespace

bool Texture3D_InitStorage(ImageTexture* texture, int32_t width, int32_t height, int32_t depth,
                           int32_t format, bool flag, int32_t, int32_t, int32_t, bool) {
    return InitStorage(texture, width, height, depth, format, flag, true);
}

bool Texture2D_InitStorage(ImageTexture* texture, int32_t width, int32_t height, int32_t format, int32_t,
                           bool flag, int32_t, int32_t, int32_t) {
    return InitStorage(texture, width, height, 1, format, flag, false);
}

// Levels other than 0 are ignored. The count is clamped in whole pixels before it is multiplied,
// so a huge pixelCount cannot overflow: 64 bytes of 4-byte texels fit 16 pixels, and a request for
// 20 writes 64 bytes.
void TextureUpload_Pixels(ImageTexture* texture, int32_t level, const uint8_t* pixels, uint64_t pixelCount) {
    const uint64_t texelBytes = TextureFormat_PixelBytes(static_cast<uint32_t>(texture->format));
    if (level != 0 || texelBytes == 0) return;
    const uint64_t fit = texture->pixels.count / texelBytes;
    TextureUpload_Raw(texture, pixels, (pixelCount < fit ? pixelCount : fit) * texelBytes);
}

void TextureUpload_Raw(ImageTexture* texture, const uint8_t* data, uint64_t byteCount) {
    const uint64_t n = byteCount < texture->pixels.count ? byteCount : texture->pixels.count;
    // An empty write returns before contentVersion is raised, so the version moves only when bytes
    // were copied.
    if (n == 0 || data == nullptr) return;
    std::memcpy(texture->pixels.data, data, n);
    ++texture->contentVersion;
}

uint8_t* Texture_PixelData(ImageTexture* texture, int32_t level) {
    return level == 0 ? texture->pixels.data : nullptr;
}

void Texture_ApplyContents(ImageTexture* texture, int32_t, int32_t) {
    GraphicsDevice* device = GetGraphicsDevice();
    if (device == nullptr || texture->pixels.count == 0) return;
    DeviceTextureDesc desc{};
    desc.width = texture->width;
    desc.height = texture->height;
    desc.depth = texture->depth;
    desc.format = static_cast<uint32_t>(texture->format);
    desc.dimension = texture->TextureDimension();
    // The device texture is kept only when size, format and dimension all match what it was
    // created with. New texels at 64 × 64 reuse it, while a change to 64 × 32 destroys and
    // re-creates it.
    const bool same = !texture->deviceTexture.IsNull() && desc.width == texture->deviceDesc.width &&
                      desc.height == texture->deviceDesc.height && desc.depth == texture->deviceDesc.depth &&
                      desc.format == texture->deviceDesc.format &&
                      desc.dimension == texture->deviceDesc.dimension;
    if (!same) {
        if (!texture->deviceTexture.IsNull()) {
            GfxTextureService_Unregister(texture->textureHandle, texture->deviceTexture);
            device->DestroyTexture(texture->deviceTexture);
        }
        texture->deviceTexture = device->CreateTexture(desc);
        texture->deviceDesc = desc;
        // After a failed creation the handle is null, so the next apply does not count as the same
        // texture and tries again.
        if (texture->deviceTexture.IsNull()) return;
        // Materials and passes bind the texture by its id.
        if (texture->textureHandle == 0) texture->textureHandle = TextureIdPool_Take();
        GfxTextureService_Register(texture->textureHandle, nullptr, texture->deviceTexture);
        IdPointerMap_InsertUnique(texture->textureHandle, texture);
        // Needs the new deviceTexture in place, and a fresh device texture has not received the
        // sampler settings yet.
        texture->UpdateSampler();
    }
    DeviceBox box{};
    box.width = desc.width;
    box.height = desc.height;
    box.depth = desc.depth;
    device->UpdateTexture(texture->deviceTexture, 0, box, texture->pixels.data, texture->pixels.count);
    ++texture->updateCount;
}

// Works out and checks the whole size before changing anything, so each false return leaves the
// texture untouched.
bool ImageTexture::Reinitialize(int32_t newWidth, int32_t newHeight, int32_t newFormat, bool srgb, bool mipChain) {
    if (newWidth < 1 || newHeight < 1 || newFormat < 0 || uint32_t(newFormat) >= kTextureFormatCount) return false;
    int32_t levels = 1;
    if (mipChain)
        while ((std::max(newWidth, newHeight) >> levels) > 0) ++levels;
    uint64_t bytes = 0;
    for (int32_t level = 0; level < levels; ++level) {
        // The shorter side stays at 1 once it runs out, so 8 × 2 adds up 8 × 2, 4 × 1, 2 × 1 and 1
        // × 1.
        const uint64_t size = ComputeImageByteSize(std::max(newWidth >> level, 1), std::max(newHeight >> level, 1),
                                                   uint32_t(newFormat));
        if (size == 0) return false;
        bytes += size;
    }
    if (bytes > kImageTextureMaxBytes) return false;
    // Detaching first gives up the view, so the resize and zeroing below work on the texture's own
    // storage and not on bytes shared through the block.
    ImageTexture_AttachPixelBlock(this, nullptr);
    LabeledArray_Resize(pixels, bytes);
    std::memset(pixels.data, 0, size_t(bytes));
    width = newWidth;
    height = newHeight;
    depth = 1;
    format = newFormat;
    isVolume = 0;
    mipCount = levels;
    srgbActive = srgb ? 1 : 0;
    texelSize[0] = 1.0f / float(newWidth);
    texelSize[1] = 1.0f / float(newHeight);
    ++contentVersion;
    return true;
}

bool Texture_ReinitKeepFormat(TextureBase* texture, int32_t width, int32_t height) {
    return texture->Reinitialize(width, height, int32_t(texture->StoredFormat()), texture->srgbActive != 0,
                                 texture->mipCount > 1);
}

// Decodes into a temporary image first, so data that cannot be decoded never reaches the texture.
bool Texture_LoadImage(TextureBase* texture, const uint8_t* data, int64_t byteCount) {
    constexpr int32_t kRgba8 = 8;
    DecodedImageRgba8 image;
    if (texture == nullptr || !ImageFile_DecodeRgba8(data, byteCount, &image)) return false;
    if (!texture->Reinitialize(image.width, image.height, kRgba8, false, texture->mipCount > 1)) return false;
    // Fetched after Reinitialize, which re-makes the storage; a pointer taken earlier could be
    // stale.
    uint8_t* pixels = texture->CpuData();
    if (pixels == nullptr || texture->CpuDataSize() < image.pixels.size()) return false;
    std::memcpy(pixels, image.pixels.data(), image.pixels.size());
    ++texture->contentVersion;
    return true;
}

// Allocates nothing and keeps no position: each successful call returns the start of the CPU copy,
// so two calls hand out the same texels.
uint8_t* ElementAllocator_AllocN(TextureBase* texture, int64_t n) {
    if (texture == nullptr || n < 1 || texture->CpuData() == nullptr) return nullptr;
    const uint32_t format = texture->StoredFormat();
    const uint64_t texelBytes = TextureFormat_IsCompressed(format) ? 0 : TextureFormat_PixelBytes(format);
    // Dividing the size instead of multiplying n avoids overflow. A 64-byte copy of 4-byte texels
    // admits n up to 16.
    if (texelBytes == 0 || uint64_t(n) > texture->CpuDataSize() / texelBytes) return nullptr;
    return texture->CpuData();
}

void ImageTexture::ApplyWithLevels() { Texture_ApplyContents(this, 1, 0); }
void ImageTexture::ApplyWithoutLevels() { Texture_ApplyContents(this, 0, 0); }

EngineObject* ImageTexture_Create(uint16_t label, int /*mode*/) {
    void* memory = MemoryLabel_Allocate(sizeof(ImageTexture), 8, label, __FILE__, 15);
    return new (memory) ImageTexture(label);
}

ImageTexture* Texture384_Create(int32_t kind, uint16_t label) {
    auto* texture = static_cast<ImageTexture*>(ImageTexture_Create(label, 0));
    Object_RegisterNewInstance(texture);
    texture->SetUp();
    texture->SetUpWithMode(kind);
    return texture;
}

// An id of 0 means there is nothing to undo, so a second call does nothing. The map entry goes
// before the id returns to the pool, so a reused id cannot still lead to this texture.
void DeviceBackedObject_Destroy(TextureBase* texture) {
    if (texture->textureHandle == 0) return;
    IdPointerMap_Remove(texture->textureHandle, texture);
    TextureIdPool_Return(texture->textureHandle);
    texture->textureHandle = 0;
}

}  // namespace orrery
