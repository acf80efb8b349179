#include "render/passes/scene_pass.h"

#include "render/camera/camera.h"
#include "render/camera/camera_render_path.h"
#include "render/loop/render_frame_scratch.h"
#include "render/passes/renderer_cull_jobs.h"
#include "services/jobs/job_queue.h"
#include "services/jobs/job_system.h"

namespace orrery {

void ScenePass_RenderCamera(Camera* camera, int32_t, RenderFrameScratch*) {
    if (camera == nullptr) return;
    float colour[4];
    Camera_Clear(camera, Camera_GetClearColor(camera, colour), false);
    Camera_DrawBackground(camera);
}

void ScenePass_CullRenderers(RenderFrameScratch* scratch) {
    if (scratch == nullptr) return;
    const CullingScene* scene = &scratch->results.scene;
    RendererCullParams params;
    params.scene = scene;
    JobFence fence{};
    CullingJobs_Schedule(&fence, nullptr, scene, &params);
    if (fence.job != nullptr) JobFence_Wait(JobSystem_Global(), fence, 1);
}

}  // namespace orrery
