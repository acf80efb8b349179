// Scene captures from a fixed point: the preparation both captures share
// (device readiness, the fixed capture projection, the reference position
// published to the device's global state) and the six-face cube capture.
//
//   CaptureContext context;
//   CaptureContext_Construct(&context, source);
//   if (CaptureContext_Prepare(&context)) ...
//   CubeCapture_Render(&context, &target);   // prepares itself
#pragma once

#include <cstdint>

#include "gfx/device/render_texture.h"
#include "render/capture/capture_context.h"

namespace orrery {

struct CubeCaptureTarget {
    CubeCopyTarget* output = nullptr;  // null: faces are rendered and dropped
    int32_t faceSize = 0;
};

// Capture projection: near 0.1, far 10, 90 degrees.
inline constexpr float kCaptureNear = 0.1f;
inline constexpr float kCaptureFar = 10.0f;
// Local point of the reference whose world position is published.
inline constexpr float kCaptureReferenceDepth = 1.0f;
inline constexpr float kCaptureClearDepth = 1.0f;
inline constexpr uint32_t kCaptureLogMode = 0x200;
inline constexpr int32_t kCaptureNotReadyLine = 11;
inline constexpr int32_t kCaptureNoTransformLine = 35;
inline constexpr uint32_t kCubeCopyFlags = 0x58;
inline constexpr uint32_t kCubeTextureFlags = 0x82;
inline constexpr uint32_t kCubeTextureSrgbFlag = 0x4;
// Colour formats of the capture texture: HDR, linear projects (stored as
// sRGB so the linear colours keep their precision), gamma projects.
inline constexpr uint32_t kCaptureFormatHdr = 48;
inline constexpr uint32_t kCaptureFormatLinear = 53;
inline constexpr uint32_t kCaptureFormatGamma = 8;

// The pass codes a capture renders once each when its render path asks for
// per-pass rendering.
inline constexpr int32_t kCapturePassCodes[6] = {1, 2, 3, 4, 5, 6};

// Face order of cube render textures: +X, -X, +Y, -Y, +Z, -Z; per face the
// three basis vectors (right, up, back) whose components form the rows of
// the view rotation.
extern const float CubeFaceRotationTable[6][9];

// The capture projection (column-major).
void CaptureProjection_Build(float* matrix16);

bool CaptureContext_Prepare(CaptureContext* context);
bool CubeCapture_Render(CaptureContext* context, CubeCaptureTarget* target);

}  // namespace orrery
