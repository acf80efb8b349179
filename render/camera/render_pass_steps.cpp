/*
 * Connects the camera render path to two tables of replaceable steps, one for render passes and
 * one for cube textures. Most functions only forward to their step, but executing a pass first
 * rejects a null one, and releasing a pass frees the record here. Pending renderer type updates
 * bypass the tables and go straight to the renderer type table.
 */
#include "render/camera/render_pass_steps.h"

#include "math/renderer_type_table.h"

#include <new>

#include "core/memory/memory_label.h"
#include "render/loop/render_frame_scratch.h"
#include "services/logging/log_report.h"

namespace orrery {

// The list names all eight steps of the struct in declaration order. renderScene and cullRenderers
// have no forwarding function below, so callers reach them through the slot.
ORRERY_HOOK_SLOT(RenderPassSteps, g_renderPassSteps, RenderPassSteps,
                 ORRERY_HOOK_FIELD(RenderPassSteps, renderScene),
                 ORRERY_HOOK_FIELD(RenderPassSteps, cullRenderers),
                 ORRERY_HOOK_FIELD(RenderPassSteps, buildItems),
                 ORRERY_HOOK_FIELD(RenderPassSteps, releaseItems),
                 ORRERY_HOOK_FIELD(RenderPassSteps, executePass),
                 ORRERY_HOOK_FIELD(RenderPassSteps, depthPass),
                 ORRERY_HOOK_FIELD(RenderPassSteps, replacementTagRender),
                 ORRERY_HOOK_FIELD(RenderPassSteps, updateRendererTypes))
ORRERY_HOOK_SLOT(CubeTextureSteps, g_cubeTextureSteps, CubeTextureSteps,
                 ORRERY_HOOK_FIELD(CubeTextureSteps, filterLevels),
                 ORRERY_HOOK_FIELD(CubeTextureSteps, blitWithMaterial),
                 ORRERY_HOOK_FIELD(CubeTextureSteps, asCubeTexture),
                 ORRERY_HOOK_FIELD(CubeTextureSteps, pixelsReadable),
                 ORRERY_HOOK_FIELD(CubeTextureSteps, readFaceFromTarget),
                 ORRERY_HOOK_FIELD(CubeTextureSteps, applyPixels),
                 ORRERY_HOOK_FIELD(CubeTextureSteps, upload))

// The render module's own tests capture probes without the textures module:
// an uninstalled step does nothing.
void CubeTexture_FilterLevels(RenderTargetTexture* source, RenderTargetTexture* work, bool cube, uint32_t faceMask,
                              int32_t firstLevel, int32_t levelCount, bool finish) {
    // The cube steps are tested for null by hand, while the pass steps below go through the slot's
    // Call.
    if (g_cubeTextureSteps->filterLevels != nullptr)
        g_cubeTextureSteps->filterLevels(source, work, cube, faceMask, firstLevel, levelCount, finish);
}

void CubeTexture_BlitWithMaterial(RenderTargetTexture* source, RenderTargetTexture* sourceAgain, int32_t pass,
                                  TextureBase* destination) {
    if (g_cubeTextureSteps->blitWithMaterial != nullptr)
        g_cubeTextureSteps->blitWithMaterial(source, sourceAgain, pass, destination);
}

void RenderPass_Execute(PreparedRenderPass* pass, int32_t mode) {
    // The step is never reached with a null pass, so an implementation can rely on having one.
    if (pass == nullptr) {
        LogReport_Simple("A camera's render pass was executed before it was prepared", __FILE__, __LINE__);
        return;
    }
    g_renderPassSteps.Call(&RenderPassSteps::executePass, pass, mode);
}

void RenderPass_Release(PreparedRenderPass* pass) {
    // Only the call that brings the count to 0 continues, so each holder must release exactly once
    // and not touch the pass afterwards.
    if (pass == nullptr || --pass->referenceCount > 0) return;
    CullingResults_Release(pass->cullingResults);
    // The pass carries its own release function because PassItemList is only forward declared for
    // this module. Both pointers are null-checked, as a camera off the pipeline path leaves no
    // main pass.
    if (pass->mainPass != nullptr && pass->releaseMainPass != nullptr) pass->releaseMainPass(pass->mainPass);
    LabeledArray_FreeAndReset(pass->entries);
    LabeledArray_FreeAndReset(pass->secondEntries);
    // The destructor ends the record's lifetime, so everything it refers to has to be given back
    // above this point, and its memory only after it.
    pass->~PreparedRenderPass();
    MemoryLabel_Release(pass, kPreparedRenderPassLabel, __FILE__, __LINE__);
}

// The items end up in the scratch's work object and stay there for every pass of the render until
// RenderPass_ReleaseItems gives them back.
void RenderPass_BuildItems(Camera* camera, RenderFrameScratch* scratch) {
    g_renderPassSteps.Call(&RenderPassSteps::buildItems, camera, scratch);
}

void RenderPass_ReleaseItems(RenderWorkBuffer* work) {
    // A render that never got a work object can still call this; the step then is not run.
    if (work != nullptr) g_renderPassSteps.Call(&RenderPassSteps::releaseItems, work);
}

void DepthPass_Render(void* work, Shader* replacement, GlobalRenderState* state) {
    g_renderPassSteps.Call(&RenderPassSteps::depthPass, work, replacement, state);
}

void ReplacementTagRender(void* work, Shader* shader, const char* tag, GlobalRenderState* state) {
    g_renderPassSteps.Call(&RenderPassSteps::replacementTagRender, work, shader, tag, state);
}

void RendererTypes_UpdateAll() { g_renderPassSteps.Call(&RenderPassSteps::updateRendererTypes); }

void RendererTypes_SchedulePending() {
    // Without the table there are no renderer types to refresh, so this can be called before it
    // exists.
    if (g_rendererTypeTable == nullptr) return;
    // The context lives on this stack frame, so nothing scheduled may still use it once the call
    // below has returned.
    RendererUpdateContext context{nullptr};
    RendererTypeTable_ScheduleUpdates(g_rendererTypeTable, &context);
}

}  // namespace orrery
