/*
 * Clips convex polygons against planes and derives bounds and extruded points from the results.
 * ClipPolygon is the shared pass: the byte-counted entry point wraps it in fixed scratch arrays,
 * while the frustum routine runs it six times between two polygon sets that swap roles, then sends
 * a ray from every surviving vertex to the box. The clip-space bounds use a separate two-stage
 * clip on homogeneous points, done before the divide by w. Working storage starts on the stack,
 * and callers must reserve room before they take a data pointer, because growing moves the
 * elements.
 */
#include "math/polygon_clip.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "math/geometry_constants.h"
#include "math/ray_tests.h"

namespace orrery {
namespace {

// Slab bands of Ray_ExitPointFromBox: a direction component within them
// counts as parallel to the face. The search starts at a large finite limit so
// that a ray parallel to every face ends at its origin rather than at NaN.
constexpr float kLowBand = -1e-6f;
constexpr float kHighBand = 1e-6f;
constexpr float kExitSearchLimit = 1e30f;

// Fixed stack storage that moves to the heap only when a clip outgrows it, so
// the common case allocates nothing and no input can write past the buffer.
template <class T, size_t N>
class InlineBuffer {
public:
    InlineBuffer() = default;
    // data_ may point at the object's own inline_ array, so a memberwise copy would refer to the
    // storage of its source.
    InlineBuffer(const InlineBuffer&) = delete;
    InlineBuffer& operator=(const InlineBuffer&) = delete;

    T* data() { return data_; }
    const T* data() const { return data_; }

    // Makes room for n elements, keeping the first `keep`.
    void Reserve(size_t n, size_t keep) {
        if (n <= capacity_) return;
        // At least doubles, so that many small requests cause few reallocations.
        const size_t capacity = std::max(n, capacity_ * 2);
        std::unique_ptr<T[]> grown(new T[capacity]);
        // Must run before heap_ is replaced, since data_ may point into the block that the
        // assignment frees.
        std::copy_n(data_, keep, grown.get());
        heap_ = std::move(grown);
        data_ = heap_.get();
        capacity_ = capacity;
    }

private:
    T inline_[N];
    T* data_ = inline_;
    size_t capacity_ = N;
    std::unique_ptr<T[]> heap_;
};

inline float PlaneValue(const Plane& p, const Vector3f& v) { return p.a * v.x + p.b * v.y + p.c * v.z + p.d; }

// One Sutherland–Hodgman pass. out needs room for 2·count points and cap for
// count more. Returns the number of points written to out.
uint32_t ClipPolygon(uint32_t count, const Vector3f* v, const Plane& plane, Vector3f* out, Vector3f* cap,
                     uint32_t* capCount) {
    if (count < 3) return 0;
    uint32_t emitted = 0;
    // Written as 0 > value so that NaN yields false and the vertex stays inside.
    bool currentOutside = 0.0f > PlaneValue(plane, v[0]);
    // Each turn handles the edge from i to next and emits its end vertex, not its start. A
    // triangle wholly inside therefore comes out as v1, v2, v0.
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t next = i + 1 == count ? 0 : i + 1;
        const bool nextOutside = 0.0f > PlaneValue(plane, v[next]);
        if (!currentOutside && !nextOutside) {
            out[emitted++] = v[next];
        } else if (!currentOutside) {
            Vector3f crossing;
            if (Segment_IntersectPlane(v[i], v[next], plane, &crossing)) {
                out[emitted++] = crossing;
                cap[(*capCount)++] = crossing;
            }
        } else if (!nextOutside) {
            const Vector3f d{v[next].x - v[i].x, v[next].y - v[i].y, v[next].z - v[i].z};
            const float den = plane.a * d.x + plane.b * d.y + plane.c * d.z;
            // An edge almost parallel to the plane gets no crossing, which avoids dividing by a
            // tiny number; its inside end is still emitted below.
            if (std::fabs(den) > epsilonSmall) {
                // Solves for where the plane value reaches zero. For the plane x - 1 and an edge
                // from x = 0 to x = 2, den is 2 and t is 0.5.
                const float t = (-(plane.a * v[i].x + plane.b * v[i].y + plane.c * v[i].z) - plane.d) / den;
                if (t >= 0.0f && t <= 1.0f) {
                    const Vector3f crossing{v[i].x + d.x * t, v[i].y + d.y * t, v[i].z + d.z * t};
                    out[emitted++] = crossing;
                    cap[(*capCount)++] = crossing;
                }
            }
            // An entering edge is the one case that emits two points, which is why out needs twice
            // the input count.
            out[emitted++] = v[next];
        }
        currentOutside = nextOutside;
    }
    return emitted;
}

// Polygons stored back to back: counts[k] points of polygon k follow those of
// polygon k - 1.
struct PolygonSet {
    InlineBuffer<Vector3f, 256> points;
    InlineBuffer<uint32_t, 128> counts;
    uint32_t pointCount = 0;
    uint32_t polygonCount = 0;

    void Clear() { pointCount = polygonCount = 0; }
    // Records a polygon whose n points the caller has already written at points.data() +
    // pointCount.
    void AddCount(uint32_t n) {
        counts.Reserve(polygonCount + 1, polygonCount);
        counts.data()[polygonCount++] = n;
        pointCount += n;
    }
};

// Corner indices of the six faces. Neighbouring faces run their shared edge in opposite
// directions, so the winding is consistent, and each corner belongs to three faces.
constexpr uint8_t kFrustumFaces[6][4] = {{0, 1, 2, 3}, {7, 6, 5, 4}, {0, 3, 7, 4},
                                         {1, 5, 6, 2}, {4, 5, 1, 0}, {6, 7, 3, 2}};

struct Homogeneous {
    float x, y, z, w;
};

// Clip against s >= 0, s = w (stage 0) or z + w (stage 1). out needs room for
// 2·count points.
template <int Stage>
uint32_t ClipHomogeneous(uint32_t count, const Homogeneous* in, Homogeneous* out) {
    auto value = [](const Homogeneous& h) { return Stage == 0 ? h.w : h.z + h.w; };
    uint32_t emitted = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const Homogeneous& a = in[i];
        const Homogeneous& b = in[i + 1 == count ? 0 : i + 1];
        const float s = value(a);
        const float sNext = value(b);
        // Here the start vertex of the edge is emitted, so the order begins with vertex 0, unlike
        // in ClipPolygon.
        if (s >= 0.0f) out[emitted++] = a;
        // Negative only for strictly opposite signs. A vertex exactly on the limit is emitted once
        // by the line above and adds no crossing.
        if (s * sNext < 0.0f) {
            // With s = 1 and sNext = -3, t is 0.25 and the interpolated value is 0.
            const float t = s / (s - sNext);
            out[emitted++] = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                              a.w + (b.w - a.w) * t};
        }
    }
    return emitted;
}

}  // namespace

bool Polygon_ClipByPlane(uint8_t count, const Vector3f* vertices, const Plane& plane, uint8_t* outCount,
                         Vector3f* outVertices, uint8_t* capCount, Vector3f* capVertices) {
    // Work in scratch space sized for the worst case, then copy what fits the
    // caller's byte counts.
    Vector3f out[2 * 255];
    Vector3f cap[255];
    uint32_t crossings = 0;
    const uint32_t emitted = ClipPolygon(count, vertices, plane, out, cap, &crossings);
    // Tested before anything is written to the caller's arrays. crossings is 32 bits wide, so the
    // sum is not cut to a byte.
    if (emitted > 255 || *capCount + crossings > 255) {
        *outCount = 0;
        return false;
    }
    std::memcpy(outVertices, out, emitted * sizeof(Vector3f));
    std::memcpy(capVertices + *capCount, cap, crossings * sizeof(Vector3f));
    *capCount = static_cast<uint8_t>(*capCount + crossings);
    *outCount = static_cast<uint8_t>(emitted);
    return emitted != 0;
}

bool Ray_ExitPointFromBox(Vector3f* outPoint, const Vector3f& origin, const Vector3f& direction,
                          const MinMaxBox& box) {
    const float o[3] = {origin.x, origin.y, origin.z};
    const float dir[3] = {direction.x, direction.y, direction.z};
    const float lo[3] = {box.min.x, box.min.y, box.min.z};
    const float hi[3] = {box.max.x, box.max.y, box.max.z};
    float tmin = 0.0f;
    float tmax = kExitSearchLimit;
    for (int axis = 2; axis >= 0; --axis) {
        for (int face = 0; face < 2; ++face) {
            // num is how far the origin lies inside the face, and k how fast the ray moves towards
            // it and out. For hi = 1, origin 0 and direction 2, num / k gives 0.5.
            const float k = face == 0 ? -dir[axis] : dir[axis];
            const float num = face == 0 ? o[axis] - lo[axis] : hi[axis] - o[axis];
            // The ray heads inwards through this face, so t is an entry. From x = -5 along +x
            // towards lo = -1, num is -4, k is -1 and t is 4. An entry later than the earliest
            // exit is a miss.
            if (k < kLowBand) {
                const float t = num / k;
                if (t > tmax) return false;
                // An origin inside the face gives t <= 0, which leaves tmin at 0.
                if (t > tmin) tmin = t;
            } else if (k > kHighBand) {
                // The ray heads out through this face; the smallest such t is where it leaves the
                // box.
                const float t = num / k;
                if (tmin > t) return false;
                if (t < tmax) tmax = t;
            } else if (num < 0.0f) {
                // Parallel to the face and already beyond it, so no t can bring the ray in.
                return false;
            }
        }
    }
    *outPoint = {origin.x + direction.x * tmax, origin.y + direction.y * tmax, origin.z + direction.z * tmax};
    return true;
}

void Frustum_ClipToBoxAndExtrude(const FrustumCorners& corners, const Vector3f& direction,
                                 const MinMaxBox& box, LabeledArray<Vector3f>& out) {
    PolygonSet sets[2];
    InlineBuffer<Vector3f, 264> cap;

    PolygonSet& first = sets[0];
    for (const auto& face : kFrustumFaces) {
        // Writes without reserving: six faces of four points are 24, well within the 256 inline
        // ones.
        for (int k = 0; k < 4; ++k) first.points.data()[first.pointCount + k] = corners.corners[face[k]];
        first.AddCount(4);
    }

    // Each plane value is the distance inwards from one box face, in the order y, x, z, so >= 0
    // means the inner side.
    const Plane planes[6] = {{0, 1, 0, -box.min.y}, {0, -1, 0, box.max.y}, {1, 0, 0, -box.min.x},
                             {-1, 0, 0, box.max.x}, {0, 0, 1, -box.min.z}, {0, 0, -1, box.max.z}};
    for (int p = 0; p < 6; ++p) {
        // Even passes read set 0 and write set 1, odd passes the reverse.
        const PolygonSet& src = sets[p & 1];
        PolygonSet& dst = sets[(p + 1) & 1];
        dst.Clear();
        uint32_t capCount = 0;
        uint32_t read = 0;
        for (uint32_t k = 0; k < src.polygonCount; ++k) {
            const uint32_t n = src.counts.data()[k];
            // Both reservations precede the data() calls below, and each keeps what earlier
            // polygons of this pass have written.
            dst.points.Reserve(dst.pointCount + 2 * n, dst.pointCount);
            cap.Reserve(capCount + n, capCount);
            const uint32_t emitted = ClipPolygon(n, src.points.data() + read, planes[p],
                                                 dst.points.data() + dst.pointCount, cap.data(), &capCount);
            read += n;
            // A polygon clipped away entirely is not recorded, so later passes never see a zero
            // count.
            if (emitted != 0) dst.AddCount(emitted);
        }
        // The cut polygon joins the set so that later planes clip it as well. After the last plane
        // nothing is left to clip it, and its points already stand in the clipped polygons.
        if (capCount != 0 && p != 5) {
            dst.points.Reserve(dst.pointCount + capCount, dst.pointCount);
            std::copy_n(cap.data(), capCount, dst.points.data() + dst.pointCount);
            dst.AddCount(capCount);
        }
    }

    const PolygonSet& result = sets[0];  // six passes end where they began
    if (result.polygonCount == 0) return;
    // Room for two points per vertex, the most the loop can append; its writes rely on this and
    // check nothing.
    const uint64_t needed = out.count + 2 * static_cast<uint64_t>(result.pointCount);
    if (needed > out.Capacity()) LabeledArray_Reserve(out, needed, true);
    const Vector3f back{-direction.x, -direction.y, -direction.z};
    for (uint32_t i = 0; i < result.pointCount; ++i) {
        const Vector3f& v = result.points.data()[i];
        out.data[out.count++] = v;
        Vector3f exit;
        // A vertex that rounding has put just outside the box can miss it and then stands alone,
        // so readers cannot count on strict pairs.
        if (Ray_ExitPointFromBox(&exit, v, back, box)) out.data[out.count++] = exit;
    }
}

void Polygons_ClipSpaceBounds(const Vector3f* points, const uint8_t* counts, uint8_t polygonCount,
                              const Matrix4x4f& m, MinMaxBox* out) {
    // Starts as the empty box, so the first finite point sets both bounds, and with no surviving
    // point it stays empty.
    Vector3f lo = emptyBoxSentinel;
    Vector3f hi{-emptyBoxSentinel.x, -emptyBoxSentinel.y, -emptyBoxSentinel.z};
    InlineBuffer<Homogeneous, 64> stage0;
    InlineBuffer<Homogeneous, 64> stage1;
    InlineBuffer<Homogeneous, 64> stage2;
    const float* a = m.m;
    uint32_t read = 0;
    for (uint32_t k = 0; k < polygonCount; ++k) {
        const uint32_t n = counts[k];
        // Nothing is kept, since each polygon is finished before the next one begins.
        stage0.Reserve(n, 0);
        for (uint32_t i = 0; i < n; ++i) {
            const Vector3f& p = points[read + i];
            // The matrix is stored by columns, with the translation in elements 12 to 14.
            stage0.data()[i] = {
                a[0] * p.x + a[4] * p.y + a[8] * p.z + a[12], a[1] * p.x + a[5] * p.y + a[9] * p.z + a[13],
                a[2] * p.x + a[6] * p.y + a[10] * p.z + a[14], a[3] * p.x + a[7] * p.y + a[11] * p.z + a[15]};
        }
        read += n;
        stage1.Reserve(2 * static_cast<size_t>(n), 0);
        const uint32_t n1 = ClipHomogeneous<0>(n, stage0.data(), stage1.data());
        // Each stage can at most double its input, so the second is sized from the first one's
        // actual result.
        stage2.Reserve(2 * static_cast<size_t>(n1), 0);
        const uint32_t n2 = ClipHomogeneous<1>(n1, stage1.data(), stage2.data());
        for (uint32_t i = 0; i < n2; ++i) {
            const Homogeneous& h = stage2.data()[i];
            const float inv = 1.0f / h.w;
            const float x = h.x * inv, y = h.y * inv, z = h.z * inv;
            // A NaN coordinate fails these comparisons and leaves the box as it was.
            if (x < lo.x) lo.x = x;
            if (y < lo.y) lo.y = y;
            if (z < lo.z) lo.z = z;
            if (x > hi.x) hi.x = x;
            if (y > hi.y) hi.y = y;
            if (z > hi.z) hi.z = z;
        }
    }
    // The bounds lie wholly beyond one side of the cube from -1 to 1, as x from 10 to 12 does, so
    // nothing is visible.
    if (lo.x > 1.0f || lo.y > 1.0f || lo.z > 1.0f || -1.0f > hi.x || -1.0f > hi.y || -1.0f > hi.z) {
        lo = emptyBoxSentinel;
        hi = {-emptyBoxSentinel.x, -emptyBoxSentinel.y, -emptyBoxSentinel.z};
    }
    // Partly visible bounds are cut to the cube: x from -5 to 0.25 becomes -1 to 0.25.
    if (lo.x < -1.0f) lo.x = -1.0f;
    if (lo.y < -1.0f) lo.y = -1.0f;
    if (lo.z < -1.0f) lo.z = -1.0f;
    if (hi.x > 1.0f) hi.x = 1.0f;
    if (hi.y > 1.0f) hi.y = 1.0f;
    if (hi.z > 1.0f) hi.z = 1.0f;
    out->min = lo;
    out->max = hi;
}

}  // namespace orrery
