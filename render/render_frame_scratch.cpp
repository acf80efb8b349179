/*
 * Manages the life of a camera render's scratch record: initialising gives its arrays their memory
 * label, culling fills them, and destroying frees the contents and leaves the record ready for
 * reuse.
 */
#include "render/render_frame_scratch.h"

#include <cstdlib>

#include "core/memory_label.h"

namespace orrery {

namespace {
constexpr size_t kWorkBufferSize = 136 * 1024;
constexpr MemoryLabel kCullingLabel = 2;
}  // namespace

// Frees nothing, so a record that has been filled must go through destroy instead.
void RenderFrameScratch_Init(RenderFrameScratch* scratch) {
    *scratch = RenderFrameScratch{};
    LabeledArray_Init(scratch->visibleLists, kCullingLabel);
    LabeledArray_Init(scratch->groupInputs, kCullingLabel);
    LabeledArray_Init(scratch->listHeaders, kCullingLabel);
    LabeledArray_Init(scratch->providerOutputs, kCullingLabel);
    LabeledArray_Init(scratch->results.casterSets, kCullingLabel);
    LabeledArray_Init(scratch->results.receiverIndices, kCullingLabel);
    LabeledArray_Init(scratch->results.receiverCorners, kCullingLabel);
    // Points into the record itself, so a record copied by value would still refer to the first
    // one's visibility.
    scratch->results.scene.visibility = &scratch->visibility;
}

void RenderFrameScratch_ReleaseBuffers(RenderFrameScratch* scratch) {
    std::free(scratch->work);
    scratch->work = nullptr;
}

void RenderFrameScratch_Destroy(RenderFrameScratch* scratch) {
    RenderFrameScratch_ReleaseBuffers(scratch);
    CullingResults_Release(scratch->cullingResults);
    // Elements own memory of their own, so they are released before the arrays that hold them.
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
    // Nulls the released pointers, so destroying twice releases nothing twice.
    RenderFrameScratch_Init(scratch);
}

void* WorkBuffer136K_Get(RenderFrameScratch* scratch) {
    // Zeroed on first use only; later calls return the same block with its contents. A failed
    // allocation returns null and is tried again next call.
    if (scratch->work == nullptr) scratch->work = std::calloc(1, kWorkBufferSize);
    return scratch->work;
}

void CullingResults_Release(CullingResultsRef* results) {
    // fetch_sub returns the count before the subtraction, so 1 marks the last holder.
    if (results != nullptr && results->referenceCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete results;
}

}  // namespace orrery
