#include "bindings/render/camera_matrix_bindings.h"
#include "bindings/render/camera_property_bindings.h"

#include <cstdint>
#include <cstring>

#include "gfx/render_target_texture.h"
#include "gfx/stereo/xr_device.h"
#include "gfx/targets/render_target_setup.h"
#include "gfx/targets/size_scaler.h"
#include "math/matrix_services.h"
#include "objects/identity/change_notification.h"
#include "objects/identity/instance_id_ref.h"
#include "render/camera/camera.h"
#include "render/camera/camera_render_path.h"
#include "render/camera/camera_target_ops.h"
#include "render/camera/ordered_camera_list.h"
#include "render/camera/scene_renderer.h"
#include "render/device/global_render_state.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/managed_arrays.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace script {
namespace {

constexpr size_t kMatrixBytes = 16 * sizeof(float);
constexpr int32_t kMonoEye = 2;
constexpr int32_t kMissingEyeProjectionLine = 5582;
constexpr uint16_t kFrustumCornersLabel = 1;
// The render flags a camera made current is set up with.
constexpr uint32_t kMakeCurrentFlags = kRenderFlagScript | kRenderFlagPerFrame;

// A frustum corner as scripts hold it.
struct CornerRecord {
    float x, y, z;
};
static_assert(sizeof(CornerRecord) == 12);

// Surface records arrive by address; a missing one is the default surface.
CameraBufferRef RecordOrDefault(const CameraBufferRef* record) {
    return record != nullptr ? *record : CameraBufferRef{};
}

void CopyMatrix(const float* from, float* out) { std::memcpy(out, from, kMatrixBytes); }

// The camera's rectangle in its target, in pixels; the flag is handed to the
// target-size query as it is.
RectF PixelRect(const Camera* c, bool flag) {
    return Camera_PixelRect(Camera_GetTargetSize(c, 0, Camera_IsRenderable(c, false), flag), c->normalizedViewport);
}

// Axis 0 the width, 1 the height.
int32_t ResolutionScaledSize(const Camera* c, int axis) {
    RectInt r;
    if (::orrery::Camera_ResolveTargetTexture(c) != nullptr) {
        const RectInt* scaled = ::orrery::Camera_GetViewportRect(c, &r, true);
        return axis == 0 ? scaled->width : scaled->height;
    }
    const SizeScaler* service = ResolutionScaling_Service();
    const RectInt* plain = ::orrery::Camera_GetViewportRect(c, &r, false);
    const bool enabled = ::orrery::Camera_UsesResolutionScaling(c);
    return axis == 0 ? ResolutionScaling_ScaleWidth(service, plain->width, service->scale[0], enabled)
                     : ResolutionScaling_ScaleHeight(service, plain->height, service->scale[1], enabled);
}

}  // namespace

// View, projection and culling matrices: an override clears the implicit
// flag, a restore sets it again.
void Camera_GetViewMatrix(Camera* c, float* out) { CopyMatrix(::orrery::Camera_GetWorldToCamera(c), out); }
void Camera_SetViewMatrix(Camera* c, const float* matrix) {
    CopyMatrix(matrix, c->worldToCamera);
    c->viewIsImplicit = 0;
}
void Camera_RestoreImplicitView(Camera* c) { c->viewIsImplicit = 1; }
void Camera_GetViewMatrixDerived(Camera* c, float* out) {
    Matrix4_DeriveFromView(::orrery::Camera_GetWorldToCamera(c), out);
}
// The read-only matrix is the device view-projection of the previous frame
// (what motion vectors are measured against).
void Camera_GetReadOnlyMatrix(const Camera* c, float* out) { CopyMatrix(c->previousDeviceViewProjection, out); }
void Camera_GetProjectionMatrix(Camera* c, float* out) { CopyMatrix(::orrery::Camera_GetProjection(c), out); }
void Camera_SetProjectionMatrix(Camera* c, const float* matrix) { ::orrery::Camera_SetCustomProjection(c, matrix); }
void Camera_RestoreImplicitProjection(Camera* c) {
    c->projectionMode = kProjectionStandard;
    c->projectionDirty = c->nonObliqueDirty = 1;
    c->nonObliqueIsImplicit = 1;
}
void Camera_GetAlternateProjection(Camera* c, float* out) {
    CopyMatrix(::orrery::Camera_GetAlternateProjection(c, kMonoEye), out);
}
void Camera_SetAlternateProjection(Camera* c, const float* matrix) {
    ::orrery::Camera_SetAlternateProjection(c, kMonoEye, matrix);
}

// Per-eye matrices. Only eyes 0 and 1 have slots: any other eye leaves the
// out matrix as it was and stores nothing.
void Camera_GetEyeProjection(Camera* c, int32_t eye, float* out) {
    if (Camera_IsValidEye(eye)) CopyMatrix(::orrery::Camera_GetAlternateProjection(c, eye), out);
}
// Outside a single-pass render the device is switched to the eye while its
// view for the camera is fetched.
void Camera_GetEyeView(Camera* c, int32_t eye, float* out) {
    if (!Camera_IsValidEye(eye)) return;
    const CameraDeviceEyeSwitch eyeSwitch = Camera_SwitchDeviceEye(eye);
    const float* view = ::orrery::Camera_GetEyeWorldToCamera(c, eye);
    Camera_RestoreDeviceEye(eyeSwitch);
    CopyMatrix(view, out);
}
// The eye's projection as the device has it for this camera, kept as the
// eye's custom projection; nothing while the camera renders without the device.
void Camera_ResetEyeProjectionFromDevice(Camera* c, int32_t eye) {
    if (!Camera_IsValidEye(eye) || !Camera_IsRenderable(c, false) || g_xrDevice == nullptr) return;
    c->hasAlternateEyeProjection[eye] = 1;
    CopyMatrix(XrDevice_GetEyeProjection(g_xrDevice, c->instanceId, eye), c->alternateEyeProjection[eye]);
}
// The eye's projection with the device switched to the eye; a projection
// the device never gave is answered all the same, with a warning.
void Camera_GetStereoAlternateProjection(Camera* c, int32_t eye, float* out) {
    if (!Camera_IsValidEye(eye)) return;
    const CameraDeviceEyeSwitch eyeSwitch = Camera_SwitchDeviceEye(eye);
    const float* projection = ::orrery::Camera_GetEyeProjection(c, eye);
    Camera_RestoreDeviceEye(eyeSwitch);
    if (c->eyeProjectionValid[eye] == 0) {
        LogRecord record;
        record.message = "The stereo projection of this eye has not been given by the stereo device";
        record.file = __FILE__;
        record.line = kMissingEyeProjectionLine;
        record.kind = kLogKindValueWarning;
        LogReport(record);
    }
    CopyMatrix(projection, out);
}
void Camera_SetEyeView(Camera* c, int32_t eye, const float* matrix) {
    if (!Camera_IsValidEye(eye)) return;
    CopyMatrix(matrix, c->eyeWorldToCamera[eye]);
    c->eyeViewSource = 1;
}
void Camera_ResetEyeViews(Camera* c) { c->eyeViewSource = 0; }
void Camera_GetCullMatrix(Camera* c, float* out) { CopyMatrix(::orrery::Camera_GetCullViewProjection(c), out); }
void Camera_SetCullMatrix(Camera* c, const float* matrix) {
    CopyMatrix(matrix, c->cullingMatrix);
    c->cullingIsImplicit = 0;
}
void Camera_RestoreImplicitCullMatrix(Camera* c) { c->cullingIsImplicit = 1; }

// The pixel rectangle and the viewport size.
void Camera_ReadPixelRect(const Camera* c, float* out) {
    const RectF r = PixelRect(c, true);
    out[0] = r.x;
    out[1] = r.y;
    out[2] = r.width;
    out[3] = r.height;
}
void Camera_SetPixelRect(Camera* c, const float* rect) {
    const RectF t =
        Camera_GetTargetSize(c, 0, Camera_IsRenderable(c, false), ::orrery::Camera_TargetHasFlag100100(c));
    float v[4] = {0, 0, 0, 0};
    if (t.width > 0.0f && t.height > 0.0f) {
        v[0] = (rect[0] - t.x) / t.width;
        v[1] = (rect[1] - t.y) / t.height;
        v[2] = rect[2] / t.width;
        v[3] = rect[3] / t.height;
    }
    Camera_RequireNumericViewport(v);
    const float* stored = c->normalizedViewport;
    if (!(stored[0] == v[0] && stored[1] == v[1] && stored[2] == v[2] && stored[3] == v[3])) {
        ChangeNotify_Fire(c);
        std::memcpy(c->normalizedViewport, v, sizeof v);
    }
    if (c->aspectIsAutomatic) ::orrery::Camera_RefreshAutomaticAspect(c);
    if (c->projectionMode == kProjectionPhysical) ::orrery::Camera_ApplyLensFocalLength(c);
}
int32_t Camera_GetViewportWidth(const Camera* c) {
    RectInt r;
    return ::orrery::Camera_GetViewportRect(c, &r, false)->width;
}
int32_t Camera_GetViewportHeight(const Camera* c) {
    RectInt r;
    return ::orrery::Camera_GetViewportRect(c, &r, false)->height;
}
// A camera with a target texture is scaled with its target; otherwise its
// size goes through the resolution-scaling service.
int32_t Camera_GetResolutionScaledWidth(const Camera* c) { return ResolutionScaledSize(c, 0); }
int32_t Camera_GetResolutionScaledHeight(const Camera* c) { return ResolutionScaledSize(c, 1); }

// Conversions. A zero-size rectangle divides as it is: the answer may be
// infinite or NaN, never a fault.
void Camera_PixelToNormalized(const Camera* c, const float* p, float* out) {
    const RectF r = PixelRect(c, false);
    out[0] = (p[0] - r.x) / r.width;
    out[1] = (p[1] - r.y) / r.height;
    out[2] = p[2];
}
void Camera_NormalizedToPixel(const Camera* c, const float* p, float* out) {
    ::orrery::Camera_ViewportToScreenPoint(c, out, p);
}
void Camera_PixelToWorld(Camera* c, const float* p, int32_t eye, float* out) {
    ::orrery::Camera_ScreenToWorldPoint(c, out, p, eye);
}
void Camera_RayFromPixel(Camera* c, const float* p, int32_t eye, Ray* out) {
    ::orrery::Camera_ScreenPointToRay(c, out, p[0], p[1], eye);
}
void Camera_NormalizedToWorld(Camera* c, const float* p, int32_t eye, float* out) {
    float pixel[3];
    ::orrery::Camera_ViewportToScreenPoint(c, pixel, p);
    ::orrery::Camera_ScreenToWorldPoint(c, out, pixel, eye);
}
void Camera_WorldToPixel(Camera* c, const float* p, int32_t eye, float* out) {
    CameraViewState view;
    CameraViewState_ProjectPoint(::orrery::Camera_BuildViewState(&view, c, eye, false), out, p, nullptr);
}
// A point that does not project counts as pixel (0, 0) at depth 0.
void Camera_WorldToNormalized(Camera* c, const float* p, int32_t eye, float* out) {
    CameraViewState view;
    ::orrery::Camera_BuildViewState(&view, c, eye, true);
    float pixel[3];
    CameraViewState_ProjectPoint(&view, pixel, p, nullptr);
    const RectF& r = view.pixelRect;
    out[0] = (pixel[0] - r.x) / r.width;
    out[1] = (pixel[1] - r.y) / r.height;
    out[2] = pixel[2];
}
void Camera_RayFromNormalized(Camera* c, const float* xy, int32_t eye, Ray* out) {
    const float point[3] = {xy[0], xy[1], 0.0f};
    float pixel[3];
    ::orrery::Camera_ViewportToScreenPoint(c, pixel, point);
    ::orrery::Camera_ScreenPointToRay(c, out, pixel[0], pixel[1], eye);
}
void Camera_ObliqueProjectionForPlane(Camera* c, const float* plane, float* out) {
    ::orrery::Camera_CalculateObliqueProjection(out, c, plane);
}
void Camera_GetFrustumSizeAtDistance(Camera* c, float distance, float* out) {
    ::orrery::Camera_GetFrustumSizeAtDistance(c, out, 0, distance, c->aspect);
}
// The four corners written back into the script's array (it gets four
// elements whatever its length was).
void Camera_FrustumCornersAtDepth(Camera* c, const float* rect, float depth, int32_t eye, ScriptOutArray* out) {
    float corners[4][3];
    ::orrery::Camera_CalculateFrustumCorners(c, rect, depth, eye, corners);
    LabeledArray<CornerRecord> native;
    LabeledArray_Init(native, kFrustumCornersLabel);
    for (const float* corner : corners) LabeledArray_PushBack(native, CornerRecord{corner[0], corner[1], corner[2]});
    OutArrayWriteBack(&native, out);
}

// The target texture and the current camera.
ScriptObject* Camera_GetTargetTextureObject(const Camera* c) {
    return ObjectResult(::orrery::Camera_ResolveTargetTexture(c));
}
void Camera_SetTargetTexture(Camera* c, RenderTargetTexture* texture) { ::orrery::Camera_SetTargetTexture(c, texture); }
void Camera_SetTargetSurface(Camera* c, const CameraBufferRef* color, const CameraBufferRef* depth) {
    const CameraBufferRef colors[1] = {RecordOrDefault(color)};
    ::orrery::Camera_SetTargetSurfaces(c, 1, colors, RecordOrDefault(depth));
}
// A missing array is a count of 0, which the target refuses (logged).
void Camera_SetTargetSurfaceArray(Camera* c, const ScriptArraySpan* colors, const CameraBufferRef* depth) {
    const bool given = colors != nullptr && colors->data != nullptr;
    ::orrery::Camera_SetTargetSurfaces(c, given ? colors->count : 0,
                                       given ? static_cast<const CameraBufferRef*>(colors->data) : nullptr,
                                       RecordOrDefault(depth));
}
ScriptObject* Camera_GetAttachedObject(const Camera* c) { return ObjectResult(c->sceneMaskSource); }
ScriptObject* Camera_GetSiblingComponent(const Camera* c) {
    return ObjectResult(::orrery::Camera_FindSiblingComponent(c));
}
ScriptObject* Camera_GetCurrent() { return Script_ObjectFromId(g_renderLoopRecord.currentCameraId); }
ScriptObject* Camera_GetRegisteredCamera() { return ObjectResult(::orrery::CameraRegistry_Get()); }
// A camera made current has its target bound with its device projection;
// none binds the current targets again.
void Camera_SetCurrent(Camera* c) {
    if (c == nullptr) {
        g_renderLoopRecord.currentCameraId = 0;
        RenderTargets_RebindCurrent();
        return;
    }
    g_renderLoopRecord.currentCameraId = c->instanceId;
    CameraRenderParameters parameters;
    Camera_GetRenderParameters(c, &parameters);
    Camera_GetDeviceProjection(c, parameters.projection);
    Camera_SetupRenderTarget(c, GlobalRenderState_Get(), &parameters, kMakeCurrentFlags);
}

void Camera_QueryStereoMatrix(Camera* c, int32_t eye, float* out) { ::orrery::Camera_StereoMatrixQuery(c, eye, out); }
int32_t Camera_ComputeStereoState(const Camera* c) { return ::orrery::Camera_StereoStateQuery(c); }

}  // namespace script

namespace {

const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY(Camera_GetViewMatrix),
    ORRERY_SCRIPT_ENTRY(Camera_SetViewMatrix),
    ORRERY_SCRIPT_ENTRY(Camera_RestoreImplicitView),
    ORRERY_SCRIPT_ENTRY(Camera_GetProjectionMatrix),
    ORRERY_SCRIPT_ENTRY(Camera_SetProjectionMatrix),
    ORRERY_SCRIPT_ENTRY(Camera_RestoreImplicitProjection),
    ORRERY_SCRIPT_ENTRY(Camera_GetAlternateProjection),
    ORRERY_SCRIPT_ENTRY(Camera_SetAlternateProjection),
    ORRERY_SCRIPT_ENTRY(Camera_GetEyeProjection),
    ORRERY_SCRIPT_ENTRY(Camera_GetEyeView),
    ORRERY_SCRIPT_ENTRY(Camera_SetEyeView),
    ORRERY_SCRIPT_ENTRY(Camera_ResetEyeViews),
    ORRERY_SCRIPT_ENTRY(Camera_GetCullMatrix),
    ORRERY_SCRIPT_ENTRY(Camera_SetCullMatrix),
    ORRERY_SCRIPT_ENTRY(Camera_RestoreImplicitCullMatrix),
    ORRERY_SCRIPT_ENTRY(Camera_ReadPixelRect),
    ORRERY_SCRIPT_ENTRY(Camera_SetPixelRect),
    ORRERY_SCRIPT_ENTRY(Camera_GetViewportWidth),
    ORRERY_SCRIPT_ENTRY(Camera_GetViewportHeight),
    ORRERY_SCRIPT_ENTRY(Camera_PixelToNormalized),
    ORRERY_SCRIPT_ENTRY(Camera_NormalizedToPixel),
    ORRERY_SCRIPT_ENTRY(Camera_PixelToWorld),
    ORRERY_SCRIPT_ENTRY(Camera_RayFromPixel),
    ORRERY_SCRIPT_ENTRY(Camera_NormalizedToWorld),
    ORRERY_SCRIPT_ENTRY(Camera_WorldToPixel),
    ORRERY_SCRIPT_ENTRY(Camera_WorldToNormalized),
    ORRERY_SCRIPT_ENTRY(Camera_RayFromNormalized),
    ORRERY_SCRIPT_ENTRY(Camera_ObliqueProjectionForPlane),
    ORRERY_SCRIPT_ENTRY(Camera_GetFrustumSizeAtDistance),
    ORRERY_SCRIPT_ENTRY(Camera_GetTargetTextureObject),
    ORRERY_SCRIPT_ENTRY(Camera_SetTargetTexture),
    ORRERY_SCRIPT_ENTRY(Camera_GetCurrent),
    ORRERY_SCRIPT_ENTRY(Camera_GetViewMatrixDerived),
    ORRERY_SCRIPT_ENTRY(Camera_GetReadOnlyMatrix),
    ORRERY_SCRIPT_ENTRY(Camera_ResetEyeProjectionFromDevice),
    ORRERY_SCRIPT_ENTRY(Camera_GetStereoAlternateProjection),
    ORRERY_SCRIPT_ENTRY(Camera_GetResolutionScaledWidth),
    ORRERY_SCRIPT_ENTRY(Camera_GetResolutionScaledHeight),
    ORRERY_SCRIPT_ENTRY(Camera_FrustumCornersAtDepth),
    ORRERY_SCRIPT_ENTRY(Camera_SetTargetSurface),
    ORRERY_SCRIPT_ENTRY_NULL_ADDRESS(Camera_SetTargetSurfaceArray, 1),
    ORRERY_SCRIPT_ENTRY(Camera_GetAttachedObject),
    ORRERY_SCRIPT_ENTRY(Camera_GetSiblingComponent),
    ORRERY_SCRIPT_ENTRY(Camera_GetRegisteredCamera),
    ORRERY_SCRIPT_ENTRY_NULL_TARGET(Camera_SetCurrent),
    ORRERY_SCRIPT_ENTRY(Camera_QueryStereoMatrix),
    ORRERY_SCRIPT_ENTRY(Camera_ComputeStereoState),
};

}  // namespace

BindingTable CameraMatrix_Bindings() { return kBindings; }

void CameraMatrix_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
