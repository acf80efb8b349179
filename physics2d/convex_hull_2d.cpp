#include "physics2d/convex_hull_2d.h"

#include <algorithm>

#include "physics2d/physics_ids.h"

namespace orrery {
namespace {

float Cross(b2Vec2 o, b2Vec2 a, b2Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

}  // namespace

bool ConvexHull2D_IsValid(const b2Vec2* hull, int32_t count) {
    if (count < 3 || count > kConvexHull2DMaxPoints) return false;
    const float slop = PhysicsIds_LinearSlop();
    float area = 0.0f;
    for (int32_t i = 0; i < count; ++i) {
        const b2Vec2 a = hull[i], b = hull[(i + 1) % count], c = hull[(i + 2) % count];
        if (!PhysicsIds_VectorIsValid(a)) return false;
        if (b2DistanceSquared(a, b) <= 0.25f * slop * slop) return false;
        // Strictly left turns only: a reflex or straight corner is no hull.
        if (Cross(a, b, c) <= 0.0f) return false;
        area += Cross(hull[0], a, b);
    }
    // The library's centroid computation needs a real area.
    return 0.5f * area > slop * slop;
}

int32_t ConvexHull2D_Compute(const b2Vec2* points, int32_t count, b2Vec2* hull) {
    if (points == nullptr || count < 1 || count > kConvexHull2DMaxPoints) return 0;
    const float weld = 0.5f * PhysicsIds_LinearSlop();
    b2Vec2 unique[kConvexHull2DMaxPoints];
    int32_t n = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (!PhysicsIds_VectorIsValid(points[i])) return 0;
        bool welded = false;
        for (int32_t j = 0; j < n && !welded; ++j) welded = b2DistanceSquared(points[i], unique[j]) < weld * weld;
        if (!welded) unique[n++] = points[i];
    }
    if (n < 3) return 0;
    // Eight points at most: an insertion sort by x, then y.
    for (int32_t i = 1; i < n; ++i) {
        const b2Vec2 p = unique[i];
        int32_t j = i;
        for (; j > 0 && (p.x < unique[j - 1].x || (p.x == unique[j - 1].x && p.y < unique[j - 1].y)); --j)
            unique[j] = unique[j - 1];
        unique[j] = p;
    }
    // Monotone chain: lower then upper run, dropping non-left turns.
    b2Vec2 run[2 * kConvexHull2DMaxPoints];
    int32_t k = 0;
    for (int32_t i = 0; i < n; ++i) {
        while (k >= 2 && Cross(run[k - 2], run[k - 1], unique[i]) <= 0.0f) --k;
        run[k++] = unique[i];
    }
    for (int32_t i = n - 2, lower = k + 1; i >= 0; --i) {
        while (k >= lower && Cross(run[k - 2], run[k - 1], unique[i]) <= 0.0f) --k;
        run[k++] = unique[i];
    }
    const int32_t size = k - 1;  // the last point repeats the first
    if (!ConvexHull2D_IsValid(run, size)) return 0;
    std::copy(run, run + size, hull);
    return size;
}

}  // namespace orrery
