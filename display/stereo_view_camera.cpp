/*
 * Turns the display's per-view pose and projection into render parameters for a camera, and passes
 * the display's render events to the graphics device or a command stream. View setup moves a
 * transform node, builds the matrices, lends them to the camera while the parameters are filled,
 * then restores the camera's matrix state. The event functions share the display's event data and
 * differ in the callback they choose.
 */
#include "display/stereo_view_camera.h"

#include <cmath>
#include <cstring>

#include "gfx/commands/command_stream.h"
#include "gfx/device/graphics_device.h"
#include "math/projection_services.h"
#include "math/transform_component.h"
#include "math/transform_ops.h"
#include "render/camera/camera.h"
#include "render/camera/camera_render_path.h"
#include "scripting/component_lookup.h"

namespace orrery {
namespace {

// The result says only that a component was given. It is true even when nothing was queued,
// because the component has no transform or its transform is not the one in slot 0.
bool QueueForPrimaryTransform(StereoDisplay* display, Component* component, RenderEventCallback callback) {
    if (component == nullptr) return false;
    const Component* transform = ComponentList_FindByClass(component);
    if (transform == nullptr) return true;
    const void* primary = display->trackedTransforms[0];
    if (primary == static_cast<const void*>(transform)) {
        if (GraphicsDevice* device = GetGraphicsDevice())
            GraphicsDevice_QueueRenderCallback(device, callback, 0, display->renderEventData, 0);
    }
    return true;
}

// The camera's transform node, or the node it is linked to (its parent in
// the tree) when the display asks for that; false when there is none.
bool ViewTransformNode(const StereoDisplay* display, Camera* camera, TransformNodeRef* node) {
    const Component* found = ComponentList_FindByClass(camera);
    if (found == nullptr) return false;
    const auto* transform = static_cast<const TransformComponent*>(found);
    if (transform->transform.tree == nullptr) return false;
    TransformHandle handle = transform->transform;
    if (display->linkedTransform != 0) {
        // A negative parent index marks a root. The lookup then fails instead of falling back to
        // the camera's own node.
        if (handle.tree->parentIndices[handle.index] < 0) return false;
        handle = TransformHandle_Parent(handle);
    }
    *node = TransformNodeRef{handle.tree, handle.index};
    return true;
}

// Each frustum side's angle divided by scale / neutral. Scales that are not
// positive and finite, and frusta that would collapse, leave P as built.
void ApplyViewScale(float* projection, float scale) {
    // Written as a negated comparison so that a NaN scale also returns here.
    if (!(std::fabs(scale - kStereoNeutralValue) > kStereoViewScaleTolerance)) return;
    if (!std::isfinite(scale) || scale <= 0.0f) return;
    float frustum[6];
    Matrix_ExtractFrustum(projection, frustum);
    const float n = frustum[4], f = frustum[5];
    const float ratio = kStereoNeutralValue / scale;
    float side[4];
    // Angles are scaled, not edge lengths. With n = 1, an edge at 1 is 45 degrees; scale 2 makes
    // it 22.5 degrees, so the edge moves to about 0.414 and the view narrows.
    for (int i = 0; i < 4; ++i) side[i] = n * std::tan(std::atan2(frustum[i], n) * ratio);
    const float l = side[0], r = side[1], b = side[2], t = side[3];
    // These differences are divisors below. Nothing has been written yet, so returning here keeps
    // the matrix intact.
    if (!(r - l != 0.0f) || !(t - b != 0.0f) || !(f - n != 0.0f) || !std::isfinite(r - l) || !std::isfinite(t - b))
        return;
    std::memset(projection, 0, 16 * sizeof(float));
    projection[0] = 2.0f * n / (r - l);
    projection[5] = 2.0f * n / (t - b);
    projection[8] = (r + l) / (r - l);
    projection[9] = (t + b) / (t - b);
    // Depth maps to -1 at the near plane and 1 at the far one: with n = 1 and f = 3 the two terms
    // are -2 and -3, so z = -3 gives 3, divided by w = 3.
    projection[10] = -(f + n) / (f - n);
    projection[11] = -1.0f;
    projection[14] = -2.0f * f * n / (f - n);
}

}  // namespace

bool StereoDisplay_SetupViewCamera(StereoDisplay* display, Camera* camera, int32_t index, CameraRenderParams* out) {
    // The unsigned cast turns a negative index into a huge one, so one comparison covers both
    // ends. On failure out is left untouched.
    if (camera == nullptr || static_cast<uint32_t>(index) > 3) return false;
    *out = CameraRenderParams{};
    const StereoViewRecord& view = StereoDisplay_State(display)->views[index];
    StereoPose pose{{view.position[0], view.position[1], view.position[2], kStereoPoseW},
                    {view.rotation[0], view.rotation[1], view.rotation[2], view.rotation[3]}};
    float poseWords[8];
    std::memcpy(poseWords, &pose, sizeof poseWords);

    TransformNodeRef node{};
    // Moving a node is optional: without one the matrices are still built from the pose. No later
    // step here puts the node's old pose back.
    if (ViewTransformNode(display, camera, &node)) {
        // A writer job still running on the tree would overwrite the pose.
        TransformTree_CompletePendingFence(node.hierarchy);
        const TransformNodeRef copy = node;
        TransformNode_SetPose(poseWords, &copy);
    }

    float viewMatrix[16];
    Pose_ToViewMatrix(viewMatrix, poseWords);
    float projection[16];
    // Passes the address of the block's first float, so the order of the fields in
    // StereoProjectionBlock matters.
    ViewProjection_BuildMatrix(projection, &view.projection.left, camera->nearClip, camera->farClip);
    ApplyViewScale(projection, display->viewScale);

    CameraMatrixState saved;
    // From here to the restore the camera carries this view's matrices. An early return in between
    // would leave them on it.
    Camera_SaveMatrixState(camera, &saved);
    camera->viewIsImplicit = 0;
    std::memcpy(camera->worldToCamera, viewMatrix, sizeof viewMatrix);
    Camera_SetCustomProjection(camera, projection);
    if (camera->renderParamsFlag != 0) out->flags |= kRenderParamsCameraFlag;
    Camera_FillRenderParams(camera, 0, out);
    Camera_RestoreMatrixState(camera, saved);

    // Copied after the fill, so the output holds exactly this view's matrices whatever the fill
    // stored there.
    std::memcpy(out->projection, projection, sizeof projection);
    std::memcpy(out->view, viewMatrix, sizeof viewMatrix);
    out->viewValue = view.viewValue;
    out->flags |= kRenderParamsViewSetUp;
    std::memcpy(out->secondView, viewMatrix, sizeof viewMatrix);
    Matrix4x4_Multiply(projection, viewMatrix, out->viewProjection);
    return true;
}

// What the callbacks draw belongs to the display's device; the engine side
// only carries them to the render path.
void StereoDisplay_RenderCallbackA(int32_t, void*) {}
void StereoDisplay_RenderCallbackB(int32_t, void*) {}
void StereoDisplay_RenderCallbackC(int32_t, void*) {}
void StereoDisplay_RenderCallbackD(int32_t, void*) {}

bool StereoDisplay_OnCameraEventA(StereoDisplay* display, Component* component) {
    return QueueForPrimaryTransform(display, component, &StereoDisplay_RenderCallbackA);
}

bool StereoDisplay_OnCameraEventB(StereoDisplay* display, Component* component) {
    return QueueForPrimaryTransform(display, component, &StereoDisplay_RenderCallbackB);
}

bool StereoDisplay_RecordRenderEvent(StereoDisplay* display, CommandStream* buffer, bool variant, int32_t eventId) {
    const uint32_t code = kStereoRenderEventCommand;
    CommandStream_BeginRecord(buffer);
    // The code comes first at 4-byte alignment, then the payload at 8 because it holds pointers.
    // Whatever reads the record must follow the same order and alignment.
    CommandStream_AppendBytes(buffer, &code, sizeof code, 4);
    StereoRenderEventCommand payload{};
    payload.callback = variant ? &StereoDisplay_RenderCallbackC : &StereoDisplay_RenderCallbackD;
    payload.eventId = eventId;
    // Only the address is recorded, so the display must stay alive until the record has been
    // consumed.
    payload.data = display->renderEventData;
    CommandStream_AppendBytes(buffer, &payload, sizeof payload, 8);
    return CommandStream_EndRecord(buffer);
}

}  // namespace orrery
