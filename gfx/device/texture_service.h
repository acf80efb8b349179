// The device side of loaded textures: the reference-counted holder a load
// creates its device texture into, the creation and upload routines, the
// registry of device textures by engine texture id that a holder hands its
// texture over to, staged uploads, and the size queries that decide how many
// top mip levels a load drops.
//
// Threads: holders are created on workers or the completing thread; a
// holder's `state` changes only under its own lock. The registry is guarded
// by its own mutex and may be reached from any thread.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/threading/futex_mutex.h"
#include "core/memory/ref_counted.h"
#include "core/strings/short_string.h"
#include "gfx/device/graphics_device.h"
#include "objects/identity/held_objects.h"

namespace orrery {

// Holder states.
inline constexpr uint32_t kHolderEmpty = 0;          // nothing created, or creation failed
inline constexpr uint32_t kHolderUploadPending = 1;  // created, upload still to finish
inline constexpr uint32_t kHolderUploaded = 2;       // uploaded, not yet claimed
inline constexpr uint32_t kHolderClaimed = 3;        // a texture owns it
inline constexpr uint32_t kHolderInUse = 4;          // in use elsewhere; a claim with `cancel` takes it

inline constexpr uint16_t kDeviceTextureHolderLabel = 28;

inline constexpr HeldKind kDeviceTextureHolderHeld{"device texture"};

class DeviceTextureHolder : public RefCountedObject {
public:
    static constexpr const HeldKind& kHeldByScripts = kDeviceTextureHolderHeld;
    explicit DeviceTextureHolder(uint16_t label);
    ~DeviceTextureHolder() override;

    uint32_t claimingTextureId = 0;
    uint32_t creatingTextureId = 0;
    TextureHandle nativeTexture{};  // null once handed to the registry
    uint32_t state = kHolderEmpty;
    FutexMutex lock;
    uint8_t cancel = 0;
    // What was created.
    int32_t width = 0;
    int32_t height = 0;
    int32_t mipCount = 1;
    int32_t dimension = 2;
    uint32_t format = 0;
    DeviceTextureDesc createdDesc;  // the whole description of the created texture
    ShortString debugName;          // label 75
};

// A new empty holder with one reference.
DeviceTextureHolder* DeviceTextureHolder_New(uint32_t creatingTextureId);
inline void DeviceTextureHolder_Retain(DeviceTextureHolder* holder) { RefCounted_Retain(&holder->refHeader); }
// Null is allowed.
void DeviceTextureHolder_Release(DeviceTextureHolder* holder);
// Replaces *slot with `holder` (retained), releasing the old one.
void DeviceTextureHolder_Assign(DeviceTextureHolder** slot, DeviceTextureHolder* holder);
bool DeviceTextureHolder_IsInUse(DeviceTextureHolder* holder);
// Back to the empty state: state 4 becomes 0, size and format to defaults,
// name emptied.
void DeviceTextureHolder_Reset(DeviceTextureHolder* holder);
// The caller holds the holder's lock once the holder is shared.
void DeviceTextureHolder_SetDebugName(DeviceTextureHolder* holder, const char* name);

// Creation flags.
inline constexpr uint32_t kTextureCreateFlagLogged = 0x10;
inline constexpr uint32_t kTextureCreateFlagFromObjectByte = 0x40;

// A 2D texture with its data, as a load hands it to creation.
struct TextureCreateDesc {
    uint32_t deviceTextureId = 0;
    uint64_t reserved = 0;
    const void* data = nullptr;
    const void* textureRef = nullptr;
    uint64_t dataSize = 0;
    uint32_t dimension = 2;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t mipCount = 1;
    uint32_t reductionArgument = 0;
    uint32_t format = 0;
    uint32_t dataKind = 0;
    uint32_t creationFlags = 0;
    uint32_t objectByte = 0;
};

// Any texture kind without its data.
struct TextureVolumeDesc {
    int32_t width = 0;
    int32_t height = 0;
    int32_t depth = 1;
    int32_t slices = 0;
    uint32_t format = 0;
    int32_t dimension = 2;
    int32_t mipCount = 1;
    int32_t reserved0 = 1;
    int32_t reserved1 = 0;
};

// Uploads a mip chain held level after level into layer `layer` of the
// texture (a volume's, volumeDepth > 1, into its whole depth, each level
// halving it), from the extent and format of `d`: each level `size` still
// holds whole, up to `mips` and no further than the 1 x 1 level. Answers the
// levels uploaded; *ok turns false when the device refused one, and when the
// data ends inside a level, which is logged.
int32_t DeviceTexture_UploadLevels(GraphicsDevice* device, TextureHandle texture, const DeviceTextureDesc& d,
                                   int32_t mips, int32_t layer, int32_t volumeDepth, const uint8_t* bytes,
                                   uint64_t size, bool* ok);

// Creates the device texture and uploads its data (its mip chain, level
// after level, as far as the data holds) into a new holder in state 1; null
// when the device refuses. The two words receive the native handle's
// index and generation.
DeviceTextureHolder* DeviceTexture_CreateFromDesc(GraphicsDevice* device, const TextureCreateDesc& desc,
                                                  uint64_t* outWordA, uint64_t* outWordB);
// Creates into an existing holder (state 1 on success); false when refused.
bool DeviceTextureHolder_Create(GraphicsDevice* device, DeviceTextureHolder* holder,
                                const TextureVolumeDesc& desc);
// Creates from a whole description (array and cube-array textures);
// false when refused.
bool DeviceTextureHolder_CreateFromDeviceDesc(GraphicsDevice* device, DeviceTextureHolder* holder,
                                              const DeviceTextureDesc& desc);
// Uploads the bytes into the holder's texture, every level of every slice
// or face of it: a cube's faces, an array's slices and a cube array's faces
// each hold their mip chain one after another; a plain or volume texture's
// bytes are level after level (a volume's levels halving its depth). Levels
// the bytes do not hold whole are not uploaded. False without a texture or
// when nothing could be uploaded.
bool DeviceTextureHolder_Upload(GraphicsDevice* device, DeviceTextureHolder* holder, const void* data,
                                uint64_t size, uint32_t flags);

// Replaces the first level of a device texture with the caller's bytes, as
// the description lays it out: width x height texels of its format, depth
// slices deep (a cube's six faces, face after face). The texture is the
// holder's when it holds one, else `native`. False, nothing written,
// without a device or a texture, for a description of no bytes, or when
// `size` holds fewer bytes than the level.
bool DeviceTexture_UploadDescribed(GraphicsDevice* device, const DeviceTextureHolder* holder, TextureHandle native,
                                   const TextureVolumeDesc& desc, const void* data, uint64_t size);

// The registry of device textures by engine texture id.
void GfxTextureService_Register(uint32_t textureId, DeviceTextureHolder* holder, TextureHandle native);
TextureHandle GfxTextureService_Find(uint32_t textureId);
// Forgets the id's entry when it names `native` (the device texture stays).
void GfxTextureService_Unregister(uint32_t textureId, TextureHandle native);
// What the device runs once a texture claimed the holder: a texture id that
// differs from the creating one takes over the registry entry.
void DeviceTextureHolder_HandOver(DeviceTextureHolder* holder, bool renamed);
// Destroys the holder's device texture, wherever it is kept.
void GfxTextureService_Destroy(GraphicsDevice* device, DeviceTextureHolder* holder);
uint32_t GfxTextureService_RegisteredCount();

// Top mip levels to drop for a reduction argument: at most the argument, at
// most mipCount - 1, and never so many that a side would fall below 1.
int32_t TextureMipDropCount(uint32_t reductionArgument, int32_t mipCount, int32_t width, int32_t height);
struct TextureReduction {
    int32_t levelsDropped = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint64_t faceSize = 0;  // bytes of one face's remaining mip chain
};
TextureReduction TextureLayout_Query(int32_t dimension, int32_t width, int32_t height, int32_t levelsToDrop,
                                     int32_t mipCount, uint32_t format);

// Staged uploads: begun for a native texture, written by a job, finished on
// the completing thread.
struct StagedUpload {
    uint64_t progress[2] = {0, 0};  // bytes written, done flag; cleared by the caller
    TextureHandle texture{};
    DeviceBox box{};
    std::atomic<uint8_t> written{0};
};
// False without a device or a native texture in the holder.
bool GfxTextureService_BeginStagedUpload(GraphicsDevice* device, const DeviceTextureHolder* holder,
                                         StagedUpload** out);
void GfxTextureService_StagedWrite(GraphicsDevice* device, StagedUpload* upload, const void* data,
                                   uint64_t size);
void GfxTextureService_FinishStagedUpload(StagedUpload* upload);

}  // namespace orrery
