// The camera setters scripts and the capture set-up use, the automatic
// aspect, copying one camera onto another and the configuration warnings.
#include <cmath>
#include <cstring>

#include "gfx/render_target_texture.h"
#include "gfx/targets/render_target_validate.h"
#include "image/texture_format_table.h"
#include "math/transform_change_service.h"
#include "math/transform_component.h"
#include "objects/identity/change_notification.h"
#include "objects/entities/game_entity.h"
#include "render/camera/camera.h"
#include "render/camera/camera_render_path.h"
#include "gfx/render_settings.h"

namespace orrery {

namespace {

// Label given to a warning list that arrives uninitialised; the strings appended to it carry the
// same label.
constexpr uint16_t kWarningListLabel = 77;
constexpr uint32_t kRenderTextureWarningBit = 1u << 11;

// The ordinary and the non-oblique projection go stale together, so both flags are raised at once.
void MarkProjectionDirty(Camera* c) { c->projectionDirty = c->nonObliqueDirty = 1; }

// Float equality that counts a NaN on either side as a change.
bool Same(float a, float b) { return a == b; }

// The notification goes out before the write, so a listener still reads the old value. The
// projection is marked dirty even when nothing changed: setting a near plane of 0.3 to 0.3 sends
// no notification but still raises both flags.
void SetProjectionFloat(Camera* c, float* field, float value) {
    if (!Same(*field, value)) {
        ChangeNotify_Fire(c);
        *field = value;
    }
    MarkProjectionDirty(c);
}

void AppendWarning(LabeledArray<ShortString>* out, const char* text) {
    ShortStringArray_EmplaceBackCStr(*out, &text);
}

// Null for a camera without an owner, so callers must test the result.
TransformComponent* TransformOf(const Camera* c) {
    return c->owner ? GameEntity_TransformComponent(c->owner) : nullptr;
}

}  // namespace

void Camera_StoreNearPlane(Camera* c, float value) { SetProjectionFloat(c, &c->nearClip, value); }
void Camera_StoreFarPlane(Camera* c, float value) { SetProjectionFloat(c, &c->farClip, value); }
void Camera_StoreOrthographicSize(Camera* c, float value) {
    SetProjectionFloat(c, &c->orthographicSize, value);
}

// An equal value returns before projectionMode is touched, so a physical camera told to stay
// perspective keeps its lens. A real change always drops back to the standard projection.
void Camera_SetOrthographic(Camera* c, bool value) {
    const uint8_t v = value ? 1 : 0;
    if (c->orthographic == v) return;
    ChangeNotify_Fire(c);
    c->projectionMode = kProjectionStandard;
    c->orthographic = v;
    MarkProjectionDirty(c);
}

// Notifies only on a change and before the write. The projection does not depend on these flags,
// so it is not marked dirty.
void Camera_SetClearFlags(Camera* c, int32_t flags) {
    if (c->clearFlags == flags) return;
    ChangeNotify_Fire(c);
    c->clearFlags = flags;
}

void Camera_SetCullingMask(Camera* c, uint32_t mask) {
    if (c->cullingMask == mask) return;
    ChangeNotify_Fire(c);
    c->cullingMask = mask;
}

// Unlike the setters above, this one writes first and notifies afterwards, so listeners read the
// new colour. One differing channel is enough to count as a change.
void Camera_StoreBackgroundColor(Camera* c, const float* rgba) {
    if (Same(c->backgroundColor[0], rgba[0]) && Same(c->backgroundColor[1], rgba[1]) &&
        Same(c->backgroundColor[2], rgba[2]) && Same(c->backgroundColor[3], rgba[3]))
        return;
    std::memcpy(c->backgroundColor, rgba, sizeof(c->backgroundColor));
    ChangeNotify_Fire(c);
}

void Camera_StoreNormalizedViewport(Camera* c, const float* rect) {
    const float* v = c->normalizedViewport;
    if (!(Same(v[0], rect[0]) && Same(v[1], rect[1]) && Same(v[2], rect[2]) && Same(v[3], rect[3]))) {
        ChangeNotify_Fire(c);
        std::memcpy(c->normalizedViewport, rect, sizeof(c->normalizedViewport));
    }
    // Outside the change test on purpose of the result: an equal rectangle still recomputes the
    // aspect, which picks up a new screen size. An aspect set by hand is left alone.
    if (c->aspectIsAutomatic) Camera_RefreshAutomaticAspect(c);
    if (c->projectionMode == kProjectionPhysical) Camera_ApplyLensFocalLength(c);
}

// Divides the clamped pixel viewport's width by its height: the left half of a 1920 by 1080 screen
// gives 960 / 1080, about 0.889. A height of 0 gives 1 instead of a division by zero.
void Camera_RefreshAutomaticAspect(Camera* c) {
    const RectF r = Camera_ClampedPixelViewport(c, true);
    c->aspect = r.height > 0.0f ? r.width / r.height : 1.0f;
    MarkProjectionDirty(c);
    // Calling this also switches a camera with a hand-set aspect back to the automatic one.
    c->aspectIsAutomatic = 1;
    if (c->projectionMode == kProjectionPhysical) Camera_ApplyLensFit(c);
}

// Takes over the local scale, world position and world rotation, then the layer, then the camera
// state. If either side lacks a transform or a tree, only the transform part is skipped.
void Camera_CopySettings(Camera* c, const Camera* source) {
    TransformComponent* to = TransformOf(c);
    TransformComponent* from = TransformOf(source);
    if (to && from && to->transform.tree && from->transform.tree) {
        // Pending work on both trees is finished before their records are read or written.
        TransformTree_CompletePendingFence(from->transform.tree);
        TransformTree_CompletePendingFence(to->transform.tree);
        const LocalTransform* fromLocal = TransformHandle_LocalRecord(from->transform);
        TransformTree_SetLocalScale(to->transform, fromLocal->scale, 0);
        Float4 position;
        TransformTree_WorldPosition(from->transform, &position);
        TransformTree_SetWorldPosition(to->transform, position);
        Float4 rotation;
        TransformTree_WorldRotation(from->transform, &rotation);
        // The rotation is scaled to unit length before it is applied: (0, 0, 3, 4) has length 5
        // and becomes (0, 0, 0.6, 0.8).
        const float length = std::sqrt(rotation.x * rotation.x + rotation.y * rotation.y +
                                       rotation.z * rotation.z + rotation.w * rotation.w);
        rotation = {rotation.x / length, rotation.y / length, rotation.z / length, rotation.w / length};
        TransformTree_CompletePendingFence(to->transform.tree);
        // The setter's result decides whether the tree goes to the change service, so copying an
        // unchanged rotation queues nothing here.
        if (TransformTree_SetWorldRotation(to->transform, rotation))
            Transform_NotifyChanged(TransformChangeService_Get(), to->transform.tree);
    }
    if (c->owner && source->owner) GameEntity_SetLayer(c->owner, source->owner->layer);
    CameraState_Assign(c, source);
    // Sent after the state is in place and without a comparison, so even a copy onto itself
    // notifies.
    ChangeNotify_Fire(c);
}

// Appends one text for each condition that holds, in a fixed order, and returns the list it was
// given. The checks are independent, so several can apply at once.
LabeledArray<ShortString>* Camera_ListStateEntries(Camera* c, LabeledArray<ShortString>* out) {
    // Only an untouched list is initialised; one that already holds entries is appended to.
    if (out->data == nullptr && out->count == 0) LabeledArray_Init(*out, kWarningListLabel);
    const int32_t path = Camera_ResolveMode(c);
    if (g_screenState.sampleCountOverride == 0 && QualityLevels_Current().multisampleCount == 0 &&
        c->allowMultisampling)
        AppendWarning(out,
                      "Multisampling is allowed on the camera but switched off in the current quality level");
    if (c->allowMultisampling && path == 3)
        AppendWarning(
            out,
            "Multisampling is allowed on the camera but the deferred rendering path does not support it");
    if (!TextureFormat_IsHdrTarget(RenderSettings_Current().defaultColorFormat))
        AppendWarning(
            out, "The default colour format of the graphics settings is not a high dynamic range format");
    if (RenderTargetTexture* texture = Camera_ResolveTargetTexture(c)) {
        // Both warnings below need bit 11 of the texture's flags, and they exclude each other
        // because one needs allowMultisampling set and the other needs it clear.
        if ((texture->desc.flags & kRenderTextureWarningBit) != 0) {
            if (c->allowMultisampling && c->allowHdr &&
                !TextureFormat_IsHdrTarget(RenderTargetTexture_ResolveColorFormat(texture, true)))
                AppendWarning(out,
                              "The target texture's colour format does not support high dynamic range with "
                              "multisampling");
            if (!c->allowMultisampling)
                AppendWarning(out,
                              "The target texture asks for multisampling but the camera does not allow it");
        }
    }
    return out;
}

// A plain store: no comparison, no notification and no dirty flag.
void Camera_ApplyEventFlags(Camera* c, uint32_t flags) { c->eventFlags = flags; }

}  // namespace orrery
