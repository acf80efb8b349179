/*
 * Produces a shape's outline paths from its stored list or from its alpha image. Alpha goes first
 * to the tracer in the shared hook slot; when there is none, or it answers false, one bounding
 * rectangle is appended instead. Building a list clears it, fills it from either source and then
 * shifts the points by the global offset.
 */
#include "image/outline_generator.h"

#include <algorithm>

namespace orrery {
namespace {

constexpr MemoryLabel kTemporaryPathLabel = 77;


// Replaces whatever the list held; the source may be destroyed afterwards, as the generated list
// is.
void CopyPaths(PathList& list, const PathList& source) {
    LabeledArrayOfArrays_Resize(list, source.count);
    for (uint64_t i = 0; i < source.count; ++i) {
        LabeledArray_AssignRange(list.data[i], source.data[i].begin(), source.data[i].end());
    }
}

}  // namespace

ORRERY_HOOK_SLOT(OutlineTracerHooks, g_outlineTracerHooks, OutlineTracer,
                 ORRERY_HOOK_FIELD(OutlineTracerHooks, trace))

void OutlineGenerator_Generate(const OutlineShape& shape, float detail, float alphaTolerance,
                               float holeDetection, PathList& out, int32_t pathCount, int32_t /*mode*/) {
    if (!shape.alpha || shape.width <= 0 || shape.height <= 0 || pathCount == 0) return;
    const OutlineTraceRoutine trace = g_outlineTracerHooks->trace;
    if (trace != nullptr && trace(shape, detail, alphaTolerance, holeDetection, out, pathCount)) return;
    // A tolerance of 0.5 becomes 127, so alpha 128 counts and 127 does not; at 1 no byte can
    // exceed 255.
    const int threshold = static_cast<int>(std::clamp(alphaTolerance, 0.0f, 1.0f) * 255.0f);
    // The box starts inside out; x1 stays -1 when no pixel passes.
    int x0 = shape.width, y0 = shape.height, x1 = -1, y1 = -1;
    for (int y = 0; y < shape.height; ++y) {
        for (int x = 0; x < shape.width; ++x) {
            if (shape.alpha[static_cast<size_t>(y) * shape.width + x] > threshold) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
        }
    }
    if (x1 < 0) return;
    const float f = shape.pixelsPerUnit > 0.0f ? 1.0f / shape.pixelsPerUnit : 1.0f;
    const float cx = shape.width * 0.5f, cy = shape.height * 0.5f;
    // The + 1 takes in the last pixel's far edge: pixels 1 to 2 of 4 give -1 to 1.
    const float l = (x0 - cx) * f, r = (x1 + 1 - cx) * f, b = (y0 - cy) * f, t = (y1 + 1 - cy) * f;
    LabeledArrayOfArrays_Resize(out, out.count + 1);
    Path2D& path = out.data[out.count - 1];
    const Vector2f rect[4] = {{l, b}, {r, b}, {r, t}, {l, t}};
    LabeledArray_AssignRange(path, rect, rect + 4);
}

void PathList_BuildFromShape(PathList& list, const OutlineShape& shape, float a, float b, float c,
                             bool useStored) {
    // Clearing comes first, so the shape's stored list must not be this same list.
    PathList_Clear(list);
    if (useStored && shape.storedPaths && shape.storedPaths->count != 0) {
        CopyPaths(list, *shape.storedPaths);
    } else {
        PathList generated;
        LabeledArray_Init(generated, kTemporaryPathLabel);
        OutlineGenerator_Generate(shape, a, b, c, generated, -1, 1);
        CopyPaths(list, generated);
        PathList_Destroy(generated);
    }
    const Vector2f offset = g_pathListGlobalOffset;
    if (offset.x == 0.0f && offset.y == 0.0f) return;
    for (Path2D& path : list) {
        for (Vector2f& p : path) {
            p.x += offset.x;
            p.y += offset.y;
        }
    }
}

}  // namespace orrery
