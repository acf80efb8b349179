// PointStrip: the renderer that draws a strip through a list of points that
// scripts set directly, with the width and colour profile of its StripStyle.
// The point list is a reference-counted block shared with copies of the
// component until one of them writes.
//
//   PointStrip_ReplacePoints(strip, points, 6);
//   PointStrip_Simplify(strip, 0.01f);   // keeps the points that hold the shape
//
// Main thread.
#pragma once

#include <cstdint>

#include "components/shared_array_block.h"
#include "math/vector_types.h"
#include "objects/entities/renderer_component.h"
#include "objects/entities/shared_block.h"

namespace orrery {

inline constexpr const char* kPointStripTypeName = "PointStrip";
inline constexpr MemoryLabel kPointListLabel = 95;

// The points of a strip, in order.
using PointList = SharedArrayBlock<Vector3f>;

class PointStrip : public RendererComponent {
public:
    explicit PointStrip(uint16_t label);
    ~PointStrip() override;
    const ClassRecord* ClassDescriptor() const override;

    uint8_t pointFlagA = 0;
    uint8_t pointFlagB = 0;
    uint8_t pointFlagC = 0;
    StripStyle* style = nullptr;  // never null: one reference held
    PointList* list = nullptr;    // never null: one reference held
};
ClassRecord* PointStrip_Class();

inline PointList* PointList_MakeUnique(PointList** holder) { return SharedArrayBlock_MakeUnique(holder); }
// Grows with copies of fill or shrinks to n points.
void PointList_Resize(PointList* list, uint64_t n, const Vector3f& fill);

// The strip's points become the count given (a negative count: none).
void PointStrip_ReplacePoints(PointStrip* strip, const Vector3f* points, int64_t count);
// Copies at most length points into out; answers the strip's point count.
int32_t PointStrip_CopyPoints(const PointStrip* strip, Vector3f* out, int64_t length);
// The strip's points baked into the mesh the id names, laid out for the
// camera the other id names (components/strip_mesh_bake.h).
bool PointStrip_BakeMesh(PointStrip* strip, const int32_t* meshId, const int32_t* cameraId, bool useTransform);
// Keeps only the points that hold the polyline's shape within the tolerance
// (first and last always), in their order; notifies and marks the transform
// dirty when the strip is registered.
void PointStrip_Simplify(PointStrip* strip, float tolerance);

}  // namespace orrery
