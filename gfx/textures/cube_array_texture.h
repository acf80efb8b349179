// A texture whose image is an array of cube maps: cube count x six square
// faces, each face with its own mip chain. The optional CPU copy holds every
// face in one block (cube c, face f at (6c + f) x the face's byte size); the
// device texture (dimension 6) is made on the first upload, after which the
// block is freed unless the texture is readable. Main thread.
//
//   auto* t = static_cast<CubeArrayTexture*>(CubeArrayTexture_Create(label, 0));
//   CubeArrayTexture_Init(t, 64, 2, 8, kLayeredFlagMipChain, 0, false);
//   ... write faces through CubeArrayTexture_FacePointer ...
//   CubeArrayTexture_Apply(t, true);
#pragma once

#include <cstdint>
#include <string>

#include "gfx/device/texture_service.h"
#include "gfx/texture_base.h"
#include "objects/types/class_record.h"

namespace orrery {

// Creation flags of array and cube-array textures.
inline constexpr uint32_t kLayeredFlagMipChain = 1u << 0;      // the full mip chain
inline constexpr uint32_t kLayeredFlagNoFill = 1u << 2;        // new pixel memory is left as it is
inline constexpr uint32_t kLayeredFlagSrgbCheck = 1u << 9;     // check the format's sRGB variant
inline constexpr uint32_t kLayeredFlagNoPixelData = 1u << 10;  // create the device texture empty

// Texel sizes are this over the size in texels.
inline constexpr float kTexelSizeNumerator = 1.0f;
inline constexpr uint16_t kTextureObjectLabel = 12;

class CubeArrayTexture : public TextureBase {
public:
    explicit CubeArrayTexture(uint16_t label);
    ~CubeArrayTexture() override;
    const ClassRecord* ClassDescriptor() const override;

    const char* GetName() const override { return name.c_str(); }
    void SetName(const char* text) override { name = text != nullptr ? text : ""; }
    int32_t DataWidth() const override { return faceSize; }
    int32_t DataHeight() const override { return faceSize; }
    int32_t TextureDimension() const override { return 6; }
    uint8_t* CpuData() const override { return block; }
    uint64_t CpuDataSize() const override { return totalBytes; }
    bool IsReadable() const override { return readable != 0; }
    void ClearReadable() override { readable = 0; }
    void ApplyWithLevels() override;
    void ApplyWithoutLevels() override;
    uint32_t StoredFormat() const override { return uint32_t(format); }
    DeviceTextureHolder* DeviceRecord() const override { return deviceRecord; }
    int32_t ElementCount() const override { return cubeCount; }
    // The device texture was filled by someone else; uploads leave it.
    virtual bool IsUploadedElsewhere() const { return false; }
    // A stored asset whose pixels the loader can still supply.
    virtual bool IsPersistentAsset() const { return false; }
    // Sends the sampler settings once the device texture exists.
    virtual void ApplySettings() { UpdateSampler(); }

    uint32_t creationFlags = 0;
    uint8_t linear = 0;  // the stored format is reported unchanged
    DeviceTextureHolder* deviceRecord = nullptr;
    int32_t faceSize = 0;
    int32_t cubeCount = 0;
    int32_t format = 0;
    uint8_t* block = nullptr;
    uint32_t totalBytes = 0;
    uint32_t faceBytes = 0;  // one face with its mips
    uint8_t readable = 1;
    int32_t colorSpace = 0;    // 1: the format is used in its sRGB variant
    int32_t formatFlag = 0;    // stored with the format: the alternate mapping is asked for
    int32_t settingValue = 0;  // a stored base-texture setting
    std::string name;
};

// The factory: allocates under the label (alignment 8) and constructs.
EngineObject* CubeArrayTexture_Create(uint16_t label, int mode);
// The class's factory entry (the one its class record holds).
EngineObject* CubeArrayTexture_CreateEntry(uint16_t label, int mode);
// The class record of cube-array textures ("CubemapArray"); its index is the
// class registry's to assign.
ClassRecord* CubeArrayTexture_Class();

// Sizes the texture and allocates its block (0xFF bytes unless
// kLayeredFlagNoFill). Refused with an error (nothing allocated, the old
// block kept) for a face size or cube count below 1, a format the device
// refuses, or 2 GiB or more of pixels.
bool CubeArrayTexture_Init(CubeArrayTexture* texture, int32_t faceSize, int32_t cubeCount, int32_t format,
                           uint32_t flags, int32_t mipLimit, bool linear);
// Regenerates every face's mips (block-coded formats: an error, no
// regeneration) and uploads.
void CubeArrayTexture_Apply(CubeArrayTexture* texture, bool updateMips);
// Creates the device texture when missing and uploads the pixels (none with
// skipData), names and registers it; frees the block unless readable.
void Texture_UploadAndRegister(CubeArrayTexture* texture, bool skipData);
void CubeArrayTexture_OnLoaded(CubeArrayTexture* texture, int32_t loadMode);
// After a settings change: uploads again when pixels exist.
void CubeArrayTexture_Reapply(CubeArrayTexture* texture);

uint8_t* CubeArrayTexture_FacePointer(const CubeArrayTexture* texture, int32_t faceIndex);
inline int32_t CubeArrayTexture_ImageCount(const CubeArrayTexture* texture) { return 6 * texture->cubeCount; }
uint32_t CubeArrayTexture_FormatFlags(const CubeArrayTexture* texture);
uint32_t CubeArrayTexture_ActiveFormat(const CubeArrayTexture* texture);
bool CubeArrayTexture_HasData(const CubeArrayTexture* texture);
bool CubeArrayTexture_IsDeviceCreated(const CubeArrayTexture* texture);
// Destroys the device texture and starts a fresh, uncreated record.
void CubeArrayTexture_ReleaseDeviceRecord(CubeArrayTexture* texture);
// Frees the CPU block and, when the device texture exists, its record.
void CubeArrayTexture_FreeBlock(CubeArrayTexture* texture);

// What a memory report shows of a texture.
struct TextureMemoryInfo {
    int32_t kind = 0;  // 1: the stored size counts
    uint32_t format = 0;
    std::string name;
    const void* data = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t elementCount = 0;
    uint64_t elementBytes = 0;
    uint64_t totalBytes = 0;
    uint32_t flags = 0;  // bit 4: readable
};
void CubeArrayTexture_FillMemoryInfo(const CubeArrayTexture* texture, TextureMemoryInfo* info);

}  // namespace orrery
