/*
 * Builds quads and scaled copies of caller meshes into a vertex list and an index list that belong
 * to the calling thread. The build functions append without emptying, so GeometryScratch_Prepare
 * has to run first; Geometry_FromSourceSelected and the job runner do that themselves, while
 * direct callers of the builds must do it. A result is then read off the lists as pointers and
 * counts. No lock is taken, because each call works on the scratch picked by its thread's index;
 * GeometryScratch_FreeAll alone reaches into other threads' table entries.
 */
#include "components/shape_geometry.h"

#include <cstring>

#include "platform/thread.h"

namespace orrery {
namespace {

constexpr MemoryLabel kGeometryScratchLabel = 132;
constexpr int32_t kGeometryScratchThreads = 256;

GeometryScratch g_scratch[kGeometryScratchThreads];
// Threads past the table keep a scratch of their own.
thread_local GeometryScratch t_overflowScratch;

GeometryScratch* ThreadScratch() {
    const int32_t index = ThreadIndex_Get();
    GeometryScratch* scratch = index < kGeometryScratchThreads ? &g_scratch[index] : &t_overflowScratch;
    // A zero label marks a scratch that has not been set up yet. Testing the vertex list is
    // enough, as both lists are labelled together here.
    if (scratch->vertices.label == 0) {
        LabeledArray_Init(scratch->vertices, kGeometryScratchLabel);
        LabeledArray_Init(scratch->indices, kGeometryScratchLabel);
    }
    return scratch;
}

template <class T>
void Empty(LabeledArray<T>& list) {
    list.count = 0;
    // Borrowed storage belongs to someone else, so the list lets go of the pointer; otherwise the
    // next build would write into that memory. Owned storage stays for reuse.
    if (list.IsBorrowed()) {
        list.data = nullptr;
        list.capacityWord = 1;
    }
}

GeometryVertex Vertex(float x, float y, float u, float v, int32_t source) {
    // Value initialisation zeroes what is not set below: the other normal and tangent components
    // and the reserved float.
    GeometryVertex vertex{};
    vertex.position = {x, y, 0.0f};
    vertex.uv = {u, v};
    vertex.colour = {1.0f, 1.0f, 1.0f, 1.0f};
    vertex.normal[2] = -1.0f;
    vertex.tangent[0] = vertex.tangent[3] = 1.0f;
    vertex.source = source;
    return vertex;
}

void Quad(GeometryScratch* scratch, const RectF& r, int32_t source) {
    LabeledArray_PushBack(scratch->vertices, Vertex(r.x, r.y, 0, 0, source));
    LabeledArray_PushBack(scratch->vertices, Vertex(r.x + r.width, r.y, 1, 0, source));
    LabeledArray_PushBack(scratch->vertices, Vertex(r.x + r.width, r.y + r.height, 1, 1, source));
    LabeledArray_PushBack(scratch->vertices, Vertex(r.x, r.y + r.height, 0, 1, source));
    // Two triangles sharing the diagonal from corner 0 to corner 2, so a quad adds 4 vertices and
    // 6 indices.
    for (uint16_t index : {0, 1, 2, 0, 2, 3}) LabeledArray_PushBack(scratch->indices, index);
}

void CopyViews(const LabeledArray<GeometryVertex>& vertices, const LabeledArray<uint16_t>& indices, float sx,
               float sy, float dx, float dy, GeometryScratch* scratch) {
    // All indices are checked before anything is pushed, so a refusal leaves the scratch as it
    // was. With 3 vertices, index 2 passes and index 3 refuses the input.
    for (uint16_t index : indices)
        if (index >= vertices.count) return;
    // Each vertex is taken by value, so the caller's array keeps its positions and source. An x of
    // 2 with sx 3 and dx 1 lands at 7.
    for (GeometryVertex vertex : vertices) {
        vertex.position.x = vertex.position.x * sx + dx;
        vertex.position.y = vertex.position.y * sy + dy;
        vertex.source = kGeometryViews;
        LabeledArray_PushBack(scratch->vertices, vertex);
    }
    for (uint16_t index : indices) LabeledArray_PushBack(scratch->indices, index);
}

void FreeScratch(GeometryScratch& scratch) {
    LabeledArray_FreeAndReset(scratch.vertices);
    LabeledArray_FreeAndReset(scratch.indices);
}

void RunJob(void* items, uint32_t index, void (*build)(const GeometrySource*, GeometryScratch*)) {
    GeometryJobItem& item = static_cast<GeometryJobItem*>(items)[index];
    // The scratch is emptied for every item, so the next item run on this thread replaces this
    // one's geometry; only the two counts outlast it.
    GeometryScratch* scratch = GeometryScratch_Prepare();
    build(item.source, scratch);
    item.vertexCount = static_cast<int32_t>(scratch->vertices.count);
    item.indexCount = static_cast<int32_t>(scratch->indices.count);
}

// The order of the tests decides the build. With the limit at 0, borders that are all zero or
// negative give B whatever the size. Once one border is positive, a negative width or height
// yields no geometry, while a size of exactly 0 goes on. The exact rectangle {0, 0, 1, 1} then
// takes C, which stays a 1 by 1 quad; D would have stretched it to the source's width and height.
void BuildSelected(const GeometrySource* source, GeometryScratch* scratch) {
    const int32_t* b = source->borders;
    const float a = kGeometryBorderLimit;
    if (float(b[0]) <= a && float(b[1]) <= a && float(b[2]) <= a && float(b[3]) <= a) {
        Geometry_BuildFromSourceB(source, scratch);
    } else if (a > source->width || a > source->height) {
        // too small for its borders: nothing to draw
    } else if (source->rect.x == 0.0f && source->rect.y == 0.0f && source->rect.width == kGeometryUnitSide &&
               source->rect.height == kGeometryUnitSide) {
        Geometry_BuildFromSourceC(source, scratch);
    } else {
        Geometry_BuildFromSourceD(source, scratch);
    }
}

}  // namespace

GeometryScratch* GeometryScratch_Prepare() {
    GeometryScratch* scratch = ThreadScratch();
    Empty(scratch->vertices);
    Empty(scratch->indices);
    return scratch;
}

// Copies pointers and counts as they stand, so call it after the last push. The lists keep
// ownership: the caller must not free the arrays, and trimming the scratch ends their use.
GeometryResult GeometryScratch_Result(const GeometryScratch* scratch) {
    return {scratch->vertices.data, scratch->indices.data, static_cast<int32_t>(scratch->vertices.count),
            static_cast<int32_t>(scratch->indices.count)};
}

// Going through ThreadScratch means a thread that has built nothing yet gets its lists labelled
// before they are freed.
void GeometryScratch_Trim() { FreeScratch(*ThreadScratch()); }

void GeometryScratch_FreeAll() {
    for (GeometryScratch& scratch : g_scratch) FreeScratch(scratch);
    FreeScratch(t_overflowScratch);
}

void Geometry_BuildFromSourceA(const GeometrySource* source, GeometryScratch* scratch) {
    Quad(scratch, source->rect, kGeometrySourceA);
}

void Geometry_BuildFromSourceB(const GeometrySource* source, GeometryScratch* scratch) {
    const RectF& r = source->rect;
    const int32_t* b = source->borders;  // left, top, right, bottom
    // Left and top move the origin, and each pair of opposite borders comes off the size: {0, 0,
    // 10, 10} with borders 1, 2, 3, 4 becomes {1, 2, 6, 4}.
    Quad(scratch, {r.x + float(b[0]), r.y + float(b[1]), r.width - float(b[0] + b[2]), r.height - float(b[1] + b[3])},
         kGeometrySourceB);
}

void Geometry_BuildFromSourceC(const GeometrySource*, GeometryScratch* scratch) {
    Quad(scratch, {0.0f, 0.0f, kGeometryUnitSide, kGeometryUnitSide}, kGeometrySourceC);
}

void Geometry_BuildFromSourceD(const GeometrySource* source, GeometryScratch* scratch) {
    const RectF& r = source->rect;
    // The rectangle is in fractions of the source's size: {0.5, 0, 0.5, 1} on a 200 by 100 source
    // gives {100, 0, 100, 100}.
    Quad(scratch, {r.x * source->width, r.y * source->height, r.width * source->width, r.height * source->height},
         kGeometrySourceD);
}

GeometryResult Geometry_FromSourceSelected(const GeometrySource* source) {
    GeometryScratch* scratch = GeometryScratch_Prepare();
    // When the selection picks no build, the lists stay empty from the line above and the result
    // carries zero counts.
    BuildSelected(source, scratch);
    return GeometryScratch_Result(scratch);
}

void Geometry_BuildFromViewsA(const LabeledArray<GeometryVertex>& vertices, const LabeledArray<uint16_t>& indices,
                              float sx, float sy, uint64_t, uint64_t, int32_t, uint64_t, uint64_t,
                              GeometryScratch* scratch) {
    CopyViews(vertices, indices, sx, sy, 0.0f, 0.0f, scratch);
}

void Geometry_BuildFromViewsB(const LabeledArray<GeometryVertex>& vertices, const LabeledArray<uint16_t>& indices,
                              float sx, float sy, uint64_t, const float* offset4, uint64_t, uint64_t,
                              GeometryScratch* scratch) {
    // Only the first two floats of offset4 are read, with no null check, so it must point to at
    // least those two.
    CopyViews(vertices, indices, sx, sy, offset4[0], offset4[1], scratch);
}

void GeometryJob_RunA(void* items, uint32_t index) { RunJob(items, index, &Geometry_BuildFromSourceA); }
void GeometryJob_RunB(void* items, uint32_t index) { RunJob(items, index, &Geometry_BuildFromSourceB); }
// Uses BuildSelected directly because RunJob already prepares the scratch and reads the counts
// itself.
void GeometryJob_RunC(void* items, uint32_t index) { RunJob(items, index, &BuildSelected); }

void GeometryCallback_A() { GeometryScratch_Trim(); }
void GeometryCallback_B() { GeometryScratch_Prepare(); }
// Another thread's scratch may be in use by a geometry job at any time, so
// the callback frees only its own; the rest goes at the module's uninstall.
void GeometryCallback_C() { GeometryScratch_Trim(); }

int32_t ShapeModule_TriangleCount(const GeometryResult* result) {
    // Integer division drops an incomplete triangle: 7 indices count as 2. A null result counts as
    // 0.
    return result != nullptr ? result->indexCount / 3 : 0;
}
int32_t ShapeModule_VertexCount(const GeometryResult* result) { return result != nullptr ? result->vertexCount : 0; }
int32_t ShapeModule_ThreadIndex() { return ThreadIndex_Get(); }

}  // namespace orrery
