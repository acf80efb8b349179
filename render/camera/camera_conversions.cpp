// Conversions between screen pixels, viewport fractions, camera space and
// the world, for the mono camera (eye 2) or one eye of a stereo camera.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "math/matrix_services.h"
#include "math/projection_services.h"
#include "math/transform_component.h"
#include "math/transform_ops.h"
#include "render/camera/camera.h"
#include "services/logging/log_report.h"

namespace orrery {

namespace {

// Distance past the near plane of the second point of a perspective ray.
constexpr float kRayFarOffset = 1.0f;
// Below this the homogeneous w is taken as zero and not divided by.
constexpr float kViewportPointEpsilon = 1e-7f;

// Both matrices must come from the same eye. They are column-major: elements 8 to 10 of
// cameraToWorld are the camera's z axis in the world, and 12 to 14 its position.
struct MatrixSet {
    float cameraToWorld[16];
    float inverseViewProjection[16];
};

// Eyes 0 and 1 read the per-eye matrices; any other index, not just 2, gives the mono ones.
void MatricesForEye(Camera* c, int32_t eye, MatrixSet* out) {
    if (eye == 0 || eye == 1) {
        Matrix_InvertAffine(Camera_GetEyeWorldToCamera(c, eye), out->cameraToWorld);
        Matrix_Invert(Camera_GetEyeViewProjection(c, eye), out->inverseViewProjection);
    } else {
        Matrix_Invert(Camera_GetViewProjection(c), out->inverseViewProjection);
        Matrix_Invert(Camera_GetWorldToCamera(c), out->cameraToWorld);
    }
}

// The record holds a pointer to the caller's text, which both callers build in a local buffer.
// File and line are those of this function, so they don't tell the callers apart.
void Warn(const char* text) {
    LogRecord record;
    record.message = text;
    record.file = __FILE__;
    record.line = __LINE__;
    record.kind = kLogKindWarning;
    record.mode = 1;
    LogReport(record);
}

}  // namespace

float* Camera_GetWorldPosition(const Camera* c, float* out) {
    return Transform_GetWorldPosition(c->owner ? GameEntity_TransformComponent(c->owner) : nullptr, out);
}

// The part outside the target is cut off: on a 200 pixel wide target, x -0.5 with width 1 leaves 0
// to 100 pixels.
RectF Camera_ClampedPixelViewport(const Camera* c, bool scaled) {
    return Camera_PixelRect(Camera_GetTargetSize(c, 0, Camera_IsStereoEnabled(c, false), scaled),
                            c->normalizedViewport);
}

// The ray starts on the near plane, not at the camera. A perspective direction runs from there to
// a second point of the same pixel one unit deeper. If either point can't be computed, the ray
// starts at the camera's position and points along world +z.
Ray* Camera_ScreenPointToRay(Camera* c, Ray* out, float x, float y, int32_t eye) {
    RectInt r;
    Camera_GetViewportRect(c, &r, true);
    MatrixSet m;
    MatricesForEye(c, eye, &m);
    float nearPoint[3];
    const float a[3] = {x, y, c->nearClip};
    if (ScreenToWorldPoint(a, m.cameraToWorld, m.inverseViewProjection, r, nearPoint)) {
        float direction[3];
        bool ok = true;
        if (c->orthographic) {
            // Orthographic rays are parallel, so the pixel doesn't matter. View space looks down
            // -z, which makes the direction the negated z axis.
            direction[0] = -m.cameraToWorld[8];
            direction[1] = -m.cameraToWorld[9];
            direction[2] = -m.cameraToWorld[10];
        } else {
            float farPoint[3];
            const float b[3] = {x, y, c->nearClip + kRayFarOffset};
            ok = ScreenToWorldPoint(b, m.cameraToWorld, m.inverseViewProjection, r, farPoint);
            for (int i = 0; i < 3; ++i) direction[i] = farPoint[i] - nearPoint[i];
        }
        if (ok) {
            const float length = std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] +
                                           direction[2] * direction[2]);
            out->origin = {nearPoint[0], nearPoint[1], nearPoint[2]};
            out->direction = {direction[0] / length, direction[1] / length, direction[2] / length};
            return out;
        }
    }
    // An all-zero viewport takes the fallback without a warning.
    if (r.x > 0 || r.y > 0 || r.width > 0 || r.height > 0) {
        char text[192];
        std::snprintf(text, sizeof(text),
                      "Screen position out of view frustum (screen pos %f, %f) (Camera rect %d %d %d %d)",
                      static_cast<double>(x), static_cast<double>(y), r.x, r.y, r.width, r.height);
        Warn(text);
    }
    float position[3];
    Camera_GetWorldPosition(c, position);
    out->origin = {position[0], position[1], position[2]};
    out->direction = {0.0f, 0.0f, 1.0f};
    return out;
}

// Unlike the ray, this warns for an empty viewport too. On failure it writes nothing of its own,
// so out holds what ScreenToWorldPoint left there.
float* Camera_ScreenToWorldPoint(Camera* c, float* out, const float* point, int32_t eye) {
    RectInt r;
    Camera_GetViewportRect(c, &r, true);
    MatrixSet m;
    MatricesForEye(c, eye, &m);
    if (!ScreenToWorldPoint(point, m.cameraToWorld, m.inverseViewProjection, r, out)) {
        char text[192];
        std::snprintf(text, sizeof(text),
                      "Screen position out of view frustum (screen pos %f, %f, %f) (Camera rect %d %d %d %d)",
                      static_cast<double>(point[0]), static_cast<double>(point[1]),
                      static_cast<double>(point[2]), r.x, r.y, r.width, r.height);
        Warn(text);
    }
    return out;
}

float* Camera_ViewportToCameraPoint(Camera* c, float* out, const float* point) {
    float inverse[16];
    Matrix_Invert(Camera_GetProjection(c), inverse);
    const float ndc[4] = {2.0f * point[0] - 1.0f, 2.0f * point[1] - 1.0f,
                          2.0f * (point[2] - c->nearClip) / c->farClip - 1.0f, 1.0f};
    float q[4];
    // The matrix is column-major, so one row of it is spread over elements row, 4 + row, 8 + row
    // and 12 + row.
    for (int row = 0; row < 4; ++row)
        q[row] =
            inverse[row] * ndc[0] + inverse[4 + row] * ndc[1] + inverse[8 + row] * ndc[2] + inverse[12 + row];
    if (std::fabs(q[3]) > kViewportPointEpsilon) {
        out[0] = q[0] / q[3];
        out[1] = q[1] / q[3];
    } else {
        out[0] = out[1] = 0.0f;
    }
    // The caller's depth is handed back unchanged; the unprojection supplies x and y alone.
    out[2] = point[2];
    return out;
}

// The fractions refer to the clamped viewport: if that covers 0 to 100 pixels, x 1 gives 100.
// Values outside 0 to 1 aren't clamped and land outside the viewport.
float* Camera_ViewportToScreenPoint(const Camera* c, float* out, const float* point) {
    const RectF r = Camera_ClampedPixelViewport(c, false);
    out[0] = r.x + point[0] * r.width;
    out[1] = r.y + point[1] * r.height;
    out[2] = point[2];
    return out;
}

void Camera_CalculateFrustumCorners(Camera* c, const float* rect, float distance, int32_t eye,
                                    float (*corners)[3]) {
    const float* projection =
        (eye == 0 || eye == 1) ? Camera_GetEyeProjection(c, eye) : Camera_GetProjection(c);
    float inverse[16];
    Matrix_Invert(projection, inverse);
    const float x = 2.0f * rect[0] - 1.0f, y = 2.0f * rect[1] - 1.0f;
    const float w = 2.0f * rect[2], h = 2.0f * rect[3];
    // The order is bottom left, top left, top right, bottom right. With a perspective projection a
    // corner stays on one line from the eye at any depth, so 0.95 only picks a point on that line
    // for the scaling below.
    const float ndc[4][3] = {{x, y, 0.95f}, {x, y + h, 0.95f}, {x + w, y + h, 0.95f}, {x + w, y, 0.95f}};
    for (int i = 0; i < 4; ++i) {
        float p[3];
        Matrix_ProjectPoint(inverse, ndc[i], p);
        // View space has negative z ahead. After the flip, multiplying by distance / z puts the
        // corner at exactly the wanted positive distance.
        p[2] = -p[2];
        const float s = distance / p[2];
        for (int k = 0; k < 3; ++k) corners[i][k] = p[k] * s;
    }
}

// The built-in projections have a size formula. A custom matrix may not fit it, so there the two
// bottom corners of the viewport are taken to the world at the far distance and the gap between
// them is measured.
float Camera_GetFarPlaneWidth(Camera* c) {
    if (c->projectionMode != kProjectionCustom) {
        float size[2];
        Camera_GetFrustumSizeAtDistance(c, size, 0, c->farClip, c->aspect);
        return size[0];
    }
    const RectF r = Camera_ClampedPixelViewport(c, true);
    const float a[3] = {r.x, r.y, c->farClip}, b[3] = {r.x + r.width, r.y, c->farClip};
    float left[3], right[3];
    Camera_ScreenToWorldPoint(c, left, a, 2);
    Camera_ScreenToWorldPoint(c, right, b, 2);
    const float dx = right[0] - left[0], dy = right[1] - left[1], dz = right[2] - left[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace orrery
