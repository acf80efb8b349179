// The camera's view, projection, view-projection, culling and non-oblique
// matrices (column-major, element of row r and column c at 4c + r), and its
// effective rendering path.
#include <cmath>
#include <cstring>

#include "gfx/device/graphics_device.h"
#include "math/projection_services.h"
#include "math/transform_component.h"
#include "render/camera/camera.h"
#include "gfx/render_settings.h"

namespace orrery {

namespace {

constexpr float kRadiansToDegrees = 180.0f / 3.14159265358979f;

enum class Fit { Sensor, Vertical, Horizontal };

// The projection as the settings give it (standard or physical); custom mode
// builds the standard form too, which is what the non-oblique copy needs.
void BuildFromSettings(Camera* c, float* out) {
    if (c->projectionMode == kProjectionPhysical) {
        // Matrix_PhysicalCameraProjection rescales the shift in place, so it gets a copy;
        // otherwise the camera's setting would drift with each rebuild.
        float shift[2] = {c->lensShift[0], c->lensShift[1]};
        Matrix_PhysicalCameraProjection(out, c->focalLength, c->sensorSize, shift, c->nearClip, c->farClip,
                                        c->aspect, c->gateFit);
    } else if (!c->orthographic) {
        Matrix_Perspective(out, Camera_GetFieldOfViewXR(c), c->aspect, c->nearClip, c->farClip);
    } else {
        const float s = c->orthographicSize, a = c->aspect;
        // orthographicSize is half the height: size 5 at aspect 2 spans -10 to 10 across and -5 to
        // 5 up.
        Matrix_Orthographic(out, -s * a, s * a, -s, s, c->nearClip, c->farClip);
    }
}

// Checks the six off-diagonal elements of the upper 3x3. A lens shift, stored in elements 8 and 9,
// counts as well as a skewed depth row.
bool HasOffDiagonal3x3(const float* p) {
    return p[4] != 0.0f || p[8] != 0.0f || p[1] != 0.0f || p[9] != 0.0f || p[2] != 0.0f || p[6] != 0.0f;
}

}  // namespace

void GraphicsDevice_ToDeviceProjection(float* matrix) {
    if (GraphicsDevice* device = GetGraphicsDevice()) device->AdjustProjection(matrix);
}

void Matrix_PhysicalCameraProjection(float* out, float focalLength, const float* sensorSize, float* lensShift,
                                     float nearDistance, float farDistance, float aspect, int32_t gateFit) {
    // The target's aspect over the sensor's. A 36 by 24 sensor on a 16:9 target gives about 1.185,
    // so the target is the wider of the two.
    const float r = aspect * sensorSize[1] / sensorSize[0];
    Fit fit = Fit::Sensor;
    if (r != 1.0f) {
        switch (gateFit) {
            case 1:
                fit = Fit::Vertical;
                break;
            case 2:
                fit = Fit::Horizontal;
                break;
            case 3:
                // Mode 3 picks the fit that keeps the gate inside the sensor, and mode 4 the one
                // that lets it reach beyond. At 1.185, mode 3 cuts the gate height from 24 to
                // 20.25, while mode 4 keeps 24 and widens the gate to about 42.7.
                fit = r > 1.0f ? Fit::Horizontal : (r < 1.0f ? Fit::Vertical : Fit::Sensor);
                break;
            case 4:
                fit = r < 1.0f ? Fit::Horizontal : (r > 1.0f ? Fit::Vertical : Fit::Sensor);
                break;
            default:
                break;
        }
    }
    float gateHeight = sensorSize[1];
    float usedAspect = aspect;
    if (fit == Fit::Vertical) {
        // The shift is a fraction of the sensor side, so it is rescaled to the gate side that
        // changed: x here, y in the horizontal fit.
        lensShift[0] = lensShift[0] / r;
    } else if (fit == Fit::Horizontal) {
        gateHeight = sensorSize[0] / aspect;
        lensShift[1] = lensShift[1] * r;
    } else {
        // The sensor's own aspect is used, so the image is stretched when the target's aspect
        // differs.
        usedAspect = sensorSize[0] / sensorSize[1];
    }
    const float fieldOfView = 2.0f * std::atan(0.5f * gateHeight / focalLength) * kRadiansToDegrees;
    Matrix_Perspective(out, fieldOfView, usedAspect, nearDistance, farDistance);
    // The frame is two clip units wide, from -1 to 1, so a shift of 0.1 becomes 0.2.
    out[8] = 2.0f * lensShift[0];
    out[9] = 2.0f * lensShift[1];
}

// View space looks down negative z, so the transform's inverse has its z row negated: a point 5
// ahead of the camera gets z = -5. Without an owner, transform or tree, the flip alone is the
// result.
void Camera_ComputeWorldToCamera(const Camera* c, float* out) {
    static constexpr float kFlipZ[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1};
    TransformComponent* transform = c->owner ? GameEntity_TransformComponent(c->owner) : nullptr;
    if (!transform || !transform->transform.tree) {
        std::memcpy(out, kFlipZ, sizeof(kFlipZ));
        return;
    }
    TransformTree_CompletePendingFence(transform->transform.tree);
    Matrix4x4f m;
    TransformTree_WorldToLocalMatrix(transform->transform, &m);
    // Resets the bottom row to 0, 0, 0, 1, so the matrix is exactly affine.
    m.m[3] = m.m[7] = m.m[11] = 0.0f;
    m.m[15] = 1.0f;
    Matrix4x4_Multiply(kFlipZ, m.m, out);
}

const float* Camera_GetWorldToCamera(Camera* c) {
    if (c->viewIsImplicit) Camera_ComputeWorldToCamera(c, c->worldToCamera);
    return c->worldToCamera;
}

const float* Camera_GetProjection(Camera* c) {
    if (c->projectionDirty &&
        (c->projectionMode == kProjectionStandard || c->projectionMode == kProjectionPhysical))
        BuildFromSettings(c, c->projection);
    // Cleared in custom mode too, where nothing is rebuilt. Code that switches back to standard or
    // physical has to set the flag again, or the custom matrix stays in use.
    c->projectionDirty = 0;
    return c->projection;
}

const float* Camera_GetViewProjection(Camera* c) {
    const float* view = Camera_GetWorldToCamera(c);
    Matrix4x4_Multiply(Camera_GetProjection(c), view, c->viewProjection);
    return c->viewProjection;
}

// An implicit culling matrix is overwritten on each call; an explicit one is returned unchanged.
const float* Camera_GetCullViewProjection(Camera* c) {
    if (c->cullingIsImplicit)
        std::memcpy(c->cullingMatrix, Camera_GetViewProjection(c), sizeof(c->cullingMatrix));
    return c->cullingMatrix;
}

void Camera_SetCustomProjection(Camera* c, const float* matrix) {
    std::memcpy(c->projection, matrix, sizeof(c->projection));
    c->projectionMode = kProjectionCustom;
    // Zeros here mean that depth does not depend on x or y, so the matrix can also serve as the
    // non-oblique one. An oblique matrix leaves the earlier non-oblique copy and its implicit flag
    // as they were.
    if (matrix[2] == 0.0f && matrix[6] == 0.0f) {
        std::memcpy(c->nonObliqueProjection, matrix, sizeof(c->nonObliqueProjection));
        c->nonObliqueIsImplicit = 0;
    }
}

void Camera_GetNonObliqueProjectionWithNear(Camera* c, float nearDistance, float* out) {
    if (c->nonObliqueIsImplicit && c->nonObliqueDirty) {
        BuildFromSettings(c, c->nonObliqueProjection);
        c->nonObliqueDirty = 0;
    }
    std::memcpy(out, c->nonObliqueProjection, sizeof(c->nonObliqueProjection));
    // Only the caller's copy gets the new near distance; the cached matrix keeps its own.
    Matrix_SetNearFar(out, nearDistance, c->farClip);
}

// Looks at the orthographic flag but not at the projection mode, and changes nothing in the
// camera.
void Camera_BuildProjectionWithClip(const Camera* c, float nearDistance, float farDistance, float fieldOfView,
                                    float aspect, float* out) {
    if (!c->orthographic) {
        Matrix_Perspective(out, fieldOfView, aspect, nearDistance, farDistance);
    } else {
        const float s = c->orthographicSize, a = c->aspect;
        Matrix_Orthographic(out, -s * a, s * a, -s, s, nearDistance, farDistance);
    }
}

float Camera_GetEffectiveNearClip(Camera* c) {
    if (c->projectionMode == kProjectionStandard) return c->nearClip;
    const float* p = Camera_GetProjection(c);
    if (HasOffDiagonal3x3(p)) return c->nearClip;
    // The near plane is row 3 plus row 2. For a perspective with near 1 and far 3, elements 10, 11
    // and 14 are -2, -1 and -3, so the plane is (0, 0, -3, -3) and the distance is 3 / 3 = 1.
    const float n[4] = {p[3] + p[2], p[7] + p[6], p[11] + p[10], p[15] + p[14]};
    return -n[3] / std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
}

float Camera_GetEffectiveFarClip(Camera* c) {
    if (c->projectionMode == kProjectionStandard) return c->farClip;
    const float* p = Camera_GetProjection(c);
    if (HasOffDiagonal3x3(p)) return c->farClip;
    // The far plane is row 3 minus row 2. The same matrix gives (0, 0, 1, 3), hence a distance of
    // 3.
    const float f[4] = {p[3] - p[2], p[7] - p[6], p[11] - p[10], p[15] - p[14]};
    return f[3] / std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
}

int32_t Camera_ResolveMode(Camera* c) {
    int32_t path = c->renderingPath;
    // The default is substituted first, so it goes through the same fallbacks as a path set on the
    // camera.
    if (path == -1) path = g_capabilityRecord.defaultRenderingPath;
    if (path == 2) return 1;
    if (path == 3) {
        if (!g_capabilityRecord.supportsDeferred || c->orthographic) return 1;
        const float* p = Camera_GetProjection(c);
        // An oblique projection falls back to 1, as an orthographic camera does. The projection is
        // fetched through its getter so that a pending change counts.
        if (p[2] != 0.0f || p[6] != 0.0f) return 1;
    }
    return path;
}

}  // namespace orrery
