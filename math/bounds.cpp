/*
 * Builds centre/extent boxes, either from a list of points or by moving a renderer's local box
 * into the space of its own transform. The point path folds each point, transformed if needed,
 * into a running min and max and converts these at the end. The renderer path finds the owner's
 * transform, finishes pending work on its tree, and only then reads matrices. Both paths write a
 * fixed fallback box when there is nothing to measure.
 */
#include "math/bounds.h"

#include "math/box_utils.h"
#include "math/geometry_constants.h"
#include "math/matrix_services.h"
#include "math/projection_services.h"
#include "math/transform_component.h"

namespace orrery {
namespace {

constexpr float kIdentityTolerance = 1e-5f;

struct Extremes {
    Vector3f min, max;
};

// Min and max are tested separately, without else, because the first point has to replace both
// starting values. A NaN coordinate fails both comparisons and changes nothing.
inline void Fold(Extremes& e, float x, float y, float z) {
    if (x < e.min.x) e.min.x = x;
    if (y < e.min.y) e.min.y = y;
    if (z < e.min.z) e.min.z = z;
    if (x > e.max.x) e.max.x = x;
    if (y > e.max.y) e.max.y = y;
    if (z > e.max.z) e.max.z = z;
}

}  // namespace

AABB* Bounds_FromPoints(AABB* out, const Matrix4x4f& m, const Vector3f* points, uint32_t count) {
    if (!points || count == 0) {
        out->center = fallbackVector;
        out->extent = emptyBoxSentinel;
        return out;
    }
    // The range starts inverted, so no point needs special treatment as the first.
    static const Vector3f kStartMin = emptyBoxSentinel;
    static const Vector3f kStartMax{-emptyBoxSentinel.x, -emptyBoxSentinel.y, -emptyBoxSentinel.z};
    Extremes e{kStartMin, kStartMax};
    if (Matrix4x4_IsIdentity(m.m, kIdentityTolerance)) {
        for (uint32_t i = 0; i < count; ++i) Fold(e, points[i].x, points[i].y, points[i].z);
    } else {
        const float* a = m.m;
        uint32_t i = 0;
        // Four points per step so the compiler keeps the matrix columns in
        // registers across independent transforms.
        for (; i + 4 <= count; i += 4) {
            float x[4], y[4], z[4];
            for (int k = 0; k < 4; ++k) {
                const Vector3f& p = points[i + k];
                x[k] = a[0] * p.x + a[4] * p.y + a[8] * p.z + a[12];
                y[k] = a[1] * p.x + a[5] * p.y + a[9] * p.z + a[13];
                z[k] = a[2] * p.x + a[6] * p.y + a[10] * p.z + a[14];
            }
            for (int k = 0; k < 4; ++k) Fold(e, x[k], y[k], z[k]);
        }
        for (; i < count; ++i) {
            const Vector3f& p = points[i];
            Fold(e, a[0] * p.x + a[4] * p.y + a[8] * p.z + a[12],
                 a[1] * p.x + a[5] * p.y + a[9] * p.z + a[13], a[2] * p.x + a[6] * p.y + a[10] * p.z + a[14]);
        }
    }
    out->center = {(e.max.x + e.min.x) * 0.5f, (e.max.y + e.min.y) * 0.5f, (e.max.z + e.min.z) * 0.5f};
    out->extent = {(e.max.x - e.min.x) * 0.5f, (e.max.y - e.min.y) * 0.5f, (e.max.z - e.min.z) * 0.5f};
    return out;
}

bool Renderer_LocalBoundsInTransformSpace(const RendererBoundsRecord* renderer, AABB* out) {
    const AABB fixed{fallbackVector, fallbackVector};
    if (!renderer) {
        *out = fixed;
        return false;
    }
    const Vector3f& e = renderer->localBounds.extent;
    if (e.x == fallbackVector.x && e.y == fallbackVector.y && e.z == fallbackVector.z) {
        *out = fixed;
        return false;
    }
    // A missing component, owner, transform or tree ends like a missing record: fixed box and
    // false.
    TransformComponent* transform = renderer->component && renderer->component->owner
                                        ? GameEntity_TransformComponent(renderer->component->owner)
                                        : nullptr;
    if (!transform || !transform->transform.tree) {
        *out = fixed;
        return false;
    }
    TransformTree* tree = transform->transform.tree;
    // The job must finish before the tree is read below. Clearing the fence spares later calls the
    // wait.
    if (tree->pendingFence.job) {
        JobFence_Complete(JobScheduler_Global(), tree->pendingFence, 1);
        tree->pendingFence = {};
    }
    Matrix4x4f w;
    TransformTree_WorldToLocalMatrix(transform->transform, &w);
    Matrix4x4_CompleteAffine(w, &w);
    Matrix4x4f m;
    // Local-to-world applies first, then world-to-local. With the renderer at x = 12 and its
    // transform at x = 10, the centre lands at 2.
    Matrix4x4_Multiply(w.m, renderer->localToWorld.m, m.m);
    AABB_TransformCenterExtent(renderer->localBounds, m, out);
    return true;
}

}  // namespace orrery
