// The hidden capture camera and how one capture dresses it from the probe.
// The camera is shared by every capture and never reset between them: each
// capture overwrites the settings it needs and leaves the rest.
#include <algorithm>
#include <cmath>

#include "core/strings/short_string.h"
#include "gfx/targets/render_target_validate.h"
#include "math/transform_component.h"
#include "math/matrix_services.h"
#include "math/transform_ops.h"
#include "objects/identity/change_notification.h"
#include "objects/identity/instance_id_map.h"
#include "render/camera/camera.h"
#include "render/camera/camera_render_path.h"
#include "render/probes/probe_capture.h"
#include "render/camera/view_snapshot.h"
#include "render/probes/capture_services.h"
#include "services/hooks/change_tracking.h"
#include "gfx/render_settings.h"

namespace orrery {

namespace {

constexpr const char* kCaptureCameraName = "Environment Probe Camera";
constexpr uint16_t kCaptureCameraLabel = 60;
constexpr Float4 kCaptureRotation = {0.0f, 0.0f, 0.0f, 1.0f};
constexpr Float4 kCaptureOrigin = {0.0f, 0.0f, 0.0f, 1.0f};
// The orthographic capture divides width by height, so neither may reach zero. An owner scaled to
// 0 on its Y axis is captured with a height of 0.001.
constexpr float kMinCaptureExtent = 0.001f;
constexpr float kColorByteScale = 255.0f;
constexpr float kColorRounding = 0.5f;

// Clamps each colour channel to 0..1 and rounds it to the nearest of 256 steps. 0.5 becomes 0.5 *
// 255 + 0.5 = 128, which is stored as 128 / 255, slightly above one half. The probe's own alpha is
// ignored and the result is opaque.
void QuantisedBackground(const EnvironmentProbe* probe, float out[4]) {
    for (int i = 0; i < 3; ++i) {
        const float clamped = std::clamp(probe->backgroundColor[i], 0.0f, 1.0f);
        out[i] = static_cast<float>(static_cast<uint8_t>(clamped * kColorByteScale + kColorRounding)) /
                 kColorByteScale;
    }
    out[3] = 1.0f;
}

// Applies the probe's shadow distance for the capture and gives the previous
// one back on leaving.
class CaptureShadowDistance {
public:
    // The level index is clamped before it is used, and the pointer is kept so that the destructor
    // writes to the same level even if the current one changes during the render. level_ must stay
    // declared before saved_, because members initialise in declaration order and saved_ reads
    // through it.
    explicit CaptureShadowDistance(const EnvironmentProbe* probe)
        : level_(&g_qualityLevels.levels[std::clamp(g_qualityLevels.current, 0, kMaxQualityLevels - 1)]),
          saved_(level_->shadowDistance) {
        level_->shadowDistance = std::max(probe->shadowDistance, 0.0f);
    }
    ~CaptureShadowDistance() { level_->shadowDistance = std::max(saved_, 0.0f); }

private:
    QualityLevel* level_;
    float saved_;
};

// Null when the camera has no owning entity.
TransformComponent* CameraTransform(Camera* camera) {
    return camera->owner != nullptr ? GameEntity_TransformComponent(camera->owner) : nullptr;
}

void SetCameraPosition(Camera* camera, const Float4& position) {
    Transform_SetWorldPosition(CameraTransform(camera), &position.x);
}

// Work still pending on the transform tree is completed before the rotation is written. A camera
// without a transform is left as it is.
void SetCameraRotation(Camera* camera, const Float4& rotation) {
    if (TransformComponent* t = CameraTransform(camera)) {
        TransformTree_CompletePendingFence(t->transform.tree);
        TransformTree_SetWorldRotation(t->transform, rotation);
    }
}

// Writes and notifies only on a real change, so repeated captures into the same kind of target
// raise no notification.
template <class T>
void SetNotified(Camera* camera, T& field, T value) {
    if (field == value) return;
    field = value;
    if (ChangeTrackingEnabled) ChangeNotify_Fire(camera);
}

// Takes any ratio despite its name: the cube path passes 1 and the orthographic path width /
// height. Clearing aspectIsAutomatic marks the ratio as set by hand, and both dirty flags are
// raised because the matrices depend on it. The lens fit runs last, after the new ratio is in
// place.
void SquareAspect(Camera* camera, float aspect) {
    camera->aspect = aspect;
    camera->projectionDirty = 1;
    camera->nonObliqueDirty = 1;
    camera->aspectIsAutomatic = 0;
    if (camera->projectionMode == kProjectionPhysical) Camera_ApplyLensFit(camera);
}

// The probe's clip planes, clear mode, layers and quantised background.
void DressFromProbe(Camera* camera, const EnvironmentProbe* probe) {
    Camera_StoreNearPlane(camera, probe->nearClip);
    Camera_StoreFarPlane(camera, probe->farClip);
    Camera_SetClearFlags(camera, probe->clearMode);
    Camera_SetCullingMask(camera, probe->cullingMask);
    float background[4];
    QuantisedBackground(probe, background);
    Camera_StoreBackgroundColor(camera, background);
}

// Zeroes the second 32-bit word, so the record must hold at least two of them.
void ClearResult(void* /*a*/, void* /*b*/, void* record) { static_cast<int32_t*>(record)[1] = 0; }

// The render call takes a one-argument culling callback; the capture without
// a probe gives one that clears the result word of its record.
void CaptureCallback_ClearResult(void* record) { ClearResult(nullptr, nullptr, record); }

}  // namespace

// The manager keeps an instance id and not a pointer. If the id resolves to nothing, or to
// something other than a Camera, a new entity, transform and camera are built and the id is
// replaced. The result is therefore never null, and callers fetch it anew for each capture.
Camera* EnvironmentProbeManager_GetCaptureCamera(EnvironmentProbeManager* m) {
    if (auto* existing = dynamic_cast<Camera*>(ResolveInstanceId(&m->captureCameraId))) return existing;
    auto* entity = new GameEntity(kCaptureCameraLabel);
    entity->SetName(kCaptureCameraName);
    Object_RegisterNewInstance(entity);
    auto* transform = new TransformComponent(kCaptureCameraLabel);
    TransformComponent_BindNode(transform, {TransformTree_Create(1, kCaptureCameraLabel), 0});
    // The tree was created for this one node, so the transform is recorded as its owner.
    transform->ownedTree = transform->transform.tree;
    GameEntity_AddComponent(entity, transform);
    Camera* camera = Camera_Create(kCaptureCameraLabel);
    Object_RegisterNewInstance(camera);
    Camera_Reset(camera);
    GameEntity_AddComponent(entity, camera);
    m->captureCameraId = camera->instanceId;
    // The camera stays disabled for good; captures render through it by explicit calls.
    BaseComponent_SetEnabled(camera, false);
    camera->cameraKind = kCameraKindCapture;
    return camera;
}

// The id is cleared first, so a later request builds a new camera even when the old one no longer
// resolves. The entity and transform are read through the camera and must be fetched before
// Camera_Destroy; the components go before the entity that holds them.
void EnvironmentProbeManager_DestroyCaptureCamera(EnvironmentProbeManager* m) {
    auto* camera = dynamic_cast<Camera*>(ResolveInstanceId(&m->captureCameraId));
    m->captureCameraId = 0;
    if (camera == nullptr) return;
    GameEntity* entity = camera->owner;
    TransformComponent* transform = entity != nullptr ? GameEntity_TransformComponent(entity) : nullptr;
    Object_UnregisterInstance(camera);
    Camera_Destroy(camera);
    delete transform;
    if (entity != nullptr) {
        Object_UnregisterInstance(entity);
        delete entity;
    }
}

// Renders the faces in faceMask from the probe's position. With a null probe it renders from the
// world origin with clear flags 1, and the clip planes, culling mask and background stay as the
// camera already has them.
void ProbeCapture_RenderCubeFaces(EnvironmentProbe* probe, RenderTargetTexture* target, uint32_t faceMask,
                                  uint8_t cullingOption) {
    EnvironmentProbeManager* m = EnvironmentProbeManager_Get();
    if (m == nullptr || target == nullptr) return;
    Camera* camera = EnvironmentProbeManager_GetCaptureCamera(m);
    // Cube faces are aligned to the world axes, so the probe's own rotation plays no part.
    SetCameraRotation(camera, kCaptureRotation);
    // An orthographic capture leaves the shared camera orthographic, and cube faces need a
    // perspective view. The matrices are marked dirty so that they are rebuilt for it.
    if (camera->orthographic) {
        if (ChangeTrackingEnabled) ChangeNotify_Fire(camera);
        camera->projectionMode = kProjectionStandard;
        camera->orthographic = 0;
        camera->projectionDirty = 1;
        camera->nonObliqueDirty = 1;
    }
    camera->cullingVariant = cullingOption;
    SetNotified<uint8_t>(
        camera, camera->allowHdr,
        TextureFormat_IsHdrTarget(RenderTargetTexture_ResolveColorFormat(target, true)) ? 1 : 0);
    // Every early return lies above this line, which keeps the count balanced with the decrement
    // at the end.
    ++g_captureInProgressCount;
    if (probe != nullptr) {
        Float4 position{0, 0, 0, 1};
        Transform_GetWorldPosition(
            probe->owner != nullptr ? GameEntity_TransformComponent(probe->owner) : nullptr, &position.x);
        SetCameraPosition(camera, position);
        // Lives to the end of this block, so the probe's shadow distance is in force during the
        // render call and is put back right after it.
        CaptureShadowDistance shadow(probe);
        DressFromProbe(camera, probe);
        SquareAspect(camera, 1.0f);
        Camera_RenderToTexture(camera, target, faceMask, nullptr, 0, 1, 2);
    } else {
        SetCameraPosition(camera, kCaptureOrigin);
        Camera_SetClearFlags(camera, 1);
        SquareAspect(camera, 1.0f);
        Camera_RenderToTexture(camera, target, faceMask, &CaptureCallback_ClearResult, 0, 1, 2);
    }
    --g_captureInProgressCount;
}

// Captures a flat view whose position, orientation and extent come from the probe owner's
// transform. Without a transform or tree the identity pose and a scale of 1 by 1 are used.
void ProbeCapture_RenderOrthographic(EnvironmentProbe* probe, RenderTargetTexture* target,
                                     int32_t /*ignored*/, uint8_t cullingOption) {
    EnvironmentProbeManager* m = EnvironmentProbeManager_Get();
    if (m == nullptr || probe == nullptr) return;
    Float4 position{0, 0, 0, 1};
    Float4 rotation{0, 0, 0, 1};
    float scale[2] = {1.0f, 1.0f};
    TransformComponent* owner =
        probe->owner != nullptr ? GameEntity_TransformComponent(probe->owner) : nullptr;
    if (owner != nullptr && owner->transform.tree != nullptr) {
        TransformTree_CompletePendingFence(owner->transform.tree);
        TransformTree_WorldPositionRotation(owner->transform, &position, &rotation);
        Matrix4x4f world{};
        TransformTree_WorldMatrix(owner->transform, &world);
        // The lengths of the first two matrix columns are the world scale on X and Y, parents
        // included. The sign of a mirrored scale is lost.
        for (int axis = 0; axis < 2; ++axis) {
            const float* column = world.m + axis * 4;
            scale[axis] = std::sqrt(column[0] * column[0] + column[1] * column[1] + column[2] * column[2]);
        }
    }
    const Float4& q = rotation;
    // The rotated unit Z axis (forward).
    const float forward[3] = {2 * (q.x * q.z + q.w * q.y), 2 * (q.y * q.z - q.w * q.x),
                              1 - 2 * (q.x * q.x + q.y * q.y)};
    const float width = std::max(scale[0], kMinCaptureExtent);
    const float height = std::max(scale[1], kMinCaptureExtent);
    Camera* camera = EnvironmentProbeManager_GetCaptureCamera(m);
    // Moving the camera forward by the near clip and then looking back puts its near plane exactly
    // at the owner's position. With the owner at the origin and a near clip of 2, the camera sits
    // at z = 2 and its near plane at z = 0.
    SetCameraPosition(camera,
                      {position.x + forward[0] * probe->nearClip, position.y + forward[1] * probe->nearClip,
                       position.z + forward[2] * probe->nearClip, 1.0f});
    // The camera looks back along the owner's forward axis, upside down.
    const float back[3] = {-forward[0], -forward[1], -forward[2]};
    // The owner's Y axis, negated. With both Y and Z reversed, the camera's X axis still matches
    // the owner's, so the view is a half turn about X and not a mirror image.
    const float down[3] = {-2 * (q.x * q.y - q.w * q.z), -(1 - 2 * (q.x * q.x + q.z * q.z)),
                           -2 * (q.y * q.z + q.w * q.x)};
    float look[16];
    // If no rotation can be built, the camera keeps the one it already has.
    if (Matrix_LookRotation(back, down, look)) {
        const Quaternionf r = Matrix_RotationToQuaternion(look);
        SetCameraRotation(camera, {r.x, r.y, r.z, r.w});
    }
    // Held until the function returns, so it covers the render below.
    CaptureShadowDistance shadow(probe);
    DressFromProbe(camera, probe);
    const float viewport[4] = {0, 0, 1, 1};
    Camera_StoreNormalizedViewport(camera, viewport);
    Camera_SetOrthographic(camera, true);
    Camera_StoreOrthographicSize(camera, height);
    SquareAspect(camera, width / height);
    camera->cullingVariant = cullingOption;
    Camera_SetTargetTexture(camera, target);
    ShortString tag;
    ShortString_InitEmptyLabel75(tag);
    Camera_RenderWithMode(camera, kRenderFlagPerFrame, nullptr, tag, 0);
    ShortString_Destroy(tag);
}

}  // namespace orrery
