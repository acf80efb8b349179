// Box and rectangle operations of the render side, and the overlap weighting
// that blends box-shaped volumes (probe and post-processing volumes) for an
// object: which volumes overlap its region, by how much, and how their
// weights combine when several overlap.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "core/numeric/numeric_conversions.h"
#include "math/culling.h"
#include "math/vector_types.h"

namespace orrery {

// Weight of a region that a volume does not overlap at all.
inline constexpr float kNoOverlapWeight = 0.0f;
// At most this many volumes blend for one object.
inline constexpr uint32_t kMaxBlendVolumes = 8;

// True when none of the six floats is an infinity or a NaN.
bool AABB_IsFinite(const AABB& box);
// (max - min) / 2 per axis.
void Aabb_ExtentFromMinMax(const MinMaxBox& box, float out[3]);
// a := a intersected with b; disjoint rectangles get width or height 0.
void Rect_Intersect(RectF* a, const RectF& b);

// Overlap volume of item with region (an axis where the region is flat
// counts 1); at least epsilonSmall when they intersect, kNoOverlapWeight
// when not.
float Volume_OverlapWeight(const AABB& region, const AABB& item);
// Weight of a volume (weight w, importance A, box 1) given the running sum S
// of the volumes before it (importance B of the last one, box 2).
float Volume_BlendWeight(float weight, int32_t importanceA, const AABB& box1, float runningSum,
                         int32_t importanceB, const AABB& box2, const AABB& region, int32_t mode);

// A box-shaped volume: local bounds under a local-to-world matrix.
struct BlendVolume {
    Matrix4x4f localToWorld;
    AABB bounds;
    int32_t importance;
};
// The object volumes are selected for: its world region and the blend mode.
struct VolumeBlendQuery {
    AABB region;
    int32_t mode;
};
struct VolumeWeight {
    int32_t index;
    float weight;
};

// Appends to out (at most kMaxBlendVolumes) the overlapping candidates in key
// order with their blended weights. Candidate indices outside the volumes are
// skipped.
void Volume_SelectOverlapping(const BlendVolume* volumes, uint32_t volumeCount, const int32_t* candidates,
                              uint32_t candidateCount, const VolumeBlendQuery& query,
                              LabeledArray<VolumeWeight>& out);

}  // namespace orrery
