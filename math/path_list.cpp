#include "math/path_list.h"

#include <cmath>
#include <cstring>

#include "math/outline_generator.h"
#include "services/log_report.h"

namespace orrery {
namespace {

constexpr MemoryLabel kTemporaryPathLabel = 77;
constexpr float kFullTurn = 6.28318530717958647692f;

void CopyPaths(PathList& list, const PathList& source) {
  LabeledArrayOfArrays_Resize(list, source.count);
  for (uint64_t i = 0; i < source.count; ++i) {
    LabeledArray_AssignRange(list.data[i], source.data[i].begin(), source.data[i].end());
  }
}

void ClearPaths(PathList& list) {
  for (Path2D& path : list) LabeledArray_Free(path);
  list.count = 0;
}

}  // namespace

Vector2f pathListGlobalOffset{0.0f, 0.0f};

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

void PathList_BuildFromShape(PathList& list, const OutlineShape& shape, float a, float b, float c,
                             bool useStored) {
  ClearPaths(list);
  if (useStored && shape.storedPaths && shape.storedPaths->count != 0) {
    CopyPaths(list, *shape.storedPaths);
  } else {
    PathList generated;
    LabeledArray_Init(generated, kTemporaryPathLabel);
    OutlineGenerator_Generate(shape, a, b, c, generated, -1, 1);
    CopyPaths(list, generated);
    PathList_Destroy(generated);
  }
  const Vector2f offset = pathListGlobalOffset;
  if (offset.x == 0.0f && offset.y == 0.0f) return;
  for (Path2D& path : list) {
    for (Vector2f& p : path) {
      p.x += offset.x;
      p.y += offset.y;
    }
  }
}

void PathList_MakeEllipse(PathList& list, int32_t pointCount, const Vector2f& radii,
                          const Vector2f& center) {
  ClearPaths(list);
  LabeledArrayOfArrays_Resize(list, 1);
  Path2D& path = list.data[0];
  if (pointCount < 1) return;
  LabeledArray_Resize(path, static_cast<uint64_t>(pointCount));
  const float step = kFullTurn / static_cast<float>(pointCount);
  for (int32_t i = 0; i < pointCount; ++i) {
    const float angle = static_cast<float>(i) * step;
    path.data[i] = {center.x - std::sin(angle) * radii.x, radii.y * std::cos(angle) + center.y};
  }
}

void PathList_ZeroNonFinitePoints(PathList& list) {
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
  if (path.count + n > path.Capacity()) LabeledArray_Reserve(path, path.count + n, false);
  Vector2f* at = path.data + position;
  std::memmove(at + n, at, (path.count - position) * sizeof(Vector2f));
  std::memcpy(at, staged, n * sizeof(Vector2f));
  path.count += n;
  if (staged != local) delete[] staged;
  return at;
}

}  // namespace orrery
