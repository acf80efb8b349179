#include "render/passes/scene_pass.h"

#include "render/camera/camera.h"
#include "render/camera/camera_render_path.h"

namespace orrery {

void ScenePass_RenderCamera(Camera* camera, int32_t, RenderFrameScratch*) {
    if (camera == nullptr) return;
    float colour[4];
    Camera_Clear(camera, Camera_GetClearColor(camera, colour), false);
    Camera_DrawBackground(camera);
}

}  // namespace orrery
