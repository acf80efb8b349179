/*
 * Implements the XR device as a plain record: queries answer from its fields, while commands store
 * their arguments there, raise a call counter, or both. The functions dereference the device
 * without checking it, so a caller that starts from g_xrDevice must rule out null first. Eye and
 * pass arguments that select one of two entries map 0 to the first and any other value to the
 * second, which keeps the index in range. Unnamed parameters have no effect on the result.
 */
#include "gfx/stereo/xr_device.h"

#include <cstring>

namespace orrery {

// Null until StereoDisplayDevice_Set installs a device. The pointer does not own it.
XrDevice* g_xrDevice = nullptr;

bool XrDevice_IsEnabled(const XrDevice* device) { return device->enabled != 0; }
bool XrDevice_IsActive(const XrDevice* device) { return device->active != 0; }
bool XrDevice_SupportsSinglePass(const XrDevice* device) { return device->supportsSinglePass != 0; }
bool XrDevice_SinglePassBlocked(const XrDevice* device) { return device->singlePassBlocked != 0; }
int32_t XrDevice_GetStereoRenderingMode(const XrDevice* device) { return device->stereoRenderingMode; }
bool XrDevice_DrivesFieldOfView(const XrDevice* device) { return device->drivesFieldOfView != 0; }
float XrDevice_GetFieldOfView(const XrDevice* device) { return device->fieldOfView; }
float XrDevice_GetRenderScale(const XrDevice* device) { return device->scale; }
bool XrDevice_EyeTextureQuery(const XrDevice* device, int32_t which) {
    return device->eyeTextureQueries[which == 0 ? 0 : 1] != 0;
}

// Hands out the stored pointer without giving up or sharing ownership.
RenderTargetTexture* XrDevice_GetEyeTexture(const XrDevice* device, int32_t eye) {
    return device->eyeTextures[eye == 0 ? 0 : 1];
}
void XrDevice_PrepareEyeTextures(XrDevice* device) { ++device->prepareEyeTextureCalls; }
void XrDevice_SetStereoRenderingMode(XrDevice* device, int32_t mode) { device->stereoRenderingMode = mode; }
// The values are matched by position, so their order must follow the members of XrEyeTextureDesc.
XrEyeTextureDesc XrDevice_GetEyeTextureDesc(const XrDevice* device) {
    return {device->eyeTextureWidth, device->eyeTextureHeight, device->eyeTextureVolumeDepth,
            device->eyeTextureDimension, device->eyeUsage};
}
int32_t XrDevice_GetTextureLayout(const XrDevice* device) { return device->textureLayout; }
// One answer serves whatever format is asked about.
bool XrDevice_QueryDepthFormat(const XrDevice* device, int32_t) { return device->supportsDepthFormat != 0; }
void XrDevice_SetGroupPathFlag(XrDevice* device, bool avoidsDeferred) {
    device->groupAvoidsDeferred = avoidsDeferred ? 1 : 0;
}

// Keeps the two pointers but not the caller's array, which may go away after the call. A later
// submit overwrites them, so only the counter tells how often it happened.
void XrDevice_SubmitTargets(XrDevice* device, RenderTargetTexture* const targets[2], bool inDeviceLayout) {
    device->submittedTargets[0] = targets[0];
    device->submittedTargets[1] = targets[1];
    device->submittedInLayout = inDeviceLayout ? 1 : 0;
    ++device->submitTargetsCalls;
}

void XrDevice_FinishCamera(XrDevice* device, int32_t cameraId) { device->finishedCameraId = cameraId; }

void XrDevice_FinishGroup(XrDevice* device) { ++device->finishGroupCalls; }

void XrDevice_CameraChanged(XrDevice* device, int32_t cameraId) {
    device->changedCameraId = cameraId;
    ++device->cameraChangedCalls;
}

// Takes a non-const device because the query itself is counted. The result points into the record,
// so it lives as long as the device and shows later changes to the matrix.
const float* XrDevice_GetEyeWorldToCamera(XrDevice* device, int32_t, int32_t eye) {
    ++device->eyeViewQueries;
    return device->eyeWorldToCamera[eye == 0 ? 0 : 1];
}
const float* XrDevice_GetEyeProjection(XrDevice* device, int32_t, int32_t eye) {
    ++device->eyeProjectionQueries;
    return device->eyeProjection[eye == 0 ? 0 : 1];
}

bool XrDevice_UsesTextureArrays(const XrDevice* device) { return device->usesTextureArrays != 0; }

// Places the eye's rectangle inside the given one: offsets are scaled by its size and added to its
// origin, sizes are multiplied. For viewport {0.2, 0, 0.6, 1} and eye {0.5, 0, 0.5, 1} the result
// is {0.5, 0, 0.3, 1}. Without eye viewports out is left as it was.
bool XrDevice_GetEyeViewport(const XrDevice* device, int32_t eye, int32_t, const float* viewport,
                             float* out) {
    if (!device->hasEyeViewports) return false;
    const float* e = device->eyeViewports[eye == 0 ? 0 : 1];
    // Both offsets are computed before the sizes are written, so out may be the same array as
    // viewport.
    out[0] = viewport[0] + e[0] * viewport[2];
    out[1] = viewport[1] + e[1] * viewport[3];
    out[2] = e[2] * viewport[2];
    out[3] = e[3] * viewport[3];
    return true;
}

// Overwrites all four values without reading what the caller had in them.
void XrDevice_GetEyeViewportRect(const XrDevice* device, float* out, bool) {
    for (int i = 0; i < 4; ++i) out[i] = device->eyeViewportRect[i];
}

float XrDevice_GetRenderViewportScale(const XrDevice* device) { return device->renderViewportScale; }

void XrDevice_ApplyViewport(XrDevice* device, const float* viewport) {
    for (int i = 0; i < 4; ++i) device->appliedViewport[i] = viewport[i];
    ++device->applyViewportCalls;
}

int32_t XrDevice_GetDepthFormat(const XrDevice* device) { return device->depthFormat; }

// Only the latest pass and method are kept; earlier ones survive just in the count.
void XrDevice_BeginPass(XrDevice* device, int32_t, int32_t pass, int32_t method) {
    ++device->beginPassCalls;
    device->lastPass = pass;
    device->lastBeginPassMethod = method;
}
void XrDevice_BeginCamera(XrDevice* device, int32_t, bool) { ++device->beginCameraCalls; }
void XrDevice_BeginEye(XrDevice* device, int32_t, int32_t) { ++device->beginEyeCalls; }
void XrDevice_EndPass(XrDevice* device, int32_t, int32_t) { ++device->endPassCalls; }
// The sizes come from the device's own arrays, so both destinations must have room for that many
// bytes.
void XrDevice_GetSinglePassMatrices(XrDevice* device, int32_t, float* view, float* projection) {
    std::memcpy(view, device->singlePassView, sizeof device->singlePassView);
    std::memcpy(projection, device->singlePassProjection, sizeof device->singlePassProjection);
}
float XrDevice_GetAspect(const XrDevice* device, const float*, int32_t pass, int32_t) {
    return device->passAspect[pass == 0 ? 0 : 1];
}
int32_t XrDevice_GetPassBase(const XrDevice* device) { return device->passBase; }
// Stores the pass as given, without comparing it with firstPass or passEnd.
void XrDevice_SetPass(XrDevice* device, int32_t pass) { device->currentPass = pass; }
int32_t XrDevice_GetPass(const XrDevice* device) { return device->currentPass; }
int32_t XrDevice_GetFirstPass(const XrDevice* device) { return device->firstPass; }
int32_t XrDevice_GetPassEnd(const XrDevice* device) { return device->passEnd; }

// A missing name becomes an empty string, so the result can be used without a null check.
const char* XrDevice_GetName(const XrDevice* device) { return device->name != nullptr ? device->name : ""; }
bool XrDevice_GetNameListFlag(const XrDevice* device) { return device->nameListFlag != 0; }
bool XrDevice_RefusesDeviceFlag(const XrDevice* device) { return device->refusesDeviceFlag != 0; }
void XrDevice_SetDeviceFlag(XrDevice* device, bool value) {
    device->deviceFlag = value ? 1 : 0;
    ++device->setDeviceFlagCalls;
}
int32_t XrDevice_Query117(const XrDevice* device) { return device->value117; }
// Records the argument for later inspection; the answer is the preset one whatever the value.
bool XrDevice_Test118(XrDevice* device, int32_t value) {
    device->argument118 = value;
    return device->answer118 != 0;
}
void XrDevice_Set119(XrDevice* device, uint64_t value, bool flag) {
    device->argument119 = value;
    device->flag119 = flag ? 1 : 0;
    ++device->calls119;
}

}  // namespace orrery
