/*
 * Loads matrices and viewports through the RenderDevice setters and reads them back from the
 * engine-side state. The scopes copy that state, let other drawing replace it, and load it again
 * on restore. Device_CombineViewProjection derives the frustum planes from whatever view and
 * projection are current, so it has to run after both are loaded; the restores and the pop end
 * their shared matrices with it. ScreenPointToWorld stands apart and works on its arguments alone.
 */
#include "render/device/device_matrix.h"

#include <cmath>
#include <cstring>

#include "math/frustum_geometry.h"
#include "math/projection_services.h"
#include "gfx/passes/matrix_stacks.h"
#include "gfx/render_settings.h"

namespace orrery {

namespace {

// Clip-space depth at which ScreenPointToWorld unprojects the pixel; any
// depth inside the volume gives a point on the pixel's ray.
constexpr float kUnprojectDepth = 0.95f;
// Smallest size of the homogeneous w that ScreenPointToWorld will divide by.
constexpr float kUnprojectWEpsilon = 1e-7f;
// Smallest distance from the camera's plane at which a point still gives a usable ray scale z / t.
constexpr float kCameraPlaneEpsilon = 1e-6f;

// The view goes last so that what the device derives from the two matrices already includes the
// new projection.
void LoadProjectionAndIdentityView(GraphicsDevice* device, const float* projection) {
    RenderDevice_SetProjectionMatrix(device, projection);
    RenderDevice_SetViewMatrix(device, kIdentityMatrix16);
}

}  // namespace

void Device_SetOrthoForRect(const RectF& rect, GraphicsDevice* device) {
    float projection[16];
    Matrix_Orthographic(projection, rect.x, rect.x + rect.width, rect.y, rect.y + rect.height,
                        kScreenOrthoNear, kScreenOrthoFar);
    LoadProjectionAndIdentityView(device, projection);
}

void Device_SetOrthoProjection01(float nearDistance, float farDistance, GraphicsDevice* device) {
    // Elements are stored column by column, so 12 to 14 are the translation. x = 0 gives 2 * 0 - 1
    // = -1 and x = 1 gives 1. With near 0 and far 100, elements 10 and 14 are -0.02 and -1, so z =
    // 0 maps to -1 and z = -100 maps to 1. The two distances must differ, as their difference is
    // the divisor.
    float projection[16] = {};
    const float depth = farDistance - nearDistance;
    projection[0] = 2.0f;
    projection[5] = 2.0f;
    projection[10] = kOrthoDepthFactor / depth;
    projection[12] = -1.0f;
    projection[13] = -1.0f;
    projection[14] = -(farDistance + nearDistance) / depth;
    projection[15] = 1.0f;
    LoadProjectionAndIdentityView(device, projection);
}

// Replaces the current projection and view as well as the viewport, so a caller that needs the old
// matrices wraps the call in a matrix scope. The scope does not save the viewport.
void Device_SetupScreenSpaceOrtho(int32_t displayIndex) {
    const DisplaySize display = DisplayTable_Size(displayIndex);
    const RectF rect{0.0f, 0.0f, static_cast<float>(display.width), static_cast<float>(display.height)};
    Device_SetViewportFromRect(rect);
    Device_SetOrthoForRect(rect, GetGraphicsDevice());
}

void Device_SetViewportFromRect(const RectF& rect) {
    RectInt viewport;
    Rect_RoundToInt(&viewport, &rect);
    RenderDevice_SetViewport(GetGraphicsDevice(), viewport);
}

void Device_GetWorldMatrix(float* out) {
    std::memcpy(out, RenderDeviceState_Get()->matrices.world, 16 * sizeof(float));
}

void Device_GetViewMatrix(float* out) {
    std::memcpy(out, RenderDeviceState_Get()->matrices.currentView, 16 * sizeof(float));
}

void Device_GetProjectionMatrix(float* out) {
    std::memcpy(out, RenderDeviceState_Get()->matrices.projection, 16 * sizeof(float));
}

void Device_GetDeviceProjectionMatrix(GraphicsDevice* device, float* out) {
    // Starts from the unadjusted engine copy each time, so repeated calls do not pile one
    // adjustment on another.
    Device_GetProjectionMatrix(out);
    if (device != nullptr)
        device->AdjustProjection(out);
    else
        Matrix4x4_AdjustProjection(out, 0, 0);
}

void Device_LoadProjection(GraphicsDevice* device, const float* matrix) {
    RenderDevice_SetProjectionMatrix(device, matrix);
}

void Device_LoadViewMatrix(GraphicsDevice* device, const float* matrix) { RenderDevice_SetViewMatrix(device, matrix); }

void Device_LoadWorldMatrix(GraphicsDevice* device, const float* matrix) {
    RenderDevice_SetWorldMatrix(device, matrix, 0);
}

// The device's own answer: the orthographic loads set the device without
// the engine's copy.
void Device_ResetView(GraphicsDevice* device) {
    if (device == nullptr) return;
    float view[16];
    device->GetViewMatrix(view);
    RenderDevice_SetViewMatrix(device, view);
}

void Device_SetEyeMatrix(GraphicsDevice* device, int32_t eye, int32_t kind, const float* matrix) {
    if (device != nullptr) device->SetEyeMatrix(eye, kind, matrix);
}

void Device_ResetEyeView(GraphicsDevice* device, int32_t eye) {
    if (device == nullptr) return;
    float view[16];
    device->GetEyeMatrix(eye, 1, view);
    device->SetEyeMatrix(eye, 1, view);
}

bool Device_IsPerEyeMode(GraphicsDevice* device) {
    return device != nullptr && device->GetCapabilities().eyeViewportMode != 0;
}

const float* Device_GetMatrixRecordA(GraphicsDevice* device) {
    // Two results held on one thread point to the same sixteen floats; copy the first before
    // asking for a second.
    thread_local float t_world[16];
    if (device != nullptr)
        device->GetWorldMatrix(t_world);
    else
        Device_GetWorldMatrix(t_world);
    return t_world;
}

void Device_AdjustProjection(GraphicsDevice* device, float* m, uint8_t targetsUpright, uint8_t rendersIntoTexture) {
    if (device != nullptr)
        device->AdjustProjection(m);
    else
        Matrix4x4_AdjustProjection(m, 0, 0);
    // Negates the y row, elements 1, 5, 9 and 13, which turns clip-space y into -y for every
    // point. Calling this twice on the same matrix would undo the flip.
    if (rendersIntoTexture != 0 && targetsUpright == 0)
        for (int c = 0; c < 4; ++c) m[4 * c + 1] = -m[4 * c + 1];
}

void Device_CombineViewProjection(GraphicsDevice* device) {
    float view[16];
    float projection[16];
    Device_GetViewMatrix(view);
    Device_GetDeviceProjectionMatrix(device, projection);
    Matrix4x4f viewProjection;
    // The view is applied first and the projection second, which puts the extracted planes in
    // world space. The world matrix plays no part, so changing it alone needs no new combine.
    Matrix4x4_Multiply(projection, view, viewProjection.m);
    Plane planes[6];
    FrustumPlanesFromMatrix(viewProjection, planes);
    DeviceGlobalConstants& globals = RenderDeviceState_Get()->globals;
    for (int i = 0; i < 6; ++i) {
        globals.frustumPlanes[i][0] = planes[i].a;
        globals.frustumPlanes[i][1] = planes[i].b;
        globals.frustumPlanes[i][2] = planes[i].c;
        globals.frustumPlanes[i][3] = planes[i].d;
    }
    globals.changed = 1;
}

void Device_ForwardGlobalConstants(GraphicsDevice* device, uint64_t target) {
    if (device == nullptr) return;
    const DeviceGlobalConstants& globals = RenderDeviceState_Get()->globals;
    // The whole structure is sent, including the changed mark, which stays set because the state
    // is only read here.
    device->UpdateConstantBlock(target, &globals, sizeof(globals));
}

// Takes the matrices from the engine's state, not from the device. The scope has no destructor, so
// nothing is restored unless DeviceMatrixScope_Restore is called, and the device pointer must
// still be valid then.
DeviceMatrixScope* DeviceMatrixScope_Begin(DeviceMatrixScope* scope, GraphicsDevice* device) {
    scope->device = device;
    Device_GetWorldMatrix(scope->world);
    Device_GetViewMatrix(scope->view);
    Device_GetProjectionMatrix(scope->projection);
    return scope;
}

void DeviceMatrixScope_Restore(DeviceMatrixScope* scope) {
    RenderDevice_SetProjectionMatrix(scope->device, scope->projection);
    RenderDevice_SetViewMatrix(scope->device, scope->view);
    RenderDevice_SetWorldMatrix(scope->device, scope->world, 0);
    // Must follow the loads, because it reads the view and projection back from the state they
    // have just set.
    Device_CombineViewProjection(scope->device);
}

void RenderDevice_PushMatrices(GraphicsDevice* device) { PushDeviceMatrices(device); }

void RenderDevice_PopMatrices(GraphicsDevice* device) {
    // One answer decides both whether the pop covers the eye matrices and whether they are loaded
    // again below, which keeps the two in agreement.
    const bool eyes = DeviceMatrixStacks_SaveEyes(device);
    const DeviceMatrixTops tops = DeviceMatrixStacks_Pop(eyes);
    RenderDevice_SetProjectionMatrix(device, tops.projection);
    RenderDevice_SetViewMatrix(device, tops.view);
    RenderDevice_SetWorldMatrix(device, tops.world, 0);
    Device_CombineViewProjection(device);
    if (!eyes) return;
    // Two eyes with three kinds each give six loads, made straight on the device.
    for (int eye = 0; eye < 2; ++eye)
        for (int k = 0; k < 3; ++k) device->SetEyeMatrix(eye, kEyeMatrixKinds[k], tops.eyes[eye][k]);
}

DeviceViewProjScope* DeviceViewProjScope_Begin(DeviceViewProjScope* scope, GraphicsDevice* device) {
    scope->device = device;
    Device_GetViewMatrix(scope->view);
    Device_GetProjectionMatrix(scope->projection);
    return scope;
}

void DeviceViewProjScope_Restore(DeviceViewProjScope* scope) {
    RenderDevice_SetProjectionMatrix(scope->device, scope->projection);
    RenderDevice_SetViewMatrix(scope->device, scope->view);
    Device_CombineViewProjection(scope->device);
}

bool ScreenPointToWorld(const float* screen, const float* cameraToWorld, const float* inverseViewProjection,
                        const RectF& viewport, float* out) {
    // Cleared first so that every early return leaves the origin. The output must not share
    // storage with the screen point, which is read afterwards.
    out[0] = out[1] = out[2] = 0.0f;
    // A viewport without area (a collapsed camera rect) has no pixels to map.
    if (viewport.width == 0.0f || viewport.height == 0.0f) return false;
    // Maps the viewport to [-1, 1] on both axes: in an 800 by 600 viewport at the origin, pixel
    // (400, 300) gives (0, 0) and (800, 600) gives (1, 1).
    const float ndc[4] = {2.0f * (screen[0] - viewport.x) / viewport.width - 1.0f,
                          2.0f * (screen[1] - viewport.y) / viewport.height - 1.0f, kUnprojectDepth, 1.0f};
    const float* m = inverseViewProjection;
    float p[4];
    for (int r = 0; r < 4; ++r) p[r] = m[r] * ndc[0] + m[4 + r] * ndc[1] + m[8 + r] * ndc[2] + m[12 + r];
    // Written as a negated comparison so that a NaN is refused along with a w near zero.
    if (!(std::fabs(p[3]) > kUnprojectWEpsilon)) return false;
    for (int r = 0; r < 3; ++r) p[r] /= p[3];
    const float camera[3] = {cameraToWorld[12], cameraToWorld[13], cameraToWorld[14]};
    // The camera looks down its own negative z axis, hence the negated third column.
    const float forward[3] = {-cameraToWorld[8], -cameraToWorld[9], -cameraToWorld[10]};
    const float d[3] = {p[0] - camera[0], p[1] - camera[1], p[2] - camera[2]};
    // Distance of the unprojected point in front of the camera, measured along forward; this takes
    // forward to have unit length.
    const float t = d[0] * forward[0] + d[1] * forward[1] + d[2] * forward[2];
    if (!(std::fabs(t) >= kCameraPlaneEpsilon)) return false;
    const float z = screen[2];
    // A bottom row of 0, 0, 0, 1 means w is 1 for every pixel, so the rays are parallel.
    const bool orthographic = m[3] == 0.0f && m[7] == 0.0f && m[11] == 0.0f && m[15] == 1.0f;
    // Parallel rays slide the point along forward from depth t to depth z and keep its sideways
    // offset. Perspective rays start at the camera, so the offset is scaled by z / t: with t = 70
    // and z = 7 the result lies a tenth of the way out.
    for (int r = 0; r < 3; ++r)
        out[r] = orthographic ? p[r] - forward[r] * (t - z) : camera[r] + d[r] * (z / t);
    return true;
}

}  // namespace orrery
