// The 2D shape kinds built from polygon paths: paths a script gives
// (PolygonPathShapeComponent2D) and paths the engine generates from a few
// values (GeneratedPathShapeComponent2D).
//
//   PolygonPathShapeComponent2D_MakeRegular(polygon, 6, {1, 1}, {0, 0}, true);
//   if (!GeneratedPathShapeComponent2D_GetPathPointCount(generated, i, &n)) raise_index_error();
//
// Indices and counts from a caller are checked: the getters answer false (or
// -1) for an index outside the paths and the setters refuse a negative
// index or count, changing nothing; the caller turns that into its error.
// Points never keep a non-finite coordinate. Script thread only.
#pragma once

#include <cstdint>

#include "math/path_list.h"
#include "physics2d/shape_kinds_2d.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

// The polygon's generator: a flag and the update it runs when the flag
// changes (replaceable per generator).
struct PathGenerator2D {
    uint8_t flag = 0;
    void (*update)(PathGenerator2D* generator) = nullptr;
};

class PolygonPathShapeComponent2D : public ShapeComponent2D {
public:
    const ClassRecord* ClassDescriptor() const override;
    explicit PolygonPathShapeComponent2D(uint16_t label) : ShapeComponent2D(label) {}
    ~PolygonPathShapeComponent2D() override { PathList_Destroy(paths); }
    PathGenerator2D generator;
    PathList paths{};
    uint8_t pathFlag = 0;
    // One polygon per path: the convex hull of a path of three to eight points.
    bool BuildsOwnShapes() const override { return true; }
    void MakeShapes(const b2Transform& placement, ShapeBuild2D& build) override;
};
ClassRecord* PolygonPathShapeComponent2D_Class();

// Exact; stored in the generator, then its update; no notification.
void PolygonPathShapeComponent2D_SetGeneratorFlag(PolygonPathShapeComponent2D* component, bool value);
void PolygonPathShapeComponent2D_SetPathFlag(PolygonPathShapeComponent2D* component, bool value);
uint64_t PolygonPathShapeComponent2D_GetTotalPointCount(const PolygonPathShapeComponent2D* component);
// One path of the points (none for an empty run: nothing happens), non-finite
// points zeroed, rebuilt, notified. False for a negative count or a null
// buffer with points.
bool PolygonPathShapeComponent2D_SetPoints(PolygonPathShapeComponent2D* component, const Vector2f* points,
                                           int32_t count);
// Resizes the paths (new ones empty), zeroes non-finite points, rebuilds,
// notifies. False (nothing changed) for a negative count.
bool PolygonPathShapeComponent2D_SetPathCount(PolygonPathShapeComponent2D* component, int32_t count);
// Path index's points, or null at or past the path count. False for a
// negative index.
bool PolygonPathShapeComponent2D_GetPath(const PolygonPathShapeComponent2D* component, int32_t index,
                                         const Path2D** path);
// PathList_SetPath (index 0 on no paths creates one; another index outside
// is logged and ignored), then zeroing, rebuild and notification even after
// a logged index. An empty run changes nothing; false for a negative count
// or a null buffer with points.
bool PolygonPathShapeComponent2D_SetPath(PolygonPathShapeComponent2D* component, int32_t index,
                                         const Vector2f* points, int32_t count);
// A regular polygon as the one path; when rebuild is set: zeroing, rebuild,
// notification. False when the heap refused the points: nothing changed.
bool PolygonPathShapeComponent2D_MakeRegular(PolygonPathShapeComponent2D* component, int32_t sides,
                                             const Vector2f& scale, const Vector2f& center, bool rebuild);

class GeneratedPathShapeComponent2D : public ShapeComponent2D {
public:
    const ClassRecord* ClassDescriptor() const override;
    explicit GeneratedPathShapeComponent2D(uint16_t label) : ShapeComponent2D(label) {}
    ~GeneratedPathShapeComponent2D() override { PathList_Destroy(generatedPaths); }
    int32_t generationMode = 0;
    int32_t outputMode = 0;
    float valueG1 = 0.0f;
    float valueG2 = 0.0f;  // [0, kPhysicsValueMax]
    float valueG3 = 0.0f;
    uint8_t generatedFlag = 0;
    PathList generatedPaths{};
    uint8_t regenerateFlag = 0;  // set: the paths are generated again at the next rebuild
};
ClassRecord* GeneratedPathShapeComponent2D_Class();

void GeneratedPathShapeComponent2D_SetGenerationMode(GeneratedPathShapeComponent2D* component, int32_t mode);
void GeneratedPathShapeComponent2D_SetOutputMode(GeneratedPathShapeComponent2D* component, int32_t mode);
void GeneratedPathShapeComponent2D_SetGeneratedFlag(GeneratedPathShapeComponent2D* component, bool value);
void GeneratedPathShapeComponent2D_SetValueG1(GeneratedPathShapeComponent2D* component, float value);
void GeneratedPathShapeComponent2D_SetValueG2(GeneratedPathShapeComponent2D* component, float value);
void GeneratedPathShapeComponent2D_SetValueG3(GeneratedPathShapeComponent2D* component, float value);
// Marks the paths for regeneration when the output mode is 1, then the
// engine's regeneration with false.
void GeneratedPathShapeComponent2D_Regenerate(GeneratedPathShapeComponent2D* component);
// The engine's regeneration, and taking the paths from an engine object
// (what it reads from the object is the engine's; until it does, nothing
// changes). Installed by the 2D physics module's start-up with
// GeneratedPathSteps2D_Defaults(); a test swaps them through ScopedHooks.
struct GeneratedPathSteps2DHooks {
    void (*regenerate)(GeneratedPathShapeComponent2D* component, bool option) = nullptr;
    void (*setFromObject)(GeneratedPathShapeComponent2D* component, EngineObject* object) = nullptr;
};
extern HookSlot<GeneratedPathSteps2DHooks> GeneratedPath_Steps;
void GeneratedPathSteps2D_InstallHooks(const GeneratedPathSteps2DHooks& hooks);
void GeneratedPathSteps2D_UninstallHooks();
GeneratedPathSteps2DHooks GeneratedPathSteps2D_Defaults();
inline void GeneratedPath_RegenerateEngine(GeneratedPathShapeComponent2D* component, bool option) {
    GeneratedPath_Steps->regenerate(component, option);
}
inline void GeneratedPath_SetFromObjectEngine(GeneratedPathShapeComponent2D* component,
                                              EngineObject* object) {
    GeneratedPath_Steps->setFromObject(component, object);
}
int32_t GeneratedPathShapeComponent2D_GetPathCount(const GeneratedPathShapeComponent2D* component);
uint64_t GeneratedPathShapeComponent2D_GetTotalPointCount(const GeneratedPathShapeComponent2D* component);
// Path index's point count; false for an index outside the paths.
bool GeneratedPathShapeComponent2D_GetPathPointCount(const GeneratedPathShapeComponent2D* component,
                                                     int32_t index, int32_t* count);
// Copies min(length, point count) points of path index; -1 for an index
// outside the paths (nothing copied), 0 for a null buffer or length <= 0.
int32_t GeneratedPathShapeComponent2D_GetPathToBuffer(const GeneratedPathShapeComponent2D* component,
                                                      int32_t index, Vector2f* elements, int32_t length);
// The path itself (null for an index outside the paths), for list hand-back.
const Path2D* GeneratedPathShapeComponent2D_PathAt(const GeneratedPathShapeComponent2D* component,
                                                   int32_t index);

}  // namespace orrery
