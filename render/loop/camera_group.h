// Camera groups: runs of consecutive cameras of one frame that render into
// the same target with the same viewport, display and stereo setting. Each
// group carries the union of its cameras' needs, from which one render-loop
// context is set up. Rebuilt every frame on the main thread.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"

namespace orrery {

class Camera;
class RenderTargetTexture;
struct RenderSurface;

inline constexpr MemoryLabel kCameraGroupLabel = 77;

// What decides where a camera renders.
struct CameraTargetKey {
    float viewport[4];
    RenderTargetTexture* targetTexture;
    RenderSurface* colorSurfaces[8];
    RenderSurface* depthSurface;
    int32_t targetDisplay;
    int32_t customColorSurfaceCount;  // set surfaces other than the back buffer's
    uint8_t stereo;
    int32_t stereoMethod;
};

struct CameraGroup {
    LabeledArray<int32_t> cameraIds;  // frame order, label 77
    CameraTargetKey key;              // the last camera's
    uint8_t forceIntermediate;
    uint8_t targetTextureNeedsCopy;
    uint8_t hdr;
    uint8_t deferredPath;
    uint8_t msaa;
    uint8_t dynamicResolution;
    uint8_t hasCommandBuffers;
};

void CameraTargetKey_Build(Camera* camera, CameraTargetKey* key);
// Equal target, display, stereo flag, surfaces and viewport (a NaN component
// never compares equal); the surface count and stereo method are not compared.
bool CameraTargetKey_Equal(const CameraTargetKey& a, const CameraTargetKey& b);
// Groups the active cameras among `cameraIds`; the previous content of
// `groups` is discarded.
void CameraGroups_Build(const LabeledArray<int32_t>& cameraIds, LabeledArray<CameraGroup>& groups);

void CameraGroupArray_Resize(LabeledArray<CameraGroup>& groups, uint64_t count);
void CameraGroupArray_Reserve(LabeledArray<CameraGroup>& groups, uint64_t capacity);
void CameraTargetKeyArray_Reserve(LabeledArray<CameraTargetKey>& keys, uint64_t capacity);
// Frees every group's id array and the group storage.
void CameraGroupArray_Free(LabeledArray<CameraGroup>& groups);

// What a camera's settings ask of the render loop, shared by the group
// building and the single-camera set-up.
bool Camera_NeedsIntermediate(const Camera* camera);
bool Camera_NeedsTargetCopy(const Camera* camera);
bool Camera_HasCommandBuffers(const Camera* camera);

}  // namespace orrery
