// The pieces of a splash frame (render/overlay/splash_sequence.h draws it
// with SplashSequence_RenderFrame). Rectangles are in screen pixels.
#pragma once

#include <cstdint>

#include "gfx/device/device_handles.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

class EngineObject;
class TextureBase;
struct SharedVertexData;

// A logo sprite as the splash draws it: its mesh block (one reference, which
// the draw gives back), its texture, its local bounds and the device buffers
// of its mesh with their layout (vertex stream 0 carries what the logo
// shader reads).
struct SplashSpriteMesh {
    SharedVertexData* mesh = nullptr;
    const TextureBase* texture = nullptr;
    float center[2] = {0, 0};
    float extent[2] = {0, 0};
    BufferHandle vertices{};
    uint32_t stride = 0;
    BufferHandle indices{};
    uint32_t layout = 0;
};
// The components module, which owns sprites, fills the record: the sprite's
// geometry rebuilt when it is out of date and its buffers uploaded. False
// (nothing referenced) for an object that is not a sprite.
struct SplashSpriteHooks {
    bool (*prepare)(const EngineObject* logo, SplashSpriteMesh* out);
};
extern HookSlot<SplashSpriteHooks> g_splashSpriteHooks;
void SplashSprite_InstallHooks(const SplashSpriteHooks& hooks);
void SplashSprite_UninstallHooks();

struct SplashRect {
    float x, y, width, height;
};

EngineObject* SplashSequence_BackgroundImage(const SplashRect& screen);
void SplashSequence_BackgroundColor(float out[4]);
void SplashSequence_BackgroundUvRect(float uv[4], const SplashRect& screen);
// Four vertices in the order (x0, y0), (x0, y1), (x1, y1), (x1, y0), each
// after its texture coordinate; the tint is halved like the shader doubles it.
void SplashSequence_DrawQuad(const SplashRect& r, float z, const TextureBase* texture, const float color[4],
                             const float uv[4]);
void SplashSequence_DrawBackground();
// The logo sprite fitted, aspect kept, into the rectangle about its centre;
// nothing for a null logo or one that is not a sprite.
void SplashSequence_DrawLogo(const EngineObject* logo, const SplashRect& r, const float color[4]);
// Where the sprite's mesh lands: a position p (in the sprite's units) is
// drawn at pixel p x scale + offset.
struct SplashPlacement {
    float offset[2];
    float scale[2];
};
// One indexed draw of the sprite's first sub-mesh with the logo material
// (its texture and tint set); nothing without indices or device buffers.
// The channels the material's first pass reads that the sprite lacks are
// read from the device's default stream.
void SplashSequence_DrawSpriteMesh(const SplashSpriteMesh& sprite, const SplashPlacement& placement,
                                   const float color[4]);
void SplashSequence_DrawLogos();

}  // namespace orrery
