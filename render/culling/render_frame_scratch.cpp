/*
 * Sets up and tears down the record that holds one camera render's culling output. Init clears it,
 * gives its arrays their memory label and links the results to the record's own visibility data.
 * Destroy frees the buffers that elements point to, then the arrays, and ends with Init, so the
 * record can be used again.
 */
#include "render/culling/render_frame_scratch.h"

#include "core/memory_label.h"

namespace orrery {

namespace {
constexpr MemoryLabel kCullingLabel = 2;
}

void RenderFrameScratch_Init(RenderFrameScratch* scratch) {
    *scratch = RenderFrameScratch{};
    LabeledArray_Init(scratch->visibleLists, kCullingLabel);
    LabeledArray_Init(scratch->groupInputs, kCullingLabel);
    LabeledArray_Init(scratch->listHeaders, kCullingLabel);
    LabeledArray_Init(scratch->providerOutputs, kCullingLabel);
    LabeledArray_Init(scratch->results.casterSets, kCullingLabel);
    LabeledArray_Init(scratch->results.receiverIndices, kCullingLabel);
    LabeledArray_Init(scratch->results.receiverCorners, kCullingLabel);
    // Points into the record itself, so a copied or moved record would still refer to the old
    // one's visibility; initialise it where it will stay.
    scratch->results.scene.visibility = &scratch->visibility;
}

void RenderFrameScratch_Destroy(RenderFrameScratch* scratch) {
    // Buffers owned by the elements go first, because freeing the arrays below loses the pointers
    // to them.
    for (VisibleIndexList& list : scratch->visibleLists)
        if (list.indices != nullptr) MemoryLabel_Release(list.indices, kCullingLabel, __FILE__, __LINE__);
    for (ShadowCasterSet& set : scratch->results.casterSets) ShadowCasterSet_Release(&set);
    if (scratch->results.context != nullptr)
        MemoryLabel_Release(scratch->results.context, kCullingLabel, __FILE__, __LINE__);
    LabeledArray_FreeAndReset(scratch->visibleLists);
    LabeledArray_FreeAndReset(scratch->groupInputs);
    LabeledArray_FreeAndReset(scratch->listHeaders);
    LabeledArray_FreeAndReset(scratch->providerOutputs);
    LabeledArray_FreeAndReset(scratch->results.casterSets);
    LabeledArray_FreeAndReset(scratch->results.receiverIndices);
    LabeledArray_FreeAndReset(scratch->results.receiverCorners);
    RenderFrameScratch_Init(scratch);
}

}  // namespace orrery
