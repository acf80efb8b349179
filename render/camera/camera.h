// Camera: the component through which a scene is seen. It takes its place
// from the owner's transform and keeps everything one view needs: clip and
// projection settings, the physical lens and sensor, the normalised viewport,
// the render target, layer and scene masks, cached matrices with their
// validity flags, the per-eye state of stereo rendering and a few runtime
// objects. Every field belongs to the main thread, except that construction
// and teardown may run anywhere (the registry has its own lock).
//
//   Camera* camera = Camera_Create(label);
//   Camera_Reset(camera);                 // the defaults scripts expect
//   const float* vp = Camera_GetViewProjection(camera);
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>

#include "core/containers/labeled_array.h"
#include "core/numeric/numeric_conversions.h"
#include "core/strings/short_string.h"
#include "math/culling.h"
#include "math/screen_to_world_point.h"
#include "objects/entities/component.h"
#include "objects/identity/change_notification.h"
#include "render/camera/camera_events.h"
#include "render/camera/camera_lens.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

class RenderTargetTexture;
struct RenderSurface;

inline constexpr int32_t kCameraEventCount = 25;
inline constexpr int kPooledDepthTexture = 0;
inline constexpr int kPooledDepthNormalsTexture = 1;
inline constexpr int kPooledFeatureTexture = 2;
inline constexpr int32_t kCameraMaxColorSurfaces = 8;
inline constexpr int32_t kCameraLayerCount = 32;
inline constexpr uint16_t kCameraTagLabel = 75;
inline constexpr uint16_t kCameraPassStateLabel = 12;
inline constexpr uint16_t kCameraPassEntryLabel = 113;
inline constexpr uint16_t kCameraTemporariesLabel = 73;

// Projection modes.
inline constexpr int32_t kProjectionCustom = 0;
inline constexpr int32_t kProjectionStandard = 1;
inline constexpr int32_t kProjectionPhysical = 2;

// Camera kinds.
inline constexpr int32_t kCameraKindOrdinary = 1;
inline constexpr int32_t kCameraKindSceneDefault = 2;
inline constexpr int32_t kCameraKindStereo = 8;
inline constexpr int32_t kCameraKindCapture = 16;

// Limits of the settings (validation and the setters that clamp).
inline constexpr float kCameraMinNearDistance = 1e-5f;  // also the least near-far gap
inline constexpr float kCameraMinSensorSize = kLensMinimum;
inline constexpr float kCameraMinFNumber = kLensRangeMin;
inline constexpr float kCameraMaxFNumber = kLensRangeMax;
inline constexpr float kCameraMinFieldOfView = 1e-5f;
inline constexpr float kCameraMaxFieldOfView = 179.0f;
inline constexpr float kCameraLensFactorLower = kLensSignedMin;
inline constexpr float kCameraLensFactorUpper = kLensUnit;
inline constexpr float kCameraDefaultLensShift[2] = {0.0f, 0.0f};

// A camera's prepared render pass and its two entry lists; either list
// non-empty, or a positive count while a target texture is set, makes the
// render loop go through an intermediate target.
struct CameraRenderPassState {
    void* preparedPass = nullptr;
    LabeledArray<void*> entries;
    LabeledArray<void*> secondEntries;
    int32_t count = 0;
};

// The matrices and modes a stereo pass saves and restores.
struct CameraMatrixState {
    float worldToCamera[16];
    float projection[16];
    float nonObliqueProjection[16];
    uint8_t viewIsImplicit;
    int32_t projectionMode;
    uint8_t nonObliqueIsImplicit;
};

// The settings block: stored, copied with Camera_CopySettings, in this order,
// the lens first.
struct CameraState : CameraLens {
    uint32_t reserved0;
    float worldToCamera[16];
    float projection[16];
    float viewProjection[16];
    float nonObliqueProjection[16];
    float fieldOfView;
    float fieldOfViewBeforeOverride;
    float eyeWorldToCamera[2][16];
    float eyeProjection[2][16];
    uint8_t eyeProjectionValid[2];
    float eyeViewProjection[2][16];
    float cullingMatrix[16];
    int32_t targetTextureId;
    RenderSurface* colorSurfaces[kCameraMaxColorSurfaces];
    int32_t colorSurfaceCount;
    RenderSurface* depthSurface;
    RenderTargetTexture* colorSurfaceTextures[kCameraMaxColorSurfaces];
    int32_t targetDisplay;
    int32_t stereoEyeMask;
    int32_t replacementShaderId;
    ShortString replacementShaderTag;
    int32_t clearFlags;
    float backgroundColor[4];
    float normalizedViewport[4];
    uint32_t cullingMask;
    uint32_t secondaryMask;
    int32_t reserved1;
    float velocity[3];
    float lastPosition[3];
    float orthographicSize;
    float nearClip;
    float farClip;
    int32_t renderingPath;
    float layerCullDistances[kCameraLayerCount];
    float aspect;
    int32_t integerSettingC;
    int32_t projectDefaultMode;
    float projectDefaultVector[3];
    uint8_t projectDefaultsSet;
    uint32_t eventFlags;  // changed only through Camera_ApplyEventFlags
    uint8_t projectionDirty;
    uint8_t nonObliqueDirty;
    uint8_t viewIsImplicit;
    int32_t projectionMode;
    uint8_t nonObliqueIsImplicit;
    int32_t eyeViewSource;
    uint8_t eyeProjectionIsImplicit;
    uint8_t cullingIsImplicit;
    uint8_t aspectIsAutomatic;
    uint8_t orthographic;
    uint8_t cullingVariant;
    uint8_t sphericalLayerCulling;
    uint8_t allowHdr;
    uint8_t targetIsHdr;
    uint8_t allowMultisampling;
    uint8_t allowDynamicResolution;
    uint8_t forceIntermediateTarget;
    uint8_t reserved4;
    float viewScalar;
    float auxiliaryScalar;
    uint32_t reserved5;
    int32_t cameraKind;
    uint64_t sceneMask;
    EngineObject* sceneMaskSource;  // its scene mask applies when sceneMask is 0
};

struct CameraKeyedRecord;

class Camera : public BaseComponent, public CameraState {
public:
    explicit Camera(uint16_t label);
    ~Camera() override;
    const ClassRecord* ClassDescriptor() const override;

    void Activate() override;
    void Deactivate() override;
    // A camera made by a script starts from the reset settings (the whole
    // viewport, a perspective view), not the construction values.
    void SetUp() override;

    // Runtime part: never copied with the state block.
    uint8_t renderInProgress = 0;
    uint8_t inStereoRender = 0;
    uint8_t scriptRenderInProgress = 0;
    uint8_t runtimeFlag0 = 0;
    uint8_t cullingInProgress = 0;
    uint8_t hasAlternateProjection = 0;
    uint8_t hasAlternateEyeProjection[2] = {0, 0};
    uint8_t runtimeFlag1 = 1;
    uint8_t explicitTargetBuffers = 0;
    CameraRenderPassState* renderPassState = nullptr;
    std::map<int32_t, RenderTargetTexture*>* temporaries = nullptr;
    CameraEventLists commandBufferLists;  // see camera_events.h
    RenderTargetTexture* targetTexture = nullptr;
    // The depth, depth-normals and feature textures of the current render.
    RenderTargetTexture* pooledTextures[3] = {nullptr, nullptr, nullptr};
    int32_t featureShaderId = 0;  // the feature texture's shader, 0 until looked up
    float previousDeviceViewProjection[16];
    float latestDeviceViewProjection[16];
    float previousEyeDeviceViewProjection[2][16];
    float latestEyeDeviceViewProjection[2][16];
    float alternateProjection[16];
    float alternateEyeProjection[2][16];
    uint8_t runtimeFlag2 = 0;
    CameraMatrixState savedMatrixState;
    float savedViewport[4];
    int32_t stereoFeatureFlags = 0;
    // Bit 0 depth texture, bit 1 depth-normals texture, bit 2 motion vectors.
    int32_t depthTextureMode = 0;
    uint32_t runtimeWord0 = 0;
    float physicalFieldOfView = 60.0f;
    float physicalLensShift[2] = {kCameraDefaultLensShift[0], kCameraDefaultLensShift[1]};
    // Instance id of an object whose presence makes material projections skip
    // this camera; 0 none.
    int32_t excludingReference = 0;
    // The camera's place among the cameras: a lower value renders first.
    float orderValue = 0.0f;
    // Script-visible bytes the renderer does not read yet.
    uint8_t readOnlyFlagJ = 0;
    uint8_t flagK = 0;
    // The record a script chose by key (Camera_SetKeyedValue); null: none.
    const CameraKeyedRecord* keyedRecord = nullptr;
    // Copied into the render-parameter flags of a per-view set-up.
    uint8_t renderParamsFlag = 0;
};

// --- lifecycle --------------------------------------------------------------

// The camera's class record; the start-up registers it with the engine
// classes.
ClassRecord* Camera_Class();

// Allocates (alignment 8) under the label and constructs; the camera is in
// CameraRegistry from then on.
Camera* Camera_Create(uint16_t label);
// Tears down, destroys and frees a camera made by Camera_Create.
void Camera_Destroy(Camera* camera);
void CameraState_Init(CameraState* state);
void CameraState_Reset(CameraState* state);
void Camera_Reset(Camera* camera);
// Clamps every setting into its range, silently, in a fixed order.
void Camera_ValidateSettings(Camera* camera);
// Load-mode flags: bit 0 keeps the place in the ordered camera list, bit 2
// tells the sibling effect components that their camera changed.
void Camera_AfterLoad(Camera* camera, uint32_t loadFlags);
void Camera_OnActivate(Camera* camera);
void Camera_OnDeactivate(Camera* camera);
// Leaves every registry and releases the runtime objects; harmless twice.
void Camera_Teardown(Camera* camera);
// Member-wise copy in field order (the string by ShortString_Assign).
void CameraState_Assign(CameraState* destination, const CameraState* source);

// The explicit scene mask, else the source's, else the default of the kind.
uint64_t Camera_GetSceneMask(const Camera* camera);
// Objects that carry a scene mask a camera can take (sceneMaskSource).
class SceneMaskSource {
public:
    virtual ~SceneMaskSource() = default;
    virtual uint64_t SceneMask() const = 0;
};

// Every constructed camera, in construction order until a removal swaps the
// last entry into the gap. Guarded by CameraRegistryLock (0 free, -15 held).
extern LabeledArray<Camera*> CameraRegistry;
extern std::atomic<int64_t> CameraRegistryLock;
void CameraRegistryLock_Enter();
void CameraRegistryLock_Leave();

// Hooks of higher layers, installed by the module that implements them (the
// script record's eraser); the effect component's two and the target texture's
// release are a host's, and a camera without a hook skips its step.
struct CameraHooks {
    // Erases the script layer's record of the camera (teardown).
    void (*eraseScriptRecord)(int32_t cameraId);
    // The stereo render hook: whether it exists, and that a camera changed.
    void (*stereoCameraChanged)(Camera* camera);
    // Tells a sibling effect component that its camera changed (after load).
    void (*effectCameraChanged)(Component* component);
    // Tells a target render texture that a tearing-down camera lets it go.
    void (*releaseTargetTexture)(RenderTargetTexture* texture, Camera* camera);
    // Hands a camera loaded for drawing to its sibling effect component.
    void (*siblingDraw)(Component* component, Camera* camera);
};
extern HookSlot<CameraHooks> g_cameraHooks;
void Camera_InstallHooks(const CameraHooks& hooks);
void Camera_UninstallHooks();

// What a higher layer keeps per camera and lets go of when the camera is torn
// down (implemented in the library: the lighting module's screen items drop
// the camera's brightness).
struct CameraTeardownHooks {
    void (*forgetCamera)(const Camera* camera);
};
extern HookSlot<CameraTeardownHooks> g_cameraTeardownHooks;
void CameraTeardown_InstallHooks(const CameraTeardownHooks& hooks);
void CameraTeardown_UninstallHooks();
// The effect family's class range among the owner's components (empty while
// no effect class is registered).
extern ClassIndexRange g_cameraEffectClassRange;
// The sibling's draw for the camera; nothing while no module installs it.
void CameraSibling_Draw(Component* component, Camera* camera);

// Returns the render textures of the camera's current render (the prepared
// pass, the pooled textures and, unless rendering in stereo, the
// temporaries).
void Camera_ReleaseRenderTemporaries(Camera* camera);
// Stores the mode; motion vectors without depth get depth added, with a
// warning. Then tells the script side.
void Camera_SetDepthTextureMode(Camera* camera, int32_t mode);
// Files a report of type 512 about the camera; `format` takes the owner's
// name as its one %s.
void Camera_ReportNamed(const Camera* camera, int32_t kind, const char* format, const char* file,
                        int32_t line);
// The render texture that targetTextureId names, or null.
RenderTargetTexture* Camera_ResolveTargetTexture(const Camera* camera);

// --- target size and rectangles ---------------------------------------------

// A display's back buffer, as an explicit colour surface: not sized by the
// camera and not counted as a custom surface of its target.
bool Camera_IsBackBufferSurface(const RenderSurface* surface);

RectF Camera_GetTargetSize(const Camera* camera, int32_t ignored, bool allowStereoDevice, bool scaled);
// The viewport cut from the target and clamped into it.
RectF Camera_PixelRect(const RectF& target, const float* normalizedViewport);
RectF* Camera_GetPixelRectUnclamped(const Camera* camera, RectF* out, int32_t ignored, bool scaled);
RectInt* Camera_GetViewportRect(const Camera* camera, RectInt* out, bool scaled);
RectF* Camera_GetRenderRect(const Camera* camera, RectF* out);
bool Camera_CanRender(const Camera* camera);
// out = {width, height} of the view at distance d.
float* Camera_GetFrustumSizeAtDistance(Camera* camera, float* out, int32_t ignored, float distance,
                                       float aspect);
// floor(v + 0.5), as integer rectangles round.
int32_t Camera_RoundToInt(float v);

// --- stereo ------------------------------------------------------------------

// Set: the stereo camera kind counts as ordinary.
extern uint8_t g_stereoCameraKindDisabled;
bool Camera_IsStereoEnabled(const Camera* camera, bool force);
// Whether the camera renders through the stereo path in the current state
// (the stereo argument forces the stereo setting on).
inline bool Camera_IsRenderable(const Camera* camera, bool stereo) { return Camera_IsStereoEnabled(camera, stereo); }
bool Camera_SupportsSinglePassStereo(const Camera* camera);
bool Camera_UsesSinglePassStereo(const Camera* camera);
int32_t Camera_GetStereoMethod(const Camera* camera);
bool Camera_TestCustomEyeViews(Camera* camera);
// The stereo state a script asks of the camera: the single-pass method it
// renders with on the stereo display device (0: multi-pass, or no stereo).
inline int32_t Camera_StereoStateQuery(const Camera* camera) { return Camera_GetStereoMethod(camera); }
// The stereo matrix of an eye: its view-projection. An eye other than 0 and
// 1 writes nothing.
void Camera_StereoMatrixQuery(Camera* camera, int32_t eye, float* out);
// The eye the graphics device renders for a camera that renders through the
// stereo path: 0 left, 1 right, 2 when the device is on no eye; 2 for every
// other camera.
int32_t Camera_GetDeviceEye(const Camera* camera);

// --- keyed records ------------------------------------------------------------

// An engine record found by a 32-bit key; scripts read the value after the
// first word.
struct CameraKeyedRecord {
    const void* owner;
    int32_t value;
};
// The value a camera without a record answers.
inline constexpr int32_t kCameraDefaultKeyedValue = 0;
// The engine's keyed records. Records stay where they are until the registry
// is destroyed, so cameras may keep pointers to them.
class CameraKeyedRecordRegistry {
public:
    virtual ~CameraKeyedRecordRegistry() = default;
    // Null when no record has the key.
    virtual const CameraKeyedRecord* Lookup(int32_t key) const = 0;
};
// Installed at start-up; null before and after (every key then looks up null).
extern CameraKeyedRecordRegistry* g_cameraKeyedRecordRegistry;
// The start-up registry: records are added by key (an existing key keeps its
// record and takes the new value) and found again by it.
void CameraKeyedRecords_Create();
void CameraKeyedRecords_Destroy();
const CameraKeyedRecord* CameraKeyedRecords_Add(int32_t key, int32_t value, const void* owner);

// --- matrices ------------------------------------------------------------------

int32_t Camera_ResolveMode(Camera* camera);
void Camera_ComputeWorldToCamera(const Camera* camera, float* out);
const float* Camera_GetWorldToCamera(Camera* camera);
const float* Camera_GetProjection(Camera* camera);
const float* Camera_GetViewProjection(Camera* camera);
const float* Camera_GetCullViewProjection(Camera* camera);
void Camera_SetCustomProjection(Camera* camera, const float* matrix);
void Camera_GetNonObliqueProjectionWithNear(Camera* camera, float nearDistance, float* out);
void Camera_BuildProjectionWithClip(const Camera* camera, float nearDistance, float farDistance,
                                    float fieldOfView, float aspect, float* out);
float Camera_GetEffectiveNearClip(Camera* camera);
float Camera_GetEffectiveFarClip(Camera* camera);
// lensShift is modified (the gate-fitted shift); pass a copy.
void Matrix_PhysicalCameraProjection(float* out, float focalLength, const float* sensorSize, float* lensShift,
                                     float nearDistance, float farDistance, float aspect, int32_t gateFit);
// Converts a projection in place for the current device's clip space.
void GraphicsDevice_ToDeviceProjection(float* matrix);

// --- field of view and physical settings -------------------------------------

void Camera_SwitchLensModel(Camera* camera, bool on);
void Camera_ApplyLensFocalLength(Camera* camera);
void Camera_ApplyLensFit(Camera* camera);
float* Camera_GetLensViewSize(const Camera* camera, float* out);
float* Camera_GetEffectiveLensShift(const Camera* camera, float* out);
void Camera_StoreFieldOfView(Camera* camera, float fieldOfView);
float Camera_GetFieldOfViewXR(Camera* camera);
// The field-of-view refusal is logged once per process; tests re-arm it.
void Camera_ResetFieldOfViewRefusalForTests();

// --- per-eye matrices and motion ------------------------------------------------

// Eye indices: 0 left, 1 right; 2 mono where accepted.
inline bool Camera_IsValidEye(int32_t eye) { return eye == 0 || eye == 1; }
inline bool Camera_IsValidEyeOrMono(int32_t eye) { return eye >= 0 && eye <= 2; }
// Eyes other than 0 and 1 read the right eye's slot: callers check first.
const float* Camera_GetEyeWorldToCamera(Camera* camera, int32_t eye);
const float* Camera_GetEyeProjection(Camera* camera, int32_t eye);
// Refused (logged) while the stereo device renders single pass.
void Camera_SetEyeProjection(Camera* camera, int32_t eye, const float* matrix);
const float* Camera_GetEyeViewProjection(Camera* camera, int32_t eye);
// The frame of the ray through a screen pixel for an eye (2: the mono
// camera), column-major: the eye's right and up axes in columns 0 and 1, the
// unit ray direction in column 2 and the ray's origin on the near plane in
// column 3, so callers picking against the scene read the ray from the
// matrix and may carry other points in that frame. Built from the camera's
// viewport and projection as Camera_ScreenPointToRay is; returns out.
float* Camera_GetEyeMatrix(Camera* camera, float* out, const float* screenPoint, int32_t eye);
void Camera_SetAlternateProjection(Camera* camera, int32_t eye, const float* matrix);
const float* Camera_GetAlternateProjection(Camera* camera, int32_t eye);
// A per-eye query outside a single-pass render switches the stereo device to
// the eye for its duration (the device's eye is its pass): Switch before the
// query, Restore after it. Without a device, or in single pass, nothing is
// switched.
struct CameraDeviceEyeSwitch {
    int32_t savedEye;
    bool switched;
};
CameraDeviceEyeSwitch Camera_SwitchDeviceEye(int32_t eye);
void Camera_RestoreDeviceEye(const CameraDeviceEyeSwitch& eyeSwitch);
void Camera_ResetMotionMatrices(Camera* camera);
void Camera_AdvanceMotionMatrices(Camera* camera);

// --- conversions ------------------------------------------------------------------

// The target-size rectangle cut by the viewport and clamped (the last
// target-size flag as given).
RectF Camera_ClampedPixelViewport(const Camera* camera, bool scaled);
// The ray through a pixel, direction of unit length.
Ray* Camera_ScreenPointToRay(Camera* camera, Ray* out, float x, float y, int32_t eye);
float* Camera_ScreenToWorldPoint(Camera* camera, float* out, const float* point, int32_t eye);
float* Camera_ViewportToCameraPoint(Camera* camera, float* out, const float* point);
float* Camera_ViewportToScreenPoint(const Camera* camera, float* out, const float* point);
// corners: lower-left, upper-left, upper-right, lower-right, at depth d.
void Camera_CalculateFrustumCorners(Camera* camera, const float* viewportRect, float distance, int32_t eye,
                                    float (*corners)[3]);
float Camera_GetFarPlaneWidth(Camera* camera);
float* Camera_GetWorldPosition(const Camera* camera, float* out);

// --- setters, aspect, copy, warnings -------------------------------------------

void Camera_StoreNearPlane(Camera* camera, float value);
void Camera_StoreFarPlane(Camera* camera, float value);
void Camera_StoreOrthographicSize(Camera* camera, float value);
void Camera_SetOrthographic(Camera* camera, bool value);
void Camera_StoreBackgroundColor(Camera* camera, const float* rgba);
void Camera_SetClearFlags(Camera* camera, int32_t flags);
void Camera_SetCullingMask(Camera* camera, uint32_t mask);
void Camera_StoreNormalizedViewport(Camera* camera, const float* rect);
void Camera_RefreshAutomaticAspect(Camera* camera);
// The camera's resolution-scaling flag, honoured only while the device
// supports dynamic resolution.
bool Camera_UsesResolutionScaling(const Camera* camera);
// Stores the event bits a script asks for.
void Camera_ApplyEventFlags(Camera* camera, uint32_t flags);
void Camera_CopySettings(Camera* camera, const Camera* source);
// Appends the configuration warnings to out (label 77 when it is empty).
LabeledArray<ShortString>* Camera_ListStateEntries(Camera* camera, LabeledArray<ShortString>* out);

}  // namespace orrery
