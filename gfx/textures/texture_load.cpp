#include "gfx/textures/texture_load.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>

#include "core/threading/futex_mutex.h"
#include "core/lockfree/lock_free_stack.h"
#include "core/memory/memory_label.h"
#include "gfx/gfx_report.h"
#include "image/crn/crn_texture.h"
#include "image/texture_format_table.h"
#include "objects/containers/int_key_dense_map.h"
#include "platform/address_wait.h"
#include "services/jobs/job_system.h"
#include "services/logging/log_report.h"

namespace orrery {

namespace {

struct PendingHolderPolicy {
    static constexpr uint16_t kLabel = kPendingTextureMapLabel;
    static void ConstructDefault(DeviceTextureHolder** slot) { *slot = nullptr; }
    static void Destroy(DeviceTextureHolder*& holder) {
        DeviceTextureHolder_Release(holder);
        holder = nullptr;
    }
};
using PendingTextureMap = IntKeyDenseMap<DeviceTextureHolder*, 8, PendingHolderPolicy>;

// The map's condition: waiters count themselves in, then take one unit each
// from the wake counter, sleeping on its address while it is 0.
struct MapCondition {
    std::atomic<uint32_t> waiters{0};
    std::atomic<uint32_t> wakes{0};
};

struct LoadSystem {
    LockFreeStack* records = nullptr;
    LockFreeStack* releases = nullptr;
    std::atomic<uint32_t> freeRecords{0};
    FutexMutex mapLock;
    PendingTextureMap* map = nullptr;
    MapCondition condition;
    TextureReadQueue* queue = nullptr;
    JobSystem* jobs = nullptr;
    // Creations that keep submission order wait here until their
    // preparation is done; one drainer at a time runs them.
    std::mutex orderLock;
    std::deque<TextureLoadRecord*> ordered;
    bool draining = false;
};

LoadSystem g_loads;

void Report(int32_t kind, const char* message) { Gfx_Report(kind, 0, message); }

// --- Records and pools.

TextureLoadRecord* NewRecord() {
    void* memory =
        MemoryLabel_Allocate(sizeof(TextureLoadRecord), 16, kTextureLoadPoolLabel, __FILE__, __LINE__);
    return new (memory) TextureLoadRecord();
}

void FreeRecord(TextureLoadRecord* record) {
    DeviceTextureHolder_Release(record->holder);
    record->~TextureLoadRecord();
    MemoryLabel_Release(record, kTextureLoadPoolLabel, __FILE__, __LINE__);
}

TextureReleaseRecord* NewReleaseRecord() {
    void* memory =
        MemoryLabel_Allocate(sizeof(TextureReleaseRecord), 16, kTextureLoadPoolLabel, __FILE__, __LINE__);
    return new (memory) TextureReleaseRecord();
}

void FreeReleaseRecord(TextureReleaseRecord* record) {
    DeviceTextureHolder_Release(record->holder);
    record->~TextureReleaseRecord();
    MemoryLabel_Release(record, kTextureLoadPoolLabel, __FILE__, __LINE__);
}

TextureLoadRecord* PopRecord() {
    if (auto* r = static_cast<TextureLoadRecord*>(LockFreeStack_Pop(g_loads.records))) {
        g_loads.freeRecords.fetch_sub(1, std::memory_order_relaxed);
        return r;
    }
    return NewRecord();
}

// Frees the decoded data, drops the holder and gives the record back.
void TextureLoad_ReleaseRecord(TextureLoadRecord* record) {
    if (record->decodedData != nullptr)
        MemoryLabel_Release(record->decodedData, kDecodedTextureLabel, __FILE__, __LINE__);
    record->decodedData = nullptr;
    DeviceTextureHolder_Assign(&record->holder, nullptr);
    if (record->stagedUpload != nullptr) GfxTextureService_FinishStagedUpload(record->stagedUpload);
    record->stagedUpload = nullptr;
    record->request = nullptr;
    g_loads.freeRecords.fetch_add(1, std::memory_order_relaxed);
    LockFreeStack_Push(g_loads.records, record);
}

// --- The map and its condition. Callers hold the map lock.

void MapWait() {
    g_loads.condition.waiters.fetch_add(1, std::memory_order_acq_rel);
    FutexMutex_Unlock(&g_loads.mapLock);
    std::atomic<uint32_t>& wakes = g_loads.condition.wakes;
    for (;;) {
        uint32_t v = wakes.load(std::memory_order_acquire);
        if (v == 0) {
            const uint32_t zero = 0;
            Platform_WaitOnAddress(&wakes, &zero, sizeof zero, 0xFFFFFFFEu);
            continue;
        }
        if (wakes.compare_exchange_weak(v, v - 1, std::memory_order_acq_rel)) break;
    }
    FutexMutex_Lock(&g_loads.mapLock);
}

void MapNotifyAll() {
    std::atomic<uint32_t>& waiters = g_loads.condition.waiters;
    uint32_t n = waiters.load(std::memory_order_acquire);
    uint32_t take = 0;
    do {
        take = std::min(n, 0xFFFFu);
        if (take == 0) return;
    } while (!waiters.compare_exchange_weak(n, n - take, std::memory_order_acq_rel));
    g_loads.condition.wakes.fetch_add(take, std::memory_order_acq_rel);
    for (uint32_t i = 0; i < take; ++i) Platform_WakeByAddressSingle(&g_loads.condition.wakes);
}

// Publishes the holder (null: a failed load) and wakes every waiting claim.
void Publish(uint32_t textureId, DeviceTextureHolder* holder) {
    FutexMutexLock guard(g_loads.mapLock);
    if (holder != nullptr) DeviceTextureHolder_Retain(holder);
    auto result = g_loads.map->InsertWith(textureId, [&](DeviceTextureHolder** slot) { *slot = holder; });
    if (!result.inserted) {
        DeviceTextureHolder_Release(result.bucket->value);
        result.bucket->value = holder;
    }
    MapNotifyAll();
}

// --- Sizes and flags.

bool IsCube(const TextureLoadRecord& r) { return TextureLoadRecord_Dimension(r) == 4; }

uint32_t WrapU(const TextureLoadRecord& r) { return (r.flagsA >> kLoadWrapUShift) & 3u; }
uint32_t WrapV(const TextureLoadRecord& r) { return (r.flagsB >> kLoadWrapVShift) & 3u; }
uint32_t WrapW(const TextureLoadRecord& r) { return (r.flagsB >> kLoadWrapWShift) & 3u; }

uint32_t CreationFlags(const TextureLoadRecord& r) {
    return ((r.flagsB & kLoadLogged) != 0 ? kTextureCreateFlagLogged : 0u) |
           ((r.flagsB & kLoadObjectFlag) != 0 ? kTextureCreateFlagFromObjectByte : 0u);
}

int32_t RemapSelect(int32_t format) {
    return (TextureFormatTable_Entry(static_cast<uint32_t>(format)).flags & kFormatFlagSrgbVariant) != 0 ? 1
                                                                                                         : 0;
}

TextureReduction ReducedCube(const TextureLoadRecord& r) {
    const int32_t mips = static_cast<int32_t>(TextureLoadRecord_MipCount(r));
    const int32_t drop = TextureMipDropCount(r.reductionArgument, mips, static_cast<int32_t>(r.width),
                                             static_cast<int32_t>(r.height));
    return TextureLayout_Query(static_cast<int32_t>(TextureLoadRecord_Dimension(r)),
                               static_cast<int32_t>(r.width), static_cast<int32_t>(r.height), drop, mips,
                               static_cast<uint32_t>(r.format));
}

// The read size (64-bit: image count times data size), plus the reserve
// cube compaction writes into, rounded up to 4. Sizes past what the queue
// takes stay too large, so the read fails.
uint64_t ReadSize(const TextureLoadRecord& r) {
    if (r.dataSize != 0 && r.imageCount > ~uint64_t{0} / r.dataSize) return ~uint64_t{0};
    return uint64_t{r.imageCount} * r.dataSize;
}

uint64_t BufferSize(const TextureLoadRecord& r) {
    uint64_t total = ReadSize(r);
    if (total > kTextureReadMaxBuffer) return ~uint64_t{0};
    if (IsCube(r) && r.reductionArgument > 0) {
        const uint64_t reserve = ReducedCube(r).faceSize;
        if (reserve > kTextureReadMaxBuffer / 6) return ~uint64_t{0};
        total += 6 * reserve;
        if (total > kTextureReadMaxBuffer) return ~uint64_t{0};
    }
    return (total + 3) & ~uint64_t{3};
}

TextureCreateDesc CreateDescOf(const TextureLoadRecord& r) {
    TextureCreateDesc d;
    d.deviceTextureId = r.deviceTextureId;
    d.data = r.decodedData != nullptr ? r.decodedData : r.dataPointer;
    d.textureRef = r.textureRef;
    d.dataSize = r.dataSize;
    d.dimension = TextureLoadRecord_Dimension(r);
    d.width = r.width;
    d.height = r.height;
    d.mipCount = TextureLoadRecord_MipCount(r);
    d.reductionArgument = r.reductionArgument;
    d.format = static_cast<uint32_t>(r.format);
    d.dataKind = r.dataKind;
    d.creationFlags = CreationFlags(r);
    d.objectByte = (r.flagsA >> kLoadObjectByteShift) & 0xFFu;
    return d;
}

// --- Stage scheduling.

void RunJob(JobFunction function, TextureLoadRecord* record) {
    if (g_loads.jobs != nullptr)
        JobSystem_Schedule(g_loads.jobs, function, record);
    else
        function(record);
}

void DrainOrderedCreates() {
    for (;;) {
        TextureLoadRecord* r = nullptr;
        {
            std::lock_guard<std::mutex> guard(g_loads.orderLock);
            if (g_loads.draining || g_loads.ordered.empty() || g_loads.ordered.front()->readyForCreate == 0)
                return;
            g_loads.draining = true;
            r = g_loads.ordered.front();
            g_loads.ordered.pop_front();
        }
        TextureLoad_CreateStage(r);
        r->jobsInFlight.fetch_sub(1, std::memory_order_acq_rel);  // last touch of r
        std::lock_guard<std::mutex> guard(g_loads.orderLock);
        g_loads.draining = false;
    }
}

// Decode or compaction, then the creation when it runs on a worker.
void PrepareJob(void* p) {
    auto* r = static_cast<TextureLoadRecord*>(p);
    if (r->dataKind == 1)
        TextureLoad_DecodeCrn(r);
    else if (IsCube(*r) && r->reductionArgument > 0)
        TextureLoad_CompactCubeFaces(r);
    if ((r->flagsB & kLoadCreateOnWorker) != 0) {
        if ((r->flagsB & kLoadUnorderedCreate) != 0) {
            TextureLoad_CreateStage(r);
        } else {
            {
                std::lock_guard<std::mutex> guard(g_loads.orderLock);
                r->readyForCreate = 1;
            }
            DrainOrderedCreates();
        }
    }
    r->jobsInFlight.fetch_sub(1, std::memory_order_acq_rel);  // last touch of r
}

// One job prepares the data (decode or compaction) and, for a creation on a
// worker, creates the device texture: at once when creations need not keep
// their order, else through the ordered queue, which this thread fills in
// read-completion order.
void TextureLoad_ScheduleCreate(TextureLoadRecord* r) {
    const bool createOnWorker = (r->flagsB & kLoadCreateOnWorker) != 0;
    const bool ordered = createOnWorker && (r->flagsB & kLoadUnorderedCreate) == 0;
    r->jobsInFlight.store(ordered ? 2 : 1, std::memory_order_release);
    if (ordered) {
        std::lock_guard<std::mutex> guard(g_loads.orderLock);
        r->readyForCreate = 0;
        g_loads.ordered.push_back(r);
    }
    RunJob(PrepareJob, r);
}

void StagedWriteJob(void* p) { TextureLoad_StagedWriteJob(static_cast<TextureLoadRecord*>(p)); }

}  // namespace

TextureLoadRecord::TextureLoadRecord() {
    ShortString_InitWithLabel(path, kTextureLoadNameLabel);
    ShortString_InitWithLabel(name, kTextureLoadNameLabel);
}

TextureLoadRecord::~TextureLoadRecord() {
    ShortString_Destroy(path);
    ShortString_Destroy(name);
}

void TextureLoadRecord_SetMipCount(TextureLoadRecord* r, uint32_t count) {
    r->flagsA = (r->flagsA & ~kLoadMipCountMask) | (count & kLoadMipCountMask);
}

void TextureLoadPools_Init() {
    if (g_loads.records != nullptr) return;
    g_loads.records = LockFreeStack_Create();
    g_loads.releases = LockFreeStack_Create();
    for (uint32_t i = 0; i < kTextureLoadPoolPreload; ++i) {
        LockFreeStack_Push(g_loads.records, NewRecord());
        LockFreeStack_Push(g_loads.releases, NewReleaseRecord());
    }
    g_loads.freeRecords.store(kTextureLoadPoolPreload, std::memory_order_relaxed);
    g_loads.map = new PendingTextureMap(kPendingTextureMapLabel);
    g_loads.queue = new TextureReadQueue();
}

void TextureLoadPools_Shutdown() {
    if (g_loads.records == nullptr) return;
    delete g_loads.queue;
    g_loads.queue = nullptr;
    while (auto* r = static_cast<TextureLoadRecord*>(LockFreeStack_Pop(g_loads.records))) FreeRecord(r);
    while (auto* r = static_cast<TextureReleaseRecord*>(LockFreeStack_Pop(g_loads.releases)))
        FreeReleaseRecord(r);
    LockFreeStack_Destroy(g_loads.records);
    LockFreeStack_Destroy(g_loads.releases);
    g_loads.records = g_loads.releases = nullptr;
    g_loads.freeRecords.store(0, std::memory_order_relaxed);
    delete g_loads.map;
    g_loads.map = nullptr;
}

void TextureLoad_SetJobSystem(JobSystem* jobs) { g_loads.jobs = jobs; }
TextureReadQueue* TextureLoad_ReadQueue() { return g_loads.queue; }
uint32_t TextureLoadPool_FreeCount() { return g_loads.freeRecords.load(std::memory_order_relaxed); }

void TextureLoad_Update(GraphicsDevice* device) {
    if (g_loads.queue != nullptr) g_loads.queue->Update(device);
}

bool PendingTextureMap_Contains(uint32_t textureId, DeviceTextureHolder** holder) {
    FutexMutexLock guard(g_loads.mapLock);
    auto* b = g_loads.map->Find(textureId);
    if (b == g_loads.map->End()) return false;
    if (holder != nullptr) *holder = b->value;
    return true;
}

void TextureLoadRequest_Init(TextureLoadRecord* r, LoadableTexture* texture, uint32_t reductionArgument,
                             bool keepTextureRef) {
    r->deviceTextureId = texture->deviceTextureId;
    const char* name = texture->LoadName();
    ShortString_Assign(r->name, name, std::strlen(name));
    ShortString_Assign(r->path, "", 0);
    r->width = r->height = r->depthOrSlices = r->cubeArraySlices = 0;
    r->textureWidth = static_cast<uint32_t>(texture->LoadWidth());
    r->textureHeight = static_cast<uint32_t>(texture->LoadHeight());
    r->mipBias = texture->mipBias;
    r->imageCount = 1;
    r->format = -1;
    r->dataKind = 0;
    r->dataSize = r->faceSize = r->reservedA = r->fileOffset = 0;
    r->textureId = 0;
    r->dataPointer = nullptr;
    r->decodedData = nullptr;
    r->createdWords[0] = r->createdWords[1] = 0;
    r->reservedB[0] = r->reservedB[1] = 0;
    r->reservedC = r->reservedD = 0;
    r->reservedPointer = nullptr;
    r->reductionArgument = reductionArgument;
    const SamplerSettings6& s = texture->sampler;
    r->flagsA = (uint32_t{texture->LoadObjectByte()} << kLoadObjectByteShift) |
                ((static_cast<uint32_t>(s.samplerLevel) & 0x3Fu) << kLoadAnisotropyShift) |
                ((static_cast<uint32_t>(texture->LoadDimension()) & 0xFu) << kLoadDimensionShift) |
                ((static_cast<uint32_t>(s.filterMode) & 7u) << kLoadFilterShift) |
                ((static_cast<uint32_t>(s.addressModeU) & 3u) << kLoadWrapUShift);
    r->flagsB = ((static_cast<uint32_t>(s.addressModeV) & 3u) << kLoadWrapVShift) |
                ((static_cast<uint32_t>(s.addressModeW) & 3u) << kLoadWrapWShift) | kLoadAlwaysSet |
                ((texture->LoadFlagByte() & 1u) != 0 ? kLoadObjectFlag : 0u);
    r->textureRef = nullptr;
    if (keepTextureRef) {
        r->flagsB |= kLoadKeepTextureRef;
        r->textureRef = texture;
    }
}

TextureLoadHandle TextureLoad_Start(LoadableTexture* texture, uint32_t reductionArgument,
                                    bool keepTextureRef) {
    if (g_loads.queue == nullptr) {
        Report(kLogKindError, "Texture loads started before the graphics module was installed");
        return TextureLoadHandle{};
    }
    TextureLoadRecord* r = PopRecord();
    TextureLoadRequest_Init(r, texture, reductionArgument, keepTextureRef);
    texture->FillLoadRecord(r, reductionArgument);
    // A stored record may give an image's size and no images: it reads no
    // bytes, so no stage may take that size as data it holds.
    if (r->imageCount == 0) r->dataSize = r->faceSize = 0;

    if ((r->flagsB & kLoadLogged) != 0) {
        char message[160];
        std::snprintf(message, sizeof message, "Loading texture data of '%s'", ShortString_CStr(r->name));
        Report(kLogKindWarning, message);
    }

    r->bufferSize = BufferSize(*r);
    const uint64_t readSize = ReadSize(*r);
    TextureReadParams params;
    params.path = ShortString_CStr(r->path);
    params.fileOffset = r->fileOffset;
    params.byteCount = readSize;
    params.padding = r->bufferSize >= readSize ? r->bufferSize - readSize : ~uint64_t{0} - readSize;
    params.readComplete = TextureLoad_OnReadComplete;
    params.completion = TextureLoad_Integrate;
    params.userData = r;
    TextureLoadHandle handle;
    r->request = g_loads.queue->Submit(params, &handle.requestGeneration);
    handle.request = r->request;
    return handle;
}

bool TextureLoad_IsDone(const TextureLoadHandle& handle) {
    return TextureReadRequest_IsFinished(handle.request, handle.requestGeneration);
}

void TextureLoad_OnReadComplete(int32_t status, TextureReadRequest* request) {
    auto* r = static_cast<TextureLoadRecord*>(request->userData);
    r->bufferSize = BufferSize(*r);
    r->dataPointer = request->buffer;
    if (status != kTextureReadOk) {
        Publish(r->textureId, nullptr);
        if (status != kTextureReadCancelled) {
            char message[320];
            std::snprintf(message, sizeof message,
                          "Loading texture data of '%s' from '%s' failed (status %d)",
                          ShortString_CStr(r->name), ShortString_CStr(r->path), status);
            Report(kLogKindError, message);
        }
        TextureLoad_ReleaseRecord(r);
        request->userData = nullptr;  // nothing left to integrate
        return;
    }
    // A cube's face size, when the texture left it out, from its data.
    if (IsCube(*r) && r->faceSize == 0) r->faceSize = r->dataSize / 6;
    const bool prepare = r->dataKind == 1 || (IsCube(*r) && r->reductionArgument > 0);
    if (!prepare && (r->flagsB & kLoadCreateOnWorker) == 0) return;
    TextureLoad_ScheduleCreate(r);
}

void TextureLoad_DecodeCrn(TextureLoadRecord* r) {
    const uint32_t dimension = TextureLoadRecord_Dimension(*r);
    const int32_t faces = dimension == 2 ? 1 : 6;
    const int32_t mips = static_cast<int32_t>(TextureLoadRecord_MipCount(*r));
    const int32_t drop = TextureMipDropCount(r->reductionArgument, mips, static_cast<int32_t>(r->width),
                                             static_cast<int32_t>(r->height));
    uint64_t size = r->dataSize;
    uint32_t decodedFormat = static_cast<uint32_t>(r->format);
    r->decodedData =
        LoadCrnTexture(r->dataPointer, &size, &decodedFormat, mips, static_cast<int32_t>(r->width),
                       static_cast<int32_t>(r->height), faces, kDecodedTextureLabel, drop);
    // The decoded format in the colour space the texture asked for.
    const TextureFormatDescriptor& decoded = TextureFormatTable_Entry(decodedFormat);
    r->format =
        static_cast<int32_t>(RemapSelect(r->format) != 0 ? decoded.relatedFormatA : decoded.relatedFormatB);
    r->dataKind = 0;
    if (r->decodedData == nullptr) {
        // The container bytes are no texture data: the load fails at
        // integration, which publishes an empty entry.
        Report(kLogKindError, "Decoding CRN texture data failed");
        r->dataPointer = nullptr;
        r->dataSize = 0;
        return;
    }
    r->dataSize = size;
    if (faces == 6) r->faceSize = size / 6;
    if (drop > 0) {
        r->width = static_cast<uint32_t>(static_cast<int32_t>(r->width) >> drop);
        r->height = static_cast<uint32_t>(static_cast<int32_t>(r->height) >> drop);
        r->textureWidth = static_cast<uint32_t>(static_cast<int32_t>(r->textureWidth) >> drop);
        r->textureHeight = static_cast<uint32_t>(static_cast<int32_t>(r->textureHeight) >> drop);
        TextureLoadRecord_SetMipCount(r, static_cast<uint32_t>(mips - drop));
    }
    // The decoder skipped the dropped levels of every face, so the faces are
    // in place already: compacting them would drop the levels twice.
}

void TextureLoad_CompactCubeFaces(TextureLoadRecord* r) {
    const TextureReduction reduced = ReducedCube(*r);
    const uint64_t oldFace = r->dataSize / 6;
    const uint64_t newFace = std::min(reduced.faceSize, oldFace);
    const uint8_t* source = r->decodedData != nullptr ? r->decodedData : r->dataPointer;
    if (source == nullptr || r->dataPointer == nullptr) return;
    // The reserve behind the read data holds six reduced faces.
    uint8_t* destination = r->dataPointer + r->dataSize;
    if (r->dataSize + 6 * newFace > r->bufferSize) {
        Report(kLogKindError, "Cube faces do not fit the space reserved behind the texture data");
        return;
    }
    for (int face = 0; face < 6; ++face)
        std::memmove(destination + face * newFace, source + face * oldFace + oldFace - newFace, newFace);
    r->dataPointer += r->dataSize;
    if (r->decodedData != nullptr)
        MemoryLabel_Release(r->decodedData, kDecodedTextureLabel, __FILE__, __LINE__);
    r->decodedData = nullptr;
    TextureLoadRecord_SetMipCount(
        r,
        static_cast<uint32_t>(static_cast<int32_t>(TextureLoadRecord_MipCount(*r)) - reduced.levelsDropped));
    r->width = static_cast<uint32_t>(reduced.width);
    r->height = static_cast<uint32_t>(reduced.height);
    r->dataSize = 6 * newFace;
    r->faceSize = newFace;
}

void TextureLoad_CreateStage(TextureLoadRecord* r) {
    DeviceTextureHolder* created = nullptr;
    if (r->dataPointer != nullptr || r->decodedData != nullptr)
        created = DeviceTexture_CreateFromDesc(GetGraphicsDevice(), CreateDescOf(*r), &r->createdWords[0],
                                               &r->createdWords[1]);
    DeviceTextureHolder_Release(r->holder);
    r->holder = created;  // the creation's reference
    if (created == nullptr) Report(kLogKindError, "Creating the device texture of a texture load failed");
    Publish(r->textureId, r->holder);
}

DeviceSamplerDesc TextureLoad_SamplerSettings(const TextureLoadRecord& r, const DeviceCapabilities& caps) {
    SamplerSettings6 s;
    s.filterMode = static_cast<int32_t>(TextureLoadRecord_Filter(r));
    s.samplerLevel = static_cast<int32_t>(TextureLoadRecord_Anisotropy(r));
    s.mipBias = r.mipBias;
    s.addressModeU = static_cast<int32_t>(WrapU(r));
    s.addressModeV = static_cast<int32_t>(WrapV(r));
    s.addressModeW = static_cast<int32_t>(WrapW(r));
    const uint32_t format = static_cast<uint32_t>(r.format);
    if (s.filterMode > 0 && (caps.formatCaps[format < 152 ? format : 0] & kFormatCapFilterable) == 0)
        s.filterMode = 0;
    const bool npot = (r.width & (r.width - 1)) != 0 || (r.height & (r.height - 1)) != 0;
    return Texture_BuildSamplerDesc(s, caps, static_cast<int32_t>(TextureLoadRecord_Dimension(r)),
                                    (r.flagsB & kLoadMipsPresent) != 0 ? 1 : 0, RemapSelect(r.format), 2,
                                    npot ? 1 : 0);
}

void TextureLoad_StagedWriteJob(TextureLoadRecord* r) {
    const void* data = r->decodedData != nullptr ? r->decodedData : r->dataPointer;
    GfxTextureService_StagedWrite(GetGraphicsDevice(), r->stagedUpload, data, r->dataSize);
}

uint32_t TextureLoad_Integrate(GraphicsDevice* device, TextureReadRequest* request) {
    auto* r = static_cast<TextureLoadRecord*>(request->userData);
    if (r == nullptr) return 0;  // a failed read, already finished
    if (r->jobsInFlight.load(std::memory_order_acquire) != 0) return 2;

    const uint32_t dimension = TextureLoadRecord_Dimension(*r);
    const bool onWorker = (r->flagsB & kLoadCreateOnWorker) != 0;
    if (onWorker && (r->flagsB & kLoadStagedUpload) != 0 && r->holder != nullptr) {
        if (r->stagedUpload == nullptr && !r->holder->nativeTexture.IsNull()) {
            StagedUpload* upload = nullptr;
            if (GfxTextureService_BeginStagedUpload(device, r->holder, &upload)) {
                if (upload == nullptr) return 2;
                r->stagedUpload = upload;
                upload->progress[0] = upload->progress[1] = 0;
                if (g_loads.jobs != nullptr)
                    JobSystem_Schedule(g_loads.jobs, StagedWriteJob, r);
                else
                    TextureLoad_StagedWriteJob(r);
            }
        }
        if (r->stagedUpload != nullptr) {
            if (r->stagedUpload->written.load(std::memory_order_acquire) == 0) return 2;
            GfxTextureService_FinishStagedUpload(r->stagedUpload);
            r->stagedUpload = nullptr;
        }
    }

    const DeviceCapabilities caps = device != nullptr ? device->GetCapabilities() : DeviceCapabilities{};
    const DeviceSamplerDesc sampler = TextureLoad_SamplerSettings(*r, caps);
    const int32_t mips = static_cast<int32_t>(TextureLoadRecord_MipCount(*r));
    const void* data = r->decodedData != nullptr ? r->decodedData : r->dataPointer;
    if (!onWorker) {
        DeviceTextureHolder* holder = nullptr;
        if (data == nullptr) {
            // Nothing to create from (a failed decode): published as a failed load.
        } else if (dimension == 2) {
            holder = DeviceTexture_CreateFromDesc(device, CreateDescOf(*r), &r->createdWords[0],
                                                  &r->createdWords[1]);
            if (holder == nullptr) holder = DeviceTextureHolder_New(r->deviceTextureId);
        } else {
            holder = DeviceTextureHolder_New(r->deviceTextureId);
            TextureVolumeDesc v;
            v.width = static_cast<int32_t>(r->width);
            v.height = static_cast<int32_t>(r->height);
            v.format = static_cast<uint32_t>(r->format);
            v.dimension = static_cast<int32_t>(dimension);
            v.mipCount = mips;
            if (dimension == 3) v.depth = static_cast<int32_t>(r->depthOrSlices);
            if (dimension == 5) v.slices = static_cast<int32_t>(r->depthOrSlices);
            if (dimension == 6) v.slices = static_cast<int32_t>(r->cubeArraySlices);
            if (DeviceTextureHolder_Create(device, holder, v)) {
                if (dimension == 4)
                    DeviceTextureHolder_Upload(device, holder, data, 6 * r->faceSize, CreationFlags(*r));
                else  // the decoded texels when the file held a CRN container, not its bytes
                    DeviceTextureHolder_Upload(device, holder, data,
                                               r->decodedData != nullptr ? r->dataSize : ReadSize(*r), 0);
            }
        }
        DeviceTextureHolder_Release(r->holder);
        r->holder = holder;
        if (device != nullptr && holder != nullptr && !holder->nativeTexture.IsNull())
            device->SetTextureSamplerState(holder->nativeTexture, sampler);
        Publish(r->textureId, holder);
    } else if (r->holder != nullptr) {
        DeviceTextureHolder* holder = r->holder;
        const TextureHandle native = holder->nativeTexture;
        if (!native.IsNull()) {
            GfxTextureService_Register(holder->creatingTextureId, holder, native);
            holder->nativeTexture = {};
            if (device != nullptr) device->SetTextureSamplerState(native, sampler);
        }
        FutexMutex_Lock(&holder->lock);
        if (holder->state == kHolderClaimed) {
            FutexMutex_Unlock(&holder->lock);
            DeviceTextureHolder_HandOver(holder, holder->claimingTextureId != holder->creatingTextureId);
        } else {
            if (holder->state == kHolderUploadPending) holder->state = kHolderUploaded;
            FutexMutex_Unlock(&holder->lock);
        }
    }

    // The holder may be published and claimed already: its name and state
    // only under its lock.
    bool failed = r->holder == nullptr;
    if (r->holder != nullptr) {
        FutexMutexLock guard(r->holder->lock);
        if (!ShortString_IsEmpty(r->name))
            DeviceTextureHolder_SetDebugName(r->holder, ShortString_CStr(r->name));
        failed = r->holder->state == kHolderEmpty;
    }
    if (failed) {
        char message[200];
        std::snprintf(message, sizeof message, "The device texture of '%s' could not be created",
                      ShortString_CStr(r->name));
        Report(kLogKindError, message);
    }
    TextureLoad_ReleaseRecord(r);
    request->userData = nullptr;
    return 0;
}

namespace {

struct HandOverPayload {
    DeviceTextureHolder* holder;  // one reference, dropped by the callback
    uint64_t renamed;
};
static_assert(sizeof(HandOverPayload) == 16);

void HandOverOnDevice(GraphicsDevice*, const void* payload, uint32_t size) {
    if (size != sizeof(HandOverPayload)) return;
    HandOverPayload p;
    std::memcpy(&p, payload, sizeof p);
    DeviceTextureHolder_HandOver(p.holder, p.renamed != 0);
    DeviceTextureHolder_Release(p.holder);
}

}  // namespace

void TextureLoad_Claim(LoadableTexture* texture, bool wait) {
    DeviceTextureHolder* holder = nullptr;
    {
        FutexMutexLock guard(g_loads.mapLock);
        auto* b = g_loads.map->Find(texture->deviceTextureId);
        while (wait && b == g_loads.map->End()) {
            MapWait();
            b = g_loads.map->Find(texture->deviceTextureId);
        }
        if (b == g_loads.map->End()) return;
        holder = b->value;  // the map's reference moves out
        b->value = nullptr;
        g_loads.map->Remove(texture->deviceTextureId);
    }
    if (holder == nullptr) {
        texture->pendingLoad = 0;
        return;
    }
    if (texture->holder != nullptr && DeviceTextureHolder_IsInUse(texture->holder))
        DeviceTextureHolder_Reset(texture->holder);
    FutexMutex_Lock(&holder->lock);
    const uint32_t state = holder->state;
    if (state == kHolderUploadPending || state == kHolderUploaded) {
        holder->claimingTextureId = texture->deviceTextureId;
        holder->state = kHolderClaimed;
    } else if (state == kHolderInUse && holder->cancel != 0) {
        holder->state = kHolderClaimed;
    }
    FutexMutex_Unlock(&holder->lock);
    if (state == kHolderUploaded) {
        GraphicsDevice* device = GetGraphicsDevice();
        DeviceTextureHolder_Retain(holder);
        const HandOverPayload payload{holder,
                                      holder->claimingTextureId != holder->creatingTextureId ? 1u : 0u};
        if (device == nullptr || !device->EnqueueCallback(HandOverOnDevice, &payload, sizeof payload))
            DeviceTextureHolder_Release(holder);
    }
    DeviceTextureHolder_Release(texture->holder);
    texture->holder = holder;
    texture->pendingLoad = 0;
}

TextureLoadHandle TextureRelease_Start(DeviceTextureHolder* holder, uint32_t textureId,
                                       const TextureLoadHandle& load) {
    auto* r = static_cast<TextureReleaseRecord*>(LockFreeStack_Pop(g_loads.releases));
    if (r == nullptr) r = NewReleaseRecord();
    r->load = load;
    r->textureId = textureId;
    r->holder = holder;  // the caller's reference
    GraphicsDevice* device = GetGraphicsDevice();
    r->deviceFence = device != nullptr ? device->InsertFence() : FenceHandle{};
    TextureReadParams params;
    params.completion = TextureRelease_OnComplete;
    params.userData = r;
    TextureLoadHandle handle;
    handle.request = g_loads.queue->Submit(params, &handle.requestGeneration);
    return handle;
}

uint32_t TextureRelease_OnComplete(GraphicsDevice* device, TextureReadRequest* request) {
    auto* r = static_cast<TextureReleaseRecord*>(request->userData);
    if (!TextureReadRequest_IsFinished(r->load.request, r->load.requestGeneration)) return 2;
    {
        FutexMutexLock guard(g_loads.mapLock);
        g_loads.map->Remove(r->textureId);
    }
    if (device != nullptr && !r->deviceFence.IsNull()) {
        if (!device->IsFencePassed(r->deviceFence)) return 2;
        device->DestroyFence(r->deviceFence);
    }
    r->deviceFence = {};
    if (r->holder != nullptr && r->holder->state > kHolderEmpty) GfxTextureService_Destroy(device, r->holder);
    DeviceTextureHolder_Release(r->holder);
    r->holder = nullptr;
    LockFreeStack_Push(g_loads.releases, r);
    return 0;
}

}  // namespace orrery
