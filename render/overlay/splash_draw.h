// The pieces of a splash frame (render/overlay/splash_sequence.h draws it
// with SplashSequence_RenderFrame). Rectangles are in screen pixels.
#pragma once

namespace orrery {

class EngineObject;
class TextureBase;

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
void SplashSequence_DrawLogo(const EngineObject* logo, const SplashRect& r, const float color[4]);
void SplashSequence_DrawLogos();

}  // namespace orrery
