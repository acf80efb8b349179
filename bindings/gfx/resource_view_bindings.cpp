/*
 * Turns script calls into work on the resource-view registry. The four view entries run through
 * two helpers, one that works out the whole box of a mip and one that passes on the caller's box,
 * and both end in ResourceViewRegistry_CreateView. Creation fills a BlockHandle, which the
 * accessors test before they read the entry behind it. The remaining entries look up the texture
 * behind a managed object, copy out a device request, reach the device or bind a render target.
 */
#include "bindings/gfx/resource_view_bindings.h"

#include <algorithm>
#include <cstring>

#include "gfx/capability_queries.h"
#include "gfx/device/graphics_device.h"
#include "gfx/render_settings.h"
#include "gfx/render_target_texture.h"
#include "gfx/targets/render_target_setup.h"
#include "gfx/targets/render_texture_target.h"
#include "gfx/texture_base.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/script_errors.h"
#include "scripting/script_runtime_api.h"

namespace orrery {
namespace {

constexpr int32_t kVolumeDimension = 3;

// Each of width, height and (for a volume only) depth halves per mip, down
// to 1; the slices of an array stay as they are.
uint32_t AtMip(int32_t size, int32_t mip) {
    const uint32_t value = size > 0 ? static_cast<uint32_t>(size) : 0;
    // Shifting a 32-bit value by 32 or more is undefined, so such a mip counts as fully shrunk. A
    // size of 5 gives 2 at mip 1; 256 gives 1 at mip 8 and stays 1 at mip 9.
    return std::max<uint32_t>(mip >= 32 ? 0 : value >> mip, 1);
}

int32_t DepthOrSlices(const TextureBase* source) {
    return source->TextureDimension() == kVolumeDimension ? source->DataDepth() : source->ElementCount();
}

// Describes the whole mip as a box that starts at 0 and registers a view on it. A 256 x 64 volume
// of depth 16 gives 32 x 8 x 2 at mip 3, while an array of 6 slices with the same width and height
// gives 32 x 8 x 6.
void CreateView(TextureBase* source, int32_t mip, const uint32_t* format, void* extra, BlockHandle* out) {
    // A negative mip names no level (and would make the shifts undefined).
    if (source == nullptr || mip < 0) {
        *out = {};
        return;
    }
    const uint32_t width = AtMip(source->DataWidth(), mip);
    const uint32_t height = AtMip(source->DataHeight(), mip);
    // The format comes as a pointer so that null can mean the texture's stored format, which
    // leaves each number free to be an explicit choice.
    const uint32_t viewFormat = format != nullptr ? *format : source->StoredFormat();
    const int32_t slices = DepthOrSlices(source);
    const uint32_t depth = source->TextureDimension() == kVolumeDimension ? AtMip(slices, mip)
                                                                            : static_cast<uint32_t>(slices);
    ResourceViewRegistry_CreateView(ResourceViewRegistry_Get(), out, source, mip, 0, width, 0, height, 0, depth,
                                    viewFormat, extra);
}

// The caller's box goes to the registry as it stands. Unlike in CreateView nothing is halved per
// mip, so a width of 64 at mip 2 asks for 64 at that level.
void CreateRegionView(TextureBase* source, int32_t mip, uint32_t x, uint32_t width, uint32_t y, uint32_t height,
                      uint32_t z, uint32_t depth, const uint32_t* format, void* extra, BlockHandle* out) {
    if (source == nullptr || mip < 0) {
        *out = {};
        return;
    }
    const uint32_t viewFormat = format != nullptr ? *format : source->StoredFormat();
    ResourceViewRegistry_CreateView(ResourceViewRegistry_Get(), out, source, mip, x, width, y, height, z, depth,
                                    viewFormat, extra);
}

// The entry's kind, kResourceEntryNone for an invalid handle.
int32_t KindOf(const BlockHandle& handle) {
    // The handle is tested before its entry is touched, because entries are pooled and a stale
    // handle no longer speaks for the one it points at.
    return BlockHandle_IsValid(handle) ? ResourceViewEntry_Kind(handle.entry) : kResourceEntryNone;
}

}  // namespace

void DataBlock_Create(const DataBlockDescriptor* descriptor, const ExternalMemory* external, BlockHandle* out) {
    const uint64_t bytes = uint32_t{descriptor->elementSize * descriptor->elementCount};
    *out = ResourceViewRegistry_CreateDataBlock(ResourceViewRegistry_Get(), *descriptor, 0, bytes, external);
}

void DataBlock_CreateRange(const DataBlockDescriptor* descriptor, int32_t count, int32_t start,
                           const ExternalMemory* external, BlockHandle* out) {
    // A negative count or start is refused by the range check as an empty or
    // out-of-range one, never turned into a huge unsigned value.
    const uint64_t c = count > 0 ? static_cast<uint64_t>(count) : 0;
    // Zero is a valid start, so a negative one cannot be mapped to it and becomes the largest
    // value instead: -1 then fails the range check, where 0 would have begun at the front of the
    // block. The registry takes the start before the count, the reverse of this entry's own
    // parameters.
    const uint64_t s = start >= 0 ? static_cast<uint64_t>(start) : UINT64_MAX;
    *out = ResourceViewRegistry_CreateDataBlock(ResourceViewRegistry_Get(), *descriptor, s, c, external);
}

void ResourceView_Create(TextureBase* source, int32_t mip, void* extra, BlockHandle* out) {
    CreateView(source, mip, nullptr, extra, out);
}

void ResourceView_CreateWithFormat(TextureBase* source, int32_t mip, uint32_t format, void* extra, BlockHandle* out) {
    CreateView(source, mip, &format, extra, out);
}

void ResourceView_CreateRegion(TextureBase* source, int32_t mip, uint32_t x, uint32_t width, uint32_t y,
                               uint32_t height, uint32_t z, uint32_t depth, void* extra, BlockHandle* out) {
    CreateRegionView(source, mip, x, width, y, height, z, depth, nullptr, extra, out);
}

void ResourceView_CreateExplicit(TextureBase* source, int32_t mip, uint32_t x, uint32_t width, uint32_t y,
                                 uint32_t height, uint32_t z, uint32_t depth, uint32_t format, void* extra,
                                 BlockHandle* out) {
    CreateRegionView(source, mip, x, width, y, height, z, depth, &format, extra, out);
}

// The handle comes by value, so a release does not clear the caller's copy; BlockHandle_IsValid is
// what tells the accessors below that it is stale.
void BlockHandle_Release(BlockHandle handle) { ResourceViewRegistry_ReleaseHandle(handle, false); }
void BlockHandle_ReleaseKeep(BlockHandle handle) { ResourceViewRegistry_ReleaseHandle(handle, true); }
bool BlockHandle_IsNotView(BlockHandle handle) { return KindOf(handle) != kResourceEntryView; }
bool BlockHandle_IsNone(BlockHandle handle) { return KindOf(handle) == kResourceEntryNone; }
uint32_t BlockHandle_GetC(BlockHandle handle) {
    return KindOf(handle) != kResourceEntryNone ? handle.entry->c : 0;
}
// Only the data block kind answers with its stride. BlockHandle_ElementPointer is wider and uses
// the entry's stride for each kind but view and none.
uint64_t BlockHandle_GetStride(BlockHandle handle) {
    return KindOf(handle) == kResourceEntryDataBlock ? handle.entry->stride : 0;
}
uint32_t BlockHandle_GetA(BlockHandle handle) { return BlockHandle_IsValid(handle) ? handle.entry->a : 0; }
uint32_t BlockHandle_GetB(BlockHandle handle) { return BlockHandle_IsValid(handle) ? handle.entry->b : 0; }
uint32_t BlockHandle_GetC2(BlockHandle handle) { return BlockHandle_IsValid(handle) ? handle.entry->c : 0; }
bool BlockHandle_GetFlag(BlockHandle handle) { return BlockHandle_IsValid(handle) && handle.entry->flag != 0; }
// The flag sits in the entry, not in the handle, so a change shows through each copy of the
// handle. A stale handle changes nothing.
void BlockHandle_SetFlag(BlockHandle handle, bool value) {
    if (BlockHandle_IsValid(handle)) handle.entry->flag = value ? 1 : 0;
}
// The offset is worked out in 64 bits: index 268435456 with a stride of 16 would wrap to offset 0
// in 32 bits. With a stride of 16 and a capacity of 64, index 3 gives offset 48, and index 4 gives
// 64 and so null.
void* BlockHandle_ElementPointer(BlockHandle handle, uint32_t index) {
    const int32_t kind = KindOf(handle);
    if (kind == kResourceEntryView || kind == kResourceEntryNone) return nullptr;
    const ResourceViewEntry* entry = handle.entry;
    // An element past the block would point outside its storage.
    if (entry->base == nullptr || uint64_t{index} * entry->stride >= entry->block.capacity) return nullptr;
    return entry->base + uint64_t{index} * entry->stride;
}
void ResourceViewRegistry_Collect() { ResourceViewRegistry_Collect_Op(ResourceViewRegistry_Get()); }
void ScriptObject_Assign(ScriptObject** target, ScriptObject* object) {
    ScriptObject* held = nullptr;
    ScriptSlot_Store(&held, object);
    if (target != nullptr) ScriptSlot_Store(target, held);
}
namespace {

constexpr char kNullResourceMessage[] = "The resource is null";
constexpr char kNullRequestMessage[] = "The device request is null";
constexpr char kNoResultMessage[] = "The device request has no result yet (state %d)";

// DeviceRequest_GetResult and DeviceRequest_GetStatus read the request right after this call, so
// they depend on the raise leaving the entry point.
void RaiseNullReference(const char* message) {
    ScriptError error{};
    Script_MakeNullReferenceError(&error, message);
    Script_RaiseIfPending(error);
}

}  // namespace

bool Resource_IsSupported(ScriptObject* object) {
    const auto* texture = dynamic_cast<const TextureBase*>(ManagedToNativeObject(object));
    return texture != nullptr &&
           CapabilityRecord_DeviceSupportsFormat(&g_capabilityRecord, texture->StoredFormat(), kFormatUsageSampled);
}

uint32_t Resource_GetU32(ScriptObject* object) {
    if (object == nullptr) RaiseNullReference(kNullResourceMessage);
    const auto* texture = dynamic_cast<const TextureBase*>(ManagedToNativeObject(object));
    return texture != nullptr ? texture->contentVersion : 0;
}

void DeviceRequest_GetResult(const DeviceRequest* request, DeviceRequestResult* out) {
    if (request == nullptr) RaiseNullReference(kNullRequestMessage);
    std::memcpy(out->result, request->result, sizeof out->result);
    out->resultWord = request->resultWord;
    // The test follows the copy on purpose of the contract: moved above it, a raise would leave
    // the caller's record unwritten.
    if (!DeviceRequest_HasResult(*request)) Script_RaiseArgumentError(kNoResultMessage, request->state);
}

int32_t DeviceRequest_GetStatus(const DeviceRequest* request) {
    if (request == nullptr) RaiseNullReference(kNullRequestMessage);
    return DeviceRequest_Status(request->state);
}

bool GraphicsDevice_QueryFalse() {
    (void)GetGraphicsDevice();
    return false;
}
GraphicsDevice* GraphicsDevice_Get() { return GetGraphicsDevice(); }
DeviceSurfaceRecord* Surface_GetDefault() {
    GraphicsDevice* device = GetGraphicsDevice();
    return device != nullptr ? device->GetDefaultColorSurface() : nullptr;
}
void RenderTarget_Bind(RenderTargetTexture* target) {
    if (target == nullptr) {
        RenderTargets_BindTargetOrCurrent(nullptr);
        return;
    }
    // The target object is a local that ends with this function, and it is built only for a real
    // texture; null has already gone to the bind above.
    RenderTextureTarget object(target);
    RenderTargets_BindTargetOrCurrent(&object);
}

BindingTable ResourceViewBindings() {
    // The number in a row is the zero-based position of a parameter: 3 for DataBlock_CreateRange
    // is external, 9 for ResourceView_CreateExplicit is extra. It has to follow the parameter when
    // a signature changes.
    static const BindingEntry kTable[] = {
        ORRERY_ENTRY_POINT_NULL_ADDRESS(DataBlock_Create, 1),
        ORRERY_ENTRY_POINT_NULL_ADDRESS(DataBlock_CreateRange, 3),
        ORRERY_ENTRY_POINT_NULL_TARGET_AND_ADDRESS(ResourceView_Create, 2),
        ORRERY_ENTRY_POINT(ResourceView_CreateWithFormat),
        ORRERY_ENTRY_POINT(ResourceView_CreateRegion),
        ORRERY_ENTRY_POINT_NULL_ADDRESS(ResourceView_CreateExplicit, 9),
        ORRERY_ENTRY_POINT(BlockHandle_Release),
        ORRERY_ENTRY_POINT(BlockHandle_ReleaseKeep),
        ORRERY_ENTRY_POINT(BlockHandle_IsNotView),
        ORRERY_ENTRY_POINT(BlockHandle_IsNone),
        ORRERY_ENTRY_POINT(BlockHandle_GetC),
        ORRERY_ENTRY_POINT(BlockHandle_GetStride),
        ORRERY_ENTRY_POINT(BlockHandle_GetA),
        ORRERY_ENTRY_POINT(BlockHandle_GetB),
        ORRERY_ENTRY_POINT(BlockHandle_GetC2),
        ORRERY_ENTRY_POINT(BlockHandle_GetFlag),
        ORRERY_ENTRY_POINT(BlockHandle_SetFlag),
        ORRERY_ENTRY_POINT(BlockHandle_ElementPointer),
        ORRERY_ENTRY_POINT(ResourceViewRegistry_Collect),
        ORRERY_ENTRY_POINT_NULL_ADDRESS(ScriptObject_Assign, 0),
        ORRERY_ENTRY_POINT(Resource_IsSupported),
        ORRERY_ENTRY_POINT(Resource_GetU32),
        ORRERY_ENTRY_POINT(DeviceRequest_GetResult),
        ORRERY_ENTRY_POINT(DeviceRequest_GetStatus),
        ORRERY_ENTRY_POINT(GraphicsDevice_QueryFalse),
        ORRERY_ENTRY_POINT(GraphicsDevice_Get),
        ORRERY_ENTRY_POINT(Surface_GetDefault),
        ORRERY_ENTRY_POINT_NULL_TARGET(RenderTarget_Bind),
    };
    return kTable;
}

}  // namespace orrery
