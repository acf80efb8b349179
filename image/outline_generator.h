// Outline paths of a shape: the paths stored with it, or the outline traced
// from its alpha image.
#pragma once

#include <cstdint>

#include "math/path_list.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

// A shape whose outline paths are wanted: the paths stored with it, and the
// alpha image the outline generator traces when none are used.
struct OutlineShape {
    const PathList* storedPaths = nullptr;
    const uint8_t* alpha = nullptr;  // width × height bytes, rows bottom to top
    int32_t width = 0;
    int32_t height = 0;
    float pixelsPerUnit = 1.0f;
};

// Traces the outline of the shape's alpha image into out, in units about the
// image centre: through the installed tracer, else the rectangle around every
// pixel whose alpha exceeds alphaTolerance (0–1). pathCount < 0 means no
// limit.
void OutlineGenerator_Generate(const OutlineShape& shape, float detail, float alphaTolerance,
                               float holeDetection, PathList& out, int32_t pathCount, int32_t mode);

// A tracer installed by the image module's start-up: fills `out` with the
// traced outline paths and answers true, or false to leave the shape to the
// bounding-rectangle fallback (also the answer before the module is up).
using OutlineTraceRoutine = bool (*)(const OutlineShape& shape, float detail, float alphaTolerance,
                                     float holeDetection, PathList& out, int32_t pathCount);
struct OutlineTracerHooks {
    OutlineTraceRoutine trace;
};
extern HookSlot<OutlineTracerHooks> g_outlineTracerHooks;
void OutlineTracer_InstallHooks(const OutlineTracerHooks& hooks);
void OutlineTracer_UninstallHooks();

// The shape's stored paths when it holds some and useStored is set, else the
// generator's outline for (a, b, c); then the global offset is added.
void PathList_BuildFromShape(PathList& list, const OutlineShape& shape, float a, float b, float c,
                             bool useStored);

}  // namespace orrery
