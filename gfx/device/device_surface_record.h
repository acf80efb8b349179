// What a bind names: the device-side record of one surface and the set-up of
// up to eight colour surfaces and one depth surface that the next draws
// render into. Self-contained (handles only), so camera and loop code can
// hold a set-up without the render texture behind it.
//
//   RenderTargetSetup setup;
//   BindRenderTargetsFull(&setup, 1, colours, depth, mip, face, -1, 0);
//   BindRenderTargets(setup, nullptr, 0);
#pragma once

#include <cstdint>

#include "gfx/device/device_handles.h"

namespace orrery {

// Load actions: 0 load the contents, 2 contents not needed.
inline constexpr uint8_t kLoadActionLoad = 0;
inline constexpr uint8_t kLoadActionDontCare = 2;
// Store actions: 0 store, 1 resolve only, 2 store and resolve, 3 contents not needed.
inline constexpr uint8_t kStoreActionStore = 0;
inline constexpr uint8_t kStoreActionResolve = 1;
inline constexpr uint8_t kStoreActionStoreAndResolve = 2;
inline constexpr uint8_t kStoreActionDontCare = 3;

// Surface flag bits binding and the transient check read.
inline constexpr uint32_t kSurfaceFlagUnshareable = 1u << 6;
inline constexpr uint32_t kSurfaceFlagSizeScaled = 1u << 8;
inline constexpr uint32_t kSurfaceFlagTransient = 1u << 13;
inline constexpr uint32_t kSurfaceFlagNoResolve = 1u << 14;
inline constexpr uint32_t kSurfaceFlagSurfaceSized = 1u << 20;

// One surface as the device knows it. A render texture's surfaces live in
// device textures; the temporary pool's and the display's in device render
// surfaces: whichever handle is set names it (both null: the display).
struct DeviceSurfaceRecord {
    TextureHandle nativeHandle{};
    RenderSurfaceHandle surfaceHandle{};
    uint32_t flags = 0;
    int32_t dimension = 2;  // 4 and 6 have faces
    uint16_t width = 0;     // created size
    uint16_t height = 0;
    uint16_t liveWidth = 0;  // with kSurfaceFlagSurfaceSized
    uint16_t liveHeight = 0;
    uint8_t pendingLoadAction = 0;
    uint8_t pendingStoreAction = 0;
    uint8_t ownerState = 0;  // 0: ready without an owner
    uint8_t isDisplaySurface = 0;
    uint16_t sampleCount = 1;
    uint32_t textureId = 0;  // 0: none
    // The single-sample texture a resolve of this multi-sampled surface
    // writes; null: none.
    TextureHandle resolveTexture{};
};

inline constexpr int32_t kMaxColorTargets = 8;

// Bind flags.
inline constexpr uint32_t kBindColorDontCare = 0x2;
inline constexpr uint32_t kBindDepthDontCare = 0x4;
inline constexpr uint32_t kBindKeepViewport = 0x100;

// A plain value holding no references; all zero until built.
struct RenderTargetSetup {
    DeviceSurfaceRecord* colorSurfaces[kMaxColorTargets] = {};
    DeviceSurfaceRecord* depthSurface = nullptr;
    int32_t colorCount = 0;
    int32_t mipLevel = 0;
    int32_t cubeFace = 0;
    int32_t depthSlice = 0;
    uint32_t flags = 0;
    uint8_t colorLoadActions[kMaxColorTargets] = {};
    uint8_t colorStoreActions[kMaxColorTargets] = {};
    uint8_t depthLoadAction = 0;
    uint8_t depthStoreAction = 0;
};

// Integer viewport rectangle.
struct DeviceViewport {
    int32_t x = 0, y = 0, width = 0, height = 0;
    bool operator==(const DeviceViewport&) const = default;
};

}  // namespace orrery
