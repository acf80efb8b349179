// The base of texture objects, and image textures, whose factory writes only
// their defaults so far (render textures: gfx/render_target_texture.h).
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "core/strings/short_string.h"
#include "gfx/device/graphics_device.h"
#include "gfx/device/render_surface.h"
#include "gfx/textures/sampler_state.h"
#include "objects/identity/engine_object.h"

namespace orrery {

class DeviceTextureHolder;
class PixelDataBlock;

// Texture flag: scripts may not read or write the CPU pixels.
inline constexpr uint32_t kTextureFlagNoCpuAccess = 0x100;

class TextureBase : public EngineObject {
public:
    const ClassRecord* ClassDescriptor() const override;
    explicit TextureBase(uint16_t label) : EngineObject(label) {}

    // The size of the texture's data in texels; 0 until it has data.
    virtual int32_t DataWidth() const { return 0; }
    virtual int32_t DataHeight() const { return 0; }
    // 2: a 2D texture, 3: a volume, 4: a cube map.
    virtual int32_t TextureDimension() const { return 2; }

    // Sends the sampler block to the device; textures without a device
    // texture have nothing to send.
    virtual void UpdateSampler() {}
    // Whether the texture's surfaces can be rendered into now.
    virtual bool IsReadyForRendering() const { return true; }

    // The CPU copy of the pixels that pixel access and copies read; textures
    // without one answer null and 0.
    virtual uint8_t* CpuData() const { return nullptr; }
    virtual uint64_t CpuDataSize() const { return 0; }
    // Keeps its CPU copy after uploading.
    virtual bool IsReadable() const { return false; }
    // Top mip levels the device copy lacks under the texture quality setting.
    virtual int32_t DroppedMipCount() const { return 0; }
    // The texture format code of the stored pixels.
    virtual uint32_t StoredFormat() const { return 0; }
    // Slices of an array, cubes of a cube array; 1 otherwise.
    virtual int32_t ElementCount() const { return 1; }
    // Depth of a volume texture; 1 otherwise.
    virtual int32_t DataDepth() const { return 1; }
    // Whether the CPU copy can be used now (textures may log why not).
    virtual bool CheckCpuData() const { return CpuData() != nullptr; }
    // The shared record of the device texture copies work on; null when the
    // texture keeps none.
    virtual DeviceTextureHolder* DeviceRecord() const { return nullptr; }
    // Lets go of the promise to keep the CPU copy after the next upload;
    // classes without a readable copy have nothing to clear.
    virtual void ClearReadable() {}
    // Hands the CPU copy to the device, with the lower mips rebuilt from
    // the first or as they stand.
    virtual void ApplyWithLevels() {}
    virtual void ApplyWithoutLevels() {}
    // Makes the CPU copy anew: width × height texels of the format, with a
    // full mip chain or one level, zeroed, read as sRGB when asked. False,
    // nothing changed, where the class or the sizes do not allow it.
    virtual bool Reinitialize(int32_t width, int32_t height, int32_t format, bool srgb, bool mipChain) {
        (void)width, (void)height, (void)format, (void)srgb, (void)mipChain;
        return false;
    }
    // Two class-specific values scripts read; the base class keeps none and
    // answers 0.
    virtual int32_t PropertyA() const { return 0; }
    virtual int32_t PropertyB() const { return 0; }
    // Whether the streaming manager streams the texture's mip levels.
    virtual bool StreamsMipLevels() const { return streamsMipLevels != 0; }
    virtual void SetStreamsMipLevels(bool on) { streamsMipLevels = on ? 1 : 0; }

    SamplerSettings6 sampler;

    uint32_t textureHandle = 0;         // the device's handle of the texture, 0: none
    int32_t srgbActive = 0;             // reads of the colour surface convert from sRGB
    float texelSize[2] = {1.0f, 1.0f};  // one texel in texture coordinates
    int32_t mipCount = 1;               // mip levels of the device texture
    uint32_t textureFlags = 0;          // kTextureFlagNoCpuAccess
    uint32_t contentVersion = 0;        // raised by every CPU-side write of the pixels
    // The surface sampled for the texture, and one kept alive with it.
    SurfaceRef mainSurface;
    SurfaceRef retainedSurface;
    // How shaders undo the stored encoding of the texels (0 plain, 1 and 7
    // doubled range, 2, 5 and 9 range-multiplied, 4 a fixed pair; see
    // Texture_ComputeDecodeValues), and whether the texels were authored in
    // gamma space (read only in a linear project).
    int32_t decodeMode = 0;
    int32_t gammaSource = 0;
    // Raised whenever the texels change from the engine side (a capture
    // copied in), so users can tell a refreshed texture.
    int32_t updateCount = 0;
    // The texture's record in the streaming manager's tables; -1: not streamed.
    int32_t streamingIndex = -1;
    // Set by a script's apply, for the upload that follows it.
    uint8_t applyPending = 0;
    // Asked to have its mip levels streamed (StreamsMipLevels).
    uint8_t streamsMipLevels = 0;
};
// Every texture class derives from this record.
ClassRecord* TextureBase_Class();

class ImageTexture : public TextureBase {
public:
    explicit ImageTexture(uint16_t label);
    ~ImageTexture() override;
    const ClassRecord* ClassDescriptor() const override;

    int32_t DataWidth() const override { return width; }
    int32_t DataHeight() const override { return height; }
    int32_t DataDepth() const override { return depth; }
    int32_t TextureDimension() const override { return depth > 1 || isVolume ? 3 : 2; }
    uint8_t* CpuData() const override { return pixels.data; }
    uint64_t CpuDataSize() const override { return pixels.count; }
    uint32_t StoredFormat() const override { return static_cast<uint32_t>(format); }
    const char* GetName() const override { return ShortString_CStr(name); }
    void SetName(const char* text) override;
    // Flags of how the texture was made (kept as given).
    virtual void SetCreationFlags(uint32_t flags) { creationFlags = flags; }
    // Sends the sampler settings to the device texture when there is one.
    void UpdateSampler() override;

    void* data[4] = {nullptr, nullptr, nullptr, nullptr};
    uint16_t state = 1;  // the factory writes 1
    // Storage made by Texture3D_InitStorage; the device copy follows it on
    // Texture_ApplyContents.
    int32_t width = 0;
    int32_t height = 0;
    int32_t depth = 1;
    int32_t format = 0;
    uint8_t isVolume = 0;
    uint8_t storageFlag = 0;
    uint32_t creationFlags = 0;
    LabeledArray<uint8_t> pixels;
    ShortString name;
    TextureHandle deviceTexture{};
    DeviceTextureDesc deviceDesc{};  // what deviceTexture was created with
    // The shared 8-bit block glyph rendering writes into, when the texture
    // keeps its texels in one (see ImageTexture_AttachPixelBlock); the
    // texture holds a reference.
    PixelDataBlock* pixelBlock = nullptr;
    // Keeps its CPU copy after uploading (the readable query's answer), and
    // whether that copy was let go after the last upload.
    uint8_t readableFlag = 0;
    uint8_t cpuCopyDropped = 0;

    bool IsReadable() const override { return readableFlag != 0; }
    void ClearReadable() override { readableFlag = 0; }
    // The device copy has one level, so both forms upload it whole.
    void ApplyWithLevels() override;
    void ApplyWithoutLevels() override;
    bool Reinitialize(int32_t width, int32_t height, int32_t format, bool srgb, bool mipChain) override;
};
ClassRecord* ImageTexture_Class();

// The largest CPU copy an image texture is made with.
inline constexpr uint64_t kImageTextureMaxBytes = uint64_t{1} << 31;
// The same size in the texture's own format, with a chain when it has one.
bool Texture_ReinitKeepFormat(TextureBase* texture, int32_t width, int32_t height);
// Makes the texture the image file's size in 8-bit RGBA (keeping whether it
// has a mip chain) and writes the decoded pixels into its first level, top
// row first; the lower levels stay zero until an apply rebuilds them. False,
// the texture unchanged, for data that is no image file or a class that
// cannot be re-made.
bool Texture_LoadImage(TextureBase* texture, const uint8_t* data, int64_t byteCount);

// The texture's texels become the block's (8-bit alpha, the block's size):
// the texture takes a reference and lets go of the block it held before;
// null detaches. Its pixel array is a view of the block's bytes.
void ImageTexture_AttachPixelBlock(ImageTexture* texture, PixelDataBlock* block);

// 3-D storage of width × height × depth texels of the format, zeroed; the
// texture becomes a volume. False (nothing changed) for sizes below 1, a
// format without a per-texel size, or more than 2^31 bytes. The trailing
// arguments are the mip, usage and upload options the caller passes through.
bool Texture3D_InitStorage(ImageTexture* texture, int32_t width, int32_t height, int32_t depth,
                           int32_t format, bool flag, int32_t mipOption, int32_t usage, int32_t upload,
                           bool keepCpuCopy);
// 2-D storage of width × height texels of the format, zeroed, under the same
// limits; the mip, usage and upload options are passed through as above.
bool Texture2D_InitStorage(ImageTexture* texture, int32_t width, int32_t height, int32_t format, int32_t mipOption,
                           bool flag, int32_t usage, int32_t upload, int32_t options);
// Writes into the first level's texels: pixelCount pixels of the storage's
// format, or byteCount raw bytes. Only what the storage holds is written.
void TextureUpload_Pixels(ImageTexture* texture, int32_t level, const uint8_t* pixels, uint64_t pixelCount);
void TextureUpload_Raw(ImageTexture* texture, const uint8_t* data, uint64_t byteCount);
// The texels (argument 0: the first level); null without storage.
uint8_t* Texture_PixelData(ImageTexture* texture, int32_t level);
// Hands the texels to the current graphics device: the device texture is
// created (again when the size or format changed) and its contents replaced.
void Texture_ApplyContents(ImageTexture* texture, int32_t mode, int32_t reserved);

// The texture's pixel buffer as an allocator of texels: room for n texels
// of the stored format from the start of the CPU copy. The copy's own
// storage answers, so the pointer lives as long as the copy is not re-made;
// null without a CPU copy, for n below 1, a format without a per-texel size
// (block-coded) or more texels than the copy holds.
uint8_t* ElementAllocator_AllocN(TextureBase* texture, int64_t n);

// The factory: allocates under the label (alignment 8) and constructs.
EngineObject* ImageTexture_Create(uint16_t label, int mode);
// An image texture made at run time: constructed, registered as a new
// instance (it gets a fresh id) and set up with its kind.
ImageTexture* Texture384_Create(int32_t kind, uint16_t label);

// The base's part of a texture's destruction: its texture id leaves the id
// map and goes back to the pool; the id is 0 afterwards.
void DeviceBackedObject_Destroy(TextureBase* texture);

}  // namespace orrery
