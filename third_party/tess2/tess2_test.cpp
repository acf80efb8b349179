/*
 * Runs one unit square through the library with counting memory callbacks. The counter reaches
 * them as userData, and its totals are compared once the tessellator is deleted.
 */
#include "tess2/tess2.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

namespace {

struct CountingAllocator {
  int allocations = 0;
  int frees = 0;
};

void* CountingAlloc(void* user, unsigned int size) {
  ++static_cast<CountingAllocator*>(user)->allocations;
  return std::malloc(size);
}
// Left uncounted: a resized block is still one block, with one allocation and one free to its
// name.
void* CountingRealloc(void*, void* ptr, unsigned int size) { return std::realloc(ptr, size); }
void CountingFree(void* user, void* ptr) {
  // Freeing null releases nothing, so counting it would upset the final balance.
  if (ptr != nullptr) ++static_cast<CountingAllocator*>(user)->frees;
  std::free(ptr);
}

// A unit square tessellates into two triangles over its four corners, and the
// library allocates through the callbacks we hand it (which proves the
// allocator record's layout matches).
TEST(Tess2, SquareBecomesTwoTrianglesThroughOurAllocator) {
  CountingAllocator counter;
  TESSalloc alloc{};
  alloc.memalloc = &CountingAlloc;
  alloc.memrealloc = &CountingRealloc;
  alloc.memfree = &CountingFree;
  alloc.userData = &counter;
  alloc.meshEdgeBucketSize = 16;
  alloc.meshVertexBucketSize = 16;
  alloc.meshFaceBucketSize = 16;
  alloc.dictNodeBucketSize = 16;
  alloc.regionBucketSize = 16;
  alloc.extraVertices = 0;

  TESStesselator* tess = tessNewTess(&alloc);
  ASSERT_NE(tess, nullptr);
  const float square[] = {0, 0, 1, 0, 1, 1, 0, 1};
  tessAddContour(tess, 2, square, 2 * sizeof(float), 4);
  ASSERT_EQ(tessTesselate(tess, TESS_WINDING_ODD, TESS_POLYGONS, 3, 2, nullptr), 1);

  EXPECT_EQ(tessGetVertexCount(tess), 4);
  ASSERT_EQ(tessGetElementCount(tess), 2);
  const TESSindex* elements = tessGetElements(tess);
  const TESSreal* vertices = tessGetVertices(tess);
  std::set<std::pair<float, float>> corners;
  // Two triangles of three indices make 6. Each index picks an x, y pair, so index 3 reads floats
  // 6 and 7.
  for (int i = 0; i < 6; ++i) {
    ASSERT_NE(elements[i], TESS_UNDEF);
    ASSERT_LT(elements[i], 4);
    corners.insert({vertices[2 * elements[i]], vertices[2 * elements[i] + 1]});
  }
  EXPECT_EQ(corners.size(), 4u);
  tessDeleteTess(tess);

  // The totals can match only after tessDeleteTess, which releases what the tessellator still
  // holds.
  EXPECT_GT(counter.allocations, 0);
  EXPECT_EQ(counter.allocations, counter.frees);
}

}  // namespace
