// Typed handles of the resources a graphics device owns. A handle is a small
// value {index, generation}: the index names a slot of the device's pool for
// that kind, the generation tells which occupant of the slot it was issued
// for. Generation 0 is never issued, so a zero-initialised handle is the null
// handle of its kind. A handle whose resource was destroyed keeps its old
// generation and is answered as invalid, never as another resource.
#pragma once

#include <cstdint>

namespace orrery {

// State objects are the fixed blend, depth, stencil and raster states the
// device makes from render-state bytes; vertex inputs are the input layouts
// of pipeline warm-up. Neither is destroyed one by one: they live as long as
// the device.
enum class DeviceResourceKind : uint8_t {
    kTexture,
    kRenderSurface,
    kBuffer,
    kSampler,
    kReadback,
    kFence,
    kStateObject,
    kVertexInput,
};
inline constexpr int kDeviceResourceKindCount = 8;

template <DeviceResourceKind Kind>
struct DeviceHandle {
    static constexpr DeviceResourceKind kKind = Kind;
    uint32_t index = 0;
    uint32_t generation = 0;  // 0: never issued

    bool IsNull() const { return generation == 0; }
    friend bool operator==(DeviceHandle a, DeviceHandle b) {
        return a.index == b.index && a.generation == b.generation;
    }
};

using TextureHandle = DeviceHandle<DeviceResourceKind::kTexture>;
using RenderSurfaceHandle = DeviceHandle<DeviceResourceKind::kRenderSurface>;
using BufferHandle = DeviceHandle<DeviceResourceKind::kBuffer>;
using SamplerHandle = DeviceHandle<DeviceResourceKind::kSampler>;
using ReadbackDeviceHandle = DeviceHandle<DeviceResourceKind::kReadback>;
using FenceHandle = DeviceHandle<DeviceResourceKind::kFence>;
using StateObjectHandle = DeviceHandle<DeviceResourceKind::kStateObject>;
using VertexInputHandle = DeviceHandle<DeviceResourceKind::kVertexInput>;

static_assert(sizeof(TextureHandle) == 8);

// The engine's id of a texture, from its texture-id pool (0: none). The
// device does not issue it: it names by it the stencil views, built-in
// textures and instancing texture it binds, so the id is kept apart from
// the device's own handles and from other integers.
struct EngineTextureId {
    uint32_t value = 0;

    bool IsNull() const { return value == 0; }
    friend bool operator==(EngineTextureId a, EngineTextureId b) { return a.value == b.value; }
};

// "texture", "render surface", ... for messages and dumps.
const char* DeviceResourceKind_Name(DeviceResourceKind kind);

}  // namespace orrery
