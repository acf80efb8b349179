#include "math/bounds.h"

#include "math/geometry_constants.h"
#include "services/matrix_services.h"

namespace orrery {
namespace {

constexpr float kIdentityTolerance = 1e-5f;

struct Extremes {
  Vector3f min, max;
};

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
      Fold(e, a[0] * p.x + a[4] * p.y + a[8] * p.z + a[12], a[1] * p.x + a[5] * p.y + a[9] * p.z + a[13],
           a[2] * p.x + a[6] * p.y + a[10] * p.z + a[14]);
    }
  }
  out->center = {(e.max.x + e.min.x) * 0.5f, (e.max.y + e.min.y) * 0.5f, (e.max.z + e.min.z) * 0.5f};
  out->extent = {(e.max.x - e.min.x) * 0.5f, (e.max.y - e.min.y) * 0.5f, (e.max.z - e.min.z) * 0.5f};
  return out;
}

}  // namespace orrery
