/*
 * Measures how boxes and rectangles overlap and chooses the volumes that blend for an object.
 * Volume_SelectOverlapping ties the volume functions together: it brings each candidate's box into
 * world space, weighs it with Volume_OverlapWeight and sorts the ones that overlap. It then walks
 * them in that order through Volume_BlendWeight, handing on the sum of raw weights and the
 * previous volume. The functions keep no state between calls.
 */
#include "render/culling/render_geometry.h"

#include <algorithm>
#include <cstring>

#include "math/box_utils.h"
#include "math/geometry_constants.h"

namespace orrery {

namespace {

MinMaxBox ToMinMax(const AABB& box) {
    return {{box.center.x - box.extent.x, box.center.y - box.extent.y, box.center.z - box.extent.z},
            {box.center.x + box.extent.x, box.center.y + box.extent.y, box.center.z + box.extent.z}};
}

float Clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }

}  // namespace

bool AABB_IsFinite(const AABB& box) {
    const float values[6] = {box.center.x, box.center.y, box.center.z,
                             box.extent.x, box.extent.y, box.extent.z};
    for (float value : values) {
        uint32_t bits;
        std::memcpy(&bits, &value, 4);
        // An exponent with all bits set marks an infinity or a NaN. The test on bits does not rely
        // on float comparisons, which fast-math builds may optimise away.
        if ((bits & 0x7F800000u) == 0x7F800000u) return false;
    }
    return true;
}

void Aabb_ExtentFromMinMax(const MinMaxBox& box, float out[3]) {
    out[0] = (box.max.x - box.min.x) * 0.5f;
    out[1] = (box.max.y - box.min.y) * 0.5f;
    out[2] = (box.max.z - box.min.z) * 0.5f;
}

void Rect_Intersect(RectF* a, const RectF& b) {
    // The far edges are worked out first, because the next lines overwrite the position they
    // depend on.
    const float right = std::min(a->x + a->width, b.x + b.width);
    const float top = std::min(a->y + a->height, b.y + b.height);
    // The near edge is also capped at b's far edge. With a at x = 20, width 2, and b at x = 5,
    // width 1, x becomes min(20, 6) = 6 and the width max(0, 6 - 6) = 0.
    a->x = a->x < b.x ? b.x : std::min(a->x, b.x + b.width);
    a->y = a->y < b.y ? b.y : std::min(a->y, b.y + b.height);
    a->width = std::max(0.0f, right - a->x);
    a->height = std::max(0.0f, top - a->y);
}

float Volume_OverlapWeight(const AABB& region, const AABB& item) {
    const MinMaxBox a = ToMinMax(region);
    const MinMaxBox b = ToMinMax(item);
    MinMaxBox overlap;
    if (!IntersectAABB(a, b, &overlap)) return kNoOverlapWeight;
    const float regionExtent[3] = {region.extent.x, region.extent.y, region.extent.z};
    const float length[3] = {overlap.max.x - overlap.min.x, overlap.max.y - overlap.min.y,
                             overlap.max.z - overlap.min.z};
    float weight = 1.0f;
    // An axis where the region is flat would make the product zero, so it is left out. A region of
    // extents (2, 2, 0) around a unit-extent box gives 2 * 2 = 4.
    for (int k = 0; k < 3; ++k)
        if (regionExtent[k] > epsilonSmall) weight *= length[k];
    // Boxes that only touch have a zero product; the floor keeps them above kNoOverlapWeight, so
    // selection still accepts them.
    return std::max(weight, epsilonSmall);
}

float Volume_BlendWeight(float w, int32_t importanceA, const AABB& box1, float runningSum,
                         int32_t importanceB, const AABB& box2, const AABB& region, int32_t mode) {
    // A flat axis gets half size 0.5, hence length 1, which matches the factor 1 it has in
    // Volume_OverlapWeight.
    auto extent = [](float e) { return e > epsilonSmall ? e : 0.5f; };
    const float volume =
        2.0f * extent(region.extent.x) * 2.0f * extent(region.extent.y) * 2.0f * extent(region.extent.z);
    // Nothing came before this volume: mode 2 fades it by the share of the region it covers, other
    // modes give it full weight.
    if (!(runningSum > 0.0f)) return mode == 2 ? Clamp01(w / volume) : 1.0f;
    if (importanceA > importanceB) return Clamp01(w / volume);
    // A less important volume gets what the earlier ones left uncovered: a sum of 4 in a region of
    // volume 8 leaves 1 - 0.5 = 0.5.
    if (importanceA < importanceB) return 1.0f - Clamp01(runningSum / volume);
    // At equal importance the enclosing volume is weighted by its own coverage, while an enclosed
    // one gets the remainder, as a less important one would.
    if (AABB_IsInside(box2, box1)) return Clamp01(w / volume);
    if (AABB_IsInside(box1, box2)) return 1.0f - Clamp01(runningSum / volume);
    // Neither box contains the other, so the weight is its share of the sum: 2 against 4 gives 2 /
    // 6. The sum is above zero here, so the divisor is too.
    return w / (w + runningSum);
}

namespace {

// A candidate volume and how it ranks: higher importance first, then higher
// weight, then the centre nearer the object's region.
struct VolumeCandidateKey {
    int32_t index;
    float weight;
    int32_t importance;
    float centerDistance;  // squared, from the volume's centre to the region's
};

// Keys equal in all three fields may come out in either order, as std::sort is not stable.
bool VolumeCandidateKey_Less(const VolumeCandidateKey& a, const VolumeCandidateKey& b) {
    if (a.importance != b.importance) return a.importance > b.importance;
    if (a.weight != b.weight) return a.weight > b.weight;
    return a.centerDistance < b.centerDistance;
}

}  // namespace

void Volume_SelectOverlapping(const BlendVolume* volumes, uint32_t volumeCount, const int32_t* candidates,
                              uint32_t candidateCount, const VolumeBlendQuery& query,
                              LabeledArray<VolumeWeight>& out) {
    LabeledArray<VolumeCandidateKey> keys;
    LabeledArray_Init(keys, kMemoryLabelTemp);
    LabeledArray<AABB> boxes;
    LabeledArray_Init(boxes, kMemoryLabelTemp);
    // Indexed by volume, not by candidate, so a key's index finds its box. Slots of volumes that
    // are not candidates stay unfilled and are not read.
    LabeledArray_Resize(boxes, volumeCount);
    for (uint32_t c = 0; c < candidateCount; ++c) {
        const int32_t index = candidates[c];
        if (index < 0 || static_cast<uint32_t>(index) >= volumeCount) continue;
        AABB world;
        AABB_TransformCenterExtent(volumes[index].bounds, volumes[index].localToWorld, &world);
        boxes[index] = world;
        const float weight = Volume_OverlapWeight(query.region, world);
        // Written as a negation so that a NaN weight is dropped too; it would break the ordering
        // that the sort needs.
        if (!(weight > 0.0f)) continue;
        const float d[3] = {world.center.x - query.region.center.x, world.center.y - query.region.center.y,
                            world.center.z - query.region.center.z};
        LabeledArray_PushBack(keys, VolumeCandidateKey{index, weight, volumes[index].importance,
                                                       d[0] * d[0] + d[1] * d[1] + d[2] * d[2]});
    }
    std::sort(keys.begin(), keys.end(), VolumeCandidateKey_Less);
    float runningSum = 0.0f;
    const VolumeCandidateKey* previous = nullptr;
    for (const VolumeCandidateKey& key : keys) {
        // Counts entries that were in out before the call, so the limit holds for the whole array.
        if (out.count >= kMaxBlendVolumes) break;
        const AABB& box = boxes[key.index];
        // The first key stands in for its own predecessor; with a sum of 0 those arguments do not
        // affect the result.
        const float blended =
            previous == nullptr
                ? Volume_BlendWeight(key.weight, key.importance, box, 0.0f, key.importance, box, query.region,
                                     query.mode)
                : Volume_BlendWeight(key.weight, key.importance, box, runningSum, previous->importance,
                                     boxes[previous->index], query.region, query.mode);
        LabeledArray_PushBack(out, VolumeWeight{key.index, blended});
        // Adds the raw overlap, not the blended weight, because Volume_BlendWeight divides the sum
        // by the region's volume.
        runningSum += key.weight;
        previous = &key;
    }
    LabeledArray_FreeAndReset(keys);
    LabeledArray_FreeAndReset(boxes);
}

}  // namespace orrery
