/*
 * Unprojects a pixel to one world point on its line of sight, then moves along that line, or along
 * the forward axis for an orthographic matrix, until the depth from the camera is point[2].
 */
#include "math/screen_to_world_point.h"

#include <cmath>

#include "math/projection_services.h"

namespace orrery {

namespace {
constexpr float kParallelTolerance = 1e-6f;
float Dot(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
}  // namespace

bool ScreenToWorldPoint(const float* point, const float* cameraToWorld, const float* inverseViewProjection,
                        const RectInt& rect, float* out) {
    // Cleared first so that each failing return leaves zeros; out must therefore not share storage
    // with the inputs.
    out[0] = out[1] = out[2] = 0.0f;
    if (rect.width <= 0 || rect.height <= 0) return false;
    // Maps the rectangle to -1..1: in a width of 200 from x = 0, pixel 200 gives 1. The depth 0.95
    // just picks a point on the line, as its distance is corrected below.
    const float ndc[3] = {
        2.0f * (point[0] - static_cast<float>(rect.x)) / static_cast<float>(rect.width) - 1.0f,
        2.0f * (point[1] - static_cast<float>(rect.y)) / static_cast<float>(rect.height) - 1.0f, 0.95f};
    float p[3];
    if (!Matrix4x4_TransformPointProjective(inverseViewProjection, ndc, p)) return false;
    const float* position = cameraToWorld + 12;
    float forward[3] = {-cameraToWorld[8], -cameraToWorld[9], -cameraToWorld[10]};
    const float length = std::sqrt(Dot(forward, forward));
    // Written as a negated comparison so that NaN fails too.
    if (!(length > kParallelTolerance)) return false;
    for (float& f : forward) f /= length;
    const float* m = inverseViewProjection;
    float result[3];
    if (m[3] == 0.0f && m[7] == 0.0f && m[11] == 0.0f && m[15] == 1.0f) {
        const float offset[3] = {p[0] - position[0], p[1] - position[1], p[2] - position[2]};
        // The depth still missing: p at depth 3 with 5 asked for moves 2 forward.
        const float move = point[2] - Dot(offset, forward);
        for (int i = 0; i < 3; ++i) result[i] = p[i] + forward[i] * move;
    } else {
        const float direction[3] = {p[0] - position[0], p[1] - position[1], p[2] - position[2]};
        const float along = Dot(direction, forward);
        if (!(std::fabs(along) > kParallelTolerance)) return false;
        // Similar triangles from the camera: p at depth 20 with 5 asked for gives t = 0.25. A line
        // nearly at right angles to the forward axis has been refused above.
        const float t = point[2] / along;
        for (int i = 0; i < 3; ++i) result[i] = position[i] + direction[i] * t;
    }
    // Catches NaN or overflow from the inputs before out is written.
    if (!std::isfinite(result[0]) || !std::isfinite(result[1]) || !std::isfinite(result[2])) return false;
    for (int i = 0; i < 3; ++i) out[i] = result[i];
    return true;
}

}  // namespace orrery
