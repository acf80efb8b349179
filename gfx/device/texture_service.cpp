/*
 * Creates device textures, keeps each with its description in a reference-counted holder, and
 * fills them from memory. Creation asks the device first and records the result through
 * HoldCreated, which leaves the holder in kHolderUploadPending; DeviceTextureHolder_Upload later
 * takes format, size and layer count from that record. A process-wide registry with its own mutex
 * maps texture ids to native handles, and GfxTextureService_Destroy takes a holder's entries out
 * and destroys their textures along with the holder's own. The holder's lock guards its state
 * separately, and no function here holds both locks at once. A staged upload is begun, written and
 * finished by three calls in that order.
 */
#include "gfx/device/texture_service.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <unordered_map>

#include "core/memory/memory_label.h"
#include "image/image_size.h"
#include "services/logging/log_report.h"

namespace orrery {

namespace {

constexpr uint16_t kNameLabel = 75;

// An entry with a holder is removed by GfxTextureService_Destroy, which also destroys `native`. An
// entry with a null holder is removed by GfxTextureService_Unregister, which leaves the texture
// alone.
struct TextureRegistryEntry {
    DeviceTextureHolder* holder;  // not a reference: used only to find its entries
    TextureHandle native;
};

struct TextureRegistry {
    std::mutex mutex;
    std::unordered_map<uint32_t, TextureRegistryEntry> entries;
};

TextureRegistry& TheTextureRegistry() {
    // Allocated once and never deleted, so the registry stays usable while other static objects
    // are being destroyed at exit.
    static TextureRegistry* registry = new TextureRegistry();
    return *registry;
}

DeviceBox WholeBox(int32_t width, int32_t height, int32_t depth) {
    DeviceBox box;
    box.width = std::max(width, 1);
    box.height = std::max(height, 1);
    box.depth = std::max(depth, 1);
    return box;
}

// The created texture and what it is, in state 1.
void HoldCreated(DeviceTextureHolder* holder, TextureHandle native, const DeviceTextureDesc& d) {
    // Everything is set under one lock, so a thread that takes the lock and finds the new state
    // also finds the matching handle and description. Depth and slice count are kept only in
    // createdDesc, where DeviceTextureHolder_Upload reads them.
    FutexMutexLock guard(holder->lock);
    holder->nativeTexture = native;
    holder->width = d.width;
    holder->height = d.height;
    holder->mipCount = d.mipCount;
    holder->dimension = d.dimension;
    holder->format = d.format;
    holder->createdDesc = d;
    holder->state = kHolderUploadPending;
}

}  // namespace

DeviceTextureHolder::DeviceTextureHolder(uint16_t label) : RefCountedObject(label) {
    ShortString_InitWithLabel(debugName, kNameLabel);
    // Entered last, once the name is initialised; the destructor goes the other way and leaves
    // before it destroys the name.
    HeldObject_Enter(this);
}

DeviceTextureHolder::~DeviceTextureHolder() {
    HeldObject_Leave(this);
    ShortString_Destroy(debugName);
}

DeviceTextureHolder* DeviceTextureHolder_New(uint32_t creatingTextureId) {
    void* memory = MemoryLabel_Allocate(sizeof(DeviceTextureHolder), alignof(DeviceTextureHolder),
                                        kDeviceTextureHolderLabel, __FILE__, __LINE__);
    auto* holder = new (memory) DeviceTextureHolder(kDeviceTextureHolderLabel);
    holder->creatingTextureId = creatingTextureId;
    return holder;
}

void DeviceTextureHolder_Release(DeviceTextureHolder* holder) {
    if (holder != nullptr) RefCounted_Release(&holder->refHeader);
}

void DeviceTextureHolder_Assign(DeviceTextureHolder** slot, DeviceTextureHolder* holder) {
    if (*slot == holder) return;
    // The new reference is taken before the old one is dropped, so the end of the previous holder
    // cannot take the new one with it. The slot must hold null or a counted holder beforehand.
    if (holder != nullptr) DeviceTextureHolder_Retain(holder);
    DeviceTextureHolder_Release(*slot);
    *slot = holder;
}

bool DeviceTextureHolder_IsInUse(DeviceTextureHolder* holder) {
    FutexMutexLock guard(holder->lock);
    return holder->state == kHolderInUse;
}

void DeviceTextureHolder_Reset(DeviceTextureHolder* holder) {
    FutexMutexLock guard(holder->lock);
    // Only the in-use state falls back to empty; a holder that waits for its upload keeps its
    // state. The native handle is not touched here, so GfxTextureService_Destroy can still find
    // it.
    if (holder->state == kHolderInUse) holder->state = kHolderEmpty;
    holder->width = holder->height = 0;
    holder->mipCount = 1;
    holder->dimension = 2;
    holder->format = 0;
    holder->createdDesc = DeviceTextureDesc{};
    ShortString_Assign(holder->debugName, "", 0);
}

void DeviceTextureHolder_SetDebugName(DeviceTextureHolder* holder, const char* name) {
    // The name must be a terminated, non-null string, since its length is measured here. The
    // holder's lock is not taken.
    ShortString_Assign(holder->debugName, name, std::strlen(name));
}

// Uploads one layer's mip chain from tightly packed bytes, largest level first, and returns how
// many levels were handed to the device. `ok` is only ever cleared, so the caller sets it to true
// first and can gather several layers in one flag. With levels of 64, 16 and 4 bytes, 80 bytes
// upload two levels and leave `ok` alone, while 70 bytes upload one, log that 6 of 16 bytes are
// left, and clear it.
int32_t DeviceTexture_UploadLevels(GraphicsDevice* device, TextureHandle texture, const DeviceTextureDesc& d,
                                   int32_t mips, int32_t layer, int32_t volumeDepth, const uint8_t* bytes,
                                   uint64_t size, bool* ok) {
    uint64_t at = 0;
    int32_t m = 0;
    // The bound of 31 keeps the shifts below within the width of a 32-bit int.
    for (; m < mips && m < 31; ++m) {
        // The chain ends where the device's does: below the 1 x 1 level.
        if (m > 0 && (d.width >> m) == 0 && (d.height >> m) == 0 && (volumeDepth >> m) == 0) break;
        // A side that has reached 1 stays there while the other shrinks: 4 x 1 gives 4 x 1, 2 x 1
        // and 1 x 1, and the chain ends at level 3 where every shift is zero.
        const int32_t w = std::max(d.width >> m, 1), h = std::max(d.height >> m, 1);
        const int32_t depth = std::max(volumeDepth >> m, 1);
        const uint64_t levelBytes = ComputeImageByteSize(w, h, d.format) * uint64_t(depth);
        // A size of zero would never advance through the data, so the chain stops here.
        if (levelBytes == 0) break;
        // Compared with what is left instead of adding to `at`, which cannot overflow because `at`
        // never passes `size`.
        if (levelBytes > size - at) {
            // Data that ends on a level's end is a shorter chain (no data,
            // no upload); data that ends inside a level is short.
            if (at < size) {
                const std::string message = "Texture data ends inside mip level " + std::to_string(m) + ": " +
                                            std::to_string(size - at) + " of its " + std::to_string(levelBytes) +
                                            " bytes";
                LogReport_Simple(message.c_str(), __FILE__, __LINE__);
                *ok = false;
            }
            break;
        }
        *ok = device->UpdateTexture(texture, m, DeviceBox{0, 0, layer, w, h, depth}, bytes + at, levelBytes) && *ok;
        at += levelBytes;
    }
    return m;
}

DeviceTextureHolder* DeviceTexture_CreateFromDesc(GraphicsDevice* device, const TextureCreateDesc& desc,
                                                  uint64_t* outWordA, uint64_t* outWordB) {
    if (device == nullptr) return nullptr;
    DeviceTextureDesc d;
    d.width = static_cast<int32_t>(desc.width);
    d.height = static_cast<int32_t>(desc.height);
    d.format = desc.format;
    d.dimension = static_cast<int32_t>(desc.dimension);
    d.mipCount = static_cast<int32_t>(std::max(desc.mipCount, 1u));
    const TextureHandle native = device->CreateTexture(d);
    // Checked before a holder is allocated, so a failed creation has nothing to undo and leaves
    // the output words unwritten.
    if (native.IsNull()) return nullptr;
    bool ok = true;
    // Data is optional; without it the texture is created and left for a later upload. The data is
    // read as one layer of depth 1.
    if (desc.data != nullptr && desc.dataSize != 0)
        DeviceTexture_UploadLevels(device, native, d, d.mipCount, 0, 1, static_cast<const uint8_t*>(desc.data), desc.dataSize, &ok);
    DeviceTextureHolder* holder = DeviceTextureHolder_New(desc.deviceTextureId);
    HoldCreated(holder, native, d);
    if (outWordA != nullptr) *outWordA = native.index;
    if (outWordB != nullptr) *outWordB = native.generation;
    return holder;
}

bool DeviceTextureHolder_Create(GraphicsDevice* device, DeviceTextureHolder* holder,
                                const TextureVolumeDesc& desc) {
    if (device == nullptr || holder == nullptr) return false;
    DeviceTextureDesc d;
    d.width = desc.width;
    d.height = desc.height;
    d.depth = std::max(desc.depth, 1);
    d.slices = std::max(desc.slices, 1);
    d.format = desc.format;
    d.dimension = desc.dimension;
    d.mipCount = std::max(desc.mipCount, 1);
    const TextureHandle native = device->CreateTexture(d);
    // On failure the holder keeps whatever it described before, because HoldCreated runs only with
    // a valid handle.
    if (native.IsNull()) return false;
    HoldCreated(holder, native, d);
    return true;
}

bool DeviceTextureHolder_CreateFromDeviceDesc(GraphicsDevice* device, DeviceTextureHolder* holder,
                                              const DeviceTextureDesc& desc) {
    if (device == nullptr || holder == nullptr) return false;
    const TextureHandle native = device->CreateTexture(desc);
    if (native.IsNull()) return false;
    HoldCreated(holder, native, desc);
    return true;
}

// Fills level 0 only, with all slices or cube faces lying one after another in the data. The
// holder's texture is preferred, and `native` serves when there is no holder or it has no texture
// yet.
bool DeviceTexture_UploadDescribed(GraphicsDevice* device, const DeviceTextureHolder* holder, TextureHandle native,
                                   const TextureVolumeDesc& desc, const void* data, uint64_t size) {
    constexpr int32_t kCubeDimension = 4, kCubeFaces = 6;
    if (device == nullptr || data == nullptr) return false;
    const TextureHandle texture = holder != nullptr && !holder->nativeTexture.IsNull() ? holder->nativeTexture : native;
    if (texture.IsNull() || desc.width < 1 || desc.height < 1) return false;
    const int32_t depth = desc.dimension == kCubeDimension ? kCubeFaces : std::max(desc.depth, 1);
    const uint64_t slice = ComputeImageByteSize(desc.width, desc.height, desc.format);
    // Dividing the size avoids an overflow in slice x depth. With cube faces of 64 bytes, 384
    // bytes pass (384 / 6 = 64) and 383 do not (63). Bytes beyond the needed amount are ignored.
    if (slice == 0 || size / uint64_t(depth) < slice) return false;
    const DeviceBox box{0, 0, 0, desc.width, desc.height, depth};
    return device->UpdateTexture(texture, 0, box, data, slice * uint64_t(depth));
}

bool DeviceTextureHolder_Upload(GraphicsDevice* device, DeviceTextureHolder* holder, const void* data,
                                uint64_t size, uint32_t) {
    if (device == nullptr || holder == nullptr || holder->nativeTexture.IsNull() || data == nullptr)
        return false;
    const DeviceTextureDesc& d = holder->createdDesc;
    const int32_t mips = std::max(d.mipCount, 1);
    const auto* bytes = static_cast<const uint8_t*>(data);
    bool ok = true;
    // A cube's faces, an array's slices and a cube array's faces each hold
    // their whole mip chain, one layer after another; every level of every
    // layer goes to its own level and layer of the device texture.
    int64_t layers = 0;
    if (holder->dimension == 4) layers = 6;
    if (holder->dimension == 5) layers = d.slices;
    // Widened before the multiplication, so a large slice count times six faces does not overflow
    // 32 bits.
    if (holder->dimension == 6) layers = int64_t{d.slices} * 6;
    if (layers > 0) {
        // Each layer gets an equal share: 600 bytes for 6 faces are 100 each, and face 2 starts at
        // byte 200. If there are fewer bytes than layers the share is zero, no level is uploaded
        // and the result is false.
        const uint64_t layerBytes = size / uint64_t(layers);
        // True once a layer has uploaded at least one level. The upload stands to the left of the
        // || below, so later layers are still uploaded after an earlier success.
        bool any = false;
        for (int64_t l = 0; l < layers && l <= INT32_MAX; ++l)
            any = DeviceTexture_UploadLevels(device, holder->nativeTexture, d, mips, int32_t(l), 1, bytes + uint64_t(l) * layerBytes,
                              layerBytes, &ok) > 0 || any;
        return any && ok;
    }
    // A plain or volume texture: level after level, a volume's levels
    // halving its depth too.
    const int32_t depth = holder->dimension == 3 ? d.depth : 1;
    return DeviceTexture_UploadLevels(device, holder->nativeTexture, d, mips, 0, depth, bytes, size, &ok) > 0 && ok;
}

void GfxTextureService_Register(uint32_t textureId, DeviceTextureHolder* holder, TextureHandle native) {
    TextureRegistry& r = TheTextureRegistry();
    std::lock_guard<std::mutex> guard(r.mutex);
    // An id that is already registered has its entry replaced.
    r.entries[textureId] = TextureRegistryEntry{holder, native};
}

TextureHandle GfxTextureService_Find(uint32_t textureId) {
    TextureRegistry& r = TheTextureRegistry();
    std::lock_guard<std::mutex> guard(r.mutex);
    const auto it = r.entries.find(textureId);
    // An unknown id gives a default handle. The handle is copied out under the lock, so the caller
    // holds no reference into the map.
    return it == r.entries.end() ? TextureHandle{} : it->second.native;
}

void GfxTextureService_Unregister(uint32_t textureId, TextureHandle native) {
    TextureRegistry& r = TheTextureRegistry();
    std::lock_guard<std::mutex> guard(r.mutex);
    const auto it = r.entries.find(textureId);
    // Removes the entry only if it has no holder and still names this texture; an id registered
    // again in the meantime for another texture keeps its new entry.
    if (it != r.entries.end() && it->second.holder == nullptr && it->second.native == native) r.entries.erase(it);
}

void DeviceTextureHolder_HandOver(DeviceTextureHolder* holder, bool renamed) {
    if (holder == nullptr || !renamed) return;
    TextureRegistry& r = TheTextureRegistry();
    std::lock_guard<std::mutex> guard(r.mutex);
    const auto it = r.entries.find(holder->creatingTextureId);
    // The entry must belong to this holder; the creating id may have been registered for another
    // one since.
    if (it == r.entries.end() || it->second.holder != holder) return;
    // Copied before the erase, which invalidates the iterator and the entry it points to.
    const TextureRegistryEntry entry = it->second;
    r.entries.erase(it);
    r.entries[holder->claimingTextureId] = entry;
}

void GfxTextureService_Destroy(GraphicsDevice* device, DeviceTextureHolder* holder) {
    if (holder == nullptr) return;
    // Room for the holder's own texture and one for each of its two ids. If both ids are equal,
    // the second lookup finds nothing because the first erased the entry.
    TextureHandle natives[3] = {holder->nativeTexture, {}, {}};
    holder->nativeTexture = {};
    {
        TextureRegistry& r = TheTextureRegistry();
        std::lock_guard<std::mutex> guard(r.mutex);
        int n = 1;
        for (uint32_t id : {holder->creatingTextureId, holder->claimingTextureId}) {
            const auto it = r.entries.find(id);
            if (it == r.entries.end() || it->second.holder != holder) continue;
            natives[n++] = it->second.native;
            r.entries.erase(it);
        }
    }
    // The device is called after the registry's lock is released, so other threads can use the
    // registry meanwhile. Without a device the handles are dropped and the state still becomes
    // empty. The holder's reference stays with the caller.
    if (device != nullptr)
        for (const TextureHandle native : natives)
            if (!native.IsNull()) device->DestroyTexture(native);
    FutexMutexLock guard(holder->lock);
    holder->state = kHolderEmpty;
}

uint32_t GfxTextureService_RegisteredCount() {
    TextureRegistry& r = TheTextureRegistry();
    std::lock_guard<std::mutex> guard(r.mutex);
    return static_cast<uint32_t>(r.entries.size());
}

// Counts the levels that can be dropped while one level remains and neither side falls below 1. A
// 16 x 4 texture with 5 levels and an argument of 4 gives 2: dropping two leaves 4 x 1, and a
// third would take the height to 0.
int32_t TextureMipDropCount(uint32_t reductionArgument, int32_t mipCount, int32_t width, int32_t height) {
    int32_t drop = 0;
    // Computed in 64 bits so that a large unsigned argument does not turn negative. A mip count of
    // 0 gives -1, and the loop then drops nothing.
    const int64_t wanted = std::min<int64_t>(reductionArgument, int64_t{mipCount} - 1);
    while (drop < wanted && drop < 30 && (width >> (drop + 1)) >= 1 && (height >> (drop + 1)) >= 1) ++drop;
    return drop;
}

TextureReduction TextureLayout_Query(int32_t, int32_t width, int32_t height, int32_t levelsToDrop,
                                     int32_t mipCount, uint32_t format) {
    TextureReduction r;
    // At least one level is kept, whatever is asked. Dropping 3 of 7 levels from 64 x 16 leaves 8
    // x 2 with 4 levels, and faceSize adds up 8 x 2, 4 x 1, 2 x 1 and 1 x 1.
    r.levelsDropped = std::clamp(levelsToDrop, 0, std::max(mipCount - 1, 0));
    r.width = std::max(width >> r.levelsDropped, 1);
    r.height = std::max(height >> r.levelsDropped, 1);
    const int32_t levels = std::max(mipCount - r.levelsDropped, 1);
    for (int32_t l = 0; l < levels && l < 31; ++l)
        r.faceSize += ComputeImageByteSize(std::max(r.width >> l, 1), std::max(r.height >> l, 1), format);
    return r;
}

// On success the caller owns the record and ends it with GfxTextureService_FinishStagedUpload; on
// failure `out` is null. The box covers the whole of level 0, with the six faces of a cube as its
// depth.
bool GfxTextureService_BeginStagedUpload(GraphicsDevice* device, const DeviceTextureHolder* holder,
                                         StagedUpload** out) {
    *out = nullptr;
    if (device == nullptr || holder == nullptr || holder->nativeTexture.IsNull()) return false;
    *out = new StagedUpload();
    (*out)->texture = holder->nativeTexture;
    (*out)->box = WholeBox(holder->width, holder->height, holder->dimension == 4 ? 6 : 1);
    return true;
}

// Marks the record as written even when there was nothing to upload, so code waiting on the flag
// is not left waiting. `upload` itself must not be null.
void GfxTextureService_StagedWrite(GraphicsDevice* device, StagedUpload* upload, const void* data,
                                   uint64_t size) {
    if (device != nullptr && data != nullptr && size != 0) {
        device->UpdateTexture(upload->texture, 0, upload->box, data, size);
        upload->progress[0] = size;
    }
    upload->progress[1] = 1;
    // Stored last with release order: a thread that reads 1 with acquire order also sees the
    // progress values set above.
    upload->written.store(1, std::memory_order_release);
}

// Deleting null does nothing, so the null result of a failed begin may be passed here.
void GfxTextureService_FinishStagedUpload(StagedUpload* upload) { delete upload; }

}  // namespace orrery
