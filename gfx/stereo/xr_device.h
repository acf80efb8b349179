// The stereo display device as the cameras see it. This machine has no
// head-mounted display: XrDevice is a stand-in that answers every query from
// fields the caller sets, so tests (and a host without a device) can script
// it. `g_xrDevice` null means no device exists. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orrery {

class RenderTargetTexture;

// What the device says about the eye textures render targets are sized from.
struct XrEyeTextureDesc {
    int32_t width;
    int32_t height;
    int32_t volumeDepth;
    int32_t dimension;  // 2 plain 2D, 5 2D array
    int32_t eyeUsage;   // 1 one texture per eye, 3 per-eye in multi-pass mode
};

struct XrDevice {
    uint8_t enabled = 1;
    uint8_t active = 1;
    uint8_t supportsSinglePass = 0;
    uint8_t singlePassBlocked = 0;
    uint8_t drivesFieldOfView = 0;
    uint8_t eyeTextureQueries[2] = {0, 0};  // the two eye-texture case queries
    int32_t stereoRenderingMode = 0;        // 0 not single pass, 1, 2
    float fieldOfView = 90.0f;
    float scale = 1.0f;  // world scale of the eye separation
    int32_t eyeTextureWidth = 0;
    int32_t eyeTextureHeight = 0;
    float eyeWorldToCamera[2][16] = {};
    float eyeProjection[2][16] = {};
    RenderTargetTexture* eyeTextures[2] = {nullptr, nullptr};  // never owned by the engine
    int32_t eyeTextureVolumeDepth = 1;
    int32_t eyeTextureDimension = 2;
    int32_t eyeUsage = 0;
    int32_t textureLayout = 0;
    uint8_t supportsDepthFormat = 0;  // the depth format can be handed to the device
    uint8_t groupAvoidsDeferred = 0;  // last value the render loop told it
    // What full-screen passes ask: the display kind (1: the eye textures are
    // the display's own), the per-eye stereo vector and whether the display
    // reports every clear as covering the whole target.
    int32_t displayKind = 0;
    float stereoVectors[2][4] = {};
    uint8_t answersFullTarget = 0;
    uint8_t fullTarget = 0;
    uint8_t usesTextureArrays = 0;            // stereo targets are 2D arrays, one slice per eye
    uint8_t hasEyeViewports = 0;              // eyeViewports answer the eye-viewport query
    float eyeViewports[2][4] = {};            // normalised x, y, width, height per eye
    float eyeViewportRect[4] = {0, 0, 1, 1};  // the viewport of the device-owned eye target
    float renderViewportScale = 1.0f;
    int32_t depthFormat = 2;  // depth format of the textures rendered for the device
    int32_t lastPass = -1;    // the pass last begun (what tests check)
    // How often the eye matrices were asked for (what tests check).
    int32_t eyeViewQueries = 0;
    int32_t eyeProjectionQueries = 0;
    // Stereo passes: the range the device renders, the pass it is on, the
    // aspect it wants per pass and the matrices of a single-pass render.
    int32_t passBase = 0;
    int32_t firstPass = 0;
    int32_t passEnd = 2;
    int32_t currentPass = 0;
    float passAspect[2] = {1.0f, 1.0f};
    float singlePassView[16] = {};
    float singlePassProjection[16] = {};
    // Calls of the camera render (what tests check).
    int32_t beginCameraCalls = 0;
    int32_t beginEyeCalls = 0;
    int32_t beginPassCalls = 0;
    int32_t endPassCalls = 0;
    int32_t lastBeginPassMethod = -1;
    // The viewport last handed over for an auxiliary texture draw.
    float appliedViewport[4] = {};
    int32_t applyViewportCalls = 0;
    int32_t prepareEyeTextureCalls = 0;  // (what tests check)
    // The end of a stereo camera group: the targets handed over (and whether
    // they are in the device's own layout), the camera and group finished.
    RenderTargetTexture* submittedTargets[2] = {nullptr, nullptr};
    uint8_t submittedInLayout = 0;
    int32_t submitTargetsCalls = 0;
    int32_t finishedCameraId = 0;
    int32_t finishGroupCalls = 0;
    // The stereo camera last said to have changed (after its load).
    int32_t changedCameraId = 0;
    int32_t cameraChangedCalls = 0;
    // What the scripts' stereo facade reaches: the device's name, the flag it
    // is handed with a name list, the device flag (which the device may
    // refuse to change), the names last applied, and three operations the
    // facade forwards without reading them (their last arguments kept).
    const char* name = "stand-in stereo display";
    uint8_t nameListFlag = 0;
    uint8_t refusesDeviceFlag = 0;
    uint8_t deviceFlag = 0;
    int32_t setDeviceFlagCalls = 0;
    std::vector<std::string> names;
    uint8_t namesApplied[2] = {0, 0};  // the two flags of the last application
    int32_t value117 = 0;
    uint8_t answer118 = 0;
    int32_t argument118 = 0;
    uint64_t argument119 = 0;
    uint8_t flag119 = 0;
    int32_t calls119 = 0;
};

extern XrDevice* g_xrDevice;

bool XrDevice_IsEnabled(const XrDevice* device);
bool XrDevice_IsActive(const XrDevice* device);
bool XrDevice_SupportsSinglePass(const XrDevice* device);
bool XrDevice_SinglePassBlocked(const XrDevice* device);
int32_t XrDevice_GetStereoRenderingMode(const XrDevice* device);
bool XrDevice_DrivesFieldOfView(const XrDevice* device);
float XrDevice_GetFieldOfView(const XrDevice* device);
float XrDevice_GetRenderScale(const XrDevice* device);
bool XrDevice_EyeTextureQuery(const XrDevice* device, int32_t which);  // which 0 or 1
// Eye 0 or 1 (anything else reads eye 1).
RenderTargetTexture* XrDevice_GetEyeTexture(const XrDevice* device, int32_t eye);
// Makes the eye textures ready for the current stereo rendering mode.
void XrDevice_PrepareEyeTextures(XrDevice* device);
void XrDevice_SetStereoRenderingMode(XrDevice* device, int32_t mode);
XrEyeTextureDesc XrDevice_GetEyeTextureDesc(const XrDevice* device);
int32_t XrDevice_GetTextureLayout(const XrDevice* device);
bool XrDevice_QueryDepthFormat(const XrDevice* device, int32_t depthFormat);
// Whether the camera group about to render avoids the deferred path.
void XrDevice_SetGroupPathFlag(XrDevice* device, bool avoidsDeferred);
// The render loop's hand-over at the end of a stereo group: the group's
// intermediate targets (either may be null; the device never owns them), the
// last camera rendered (by instance id, 0 none), then the group's end.
void XrDevice_SubmitTargets(XrDevice* device, RenderTargetTexture* const targets[2], bool inDeviceLayout);
void XrDevice_FinishCamera(XrDevice* device, int32_t cameraId);
void XrDevice_FinishGroup(XrDevice* device);
// A stereo camera changed (its settings were loaded); by instance id.
void XrDevice_CameraChanged(XrDevice* device, int32_t cameraId);
bool XrDevice_UsesTextureArrays(const XrDevice* device);
// The eye's normalised rectangle within the viewport; false when the device
// has none (eye 0 or 1, anything else reads eye 1).
bool XrDevice_GetEyeViewport(const XrDevice* device, int32_t eye, int32_t mode, const float* viewport,
                             float* out);
void XrDevice_GetEyeViewportRect(const XrDevice* device, float* out, bool normalized);
float XrDevice_GetRenderViewportScale(const XrDevice* device);
// Tells the device the normalised viewport the next eye draws cover.
void XrDevice_ApplyViewport(XrDevice* device, const float* viewport);
int32_t XrDevice_GetDepthFormat(const XrDevice* device);
// Eye 0 or 1 (anything else reads eye 1); the camera is named by instance id.
const float* XrDevice_GetEyeWorldToCamera(XrDevice* device, int32_t cameraId, int32_t eye);
const float* XrDevice_GetEyeProjection(XrDevice* device, int32_t cameraId, int32_t eye);

// The stereo render of one camera (named by instance id).
void XrDevice_BeginCamera(XrDevice* device, int32_t cameraId, bool singlePass);
void XrDevice_BeginEye(XrDevice* device, int32_t cameraId, int32_t pass);
void XrDevice_BeginPass(XrDevice* device, int32_t cameraId, int32_t pass, int32_t method);
void XrDevice_EndPass(XrDevice* device, int32_t cameraId, int32_t pass);
void XrDevice_GetSinglePassMatrices(XrDevice* device, int32_t cameraId, float* view, float* projection);
// Pass 0 or 1 (anything else reads pass 1).
float XrDevice_GetAspect(const XrDevice* device, const float* normalizedViewport, int32_t pass,
                         int32_t method);
int32_t XrDevice_GetPassBase(const XrDevice* device);
void XrDevice_SetPass(XrDevice* device, int32_t pass);
// The pass the device is on: in multi-pass stereo, the eye it renders.
int32_t XrDevice_GetPass(const XrDevice* device);
int32_t XrDevice_GetFirstPass(const XrDevice* device);
int32_t XrDevice_GetPassEnd(const XrDevice* device);

// The facade's operations on the device.
const char* XrDevice_GetName(const XrDevice* device);
bool XrDevice_GetNameListFlag(const XrDevice* device);
bool XrDevice_RefusesDeviceFlag(const XrDevice* device);
void XrDevice_SetDeviceFlag(XrDevice* device, bool value);
int32_t XrDevice_Query117(const XrDevice* device);
bool XrDevice_Test118(XrDevice* device, int32_t value);
void XrDevice_Set119(XrDevice* device, uint64_t value, bool flag);

}  // namespace orrery
