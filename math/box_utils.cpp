/*
 * Measures, tests, transforms and clips boxes held as centre/extent or as min/max. Most functions
 * work axis by axis through At, and the corner-based transforms share TransformPoint and
 * CornerFit. Transforms take either the absolute-value route, which needs no corners, or refit all
 * eight. Clipping works in double precision, intersecting planes three at a time and keeping the
 * points that lie inside all of them. No state is kept between calls.
 */
#include "math/box_utils.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "math/geometry_constants.h"
#include "math/matrix_services.h"

namespace orrery {
namespace {

// Any index other than 0 or 1 reads z, so callers must stay within 0 to 2.
inline float& At(Vector3f& v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }
inline float At(const Vector3f& v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }

// Column-major: the translation sits in a[12] to a[14]. The bottom row is ignored, so there is no
// perspective divide.
inline Vector3f TransformPoint(const Matrix4x4f& m, const Vector3f& p) {
    const float* a = m.m;
    return {a[0] * p.x + a[4] * p.y + a[8] * p.z + a[12], a[1] * p.x + a[5] * p.y + a[9] * p.z + a[13],
            a[2] * p.x + a[6] * p.y + a[10] * p.z + a[14]};
}

// Running fit; a NaN component leaves the running value as it is.
struct CornerFit {
    // Starts inverted, so the first point added sets both ends.
    Vector3f min = emptyBoxSentinel;
    Vector3f max = {-emptyBoxSentinel.x, -emptyBoxSentinel.y, -emptyBoxSentinel.z};

    void Add(const Vector3f& p) {
        for (int i = 0; i < 3; ++i) {
            const float v = At(p, i);
            if (v < At(min, i)) At(min, i) = v;
            if (v > At(max, i)) At(max, i) = v;
        }
    }
};

}  // namespace

float Box_SqrDistance(const AABB& box, const Vector3f& point) {
    float sum = 0.0f;
    for (int i = 0; i < 3; ++i) {
        // For a box at the origin with extent 1 and the point (3, 0.5, -2), the axes give 2, 0 and
        // 1, so the sum is 5.
        const float d = std::max(std::fabs(At(point, i) - At(box.center, i)) - At(box.extent, i), 0.0f);
        sum += d * d;
    }
    return sum;
}

uint32_t Planes_MaskForCount(int32_t count) {
    // A shortcut for the value the loop below would also build.
    if (count == 6) return 0x3F;
    // Bit by bit, so a count of 32 or more gives every bit rather than an
    // out-of-range shift.
    uint32_t mask = 0;
    for (int32_t i = 0; i < count && i < 32; ++i) mask |= 1u << i;
    return mask;
}

void AABB_ClosestPoint(const Vector3f& point, const AABB& box, Vector3f* outPoint,
                       float* outDistanceSquared) {
    float dist2 = 0.0f;
    // Holds the closest point relative to the centre, clamped to the extent on each axis. An
    // offset of 3 with extent 1 becomes 1 and adds 4 to the squared distance.
    Vector3f q{};
    for (int i = 0; i < 3; ++i) {
        const float e = At(box.extent, i);
        float qi = At(point, i) - At(box.center, i);
        if (-e > qi) {
            dist2 += (e + qi) * (e + qi);
            qi = -e;
        } else if (qi > e) {
            dist2 += (qi - e) * (qi - e);
            qi = e;
        }
        At(q, i) = qi;
    }
    // Returning the input itself avoids the rounding of subtracting the centre and adding it back.
    if (dist2 == 0.0f) {
        *outPoint = point;
        *outDistanceSquared = 0.0f;
        return;
    }
    *outPoint = {box.center.x + q.x, box.center.y + q.y, box.center.z + q.z};
    *outDistanceSquared = dist2;
}

void AABB_Corners(const AABB& box, Vector3f outCorners[8]) {
    const Vector3f& m = box.center;
    const Vector3f& e = box.extent;
    // Corner 5 has bits 0 and 2 set: +x, -y, +z.
    for (int i = 0; i < 8; ++i) {
        outCorners[i] = {(i & 1) ? m.x + e.x : m.x - e.x, (i & 2) ? m.y + e.y : m.y - e.y,
                         (i & 4) ? m.z + e.z : m.z - e.z};
    }
}

bool AABB_ContainsPoint(const AABB& box, const Vector3f& point) {
    for (int i = 0; i < 3; ++i) {
        const float m = At(box.center, i);
        const float e = At(box.extent, i);
        const float p = At(point, i);
        if (m - e > p || p > m + e) return false;
    }
    return true;
}

bool AABB_IsInside(const AABB& a, const AABB& b) {
    for (int i = 0; i < 3; ++i) {
        const float aMin = At(a.center, i) - At(a.extent, i);
        const float aMax = At(a.center, i) + At(a.extent, i);
        const float bMin = At(b.center, i) - At(b.extent, i);
        const float bMax = At(b.center, i) + At(b.extent, i);
        // Strict comparisons let shared faces pass, so a box lies inside itself.
        if (bMin > aMin || aMax > bMax) return false;
    }
    return true;
}

void AABB_TransformByRotation(const AABB& box, const Vector3f& translation, const Float4& rotation,
                              AABB* out) {
    float r[9];
    // The nine values are used column by column, three per source axis.
    Rotation_ToMatrix3x3(&rotation.x, r);
    const Vector3f& m = box.center;
    const Vector3f& e = box.extent;
    // Built locally and copied at the end, so out may be the same object as box.
    AABB result;
    for (int j = 0; j < 3; ++j) {
        At(result.center, j) = r[j] * m.x + r[3 + j] * m.y + r[6 + j] * m.z + At(translation, j);
        // Absolute values add up the reach of each source axis whatever its sign. A quarter turn
        // about z takes extent (1, 2, 3) to (2, 1, 3).
        At(result.extent, j) = std::fabs(r[j] * e.x) + std::fabs(r[3 + j] * e.y) + std::fabs(r[6 + j] * e.z);
    }
    *out = result;
}

void AABB_TransformCenterExtent(const AABB& box, const Matrix4x4f& m, AABB* out) {
    const float* a = m.m;
    const Vector3f& e = box.extent;
    AABB result;
    result.center = TransformPoint(m, box.center);
    for (int j = 0; j < 3; ++j) {
        // Translation moves only the centre. A scale of -2 on x turns extent 1 into 2, never into
        // a negative value.
        At(result.extent, j) = std::fabs(a[j] * e.x) + std::fabs(a[4 + j] * e.y) + std::fabs(a[8 + j] * e.z);
    }
    *out = result;
}

void AABB_TransformByCorners(const AABB& box, const Matrix4x4f& m, AABB* out) {
    Vector3f corners[8];
    AABB_Corners(box, corners);
    CornerFit fit;
    for (const Vector3f& c : corners) fit.Add(TransformPoint(m, c));
    // out is written only after all corners are fitted, so it may alias box.
    out->center = {(fit.max.x + fit.min.x) * 0.5f, (fit.max.y + fit.min.y) * 0.5f,
                   (fit.max.z + fit.min.z) * 0.5f};
    out->extent = {(fit.max.x - fit.min.x) * 0.5f, (fit.max.y - fit.min.y) * 0.5f,
                   (fit.max.z - fit.min.z) * 0.5f};
}

void MinMaxBox_TransformByCorners(const MinMaxBox& box, const Matrix4x4f& m, MinMaxBox* out) {
    CornerFit fit;
    // Same bit order as AABB_Corners, but picking min or max directly avoids a detour through
    // centre and extent.
    for (int i = 0; i < 8; ++i) {
        const Vector3f corner{(i & 1) ? box.max.x : box.min.x, (i & 2) ? box.max.y : box.min.y,
                              (i & 4) ? box.max.z : box.min.z};
        fit.Add(TransformPoint(m, corner));
    }
    out->min = fit.min;
    out->max = fit.max;
}

bool CenterExtentBox_IsOutside(const CenterExtentBox& box, const float position[3]) {
    for (int i = 0; i < 3; ++i)
        if (std::fabs(position[i] - box.center[i]) > box.extent[i]) return true;
    return false;
}

bool Box_IntersectsPlanes(const CenterExtentBox& box, const Plane* planes, int32_t count) {
    const float* c = box.center;
    const float* e = box.extent;
    for (int32_t i = 0; i < count; ++i) {
        const Plane& p = planes[i];
        // Signed distance of the centre, scaled by the normal's length. The reach below carries
        // the same scale, so normals need not be unit length.
        const float distance = p.a * c[0] + p.b * c[1] + p.c * c[2] + p.d;
        const float reach = std::fabs(p.a) * e[0] + std::fabs(p.b) * e[1] + std::fabs(p.c) * e[2];
        // Even the corner farthest along the normal is behind the plane. With plane {1, 0, 0, -5},
        // centre x 3 and extent 1, this is -2 + 1, so the box is rejected; extent 2 gives 0 and
        // passes. Planes are tested one by one, so a box near a corner of their common region can
        // pass while lying outside it.
        if (distance + reach < 0.0f) return false;
    }
    return true;
}

// The clipped part of a box is a convex polytope, and every corner of it is
// where three of the planes meet (box faces or clip planes): the bounds are
// the bounds of those meeting points that lie inside every plane. Clipping
// only the box's faces would miss corners made by clip planes alone.
bool Box_ClipToPlanes(const MinMaxBox& box, const Plane* planes, int32_t count, MinMaxBox* out,
                      const Vector3f* axes) {
    // A point x is inside when n·x + d is at least 0.
    struct Half {
        double n[3];
        double d;
    };
    // Without usable planes only the six box faces remain, and the result is the box itself.
    if (count < 0 || planes == nullptr) count = 0;
    std::vector<Half> all;
    all.reserve(6 + static_cast<size_t>(count));
    double scale = 1.0;
    for (int axis = 0; axis < 3; ++axis) {
        const double lo = At(box.min, axis), hi = At(box.max, axis);
        scale = std::max({scale, std::fabs(lo), std::fabs(hi)});
        // Faces become inward half-spaces. For lo = 2 and hi = 5, the point 3 gives 3 - 2 = 1 and
        // 5 - 3 = 2, both inside.
        Half low{{0, 0, 0}, -lo}, high{{0, 0, 0}, hi};
        low.n[axis] = 1.0;
        high.n[axis] = -1.0;
        all.push_back(low);
        all.push_back(high);
    }
    for (int32_t i = 0; i < count; ++i) {
        const Plane& p = planes[i];
        all.push_back({{p.a, p.b, p.c}, p.d});
    }
    // Grows with the largest coordinate, as rounding does: 1e-3 for a box reaching 1000, and never
    // below 1e-6.
    const double tolerance = 1e-6 * scale;
    auto inside = [&](const double x[3]) {
        for (const Half& h : all) {
            // Multiplying the tolerance by the normal's length keeps it a true distance for planes
            // that are not normalized. A zero normal uses 1 instead, leaving d to decide.
            const double length = std::sqrt(h.n[0] * h.n[0] + h.n[1] * h.n[1] + h.n[2] * h.n[2]);
            const double distance = h.n[0] * x[0] + h.n[1] * x[1] + h.n[2] * x[2] + h.d;
            // Written so that a NaN coordinate or plane counts as outside.
            if (!(distance >= -tolerance * (length > 0.0 ? length : 1.0))) return false;
        }
        return true;
    };
    // Starts as the invalid box and keeps that value if no meeting point survives.
    MinMaxBox result;
    std::memcpy(&result.min, kInvalidBoxMin, sizeof result.min);
    std::memcpy(&result.max, kInvalidBoxMax, sizeof result.max);
    bool any = false;
    const size_t n = all.size();
    // Visits each set of three planes once. With no clip planes that is 20 sets: 12 contain two
    // opposite faces and have no single meeting point, and the other 8 are the box's corners.
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j)
            for (size_t k = j + 1; k < n; ++k) {
                const double* a = all[i].n;
                const double* b = all[j].n;
                const double* c = all[k].n;
                // Cramer's rule on a x = -d, b x = -d, c x = -d.
                const double bc[3] = {b[1] * c[2] - b[2] * c[1], b[2] * c[0] - b[0] * c[2],
                                      b[0] * c[1] - b[1] * c[0]};
                const double ca[3] = {c[1] * a[2] - c[2] * a[1], c[2] * a[0] - c[0] * a[2],
                                      c[0] * a[1] - c[1] * a[0]};
                const double ab[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                                      a[0] * b[1] - a[1] * b[0]};
                const double det = a[0] * bc[0] + a[1] * bc[1] + a[2] * bc[2];
                // Skips sets whose planes do not meet in one point, such as parallel ones. The
                // negated form also skips a NaN determinant.
                if (!(std::fabs(det) > 1e-12)) continue;
                double x[3];
                for (int m = 0; m < 3; ++m)
                    x[m] = -(all[i].d * bc[m] + all[j].d * ca[m] + all[k].d * ab[m]) / det;
                if (!inside(x)) continue;
                any = true;
                // Rounding may step a meeting point just past the box.
                for (int m = 0; m < 3; ++m)
                    x[m] = std::clamp(x[m], static_cast<double>(At(box.min, m)),
                                      static_cast<double>(At(box.max, m)));
                // Projection onto the axes follows the clamp because the box limits apply to x, y
                // and z, not to the rotated frame. An axes[0] of (0, 1, 0) puts the point's y into
                // the result's x.
                for (int m = 0; m < 3; ++m) {
                    const float v = static_cast<float>(
                        axes == nullptr ? x[m] : axes[m].x * x[0] + axes[m].y * x[1] + axes[m].z * x[2]);
                    At(result.min, m) = std::min(At(result.min, m), v);
                    At(result.max, m) = std::max(At(result.max, m), v);
                }
            }
    *out = result;
    return any;
}

}  // namespace orrery
