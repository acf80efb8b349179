// Boolean clipping of 2-D polygons over the polyclipping library, which works
// on 64-bit integer coordinates: float points are scaled into integer paths,
// one clip runs over flat input arrays, and the result comes back as flat
// float arrays with per-path counts that the script side copies out.
//
//   ClipSettings settings{};                 // intersection, even-odd fills
//   settings.clipType = 2;                   // difference
//   PolygonClipResult out;
//   RectF bounds = Polygon_Clip(&out, points, 8, counts, types, 2, settings, 1000.0f, false);
//   ... out.points[0 .. 2 * out.totalPointCount) ...
//   PolygonClipResult_Free(&out);            // the caller owns both arrays
//
// Every input comes from scripts and is checked: a negative count, counts that
// sum beyond the point array, an unknown type or fill, a scale of 0 or one that
// is not finite, or a coordinate that is not finite or lies outside the
// library's range gives the failure result (zero rectangle, null arrays, zero
// counts). Nothing the library throws leaves the bridge.
#pragma once

#include <clipper.hpp>
#include <cstdint>

#include "core/memory/memory_label.h"
#include "core/numeric/numeric_conversions.h"
#include "objects/identity/held_objects.h"

namespace orrery {

// Work arrays and the result arrays handed to the caller.
inline constexpr MemoryLabel kPolygonClipLabel = 9;
// The result arrays are held by address (objects/identity/held_objects.h)
// from their allocation to ShapeGeometry_FreeResult.
inline constexpr HeldKind kShapeResultArrayHeld{"shape result array"};

// Per input path: the library's polygon type (0 subject, 1 clip) and whether
// the path is closed.
struct ClipPathRecord {
    uint32_t polygonType;
    uint8_t closed;
};
static_assert(sizeof(ClipPathRecord) == 8);

struct ClipSettings {
    uint32_t initOptions;      // bits: 1 reverse solution, 2 strictly simple, 4 preserve collinear
    uint32_t clipType;         // 0 intersection, 1 union, 2 difference, 3 exclusive or
    uint32_t subjectFillType;  // 0 even-odd, 1 non-zero, 2 positive, 3 negative
    uint32_t clipFillType;
    uint8_t reverseSolution;  // these three override the init options
    uint8_t strictlySimple;
    uint8_t preserveCollinear;
};

// Flat float output: 2 * totalPointCount floats and pathCount counts, both
// allocated under kPolygonClipLabel and owned by the caller (null when empty).
struct PolygonClipResult {
    float* points = nullptr;
    int32_t totalPointCount = 0;
    int32_t* pathCounts = nullptr;
    int32_t pathCount = 0;
};

// Fills the count points already held by destination from count float pairs:
// each coordinate is widened, multiplied by scale, optionally rounded, and
// truncated to 64 bits. The caller has checked the coordinates (see
// PolygonClip_CoordinateInRange).
void PathsFromFloatPoints(ClipperLib::Path& destination, const float* points, int64_t count, double scale,
                          bool round);

// True when x * scale is finite and within the library's coordinate range.
bool PolygonClip_CoordinateInRange(float value, double scale);

// Allocates the result arrays and writes every path's count, then every point
// divided by scale, in path order.
void PathIndexArrays(PolygonClipResult* out, const ClipperLib::Paths& paths, double scale);

// Clips the pathCount runs of points (pathCounts[i] points each, back to back
// within totalPointCount points) and answers the bounds of the result in float
// units; out receives the result arrays.
RectF Polygon_Clip(PolygonClipResult* out, const float* points, int32_t totalPointCount,
                   const int32_t* pathCounts, const ClipPathRecord* pathTypes, int32_t pathCount,
                   const ClipSettings& settings, float scale, bool round);

// Frees both result arrays and zeroes the record.
void PolygonClipResult_Free(PolygonClipResult* result);
// Frees each of the two result arrays that is not null.
void ShapeGeometry_FreeResult(void* points, void* pathCounts);
// Whether the address is a result array not freed yet.
bool ShapeGeometry_IsResultArray(const void* array);

// Per input path of an offset: the library's join type (0 square, 1 round,
// 2 miter) and end type (0 closed polygon, 1 closed line, 2 open butt, 3 open
// square, 4 open round).
struct OffsetPathRecord {
    uint32_t joinType;
    uint32_t endType;
};
static_assert(sizeof(OffsetPathRecord) == 8);

struct OffsetSettings {
    float delta;         // in float units; the library gets delta x scale
    float miterLimit;    // the offset object is built with these two,
    float arcTolerance;  // in integer units,
    float arcToleranceOverride;  // then given this one
    float scale;
    uint8_t round;  // rounds the scaled coordinates instead of truncating
};

// Offsets the pathCount runs of points (pathCounts[i] points each, back to
// back within totalPointCount points) by the settings' delta; out receives
// the result arrays in float units. Path count 0 still runs the offset and
// gives empty results. False with empty results for input the checks above
// refuse, a join or end type the library does not have, or a delta, miter
// limit or tolerance that is not finite or could carry a point outside the
// library's range.
bool ShapeGeometry_OffsetPaths(PolygonClipResult* out, const float* points, int32_t totalPointCount,
                               const int32_t* pathCounts, const OffsetPathRecord* pathTypes, int32_t pathCount,
                               const OffsetSettings& settings);

// A shape result as triangles: `vertexCount` x, y float pairs and
// `indexCount` 16-bit indices, both under kPolygonClipLabel and owned by the
// caller (ShapeGeometry_FreeResult frees them; null when empty).
struct ShapeMeshResult {
    float* vertices;
    uint16_t* indices;
};
static_assert(sizeof(ShapeMeshResult) == 16);
struct ShapeMeshCounts {
    int32_t vertexCount;
    int32_t indexCount;
};

// Triangulates the pathCount runs of points (as a result of the offset or
// the clip lays them out) with the non-zero winding rule, so paths the
// library oriented as holes stay open. False with an empty mesh for input
// the offset's checks refuse, coordinates past the triangulation's range
// (2^40) or a mesh past 16-bit indices.
bool ClipperResultToMesh(ShapeMeshResult* out, ShapeMeshCounts* counts, const float* points,
                         int32_t totalPointCount, const int32_t* pathCounts, int32_t pathCount);

}  // namespace orrery
