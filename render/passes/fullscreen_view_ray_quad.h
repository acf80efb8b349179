// A full-screen quad per view whose corners carry the camera's view rays to
// the far plane (texture unit 1, and unit 2 for the other eye when both eyes
// draw at once), so screen-space passes can rebuild positions from depth.
//
// Device stereo mode 0 draws one quad; mode 1 draws one per eye (eye 1, then
// 2, the eye restored afterwards); modes 2 and 3 draw once with both eyes'
// rays. Render thread only.
#pragma once

#include <cstdint>

#include "gfx/device/graphics_device.h"

namespace orrery {

struct ViewRayCamera {
    bool orthographic;
    float farDistance;
    float orthographicSize;  // half height per unit of distance
    float aspect;
    float projection[2][16];  // [0] alone without stereo, else per eye
    float eyeTextureShift;    // first texture coordinate shift of eye 2
};

// Unit square to clip space over depths -1 to 100.
extern const float kViewRayQuadProjection[16];
inline constexpr int32_t kImmediateQuads = 2;
inline constexpr float kViewRayQuadDepth = 0.1f;

// Returns the device's end-of-draw answer (of the last draw).
bool FullScreenViewRayQuad_Draw(const ViewRayCamera& camera, GraphicsDevice* device,
                                uint32_t primitiveOption);

// The four far-plane rays of one view, corners (0,0), (1,0), (1,1), (0,1),
// z pointing forward (positive).
void ViewRayQuad_Rays(const ViewRayCamera& camera, int view, float rays[4][3]);

}  // namespace orrery
