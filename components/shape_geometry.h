// Geometry built for scripts into per-thread scratch lists: vertices of 72
// bytes and 16-bit triangle indices, from a source record, from a script's
// vertex and index arrays, or from a shape builder's committed record. A
// result points into the calling thread's scratch and stays valid until the
// next geometry call on that thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/containers/labeled_array.h"
#include "core/numeric/numeric_conversions.h"

namespace orrery {

struct GeometryVertex {
    Vector3f position;
    Vector2f uv;
    ColorRGBAf colour;
    float normal[3];
    float tangent[4];
    int32_t source;  // which build made the vertex (kGeometrySource*)
    float reserved;
};
static_assert(sizeof(GeometryVertex) == 72);

// The builds a vertex can come from.
inline constexpr int32_t kGeometrySourceA = 1;
inline constexpr int32_t kGeometrySourceB = 2;
inline constexpr int32_t kGeometrySourceC = 3;
inline constexpr int32_t kGeometrySourceD = 4;
inline constexpr int32_t kGeometryViews = 5;
inline constexpr int32_t kGeometryShape = 6;

struct GeometryScratch {
    LabeledArray<GeometryVertex> vertices;
    LabeledArray<uint16_t> indices;
};

struct GeometryResult {
    GeometryVertex* vertices;
    uint16_t* indices;
    int32_t vertexCount;
    int32_t indexCount;
};
static_assert(sizeof(GeometryResult) == 24);

// The source record a script passes (only the fields the selection reads are
// named; the builds read the rest).
struct GeometrySource {
    uint8_t header[8];
    float width;
    float height;
    RectF rect;
    uint8_t body[196];
    int32_t borders[4];
    uint8_t tail[12];
};
static_assert(offsetof(GeometrySource, width) == 8);
static_assert(offsetof(GeometrySource, rect) == 16);
static_assert(offsetof(GeometrySource, borders) == 228);

// What the selection compares the borders and sizes with, and the square
// rectangle that has a build of its own.
inline constexpr float kGeometryBorderLimit = 0.0f;
inline constexpr float kGeometryUnitSide = 1.0f;

// The calling thread's scratch, emptied (owned storage kept).
GeometryScratch* GeometryScratch_Prepare();
GeometryResult GeometryScratch_Result(const GeometryScratch* scratch);
// Frees the calling thread's scratch storage.
void GeometryScratch_Trim();
// Frees every thread's scratch storage: only while no geometry job runs.
void GeometryScratch_FreeAll();

// A quad over the source's rectangle: A as it is, B inset by the borders, C
// the unit square, D the rectangle scaled to the source's size.
void Geometry_BuildFromSourceA(const GeometrySource* source, GeometryScratch* scratch);
void Geometry_BuildFromSourceB(const GeometrySource* source, GeometryScratch* scratch);
void Geometry_BuildFromSourceC(const GeometrySource* source, GeometryScratch* scratch);
void Geometry_BuildFromSourceD(const GeometrySource* source, GeometryScratch* scratch);
// Picks one of the four builds, or none, from the borders, size and rectangle.
GeometryResult Geometry_FromSourceSelected(const GeometrySource* source);

// The script's vertices (positions scaled by sx, sy and moved by the offset)
// and indices; an index naming a vertex past the vertices refuses the whole
// input and leaves both lists empty.
void Geometry_BuildFromViewsA(const LabeledArray<GeometryVertex>& vertices, const LabeledArray<uint16_t>& indices,
                              float sx, float sy, uint64_t a, uint64_t b, int32_t c, uint64_t d, uint64_t e,
                              GeometryScratch* scratch);
void Geometry_BuildFromViewsB(const LabeledArray<GeometryVertex>& vertices, const LabeledArray<uint16_t>& indices,
                              float sx, float sy, uint64_t a, const float* offset4, uint64_t d, uint64_t e,
                              GeometryScratch* scratch);

// Work items of the geometry jobs: each builds its source into the running
// thread's scratch and keeps the counts.
struct GeometryJobItem {
    const GeometrySource* source;
    int32_t vertexCount;
    int32_t indexCount;
};
void GeometryJob_RunA(void* items, uint32_t index);
void GeometryJob_RunB(void* items, uint32_t index);
void GeometryJob_RunC(void* items, uint32_t index);

// The module's callbacks: A and C free the calling thread's scratch storage,
// B empties it (keeping the storage).
void GeometryCallback_A();
void GeometryCallback_B();
void GeometryCallback_C();

// Small queries over a result.
int32_t ShapeModule_TriangleCount(const GeometryResult* result);
int32_t ShapeModule_VertexCount(const GeometryResult* result);
int32_t ShapeModule_ThreadIndex();

}  // namespace orrery
