/*
 * Edits the point paths of two 2D shape components and turns the polygon component's paths into
 * Box2D polygons. Changes to the polygon's paths share one ending: zero non-finite points,
 * rebuild, then notify. The values that drive the generated component take the opposite order:
 * store, notify, set regenerateFlag, then rebuild. Its generated paths are only read here;
 * regeneration goes through the GeneratedPath_Steps hooks, which have to be installed before
 * GeneratedPathShapeComponent2D_Regenerate is called.
 */
#include "physics2d/path_shapes_2d.h"

#include <algorithm>

#include "objects/identity/change_notification.h"
#include "objects/types/class_declaration.h"
#include "physics2d/convex_hull_2d.h"

namespace orrery {

void PolygonPathShapeComponent2D::MakeShapes(const b2Transform& placement, ShapeBuild2D& build) {
    for (const Path2D& path : paths) {
        // The upper bound protects the fixed array below, and a path outside the limits is skipped
        // whole, not cut short: a two-point path gives no polygon while its neighbours still build
        // theirs. It also keeps the later narrowing to int32_t lossless.
        if (path.count < 3 || path.count > static_cast<uint64_t>(kConvexHull2DMaxPoints)) continue;
        b2Vec2 local[kConvexHull2DMaxPoints];
        for (uint64_t i = 0; i < path.count; ++i) local[i] = {path.data[i].x, path.data[i].y};
        ShapeBuild2D_Polygon(build, placement, local, static_cast<int32_t>(path.count));
    }
}

namespace {

// An empty run may come with a null pointer, but a null pointer with two points or a count of -2
// is refused. This must pass before View, whose cast would turn -1 into a huge unsigned count.
bool Usable(const Vector2f* points, int32_t count) { return count >= 0 && (count == 0 || points != nullptr); }

// The path setters rebuild before they notify.
void SanitiseRebuildNotify(PolygonPathShapeComponent2D* c) {
    // Zeroing comes first so that the rebuild works on finite points, and it covers the whole
    // list, not just the path that was edited. Listeners run last and find the rebuild already
    // requested.
    PathPoints_ZeroNonFinite(c->paths);
    c->RecreateShapes(false);
    ChangeNotify_Fire(c);
}

// Wraps the caller's buffer without owning it, so the view must not be freed, written through or
// kept after the buffer is gone. The const_cast only satisfies the field's type.
Path2D View(const Vector2f* points, int32_t count) {
    Path2D view{};
    view.data = const_cast<Vector2f*>(points);
    view.count = static_cast<uint64_t>(count);
    return view;
}

uint64_t TotalPoints(const PathList& paths) {
    uint64_t total = 0;
    for (const Path2D& path : paths) total += path.count;
    return total;
}

// The sign test has to come before the cast, which would make -1 the largest 64-bit value. With
// three paths, 0 to 2 pass; with none, no index does.
bool InRange(const PathList& paths, int32_t index) {
    return index >= 0 && static_cast<uint64_t>(index) < paths.count;
}

// Store, notify, mark for regeneration, rebuild.
template <class T>
void Regenerating(GeneratedPathShapeComponent2D* c, T& field, T value) {
    // Listeners see the new value here, but neither the flag nor the rebuild that follow.
    field = value;
    ChangeNotify_Fire(c);
    // Set before the rebuild, since the flag is what makes a rebuild generate the paths again
    // instead of reusing them.
    c->regenerateFlag = 1;
    c->RecreateShapes(false);
}

// The default hook still rebuilds, but leaves the generated paths and regenerateFlag alone and
// ignores its option.
void RegenerateNothing(GeneratedPathShapeComponent2D* c, bool) { c->RecreateShapes(false); }
// Which paths an engine object holds is not fixed for any class the library
// has, so taking them from one leaves the component's paths as they are.
void NoSetFromObject(GeneratedPathShapeComponent2D*, EngineObject*) {}

}  // namespace

ORRERY_HOOK_SLOT(GeneratedPathSteps2DHooks, GeneratedPath_Steps, GeneratedPathSteps2D,
                 ORRERY_HOOK_FIELD(GeneratedPathSteps2DHooks, regenerate),
                 ORRERY_HOOK_FIELD(GeneratedPathSteps2DHooks, setFromObject))
GeneratedPathSteps2DHooks GeneratedPathSteps2D_Defaults() { return {&RegenerateNothing, &NoSetFromObject}; }

void PolygonPathShapeComponent2D_SetGeneratorFlag(PolygonPathShapeComponent2D* c, bool value) {
    // The bool becomes 0 or 1, so a stored byte of 2 counts as different from true and is
    // replaced.
    if (c->generator.flag == uint8_t{value}) return;
    c->generator.flag = value;
    // The update is optional and runs after the store, so it can read the new flag from the
    // generator, the only thing it is handed.
    if (c->generator.update != nullptr) c->generator.update(&c->generator);
}

void PolygonPathShapeComponent2D_SetPathFlag(PolygonPathShapeComponent2D* c, bool value) {
    if (c->pathFlag == uint8_t{value}) return;
    c->pathFlag = value;
    ShapeComponent2D_NotifyAndRebuild(c);
}

uint64_t PolygonPathShapeComponent2D_GetTotalPointCount(const PolygonPathShapeComponent2D* c) {
    return TotalPoints(c->paths);
}

bool PolygonPathShapeComponent2D_SetPoints(PolygonPathShapeComponent2D* c, const Vector2f* points,
                                           int32_t count) {
    if (!Usable(points, count)) return false;
    // Returns before the list is initialised, so an empty run leaves even an unused component
    // untouched.
    if (count == 0) return true;
    if (c->paths.label == 0) LabeledArray_Init(c->paths, 1);
    // Guarantees that index 0 exists and drops the other paths: a component with three paths ends
    // up with one.
    LabeledArrayOfArrays_Resize(c->paths, 1);
    PathList_SetPath(c->paths, 0, View(points, count));
    SanitiseRebuildNotify(c);
    return true;
}

bool PolygonPathShapeComponent2D_SetPathCount(PolygonPathShapeComponent2D* c, int32_t count) {
    if (count < 0) return false;
    if (c->paths.label == 0) LabeledArray_Init(c->paths, 1);
    // Zero is allowed and empties the list; the rebuild and notification still follow.
    LabeledArrayOfArrays_Resize(c->paths, static_cast<uint64_t>(count));
    SanitiseRebuildNotify(c);
    return true;
}

// On false, *path is not written, so test the result before the pointer. The pointer refers into
// the component's own list and should not be kept across an edit of the paths.
bool PolygonPathShapeComponent2D_GetPath(const PolygonPathShapeComponent2D* c, int32_t index, const Path2D** path) {
    if (index < 0) return false;
    *path = InRange(c->paths, index) ? &c->paths.data[index] : nullptr;
    return true;
}

bool PolygonPathShapeComponent2D_SetPath(PolygonPathShapeComponent2D* c, int32_t index, const Vector2f* points,
                                         int32_t count) {
    if (!Usable(points, count)) return false;
    if (count == 0) return true;
    if (c->paths.label == 0) LabeledArray_Init(c->paths, 1);
    // The index goes on unchecked, so true means that the arguments were usable, not that a path
    // was stored.
    PathList_SetPath(c->paths, index, View(points, count));
    SanitiseRebuildNotify(c);
    return true;
}

bool PolygonPathShapeComponent2D_MakeRegular(PolygonPathShapeComponent2D* c, int32_t sides, const Vector2f& scale,
                                             const Vector2f& center, bool rebuild) {
    if (c->paths.label == 0) LabeledArray_Init(c->paths, 1);
    if (!PathList_MakeRegularPolygon(c->paths, sides, scale, center)) return false;
    // Without rebuild the new points are stored but the shapes still match the old ones, and no
    // listener is told.
    if (rebuild) SanitiseRebuildNotify(c);
    return true;
}

void GeneratedPathShapeComponent2D_SetGenerationMode(GeneratedPathShapeComponent2D* c, int32_t mode) {
    if (c->generationMode != mode) Regenerating(c, c->generationMode, mode);
}

void GeneratedPathShapeComponent2D_SetOutputMode(GeneratedPathShapeComponent2D* c, int32_t mode) {
    if (c->outputMode == mode) return;
    // Stored without a rebuild; Regenerate reads the mode later to decide whether to set
    // regenerateFlag.
    c->outputMode = mode;
    ChangeNotify_Fire(c);
}

void GeneratedPathShapeComponent2D_SetGeneratedFlag(GeneratedPathShapeComponent2D* c, bool value) {
    if (c->generatedFlag == uint8_t{value}) return;
    c->generatedFlag = value;
    ShapeComponent2D_NotifyAndRebuild(c);
}

void GeneratedPathShapeComponent2D_SetValueG1(GeneratedPathShapeComponent2D* c, float value) {
    if (!ShapeValue_Unchanged(c->valueG1, value)) Regenerating(c, c->valueG1, value);
}
void GeneratedPathShapeComponent2D_SetValueG2(GeneratedPathShapeComponent2D* c, float value) {
    // The comparison uses the value before clamping: with 0 stored, setting -4 stores 0 again yet
    // still notifies and rebuilds.
    if (!ShapeValue_Unchanged(c->valueG2, value))
        Regenerating(c, c->valueG2, Physics2D_Clamp(value, 0.0f, kPhysicsValueMax));
}
void GeneratedPathShapeComponent2D_SetValueG3(GeneratedPathShapeComponent2D* c, float value) {
    if (!ShapeValue_Unchanged(c->valueG3, value)) Regenerating(c, c->valueG3, value);
}

void GeneratedPathShapeComponent2D_Regenerate(GeneratedPathShapeComponent2D* c) {
    // Set before the hook runs, because the hook may rebuild at once. In other modes a flag left
    // set by an earlier setter stays set.
    if (c->outputMode == 1) c->regenerateFlag = 1;
    GeneratedPath_RegenerateEngine(c, false);
}

int32_t GeneratedPathShapeComponent2D_GetPathCount(const GeneratedPathShapeComponent2D* c) {
    return static_cast<int32_t>(c->generatedPaths.count);
}

uint64_t GeneratedPathShapeComponent2D_GetTotalPointCount(const GeneratedPathShapeComponent2D* c) {
    return TotalPoints(c->generatedPaths);
}

bool GeneratedPathShapeComponent2D_GetPathPointCount(const GeneratedPathShapeComponent2D* c, int32_t index,
                                                     int32_t* count) {
    if (!InRange(c->generatedPaths, index)) return false;
    *count = static_cast<int32_t>(c->generatedPaths.data[index].count);
    return true;
}

int32_t GeneratedPathShapeComponent2D_GetPathToBuffer(const GeneratedPathShapeComponent2D* c, int32_t index,
                                                      Vector2f* elements, int32_t length) {
    // The index is tested before the buffer, so a bad index answers -1 even with a null buffer.
    if (!InRange(c->generatedPaths, index)) return -1;
    if (elements == nullptr || length <= 0) return 0;
    const Path2D& path = c->generatedPaths.data[index];
    // The minimum is taken in 64 bits before narrowing, so the result fits int32_t and never
    // exceeds length: five points with length 3 give 3. The test above keeps a negative length out
    // of the unsigned cast.
    const auto n = static_cast<int32_t>(std::min<uint64_t>(path.count, static_cast<uint64_t>(length)));
    std::copy_n(path.data, n, elements);
    return n;
}

const Path2D* GeneratedPathShapeComponent2D_PathAt(const GeneratedPathShapeComponent2D* c, int32_t index) {
    return InRange(c->generatedPaths, index) ? &c->generatedPaths.data[index] : nullptr;
}

ORRERY_ENGINE_CLASS(PolygonPathShapeComponent2D, ShapeComponent2D_Class(), 3206, kClassStored)
ORRERY_ENGINE_CLASS(GeneratedPathShapeComponent2D, ShapeComponent2D_Class(), 3207, kClassStored)

}  // namespace orrery
