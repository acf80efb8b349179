// What the frame's listeners are told about the view being rendered: the
// view matrices, the culling view-projection, the view's rotation, near and
// far, for a camera or for a bare view and projection.
//
//   ViewSnapshot s;
//   ViewSnapshot_FromTransform(&s, view, projection);
#pragma once

#include <cstdint>

#include "core/numeric/numeric_conversions.h"
#include "math/vector_types.h"

namespace orrery {

inline constexpr int32_t kViewSnapshotKindTransform = 1;
inline constexpr float kViewSnapshotTransformPixelValue = 100000.0f;

struct ViewSnapshot {
    int32_t kind;
    Matrix4x4f viewMatrix;
    Matrix4x4f cameraViewMatrix;
    Matrix4x4f cullingViewProjection;
    Quaternionf rotation;
    float cameraVector[3];
    float pixelValue;
    float nearDistance;
    float farDistance;
    uint8_t orthographic;
    uint8_t secondFlag;
};

// Kind 1, both view members the view, culling view-projection P·V, near
// P[14] / (P[10] − 1) and far P[14] / (P[10] + 1), pixel value 100000, the
// rotation of the view's upper 3×3 block (normalised; zero stays zero).
ViewSnapshot* ViewSnapshot_FromTransform(ViewSnapshot* out, const Matrix4x4f& view,
                                         const Matrix4x4f& projection);

class Camera;
// From the camera: its kind, the given world-to-view matrix, its own
// world-to-camera matrix, its culling view-projection, the world rotation of
// its transform (identity without one), its velocity, the height of its pixel
// rectangle, its effective near and far distances and its orthographic flag.
ViewSnapshot* ViewSnapshot_FromCamera(ViewSnapshot* out, Camera* camera, const Matrix4x4f& worldToView);

// The unit quaternion of a rotation given as the upper 3×3 block of a
// column-major 4×4 matrix, by the numerically stable choice among the four
// formulas.
Quaternionf Matrix_RotationToQuaternion(const float* m);

}  // namespace orrery
