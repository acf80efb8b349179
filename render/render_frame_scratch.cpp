#include "render/render_frame_scratch.h"

#include <cstdlib>

namespace orrery {

namespace {
constexpr size_t kWorkBufferSize = 136 * 1024;
}  // namespace

void RenderFrameScratch_Init(RenderFrameScratch* scratch) { *scratch = RenderFrameScratch{}; }

void RenderFrameScratch_ReleaseBuffers(RenderFrameScratch* scratch) {
    std::free(scratch->work);
    scratch->work = nullptr;
}

void RenderFrameScratch_Destroy(RenderFrameScratch* scratch) {
    RenderFrameScratch_ReleaseBuffers(scratch);
    CullingResults_Release(scratch->cullingResults);
    scratch->cullingResults = nullptr;
    scratch->cullingDone = 0;
}

void* WorkBuffer136K_Get(RenderFrameScratch* scratch) {
    if (scratch->work == nullptr) scratch->work = std::calloc(1, kWorkBufferSize);
    return scratch->work;
}

void CullingResults_Release(CullingResultsRef* results) {
    if (results != nullptr && results->referenceCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete results;
}

}  // namespace orrery
