// The base of texture objects, and image textures, whose factory writes only
// their defaults so far (render textures: gfx/render_target_texture.h).
#pragma once

#include <cstdint>

#include "gfx/device/render_surface.h"
#include "gfx/textures/sampler_state.h"
#include "objects/engine_object.h"

namespace orrery {

class DeviceTextureHolder;

// Texture flag: scripts may not read or write the CPU pixels.
inline constexpr uint32_t kTextureFlagNoCpuAccess = 0x100;

class TextureBase : public EngineObject {
public:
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
};

class ImageTexture : public TextureBase {
public:
    explicit ImageTexture(uint16_t label) : TextureBase(label) {}

    void* data[4] = {nullptr, nullptr, nullptr, nullptr};
    uint16_t state = 1;  // the factory writes 1
};

// The factory: allocates under the label (alignment 8) and constructs.
EngineObject* ImageTexture_Create(uint16_t label, int mode);

// The base's part of a texture's destruction: its texture id leaves the id
// map and goes back to the pool; the id is 0 afterwards.
void DeviceBackedObject_Destroy(TextureBase* texture);

}  // namespace orrery
