/*
 * Fills a view snapshot either from a bare view and projection or from a live camera. The bare
 * path has only matrices, so it derives the clip distances from the projection and the rotation
 * from the view's upper block, repairing that block first when it is scaled, mirrored or
 * degenerate. The camera path asks the camera and its transform for the same values instead. Both
 * clear the whole snapshot first and end with a rotation of unit length, except that a zero
 * quaternion would stay zero.
 */
#include "render/camera/view_snapshot.h"

#include <cmath>
#include <cstring>

#include "math/projection_services.h"
#include "math/transform_component.h"
#include "math/transform_tree.h"
#include "objects/entities/game_entity.h"
#include "render/camera/camera.h"

namespace orrery {
namespace {

// Serves two tests: how far a determinant may be from 1 to count as a rotation, and how small it
// may be before dividing by column lengths is given up.
constexpr float kRotationEpsilon = 1e-5f;

// Column-major access: row 2 of column 1 is element 6.
float At(const float* m, int row, int column) { return m[4 * column + row]; }

float Determinant3(const float* m) {
    return At(m, 0, 0) * (At(m, 1, 1) * At(m, 2, 2) - At(m, 2, 1) * At(m, 1, 2)) -
           At(m, 0, 1) * (At(m, 1, 0) * At(m, 2, 2) - At(m, 2, 0) * At(m, 1, 2)) +
           At(m, 0, 2) * (At(m, 1, 0) * At(m, 2, 1) - At(m, 2, 0) * At(m, 1, 1));
}

Quaternionf Normalized(Quaternionf q) {
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    // A zero quaternion is returned as it came, which avoids a division by zero.
    if (length == 0.0f) return q;
    return {q.x / length, q.y / length, q.z / length, q.w / length};
}

// The columns divided by their lengths (a zero column stays zero).
void NormalizeColumns(const float* m, float* out) {
    std::memcpy(out, m, 16 * sizeof(float));
    for (int c = 0; c < 3; ++c) {
        const float length =
            std::sqrt(At(m, 0, c) * At(m, 0, c) + At(m, 1, c) * At(m, 1, c) + At(m, 2, c) * At(m, 2, c));
        if (length == 0.0f) continue;
        for (int r = 0; r < 3; ++r) out[4 * c + r] /= length;
    }
}

// A rotation close to the block when it is not one even after normalising:
// Gram-Schmidt on the columns, the third then made the cross product, so the
// result is proper.
void Orthonormalize(const float* m, float* out) {
    float c0[3] = {At(m, 0, 0), At(m, 1, 0), At(m, 2, 0)};
    float c1[3] = {At(m, 0, 1), At(m, 1, 1), At(m, 2, 1)};
    auto normalize = [](float* v) {
        const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        if (length == 0.0f) return false;
        for (int i = 0; i < 3; ++i) v[i] /= length;
        return true;
    };
    // A zero first column has no direction, so the x axis stands in for it.
    if (!normalize(c0)) c0[0] = 1.0f;
    const float d = c0[0] * c1[0] + c0[1] * c1[1] + c0[2] * c1[2];
    // Removes the part of the second column that lies along the first. What is left is at right
    // angles to it, or zero if the two were parallel.
    for (int i = 0; i < 3; ++i) c1[i] -= d * c0[i];
    if (!normalize(c1)) {
        // Any unit vector at right angles to c0.
        c1[0] = -c0[1];
        c1[1] = c0[0];
        c1[2] = 0.0f;
        // When c0 lies along z, its x and y are zero and the vector built above is zero too; the y
        // axis is then at right angles to it.
        if (!normalize(c1)) c1[1] = 1.0f;
    }
    const float c2[3] = {c0[1] * c1[2] - c0[2] * c1[1], c0[2] * c1[0] - c0[0] * c1[2],
                         c0[0] * c1[1] - c0[1] * c1[0]};
    std::memset(out, 0, 16 * sizeof(float));
    for (int r = 0; r < 3; ++r) {
        out[r] = c0[r];
        out[4 + r] = c1[r];
        out[8 + r] = c2[r];
    }
    out[15] = 1.0f;
}

}  // namespace

// Each branch takes the square root for a component known to be large, so the division by s stays
// well away from zero. A quarter turn about z has trace 1: s is 2.83, z is 2 / 2.83 = 0.707 and w
// is 0.707. A half turn about x has trace -1 and takes the second branch, with s = 4 and x = 1. On
// a tie between diagonal entries the strict comparisons fall through to a later branch.
Quaternionf Matrix_RotationToQuaternion(const float* m) {
    const float m00 = At(m, 0, 0), m11 = At(m, 1, 1), m22 = At(m, 2, 2);
    const float trace = m00 + m11 + m22;
    Quaternionf q;
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;  // 4w
        q = {(At(m, 2, 1) - At(m, 1, 2)) / s, (At(m, 0, 2) - At(m, 2, 0)) / s,
             (At(m, 1, 0) - At(m, 0, 1)) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;  // 4x
        q = {0.25f * s, (At(m, 0, 1) + At(m, 1, 0)) / s, (At(m, 0, 2) + At(m, 2, 0)) / s,
             (At(m, 2, 1) - At(m, 1, 2)) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;  // 4y
        q = {(At(m, 0, 1) + At(m, 1, 0)) / s, 0.25f * s, (At(m, 1, 2) + At(m, 2, 1)) / s,
             (At(m, 0, 2) - At(m, 2, 0)) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;  // 4z
        q = {(At(m, 0, 2) + At(m, 2, 0)) / s, (At(m, 1, 2) + At(m, 2, 1)) / s, 0.25f * s,
             (At(m, 1, 0) - At(m, 0, 1)) / s};
    }
    return Normalized(q);
}

ViewSnapshot* ViewSnapshot_FromTransform(ViewSnapshot* out, const Matrix4x4f& view,
                                         const Matrix4x4f& projection) {
    // Velocity, the orthographic flag and the second flag are not set on this path, so they keep
    // the zero written here.
    std::memset(static_cast<void*>(out), 0, sizeof(*out));
    out->kind = kViewSnapshotKindTransform;
    out->viewMatrix = view;
    out->cameraViewMatrix = view;
    Matrix4x4_Multiply(projection.m, view.m, out->cullingViewProjection.m);
    const float* P = projection.m;
    // Inverts the depth terms of a perspective projection with clip depth from -1 to 1. For near
    // 0.1 and far 100, P[10] is -1.002 and P[14] is -0.2002, so -0.2002 / -2.002 gives back 0.1.
    out->nearDistance = P[14] / (P[10] - 1.0f);
    out->farDistance = P[14] / (P[10] + 1.0f);
    out->pixelValue = kViewSnapshotTransformPixelValue;

    // The determinant chooses the route: about 1 is used as it is, a scaled block such as 27 for a
    // uniform scale of 3 has its columns normalised, and the rest is rebuilt.
    const float determinant = Determinant3(view.m);
    float normalized[16];
    if (std::fabs(1.0f - determinant) < kRotationEpsilon) {
        out->rotation = Matrix_RotationToQuaternion(view.m);
    } else {
        bool done = false;
        if (std::fabs(determinant) > kRotationEpsilon) {
            NormalizeColumns(view.m, normalized);
            // Unit columns can still be mirrored or skewed. A mirrored block keeps determinant -1
            // here and goes on to the rebuild.
            if (std::fabs(1.0f - Determinant3(normalized)) < kRotationEpsilon) {
                out->rotation = Matrix_RotationToQuaternion(normalized);
                done = true;
            }
        }
        if (!done) {
            // The rebuild ignores the third column: a view that only flips z comes out as the
            // identity, and an all-zero block does too.
            Orthonormalize(view.m, normalized);
            out->rotation = Matrix_RotationToQuaternion(normalized);
        }
    }
    out->rotation = Normalized(out->rotation);
    return out;
}

ViewSnapshot* ViewSnapshot_FromCamera(ViewSnapshot* out, Camera* camera, const Matrix4x4f& worldToView) {
    std::memset(static_cast<void*>(out), 0, sizeof(*out));
    out->kind = camera->cameraKind;
    out->viewMatrix = worldToView;
    std::memcpy(out->cameraViewMatrix.m, Camera_GetWorldToCamera(camera), sizeof(out->cameraViewMatrix.m));
    std::memcpy(out->cullingViewProjection.m, Camera_GetCullViewProjection(camera),
                sizeof(out->cullingViewProjection.m));
    // Stays in place when the camera has no owner, or its transform is absent or belongs to no
    // tree.
    out->rotation = {0.0f, 0.0f, 0.0f, 1.0f};
    TransformComponent* transform = camera->owner ? GameEntity_TransformComponent(camera->owner) : nullptr;
    if (transform != nullptr && transform->transform.tree != nullptr) {
        // Pending work on the tree is completed before the world rotation is read from it.
        TransformTree_CompletePendingFence(transform->transform.tree);
        Float4 q;
        TransformTree_WorldRotation(transform->transform, &q);
        out->rotation = Normalized({q.x, q.y, q.z, q.w});
    }
    std::memcpy(out->cameraVector, camera->velocity, sizeof(out->cameraVector));
    RectF pixels;
    Camera_GetPixelRectUnclamped(camera, &pixels, 0, false);
    out->pixelValue = pixels.height;
    out->nearDistance = Camera_GetEffectiveNearClip(camera);
    out->farDistance = Camera_GetEffectiveFarClip(camera);
    out->orthographic = camera->orthographic;
    return out;
}

}  // namespace orrery
