/*
 * Passes the camera path's pass execution, depth pass, tag render and renderer type update on to
 * the functions in g_renderPassHooks. Releasing a prepared pass is done here without a hook,
 * because the record's reference count and memory are handled directly.
 */
#include "render/camera/render_pass_hooks.h"

#include <new>

#include "core/memory/memory_label.h"
#include "render/loop/render_frame_scratch.h"
#include "services/logging/log_report.h"
#include "services/hooks/optional_call.h"

namespace orrery {

RenderPassHooks g_renderPassHooks{};

void RenderPass_Execute(PreparedRenderPass* pass, int32_t mode) {
    if (pass == nullptr) {
        LogReport_Simple("A camera's render pass was executed before it was prepared", __FILE__, __LINE__);
        return;
    }
    OptionalCall(g_renderPassHooks.executePass, pass, mode);
}

void RenderPass_Release(PreparedRenderPass* pass) {
    // A count of 2 drops to 1 and returns; a count of 1 drops to 0 and goes on to free the record.
    if (pass == nullptr || --pass->referenceCount > 0) return;
    CullingResults_Release(pass->cullingResults);
    LabeledArray_FreeAndReset(pass->entries);
    LabeledArray_FreeAndReset(pass->secondEntries);
    // The memory goes back through its label and not through delete, so the destructor has to be
    // called by hand first.
    pass->~PreparedRenderPass();
    MemoryLabel_Release(pass, kPreparedRenderPassLabel, __FILE__, __LINE__);
}

void DepthPass_Render(void* work, Shader* replacement, GlobalRenderState* state) {
    OptionalCall(g_renderPassHooks.depthPass, work, replacement, state);
}

void ReplacementTagRender(void* work, Shader* shader, const char* tag, GlobalRenderState* state) {
    OptionalCall(g_renderPassHooks.replacementTagRender, work, shader, tag, state);
}

void RendererTypes_UpdateAll() { OptionalCall(g_renderPassHooks.updateRendererTypes); }

}  // namespace orrery
