/*
 * Builds and edits lists of 2D paths whose points live in storage of their own. The ellipse
 * builder fills a separate array and touches the list only after that array has its room; the
 * polygon builder is the same routine with the sides as point count. Range insertion stages its
 * input first, so a path can be inserted into itself.
 */
#include "math/path_list.h"

#include <cmath>
#include <cstring>

#include "core/containers/labeled_array_try.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

constexpr float kFullTurn = 6.28318530717958647692f;

}  // namespace

Vector2f g_pathListGlobalOffset{0.0f, 0.0f};

void PathList_Clear(PathList& list) {
    // The points must be freed while count still covers their paths; after the next line no loop
    // over the list reaches them.
    for (Path2D& path : list) LabeledArray_Free(path);
    list.count = 0;
}

void PathList_SetPath(PathList& list, int32_t index, const Path2D& points) {
    if (index == 0 && list.count == 0) {
        LabeledArrayOfArrays_Resize(list, 1);
    } else if (index < 0 || static_cast<uint64_t>(index) >= list.count) {
        LogReport_Simple("Path index out of range", __FILE__, __LINE__);
        return;
    }
    Path2D& path = list.data[index];
    if (&path == &points) return;  // clearing would drop the source itself
    path.count = 0;
    LabeledArray_AssignRange(path, points.begin(), points.end());
}

bool PathList_MakeEllipse(PathList& list, int32_t pointCount, const Vector2f& radii, const Vector2f& center) {
    Path2D points;
    LabeledArray_Init(points, list.label);
    // Comes before the clear, so that a refused reservation returns with the list untouched.
    if (pointCount > 0 && !LabeledArray_TryReserve(points, static_cast<uint64_t>(pointCount))) return false;
    PathList_Clear(list);
    LabeledArrayOfArrays_Resize(list, 1);
    if (pointCount < 1) return true;
    LabeledArray_Resize(points, static_cast<uint64_t>(pointCount));
    // With four points the step is a quarter turn, and the points run top, left, bottom, right,
    // because the sine is subtracted from x.
    const float step = kFullTurn / static_cast<float>(pointCount);
    for (int32_t i = 0; i < pointCount; ++i) {
        const float angle = static_cast<float>(i) * step;
        points.data[i] = {center.x - std::sin(angle) * radii.x, radii.y * std::cos(angle) + center.y};
    }
    list.data[0] = points;  // the new path held no storage
    return true;
}

// The polygon's corners lie on the ellipse of its scale.
bool PathList_MakeRegularPolygon(PathList& list, int32_t sides, const Vector2f& scale, const Vector2f& center) {
    return PathList_MakeEllipse(list, sides, scale, center);
}

void PathList_ZeroNonFinitePoints(PathList& list) {
    // A float whose exponent bits are all set is infinite or NaN. Testing the bits still works
    // where the compiler is told to assume finite arithmetic. 1.0f is 0x3F800000 and passes as
    // finite.
    constexpr uint32_t kExponent = 0x7F800000u;
    for (Path2D& path : list) {
        for (Vector2f& p : path) {
            uint32_t x, y;
            std::memcpy(&x, &p.x, 4);
            std::memcpy(&y, &p.y, 4);
            if ((x & kExponent) == kExponent || (y & kExponent) == kExponent) p = {0.0f, 0.0f};
        }
    }
}

void PathList_Destroy(PathList& list) { OwningArray_Reset(list); }

void PointList_Push(Path2D& path, const Vector2f& point) { LabeledArray_PushBack(path, point); }

Vector2f* PointList_InsertRange(Path2D& path, uint64_t position, const Vector2f* first,
                                const Vector2f* last) {
    const uint64_t n = static_cast<uint64_t>(last - first);
    if (n == 0) return path.data + position;
    // The range may come from the path itself; copy it out before moving.
    Vector2f local[16];
    Vector2f* staged = n <= 16 ? local : new Vector2f[n];
    std::memcpy(staged, first, n * sizeof(Vector2f));
    // Growing can move the storage, so the insertion address is worked out only afterwards.
    if (path.count + n > path.Capacity()) LabeledArray_Reserve(path, path.count + n, false);
    Vector2f* at = path.data + position;
    // Old and new place of the tail may overlap, hence memmove. Inserting 2 points at position 1
    // of 4 moves 3 points from index 1 to index 3. position must not exceed count, or the unsigned
    // difference wraps.
    std::memmove(at + n, at, (path.count - position) * sizeof(Vector2f));
    std::memcpy(at, staged, n * sizeof(Vector2f));
    path.count += n;
    if (staged != local) delete[] staged;
    return at;
}

}  // namespace orrery
