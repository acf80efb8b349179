// Clearing the bound render targets. When the device may clear natively and
// the clear covers the whole target, the device's own clear runs (inside a
// scissor rectangle when the viewport is smaller, with the scissor state put
// back exactly); otherwise the clear is drawn with the clear shader, whose
// eight passes stand for the eight combinations of the clear flags, once per
// bound colour surface and, for layered targets, once per slice.
// Render thread.
#pragma once

#include <cstdint>

#include "gfx/device/graphics_device.h"

namespace orrery {

struct PassDrawContext;
class RenderTargetTexture;

inline constexpr uint32_t kClearColor = 1u << 0;
inline constexpr uint32_t kClearDepth = 1u << 1;
inline constexpr uint32_t kClearStencil = 1u << 2;
// The shader the drawn path uses, found by name; it needs exactly 8 passes.
inline constexpr const char kClearShaderName[] = "Hidden/InternalClear";

// slice: the slice or face to clear (used with kClearColor; -1 every one).
void Target_Clear(uint32_t flags, const float* color4, int32_t surfaceCount, int32_t slice, float depth,
                  uint32_t stencil, PassDrawContext* context = nullptr);
// colorIndex: -1 clears every bound colour surface together; otherwise only
// the bound surface of that index, each surface drawn alone. An index that
// no bound surface has drops the colour bit (depth and stencil still clear).
void Target_ClearByDrawing(uint32_t flags, const float* color4, int32_t surfaceCount, int32_t slice,
                           float depth, uint32_t stencil, PassDrawContext* context = nullptr,
                           int32_t colorIndex = -1);
// One immediate quad at z = clamp(1 - depth - depth * B, 0, 1).
void ClearQuad_DrawImmediate(GraphicsDevice* device, uint32_t programKey, const float* color4, float depth);
// Binds the colour surfaces and the depth surface alone, carrying each
// surface's pending actions into the set-up.
void ClearTargets_BindSubset(GraphicsDevice* device, int32_t colorCount, DeviceSurfaceRecord* const* colors,
                             DeviceSurfaceRecord* depth, int32_t mipLevel, int32_t face, int32_t slice);
// Clears colour, depth and stencil of the whole texture (every slice of a 2D
// array), binding it for the clear when it is not bound and rebinding what
// was bound afterwards.
void RenderTargetTexture_ClearAll(RenderTargetTexture* texture);

}  // namespace orrery
