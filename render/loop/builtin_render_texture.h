// Built-in render textures: a small table of render textures the render
// passes share by index. A texture is made on first use and kept, so a pass
// that runs every frame draws into the same surface each time; it is made
// again only when a request resolves to another size, sample count, format
// or flag word. The render module's uninstall step releases them all.
//
//   RenderTexture* t = BuiltinRenderTexture_Get(BuiltinRenderTextureRegistry_Global(),
//                                                15, -1, -1, samples, 46, 0);
//
// Main thread only. The registry owns its textures: callers never release them.
#pragma once

#include <cstdint>

#include "gfx/device/render_texture.h"

namespace orrery {

inline constexpr int32_t kBuiltinRenderTextureCount = 16;
// Every built-in texture carries a depth buffer of its own.
inline constexpr int32_t kBuiltinRenderTextureDepthBits = 24;

struct BuiltinRenderTextureRegistry {
    RenderTexture* textures[kBuiltinRenderTextureCount] = {};
};

BuiltinRenderTextureRegistry* BuiltinRenderTextureRegistry_Global();

// Width and height -1: the screen's. The sample count, format and flags are
// the texture's. Null for an index outside the table (logged), without a
// device or when the device refuses the surface.
RenderTexture* BuiltinRenderTexture_Get(BuiltinRenderTextureRegistry* registry, int32_t index, int32_t width,
                                        int32_t height, int32_t sampleCount, int32_t format, uint32_t flags);

// Destroys every texture of the registry; the next request makes one anew.
void BuiltinRenderTextureRegistry_ReleaseAll(BuiltinRenderTextureRegistry* registry);

}  // namespace orrery
