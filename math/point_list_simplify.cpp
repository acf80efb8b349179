/*
 * Chooses which points of a polyline to keep by splitting index ranges at their farthest point.
 * The 2D and 3D entry points share one template, which lifts points to doubles, with z = 0 for 2D.
 * Kept points are only marked during the splitting and listed in a final sweep, so the indices
 * ascend whatever order the ranges are taken in.
 */
#include "math/point_list_simplify.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace orrery {

namespace {

struct Point3 {
    double x, y, z;
};

Point3 Lift(const Vector3f& p) { return {p.x, p.y, p.z}; }
Point3 Lift(const Vector2f& p) { return {p.x, p.y, 0.0}; }

// Squared distance of p from the segment a-b (from a when they coincide).
double SegmentDistanceSquared(const Point3& p, const Point3& a, const Point3& b) {
    const Point3 ab{b.x - a.x, b.y - a.y, b.z - a.z};
    const Point3 ap{p.x - a.x, p.y - a.y, p.z - a.z};
    const double length2 = ab.x * ab.x + ab.y * ab.y + ab.z * ab.z;
    double t = length2 > 0.0 ? (ap.x * ab.x + ap.y * ab.y + ap.z * ab.z) / length2 : 0.0;
    // The clamp measures to the segment, not to the endless line: a point beyond b is measured
    // from b.
    t = std::clamp(t, 0.0, 1.0);
    const Point3 d{ap.x - ab.x * t, ap.y - ab.y * t, ap.z - ab.z * t};
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

template <class P>
void Simplify(const P* points, int32_t count, const float tolerance[4], LabeledArray<int32_t>* out) {
    out->count = 0;
    if (points == nullptr || count <= 0) return;
    std::vector<uint8_t> keep(static_cast<size_t>(count), 0);
    // With a single point both ends are the same element, so index 0 is listed once.
    keep.front() = keep.back() = 1;
    const float tol = tolerance[0];
    // Written as a negation so that NaN, which fails every comparison, also keeps all points.
    const bool keepAll = !(tol >= 0.0f);
    const double tol2 = static_cast<double>(tol) * tol;
    std::vector<std::pair<int32_t, int32_t>> ranges;
    if (count > 2) ranges.emplace_back(0, count - 1);
    while (!ranges.empty()) {
        const auto [first, last] = ranges.back();
        ranges.pop_back();
        const Point3 a = Lift(points[first]), b = Lift(points[last]);
        int32_t farthest = -1;
        double farthest2 = -1.0;
        for (int32_t i = first + 1; i < last; ++i) {
            const double d2 = SegmentDistanceSquared(Lift(points[i]), a, b);
            // Starting from -1 lets a distance of 0 win, which keepAll needs for points on the
            // segment. On a tie the lower index stays.
            if (d2 > farthest2) {
                farthest2 = d2;
                farthest = i;
            }
        }
        if (farthest < 0 || !(keepAll || farthest2 > tol2)) continue;
        keep[static_cast<size_t>(farthest)] = 1;
        // Only halves with a point between their ends are pushed. Each is shorter than its parent,
        // so the loop ends.
        if (farthest - first > 1) ranges.emplace_back(first, farthest);
        if (last - farthest > 1) ranges.emplace_back(farthest, last);
    }
    for (int32_t i = 0; i < count; ++i)
        if (keep[static_cast<size_t>(i)] != 0) LabeledArray_PushBack(*out, i);
}

}  // namespace

void PointList_Simplify3(const Vector3f* points, int32_t count, const float tolerance[4], LabeledArray<int32_t>* out) {
    Simplify(points, count, tolerance, out);
}

void PointList_Simplify2(const Vector2f* points, int32_t count, const float tolerance[4], LabeledArray<int32_t>* out) {
    Simplify(points, count, tolerance, out);
}

}  // namespace orrery
