/*
 * Decides which environment probes affect a box and how strongly. One path tests every probe the
 * manager holds and returns a sorted, weighted list; the other works per draw item from candidate
 * lists prepared beforehand and fills at most two slots. Both measure how much of the box a probe
 * overlaps and pass the first two to ProbeBlend_FirstWeight, which returns the share of the first;
 * the second gets the remainder. The light probe mode at the end is a separate choice made from
 * flags and indices alone.
 */
#include "render/probes/probe_selection.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "math/transform_component.h"
#include "objects/entities/game_entity.h"
#include "render/culling/per_renderer_lists.h"
#include "render/loop/draw_item.h"
#include "render/probes/watched_transform_set.h"

namespace orrery {

namespace {

constexpr float kEpsilon = kEnvironmentProbeClipEpsilon;
// The box a missing second probe stands in with: nowhere.
constexpr CenterExtentBox kNoSecondBox{{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};

// A NaN comes out as 1: it fails the first comparison, and std::min then returns its first
// argument.
float Clamp01(float t) { return t < 0.0f ? 0.0f : std::min(1.0f, t); }

// An axis with an extent at or below the epsilon counts as length 1, so a flat box does not give a
// zero divisor. Extents of 2, 0 and 1 give 4 * 1 * 2 = 8.
float QueryVolume(const CenterExtentBox& box) {
    float v = 1.0f;
    for (int i = 0; i < 3; ++i) v *= 2.0f * (box.extent[i] <= kEpsilon ? 0.5f : box.extent[i]);
    return v;
}

// Touching faces count as inside, so two equal boxes enclose each other.
bool Encloses(const CenterExtentBox& outer, const CenterExtentBox& inner) {
    for (int i = 0; i < 3; ++i) {
        if (inner.center[i] - inner.extent[i] < outer.center[i] - outer.extent[i]) return false;
        if (inner.center[i] + inner.extent[i] > outer.center[i] + outer.extent[i]) return false;
    }
    return true;
}

}  // namespace

// Not symmetric: only the first box may be flat, so callers pass the queried box first and the
// probe's second. On other axes mere contact is no overlap. Centres 0 and 1.5 with extents of 1
// share the range 0.5 to 1, a factor of 0.5.
float CenterExtentBox_OverlapVolume(const CenterExtentBox& a, const CenterExtentBox& b) {
    float volume = 1.0f;
    for (int i = 0; i < 3; ++i) {
        const float low = std::max(a.center[i] - a.extent[i], b.center[i] - b.extent[i]);
        const float high = std::min(a.center[i] + a.extent[i], b.center[i] + b.extent[i]);
        if (a.extent[i] <= 0.0f) {
            // A flat first box counts with a fixed size where it lies inside.
            if (high < low) return kProbeNoOverlap;
            volume *= kProbeFlatAxisSize;
            continue;
        }
        if (!(high > low)) return kProbeNoOverlap;
        volume *= high - low;
    }
    return volume;
}

float ProbeBlend_FirstWeight(float w1, int32_t importance1, const CenterExtentBox& box1, float w2,
                             int32_t importance2, const CenterExtentBox& box2, const CenterExtentBox& query,
                             int32_t blendMode) {
    const float v = QueryVolume(query);
    if (w2 <= 0.0f) return blendMode == kProbeBlendWithDefault ? Clamp01(w1 / v) : 1.0f;
    if (importance1 > importance2) return Clamp01(w1 / v);
    if (importance1 < importance2) return 1.0f - Clamp01(w2 / v);
    if (Encloses(box2, box1)) return Clamp01(w1 / v);
    if (Encloses(box1, box2)) return 1.0f - Clamp01(w2 / v);
    // w2 is above zero here, so the sum cannot be zero as long as w1 is not negative.
    return w1 / (w1 + w2);
}

// Writes *out in both cases, so a caller must expect its box to change even when the result is
// null.
EnvironmentProbe* ProbeAnchor_Resolve(TransformComponent* anchor, const float position[3],
                                      const CenterExtentBox& query, CenterExtentBox* out, uint16_t* indexA,
                                      uint16_t* indexB) {
    const AABB item{{query.center[0], query.center[1], query.center[2]},
                    {query.extent[0], query.extent[1], query.extent[2]}};
    AABB bounds{};
    Component* volume = WatchedTransformSet_ResolveProbeBounds(anchor, position, item, &bounds, indexA, indexB);
    *out = CenterExtentBox{{bounds.center.x, bounds.center.y, bounds.center.z},
                           {bounds.extent.x, bounds.extent.y, bounds.extent.z}};
    return static_cast<EnvironmentProbe*>(volume);
}

void EnvironmentProbes_SelectForBounds(EnvironmentProbeManager* m, const CenterExtentBox& given,
                                       TransformComponent* anchor, int32_t blendMode,
                                       LabeledArray<ProbeBlendEntry>* out) {
    // Returns before the list is cleared, so with blending off the caller's old entries remain.
    if (blendMode == kProbeBlendOff) return;
    LabeledArray_FreeAndReset(*out);
    if (m == nullptr) return;
    CenterExtentBox box = given;
    if (anchor != nullptr) {
        Float4 position{};
        TransformTree_WorldPosition(anchor->transform, &position);
        const float at[3] = {position.x, position.y, position.z};
        uint16_t a = 0, b = 0;
        // A probe found through the anchor replaces the whole search and is the only entry.
        // Otherwise the search below continues with the box the anchor resolved to, not the given
        // one.
        if (EnvironmentProbe* probe = ProbeAnchor_Resolve(anchor, at, given, &box, &a, &b)) {
            LabeledArray_PushBack(*out, ProbeBlendEntry{probe, 1.0f, 0});
            return;
        }
    }
    const EnvironmentProbe defaults(1);
    // Raises tiny extents to a small fraction of a default probe's size. The probe above is built
    // only to read that size.
    for (int i = 0; i < 3; ++i) box.extent[i] = std::max(box.extent[i], kEpsilon * defaults.boxSize[i]);
    for (uint64_t i = 0; i < m->probes.count; ++i) {
        EnvironmentProbe* probe = m->probes.data[i];
        CenterExtentBox probeBox{};
        EnvironmentProbe_GetWorldBox(probe, &probeBox);
        const float v = CenterExtentBox_OverlapVolume(box, probeBox);
        if (v > 0.0f) LabeledArray_PushBack(*out, ProbeBlendEntry{probe, v, 0});
    }
    if (out->count == 0) return;
    // The weights are still raw overlap volumes at this point. Sorting has to come before they are
    // replaced by blend shares.
    std::sort(out->data, out->data + out->count, [&](const ProbeBlendEntry& a, const ProbeBlendEntry& b) {
        return ProbeBlend_CompareEntries(box.center, a, b);
    });
    if (blendMode == kProbeBlendFirstOnly) {
        out->data[0].weight = 1.0f;
        for (uint64_t i = 1; i < out->count; ++i) out->data[i].weight = 0.0f;
        return;
    }
    // A reference into the list, so its weight must be read before the assignment of w overwrites
    // it.
    const ProbeBlendEntry& first = out->data[0];
    CenterExtentBox firstBox{}, secondBox = kNoSecondBox;
    EnvironmentProbe_GetWorldBox(first.probe, &firstBox);
    const bool two = out->count > 1;
    if (two) EnvironmentProbe_GetWorldBox(out->data[1].probe, &secondBox);
    const float w = ProbeBlend_FirstWeight(
        first.weight, first.probe->importance, firstBox, two ? out->data[1].weight : 0.0f,
        two ? out->data[1].probe->importance : -1, secondBox, box, blendMode);
    out->data[0].weight = w;
    // The first two shares add up to 1. With a single probe, w can stay below 1 when blending with
    // the default.
    if (two) out->data[1].weight = 1.0f - w;
    for (uint64_t i = 2; i < out->count; ++i) out->data[i].weight = 0.0f;
}

// Starts from the defaults, so slots without a probe, and the blend when none is found, keep those
// values. Returns 0, 1 or 2.
int32_t ProbePair_Select(const EnvironmentProbeManager* set, const void* /*context*/, const DrawItem* item,
                         const uint32_t* candidates, uint32_t count, EnvironmentProbeDefaults* out,
                         bool /*flag*/) {
    *out = set->defaults;
    uint32_t chosen[2];
    uint32_t n = 0;
    // Takes the first two usable candidates in the order given, without sorting. With six records,
    // the candidates 9, 2 and 5 give 2 and 5, as 9 is out of range.
    for (uint32_t i = 0; i < count && n < 2; ++i)
        if (candidates[i] < set->records.count && candidates[i] < set->bounds.count)
            chosen[n++] = candidates[i];
    float weights[2] = {0.0f, 0.0f};
    for (uint32_t i = 0; i < n; ++i) {
        const EnvironmentProbeRecord& record = set->records.data[chosen[i]];
        ProbeBlendSlot& slot = out->slots[i];
        slot.box = set->bounds.data[chosen[i]];
        slot.textureHandle = record.textureHandle;
        std::copy_n(record.decodeValues, 4, slot.decodeValues);
        std::copy_n(record.boxOffset, 3, slot.paramsA);
        slot.paramsA[3] = record.blendDistance;
        slot.paramsB[0] = record.boxProjection ? 1.0f : 0.0f;
        // The no-overlap result is a marker and not a volume, so negative values are raised to 0
        // before blending.
        weights[i] = std::max(CenterExtentBox_OverlapVolume(item->nodeData.worldBox, slot.box), 0.0f);
    }
    if (n > 0)
        out->blend =
            ProbeBlend_FirstWeight(weights[0], set->records.data[chosen[0]].importance, out->slots[0].box,
                                   weights[1], n > 1 ? set->records.data[chosen[1]].importance : -1,
                                   n > 1 ? out->slots[1].box : kNoSecondBox, item->nodeData.worldBox, 1);
    return static_cast<int32_t>(n);
}

int32_t DrawItem_FillProbePair(const EnvironmentProbeManager* set, const void* context,
                               const PerRendererLists* lists, const DrawItem* item, uint32_t itemIndex,
                               EnvironmentProbeDefaults* out, bool flag) {
    if ((item->nodeData.nodeFlags & kDrawItemProbeUsageMask) != 0) {
        const uint32_t* candidates = nullptr;
        uint32_t count = 0;
        // The offsets hold one more entry than there are items.
        if (itemIndex + 1 < lists->probeOffsets.count) {
            // Item i owns the indices from offset i up to offset i + 1. Offsets 0, 2, 2, 5 give
            // item 0 two candidates, item 1 none and item 2 three. A range that runs backwards or
            // past the end leaves the count at 0, and the defaults apply.
            const uint32_t begin = lists->probeOffsets.data[itemIndex];
            const uint32_t end = lists->probeOffsets.data[itemIndex + 1];
            if (begin <= end && end <= lists->probeIndices.count) {
                candidates = lists->probeIndices.data + begin;
                count = end - begin;
            }
        }
        return ProbePair_Select(set, context, item, candidates, count, out, flag);
    }
    std::memcpy(out, &set->defaults, sizeof(EnvironmentProbeDefaults));
    return 0;
}

// A real second index gives 0 before anything else is considered. After that, listLevel and allow
// matter only when the first index is real, where they decide between 3 and 0. With m = 1,
// settings = 2, listLevel = 2 and allow set, a real first index gives 3 and an absent one 4; with
// settings = 0 the absent one gives 1.
int32_t DrawItem_ChooseLightProbeMode(uint32_t settings, int32_t m, const uint16_t indices[2],
                                      uint8_t listLevel, bool allow) {
    auto none = [](uint16_t index) { return index == kProbeIndexNone || index == kProbeIndexUnset; };
    const bool a = (m == 1 || m == 2) && (settings & 2u) != 0;
    const bool b = m == 3 && (settings & 1u) != 0;
    if (!none(indices[1])) return 0;
    if (m == 4) return 5;
    if ((listLevel & ~1u) != 0 && (a || b) && allow) return none(indices[0]) ? 4 : 3;
    if (none(indices[0])) return a || b ? 4 : 1;
    return 0;
}

}  // namespace orrery
