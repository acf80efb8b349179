#include "render/passes/passes_module.h"
#include "render/passes/renderer_cull_jobs.h"

#include "render/passes/camera_first_pass.h"
#include "render/passes/camera_pass_pipeline.h"
#include "render/passes/camera_step.h"
#include "render/passes/mesh_draw_callbacks.h"
#include "render/passes/pass_services.h"
#include "render/loop/draw_nodes.h"
#include "render/passes/small_object_transfer.h"
#include "render/passes/view_object_transfer.h"
#include "render/passes/render_registrations.h"
#include "render/passes/item_light_materials.h"
#include "render/passes/scene_pass.h"
#include "render/passes/scene_shadows.h"
#include "render/shadows/render_callback_list.h"
#include "render/state/view_settings_record.h"
#include "render/camera/render_pass_steps.h"
#include "gfx/commands/command_stream_execute.h"
#include "gfx/material.h"
#include "render/camera/camera_render_path.h"
#include "render/state/shader_globals.h"
#include "gfx/passes/blit_routines.h"
#include "gfx/targets/render_target_surfaces.h"
#include "serialize/json/json_transfer.h"

namespace orrery {

namespace {

// The forwarded camera pass: the pipeline member is the camera's prepared
// run, the mode is the run's mode and the target the slot that receives the
// frame target the pipeline keeps for its caller. The second member carries
// nothing the pipeline reads.
void RunCameraPassPipeline(void* pipeline, int32_t mode, void* target, void*) {
    CameraPassPipelineRun run = *static_cast<const CameraPassPipelineRun*>(pipeline);
    run.mode = mode;
    run.keptFrameTarget = static_cast<RenderTargetTexture**>(target);
    CameraPassPipeline_Run(&run);
}

// A list attached to a camera event plays on the graphics device, its
// global values going to the engine's global shader state.
void RunCameraCommandBuffer(Camera*, int32_t, void* buffer, int32_t, GlobalRenderState*, DrawItemList*) {
    CommandStream_Execute(static_cast<const CommandStream*>(buffer), GetGraphicsDevice(),
                          ShaderGlobals_ReplaySetters());
}

}  // namespace

std::span<const EngineClass> Passes_Classes() {
    static const EngineClass kClasses[] = {
        {LightVolumeMesh_Class(), nullptr}, {RenderObject432_Class(), nullptr}, {ViewObject_Class(), ORRERY_STORED_CLASS_ENTRIES(ViewObject, ViewObject_Transfer)},
        {SmallObjectA_Class(), nullptr},    {SmallObjectB_Class(), ORRERY_STORED_CLASS_ENTRIES(SmallObjectB, SmallObjectB_Transfer)},
    };
    return kClasses;
}

bool Passes_Install() {
    EngineClasses_Register(Passes_Classes());
    CameraPass_InstallHooks({&RunCameraPassPipeline});
    // A render texture's blit copies through the built-in copy material.
    RenderPassServices_InstallHooks({&Blit_IntoRenderTexture, nullptr});
    CameraFirstPass_InstallHooks({});
    RendererObjectTest_InstallHooks({});
    // View pairs are a host render loop's: the camera step renders none.
    CameraStep_InstallHooks({});
    CameraCommandBuffer_InstallHooks({&RunCameraCommandBuffer});
    // The scene draw, the renderer culling, the camera's items with the
    // depth and tag renders over them and the renderer types' update before
    // a camera draws are the passes'.
    RenderPassSteps steps{};
    steps.renderScene = &ScenePass_RenderCamera;
    steps.cullRenderers = &ScenePass_CullRenderers;
    steps.buildItems = &ScenePass_BuildItems;
    steps.releaseItems = &ScenePass_ReleaseItems;
    // A camera on the pipeline path draws its scene when its prepared pass
    // executes, through the camera pass pipeline.
    steps.executePass = &ScenePass_ExecutePass;
    steps.depthPass = &ScenePass_DrawDepth;
    steps.replacementTagRender = &ScenePass_DrawWithReplacement;
    steps.updateRendererTypes = &RendererTypes_SchedulePending;
    RenderPassSteps_InstallHooks(steps);
    ScenePass_Install();
    // Meshes drawn with a matrix draw through the mesh renderers' draw.
    DrawNodeCallbacks meshCallbacks{};
    meshCallbacks.meshDraw = &MeshDrawNode_Draw;
    meshCallbacks.meshBatch = &MeshDrawNode_DrawBatch;
    DrawNodeCallbacks_InstallHooks(meshCallbacks);
    // The light lists read the items' materials, which the passes built
    // them with; the probe setting is a host's pipeline settings'.
    PerRendererList_InstallHooks({&DrawItem_LightListMaterials, nullptr});
    SceneShadows_Install();
    // Empty and disabled material slots draw with one shared material of the
    // fallback shader (shader id 0 answers it).
    g_errorMaterial = Material_CreateFrom(nullptr, 0);
    return true;
}

void Passes_Uninstall() {
    if (g_errorMaterial != nullptr)
        Object_Destroy(const_cast<Material*>(static_cast<const Material*>(g_errorMaterial)));
    g_errorMaterial = nullptr;
    SceneShadows_Uninstall();
    ScenePass_Uninstall();
    PerRendererList_UninstallHooks();
    DrawNodeCallbacks_UninstallHooks();
    RenderPassServices_UninstallHooks();
    CameraFirstPass_UninstallHooks();
    RendererObjectTest_UninstallHooks();
    CameraStep_UninstallHooks();
    CameraCommandBuffer_UninstallHooks();
    RenderPassSteps_UninstallHooks();
    CameraPass_UninstallHooks();
    EngineClasses_Unregister(Passes_Classes());
}

}  // namespace orrery
