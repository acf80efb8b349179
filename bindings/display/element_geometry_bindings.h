// Element geometry as scripts reach it: an index list for an array; vertex
// records expanded from managed lists by an index list, or taken from the
// streams as they stand (SetStreams: one vertex per position, every other
// stream at least as long); the element's rectangle with its corners snapped
// to the pixel grid (GetRectA: x, y, width, height); event rays through the
// 2D world (CastA) and the external simulation's scene (CastB), answering
// the first object hit or null.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

inline constexpr const char kElementIndexError[] = "Vertex index %d is outside the vertex lists";
inline constexpr const char kElementStreamError[] = "Every vertex list must hold the %d positions";

// An element's rectangle as scripts receive it.
struct ElementRect {
    float x, y, width, height;
};

BindingTable ElementGeometryBindings_Table();
void ElementGeometryBindings_Register();

}  // namespace orrery
