// Triangle meshes of lines and trails: a strip two vertices wide along a list
// of 3-D points, with width and colour varying along the line, optional
// rounded corners and end caps, five ways of laying u along the line and an
// optional closed loop. Vertices go through the caller's vertex cursor and
// triangle indices (16- or 32-bit) through its index cursor; the caller
// reserves room for both.
//
//   uint8_t* vertices = buffer;  uint16_t* indices = indexBuffer;
//   Polyline_BuildMesh16(&vertices, &indices, settings, lineSpace, output, points,
//                        nullptr, count, false, 0.0f, false, 0.0f);
//   // (vertices - buffer) / 24 vertices and (indices - indexBuffer) indices written
//
// An open line of fewer than 2 points or a loop of fewer than 3 writes nothing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "objects/entities/shared_block.h"

namespace orrery {

// The line component's settings, as the generator reads them.
struct PolylineSettings {
    float widthScale = 1.0f;
    const FloatCurve* widthProfile = nullptr;     // at t in 0..1; null or key-less: kPolylineDefaultWidth
    const ColorGradient* colorProfile = nullptr;  // null: opaque white
    uint8_t colorProfileMode = 0;                 // 0 blend, 1 fixed, other: the third evaluation
    int32_t cornerSubdivisions = 0;               // <= 0: mitred corners
    int32_t capSubdivisions = 0;                  // <= 0: flat ends
    int32_t alignment = 0;                        // 0: normals in the line space's xy plane
    int32_t uMode = 0;                            // 0..4
    float uScale = 1.0f;
    float vScale = 1.0f;
    uint8_t emitNormalAndTangent = 0;  // 52-byte vertices instead of 24-byte ones
};

// Width of a key-less profile (times widthScale).
inline constexpr float kPolylineDefaultWidth = 1.0f;

struct PolylineVertex {
    float x, y, z;
    uint32_t color;  // R, G, B, A bytes in memory order
    float u, v;
};
static_assert(sizeof(PolylineVertex) == 24);

struct PolylineVertexNT {
    float x, y, z;
    float normal[3];
    float tangent[4];
    uint32_t color;
    float u, v;
};
static_assert(sizeof(PolylineVertexNT) == 52);

// The header of the work area; the five arrays follow it in one allocation.
struct PolylineWorkArea {
    float* points;           // n x 4: line-space points, w = 1
    float* segmentLengths;   // n
    float* relativeLengths;  // n: length / (2 x maximum width)
    float* normals;          // n x 2: unit normal of the segment ending at each point
    float* cornerOffsets;    // (n - 2) x 2: mitre offset of each interior point
    int32_t cornerSubdivisions;
    int32_t capSubdivisions;
    uint64_t n;
    int32_t alignment;
    uint8_t loop;
};
static_assert(sizeof(PolylineWorkArea) == 64);

void Polyline_BuildMesh16(uint8_t** vertexCursor, uint16_t** indexCursor, const PolylineSettings& settings,
                          const float* lineSpace16, const float* output16, const float* points3,
                          const float* widthFactors, int32_t count, bool loop, float laneOffsetFactor,
                          bool linearColor, float startDistance);
void Polyline_BuildMesh32(uint8_t** vertexCursor, uint32_t** indexCursor, const PolylineSettings& settings,
                          const float* lineSpace16, const float* output16, const float* points3,
                          const float* widthFactors, int32_t count, bool loop, float laneOffsetFactor,
                          bool linearColor, float startDistance);

// Fills the arrays of a carved work area (header fields set) from `count`
// input points; returns the total length (0 when negative).
float Polyline_PreparePoints(PolylineWorkArea* area, const float* lineSpace16, const float* points3,
                             int32_t count, float maxWidth);
// Largest key value of the width profile times widthScale.
float Polyline_MaxWidth(const PolylineSettings& settings);
// Mitre offset of two unit normals, no longer than `limit`.
void Polyline_CornerOffset(const float* normalA, const float* normalB, float limit, float* out2);

}  // namespace orrery
