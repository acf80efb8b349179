// Loading texture data from files: a pooled load record and a read request;
// the read runs on the texture read queue; CRN data is decoded and cube faces
// with dropped top mip levels are compacted on a worker job (inline without
// one); a device texture is created, on a worker or at integration; the
// result is published in the pending-texture map under the texture's id,
// where the texture claims it. A release request destroys a published
// device texture once the device has passed the fence current at release.
//
//   TextureLoadPools_Init();                         // start-up (Gfx_Install)
//   TextureLoadHandle h = TextureLoad_Start(&texture, 0, false);
//   ... TextureLoad_Update(device) on the read queue's thread, each frame ...
//   if (TextureLoad_IsDone(h)) TextureLoad_Claim(&texture, false);
//
// Threads: start and release from any thread; read-complete and the
// completions on the thread that runs TextureLoad_Update; decode, compaction,
// creation and staged writes on the loads' job system (set by
// TextureLoad_SetJobSystem; none: inline). With workers the device must
// accept texture creation and uploads from them. The pending-texture map is
// touched only under its lock; a holder's state only under the holder's lock,
// never while the map lock is held.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/strings/short_string.h"
#include "gfx/device/texture_service.h"
#include "gfx/textures/sampler_state.h"
#include "gfx/textures/texture_read_queue.h"

namespace orrery {

struct JobSystem;

// flagsA fields.
inline constexpr uint32_t kLoadMipCountMask = 0xFFu;
inline constexpr uint32_t kLoadObjectByteShift = 8;
inline constexpr uint32_t kLoadAnisotropyShift = 16;  // 6 bits
inline constexpr uint32_t kLoadDimensionShift = 22;   // 4 bits
inline constexpr uint32_t kLoadFilterShift = 26;      // 3 bits
inline constexpr uint32_t kLoadWrapUShift = 29;       // 2 bits
// flagsB fields.
inline constexpr uint32_t kLoadWrapVShift = 0;
inline constexpr uint32_t kLoadWrapWShift = 2;
inline constexpr uint32_t kLoadMipsPresent = 1u << 4;
inline constexpr uint32_t kLoadCreateOnWorker = 1u << 5;
inline constexpr uint32_t kLoadStagedUpload = 1u << 6;
inline constexpr uint32_t kLoadUnorderedCreate = 1u << 7;
inline constexpr uint32_t kLoadLogged = 1u << 8;
inline constexpr uint32_t kLoadKeepTextureRef = 1u << 9;
inline constexpr uint32_t kLoadAlwaysSet = 1u << 10;
inline constexpr uint32_t kLoadObjectFlag = 1u << 12;

inline constexpr uint16_t kTextureLoadPoolLabel = 28;
inline constexpr uint16_t kTextureLoadNameLabel = 75;
inline constexpr uint16_t kPendingTextureMapLabel = 78;
inline constexpr uint16_t kDecodedTextureLabel = 7;
inline constexpr uint32_t kTextureLoadPoolPreload = 32;

class LoadableTexture;

struct TextureLoadRecord {
    TextureLoadRecord();
    ~TextureLoadRecord();  // frees the two names
    TextureLoadRecord(const TextureLoadRecord&) = delete;
    TextureLoadRecord& operator=(const TextureLoadRecord&) = delete;

    void* poolLink = nullptr;  // first: the pool's lock-free stack
    uint32_t deviceTextureId = 0;
    uint64_t dataSize = 0;
    uint64_t faceSize = 0;
    uint64_t reservedA = 0;
    uint32_t imageCount = 1;
    uint32_t cubeArraySlices = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t depthOrSlices = 0;
    uint32_t textureWidth = 0;
    uint32_t textureHeight = 0;
    float mipBias = 0.0f;
    int32_t format = -1;
    uint32_t dataKind = 0;  // 1: CRN container
    uint32_t flagsA = 0;
    uint32_t flagsB = 0;
    uint32_t textureId = 0;
    uint8_t* dataPointer = nullptr;
    uint8_t* decodedData = nullptr;  // label 7
    uint64_t createdWords[2] = {0, 0};
    DeviceTextureHolder* holder = nullptr;
    StagedUpload* stagedUpload = nullptr;
    uint64_t reservedB[2] = {0, 0};
    uint32_t reservedC = 0;
    uint64_t fileOffset = 0;
    uint64_t bufferSize = 0;  // read size plus the cube reserve, rounded up to 4
    uint32_t reductionArgument = 0;
    ShortString path;
    ShortString name;
    LoadableTexture* textureRef = nullptr;
    void* reservedPointer = nullptr;
    uint32_t reservedD = 0;

    // Beyond the load's own data: jobs still running for this record, whether
    // its preparation is done (an ordered creation may run), and the read
    // request it belongs to.
    std::atomic<uint32_t> jobsInFlight{0};
    uint8_t readyForCreate = 0;  // under the order lock
    TextureReadRequest* request = nullptr;
};

inline uint32_t TextureLoadRecord_MipCount(const TextureLoadRecord& r) {
    return r.flagsA & kLoadMipCountMask;
}
inline uint32_t TextureLoadRecord_Dimension(const TextureLoadRecord& r) {
    return (r.flagsA >> kLoadDimensionShift) & 0xFu;
}
inline uint32_t TextureLoadRecord_Filter(const TextureLoadRecord& r) {
    return (r.flagsA >> kLoadFilterShift) & 7u;
}
inline uint32_t TextureLoadRecord_Anisotropy(const TextureLoadRecord& r) {
    return (r.flagsA >> kLoadAnisotropyShift) & 0x3Fu;
}
void TextureLoadRecord_SetMipCount(TextureLoadRecord* r, uint32_t count);

// What a texture object gives a load, and what a claim writes back.
class LoadableTexture {
public:
    virtual ~LoadableTexture() = default;
    virtual const char* LoadName() const = 0;
    virtual int32_t LoadWidth() const = 0;
    virtual int32_t LoadHeight() const = 0;
    // Passed unchanged to device creation.
    virtual uint8_t LoadObjectByte() const = 0;
    // Bit 0: creation flag 0x40.
    virtual uint8_t LoadFlagByte() const = 0;
    virtual int32_t LoadDimension() const = 0;
    // Writes path, fileOffset, dataSize, width, height, format, dataKind,
    // textureId and the remaining flags.
    virtual void FillLoadRecord(TextureLoadRecord* record, uint32_t reductionArgument) = 0;

    uint32_t deviceTextureId = 0;
    float mipBias = 0.0f;
    SamplerSettings6 sampler;
    DeviceTextureHolder* holder = nullptr;  // one reference
    uint8_t pendingLoad = 0;
};

struct TextureLoadHandle {
    void* jobFenceA = nullptr;
    uint32_t jobFenceSlot = 0;
    uint32_t jobFenceGeneration = 0;
    TextureReadRequest* request = nullptr;
    uint32_t requestGeneration = 0;
};

struct TextureReleaseRecord {
    void* poolLink = nullptr;
    TextureLoadHandle load;
    FenceHandle deviceFence{};
    uint32_t textureId = 0;
    DeviceTextureHolder* holder = nullptr;
};

void TextureLoadPools_Init();
void TextureLoadPools_Shutdown();
// The job system the stages run on; null runs them inline.
void TextureLoad_SetJobSystem(JobSystem* jobs);
TextureReadQueue* TextureLoad_ReadQueue();
// Runs the read queue: reads, read-complete stages and completions.
void TextureLoad_Update(GraphicsDevice* device);

// Fills a pooled request from the texture: id word, name, sizes, the
// sampler and object fields packed into flagsA and flagsB (flagsB bit 10
// always, bit 9 with keepTextureRef, which alone keeps the texture pointer),
// one image, no data, an empty path.
void TextureLoadRequest_Init(TextureLoadRecord* request, LoadableTexture* texture, uint32_t reductionArgument,
                             bool keepTextureRef);
TextureLoadHandle TextureLoad_Start(LoadableTexture* texture, uint32_t reductionArgument,
                                    bool keepTextureRef);
bool TextureLoad_IsDone(const TextureLoadHandle& handle);
void TextureLoad_Claim(LoadableTexture* texture, bool wait);
// Takes over the caller's reference to the holder.
TextureLoadHandle TextureRelease_Start(DeviceTextureHolder* holder, uint32_t textureId,
                                       const TextureLoadHandle& load);

// Stages, reached through the read queue and the job system.
void TextureLoad_OnReadComplete(int32_t status, TextureReadRequest* request);
void TextureLoad_DecodeCrn(TextureLoadRecord* record);
void TextureLoad_CompactCubeFaces(TextureLoadRecord* record);
void TextureLoad_CreateStage(TextureLoadRecord* record);
uint32_t TextureLoad_Integrate(GraphicsDevice* device, TextureReadRequest* request);
void TextureLoad_StagedWriteJob(TextureLoadRecord* record);
uint32_t TextureRelease_OnComplete(GraphicsDevice* device, TextureReadRequest* request);

// The pending-texture map, for tests and diagnostics: whether the id has an
// entry, and its holder (null for a failed load).
bool PendingTextureMap_Contains(uint32_t textureId, DeviceTextureHolder** holder);
// Records in the load pool now (preloaded ones and those given back).
uint32_t TextureLoadPool_FreeCount();

// The sampler settings a load applies: clamping against the format's and the
// device's capabilities and the global anisotropy limits.
DeviceSamplerDesc TextureLoad_SamplerSettings(const TextureLoadRecord& record,
                                              const DeviceCapabilities& caps);

}  // namespace orrery
