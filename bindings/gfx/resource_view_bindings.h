// Script entry points on the pooled data blocks and resource views of the
// resource-view registry (gfx/resource_view_registry.h), reached through
// BlockHandles that read 0, null or true ("not a view", "none") once stale,
// the device accessor pair, the default surface and the render-target bind.
// Main thread.
#pragma once

#include <cstdint>

#include "gfx/resource_view_registry.h"
#include "scripting/binding_table.h"

namespace orrery {

class GraphicsDevice;
class RenderTargetTexture;
struct DeviceSurfaceRecord;
class TextureBase;

void DataBlock_Create(const DataBlockDescriptor* descriptor, const ExternalMemory* external, BlockHandle* out);
void DataBlock_CreateRange(const DataBlockDescriptor* descriptor, int32_t count, int32_t start,
                           const ExternalMemory* external, BlockHandle* out);
void ResourceView_Create(TextureBase* source, int32_t mip, void* extra, BlockHandle* out);
void ResourceView_CreateWithFormat(TextureBase* source, int32_t mip, uint32_t format, void* extra, BlockHandle* out);
void ResourceView_CreateRegion(TextureBase* source, int32_t mip, uint32_t x, uint32_t width, uint32_t y,
                               uint32_t height, uint32_t z, uint32_t depth, void* extra, BlockHandle* out);
void ResourceView_CreateExplicit(TextureBase* source, int32_t mip, uint32_t x, uint32_t width, uint32_t y,
                                 uint32_t height, uint32_t z, uint32_t depth, uint32_t format, void* extra,
                                 BlockHandle* out);
void BlockHandle_Release(BlockHandle handle);
void BlockHandle_ReleaseKeep(BlockHandle handle);
bool BlockHandle_IsNotView(BlockHandle handle);
bool BlockHandle_IsNone(BlockHandle handle);
uint32_t BlockHandle_GetC(BlockHandle handle);
uint64_t BlockHandle_GetStride(BlockHandle handle);
uint32_t BlockHandle_GetA(BlockHandle handle);
uint32_t BlockHandle_GetB(BlockHandle handle);
uint32_t BlockHandle_GetC2(BlockHandle handle);
bool BlockHandle_GetFlag(BlockHandle handle);
void BlockHandle_SetFlag(BlockHandle handle, bool value);
void* BlockHandle_ElementPointer(BlockHandle handle, uint32_t index);
void ResourceViewRegistry_Collect();
// Stores the object into the script's slot through the write barrier (a
// null slot stores nothing).
void ScriptObject_Assign(ScriptObject** target, ScriptObject* object);
// For a texture: whether the device samples its stored format; false for
// null or any other object.
bool Resource_IsSupported(ScriptObject* object);
// A texture's content version (raised by every CPU-side write of its
// pixels); 0 for another kind of object; a null object raises.
uint32_t Resource_GetU32(ScriptObject* object);
// The request's 32-byte result and word, copied also when it has none yet,
// which then raises; and its status (see DeviceRequest_Status). A null
// request raises.
struct DeviceRequestResult {
    uint8_t result[32];
    uint32_t resultWord;
};
static_assert(sizeof(DeviceRequestResult) == 36);
void DeviceRequest_GetResult(const DeviceRequest* request, DeviceRequestResult* out);
int32_t DeviceRequest_GetStatus(const DeviceRequest* request);
bool GraphicsDevice_QueryFalse();
GraphicsDevice* GraphicsDevice_Get();
// The device's default colour surface (owned by the device; no reference
// is taken).
DeviceSurfaceRecord* Surface_GetDefault();
// The texture's surfaces, created on demand, or with no texture the device's
// current ones again.
void RenderTarget_Bind(RenderTargetTexture* target);

BindingTable ResourceViewBindings();

}  // namespace orrery
