// Receiver-driven caster occlusion: the visible receivers of a camera are
// gathered once, then handed to the occlusion service per light, so the
// service can answer which renderers shadow them.
#include <algorithm>

#include "core/memory/memory_label.h"
#include "render/culling/shadow_caster_culling.h"
#include "render/culling/occlusion_service.h"

namespace orrery {

// Builds one index space over groups 1 and up; group 0 is left out. Each group gets as many slots
// as its list's capacity, and each slot owns two corners, low then high. With capacities 3 and 2,
// index 1 of group 2 becomes 3 + 1 = 4, and its corners sit at 8 and 9.
void ReceiverBounds_Gather(const SceneVisibility& visibility, const RendererGroup* groups,
                           LabeledArray<int32_t>* indices, LabeledArray<Vector3f>* corners) {
    uint64_t total = 0;
    uint64_t items = 0;
    for (int32_t k = 1; k < visibility.groupListCount; ++k) {
        total += static_cast<uint64_t>(std::max(visibility.groupLists[k].count, 0));
        items += static_cast<uint64_t>(std::max(visibility.groupLists[k].capacity, 0));
    }
    LabeledArray_Resize(*indices, total, true);
    LabeledArray_Resize(*corners, 2 * items, true);
    uint64_t written = 0;
    int32_t base = 0;
    for (int32_t k = 1; k < visibility.groupListCount; ++k) {
        const VisibleIndexList& list = visibility.groupLists[k];
        for (int32_t n = 0; n < list.count; ++n) (*indices)[written++] = list.indices[n] + base;
        // The base moves by capacity, not by count, because the corner loop below emits a pair for
        // each slot of capacity. Advancing by count would make later groups' indices point at
        // another group's corners.
        base += std::max(list.capacity, 0);
    }
    // Corners follow the same concatenation; a group with fewer renderers than
    // its list's capacity leaves the rest of its corners at the origin.
    uint64_t point = 0;
    for (int32_t k = 1; k < visibility.groupListCount; ++k) {
        const RendererGroup& group = groups[k];
        const int32_t capacity = std::max(visibility.groupLists[k].capacity, 0);
        for (int32_t r = 0; r < capacity; ++r) {
            Vector3f low{0, 0, 0}, high{0, 0, 0};
            if (static_cast<uint64_t>(r) < group.count) {
                const CenterExtentBox& b = group.bounds[r];
                low = {b.center[0] - b.extent[0], b.center[1] - b.extent[1], b.center[2] - b.extent[2]};
                high = {b.center[0] + b.extent[0], b.center[1] + b.extent[1], b.center[2] + b.extent[2]};
            }
            (*corners)[point++] = low;
            (*corners)[point++] = high;
        }
    }
}

// The block is the CullingResults itself, so nothing is released here, unlike in the query job. On
// the early return both arrays keep whatever they held.
void ReceiverBoundsJob_Run(void* block) {
    auto* results = static_cast<CullingResults*>(block);
    if (!results->occlusionCasterCulling || results->scene.visibility == nullptr) return;
    ReceiverBounds_Gather(*results->scene.visibility, results->scene.groups, &results->receiverIndices,
                          &results->receiverCorners);
}

// Runs for one light and reads the arrays that ReceiverBounds_Gather fills, so the gather must
// have finished first.
void CasterOcclusionQueryJob_Run(void* block) {
    auto* job = static_cast<CasterOcclusionQueryJob*>(block);
    CullingResults* results = job->results;
    if (results->occlusionCasterCulling) {
        LabeledArray<Vector3f> points;
        LabeledArray_Init(points, kMemoryLabelTemp);
        const uint64_t cornerCount = results->receiverCorners.count;
        for (int32_t v : results->receiverIndices) {
            // Index v needs corners 2v and 2v + 1: with 10 corners, 4 passes (9 < 10) and 5 is
            // skipped. The sign is tested first because a negative value would turn huge in the
            // unsigned cast.
            if (v < 0 || 2 * static_cast<uint64_t>(v) + 1 >= cornerCount) continue;
            LabeledArray_PushBack(points, results->receiverCorners[2 * v]);
            LabeledArray_PushBack(points, results->receiverCorners[2 * v + 1]);
        }
        void* data =
            results->scene.visibility != nullptr ? results->scene.visibility->occlusionData : nullptr;
        // The points are read as a flat float array, so Vector3f must be three packed floats. Two
        // points make one box, hence count / 2. The array is freed right after, so the pointer
        // holds only for this call.
        OcclusionService_SetReceivers(job->query, data, &results->scene, job->lightDirection,
                                      reinterpret_cast<const float*>(points.data), points.count / 2);
        LabeledArray_FreeAndReset(points);
    }
    // Outside the branch, so the job block is released even when occlusion culling is off.
    MemoryLabel_Release(job, 2, __FILE__, __LINE__);
}

}  // namespace orrery
