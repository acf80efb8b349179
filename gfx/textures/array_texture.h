// A texture whose image is an array of equally sized 2D slices, each with
// its own mip chain. The optional CPU copy holds every slice in one block
// (slice s at s x the slice's byte size); the device texture (dimension 5)
// is made or re-made on upload, optionally without the top mips the quality
// setting drops, and the block is freed afterwards unless the texture is
// readable. Main thread.
//
//   auto* t = static_cast<ArrayTexture*>(ArrayTexture_Create(label, 0));
//   ArrayTexture_Init(t, 256, 64, 3, 8, 0, kLayeredFlagMipChain, 0, 0);
//   ArrayTexture_Apply(t, true);
#pragma once

#include <cstdint>
#include <string>

#include "core/strings/short_string.h"
#include "gfx/device/texture_service.h"
#include "gfx/texture_base.h"
#include "gfx/textures/cube_array_texture.h"
#include "image/pixel_codec.h"
#include "objects/types/class_record.h"

namespace orrery {

class ArrayTexture : public TextureBase {
public:
    explicit ArrayTexture(uint16_t label);
    ~ArrayTexture() override;

    const ClassRecord* ClassDescriptor() const override;
    const char* GetName() const override { return name.c_str(); }
    void SetName(const char* text) override { name = text != nullptr ? text : ""; }
    int32_t DataWidth() const override { return width; }
    int32_t DataHeight() const override { return height; }
    int32_t TextureDimension() const override { return 5; }
    uint8_t* CpuData() const override { return block; }
    uint64_t CpuDataSize() const override { return totalBytes; }
    bool IsReadable() const override { return readable != 0; }
    void ClearReadable() override { readable = 0; }
    void ApplyWithLevels() override;
    void ApplyWithoutLevels() override;
    int32_t DroppedMipCount() const override { return droppedMips; }
    uint32_t StoredFormat() const override { return uint32_t(format); }
    DeviceTextureHolder* DeviceRecord() const override { return deviceRecord; }
    int32_t ElementCount() const override { return sliceCount; }
    virtual bool IsUploadedElsewhere() const { return uploadedElsewhere != 0; }
    // Told once the device texture holds the uploaded pixels.
    virtual void OnUploaded() {}
    virtual void ApplySettings() { UpdateSampler(); }
    // The memory profiler forgets the texture with its instance id.
    void CleanupAfterUnregistration() override;

    uint32_t creationFlags = 0;
    uint8_t extraFlags = 0;
    DeviceTextureHolder* deviceRecord = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t sliceCount = 0;
    int32_t format = 0;
    uint8_t* block = nullptr;
    uint64_t totalBytes = 0;
    uint64_t sliceBytes = 0;  // one slice with its mips
    uint8_t readable = 0;
    uint8_t uploadedElsewhere = 0;
    uint8_t uploadPending = 0;
    int32_t colorSpace = 0;
    int32_t droppedMips = 0;    // what the texture quality setting drops
    int32_t usageValue = 0;     // stored, kept for the uploader
    int32_t settingValue = 0;   // a stored base-texture setting
    int32_t formatFlag = 0;     // stored with the format: the alternate mapping is asked for
    ShortString streamingInfo;  // where externally kept pixels live
    std::string name;
    // Two plain properties scripts read and write.
    uint8_t byteProperty = 0;
    uint32_t intProperty = 0;
};

EngineObject* ArrayTexture_Create(uint16_t label, int mode);
// The class record of array textures ("Texture2DArray"); its index is the
// class registry's to assign.
ClassRecord* ArrayTexture_Class();

// Sizes the texture and allocates its block (0xFF unless kLayeredFlagNoFill).
// Refused with an error (nothing allocated, the old block kept) for sizes or a
// slice count below 1, a format the device refuses as a 2D array, or more than
// 0x7FFFFFFF bytes.
bool ArrayTexture_Init(ArrayTexture* texture, int32_t width, int32_t height, int32_t sliceCount,
                       int32_t format, int32_t colorSpace, uint32_t flags, int32_t mipLimit,
                       uint8_t extraFlags);
void ArrayTexture_Apply(ArrayTexture* texture, bool updateMips);
// Creates (or re-creates, when the description changed) the device texture
// and uploads, dropping min(dropped, mips - 1) top levels of every slice.
void Texture_ApplyToDevice(ArrayTexture* texture, int32_t uploadMode);
void ArrayTexture_Reapply(ArrayTexture* texture);
uint8_t* ArrayTexture_AllocBlock(ArrayTexture* texture, uint64_t bytes, bool fill);
void ArrayTexture_FreeBlock(ArrayTexture* texture);
// With pixels uploaded elsewhere and `release` set, the device texture is
// destroyed and a fresh record started; otherwise nothing.
void ArrayTexture_ReleaseIfExternal(ArrayTexture* texture, bool release);
void ArrayTexture_SetSamplerDefaults(ArrayTexture* texture);
uint64_t ArrayTexture_MemorySize(const ArrayTexture* texture);
void ArrayTexture_FillMemoryInfo(const ArrayTexture* texture, TextureMemoryInfo* info);
bool ArrayTexture_IsDeviceCreated(const ArrayTexture* texture);

// What scripts pass to make an array texture.
struct ArrayTextureCreateArgs {
    int32_t width = 0;
    int32_t height = 0;
    int32_t sliceCount = 0;
    int32_t format = 8;
    int32_t colorSpace = 0;
    uint32_t flags = 0;
    int32_t mipLimit = 0;
    uint8_t extraFlags = 0;
};
// Creates, sets up and initialises the texture; null (the object destroyed,
// an error naming it logged) when initialisation is refused. The binding
// ties the result to its managed wrapper.
ArrayTexture* ArrayTexture_CreateForScript(uint16_t label, const ArrayTextureCreateArgs& args);

// Fill colours of default textures.
void FillColor_FlatNormal(Color8* out);  // 127, 127, 255, 255
void FillColor_White(Color8* out);
void FillColor_Gray(Color8* out, uint8_t value);
void FillColor_RedOpaqueBlack(Color8* out);  // 255, 0, 0, 0
void FillColor_HalfGray(Color8* out);        // 127 in every channel

}  // namespace orrery
