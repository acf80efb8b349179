#include "math/bounds.h"

#include <gtest/gtest.h>

#include <vector>

#include "math/geometry_constants.h"

namespace orrery {
namespace {

const Matrix4x4f kIdentity{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};

TEST(BoundsFromPoints, OnePointWithIdentityGivesThePointAndZeroExtent) {
  const Vector3f p{1.5f, -2.0f, 3.25f};
  AABB box{};
  EXPECT_EQ(Bounds_FromPoints(&box, kIdentity, &p, 1), &box);
  EXPECT_EQ(box.center.x, p.x);
  EXPECT_EQ(box.center.y, p.y);
  EXPECT_EQ(box.center.z, p.z);
  EXPECT_EQ(box.extent.x, 0.0f);
  EXPECT_EQ(box.extent.y, 0.0f);
  EXPECT_EQ(box.extent.z, 0.0f);
}

TEST(BoundsFromPoints, NoPointsGiveFallbackCentreAndSentinelExtent) {
  const Vector3f p{1, 2, 3};
  for (uint32_t count : {0u, 5u}) {
    AABB box{};
    Bounds_FromPoints(&box, kIdentity, count == 0 ? &p : nullptr, count);
    EXPECT_EQ(box.center.x, fallbackVector.x);
    EXPECT_EQ(box.center.z, fallbackVector.z);
    EXPECT_EQ(box.extent.x, emptyBoxSentinel.x);
    EXPECT_EQ(box.extent.y, emptyBoxSentinel.y);
  }
}

TEST(BoundsFromPoints, TransformedPointsIncludingTheRemainderAfterGroupsOfFour) {
  // Scale x by 2, translate by (10, 20, 30); seven points exercise the
  // groups of four and the tail.
  const Matrix4x4f m{{2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1}};
  std::vector<Vector3f> pts = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1},
                               {-1, 0, 0}, {0, -3, 0}, {0, 0, 5}};
  AABB box{};
  Bounds_FromPoints(&box, m, pts.data(), static_cast<uint32_t>(pts.size()));
  EXPECT_FLOAT_EQ(box.center.x, 10.0f);
  EXPECT_FLOAT_EQ(box.extent.x, 2.0f);
  EXPECT_FLOAT_EQ(box.center.y, 19.0f);
  EXPECT_FLOAT_EQ(box.extent.y, 2.0f);
  EXPECT_FLOAT_EQ(box.center.z, 32.5f);
  EXPECT_FLOAT_EQ(box.extent.z, 2.5f);
}

}  // namespace
}  // namespace orrery
