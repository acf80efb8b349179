// Declarations of the libtess2 C functions the engine calls. Debian ships the
// shared library (libtess2-tulip-5.4.so) without a header, so these are ours,
// written from the library's public C interface as the shared library exports it.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

typedef float TESSreal;
typedef int TESSindex;
typedef struct TESStesselator TESStesselator;

enum TessWindingRule {
  TESS_WINDING_ODD = 0,
  TESS_WINDING_NONZERO = 1,
  TESS_WINDING_POSITIVE = 2,
  TESS_WINDING_NEGATIVE = 3,
  TESS_WINDING_ABS_GEQ_TWO = 4,
};

enum TessElementType {
  TESS_POLYGONS = 0,
  TESS_CONNECTED_POLYGONS = 1,
  TESS_BOUNDARY_CONTOURS = 2,
};

enum TessOption {
  TESS_CONSTRAINED_DELAUNAY_TRIANGULATION = 0,
};

#define TESS_UNDEF (~(TESSindex)0)

// Memory callbacks and bucket sizes; a null allocator means the C runtime's.
typedef struct TESSalloc {
  void* (*memalloc)(void* userData, unsigned int size);
  void* (*memrealloc)(void* userData, void* ptr, unsigned int size);
  void (*memfree)(void* userData, void* ptr);
  void* userData;
  int meshEdgeBucketSize;
  int meshVertexBucketSize;
  int meshFaceBucketSize;
  int dictNodeBucketSize;
  int regionBucketSize;
  int extraVertices;
} TESSalloc;

TESStesselator* tessNewTess(TESSalloc* alloc);
void tessDeleteTess(TESStesselator* tess);
// size: coordinates per vertex (2 or 3); stride: bytes between vertices.
void tessAddContour(TESStesselator* tess, int size, const void* pointer, int stride, int count);
void tessSetOption(TESStesselator* tess, int option, int value);
// Returns 1 on success, 0 on failure. normal may be null (computed).
int tessTesselate(TESStesselator* tess, int windingRule, int elementType, int polySize, int vertexSize,
                  const TESSreal* normal);
int tessGetVertexCount(TESStesselator* tess);
const TESSreal* tessGetVertices(TESStesselator* tess);
const TESSindex* tessGetVertexIndices(TESStesselator* tess);
int tessGetElementCount(TESStesselator* tess);
const TESSindex* tessGetElements(TESStesselator* tess);

#ifdef __cplusplus
}
#endif
