// Culling one camera: the request, the re-entry guard, the scripts' pre-cull
// hook, the scratch record the render then draws from, the camera's culling
// parameters and planes, the sphere groups of the camera, and the culling
// context for its shadows. Main thread.
//
//   RenderFrameScratch scratch;
//   RenderFrameScratch_Init(&scratch);
//   Camera_CullWithFlags(camera, &scratch, 0);
//   ... render from scratch ...
//   RenderFrameScratch_Destroy(&scratch);
#pragma once

#include "services/hooks/hook_registry.h"
#include <cstdint>

#include "math/culling.h"
#include "render/loop/render_frame_scratch.h"

namespace orrery {

class Shader;

class Camera;

// Request flags.
inline constexpr uint32_t kCullEvenIfInactive = 1u << 0;
inline constexpr uint32_t kCullUseOcclusion = 1u << 1;
inline constexpr uint32_t kCullPrepareShadows = 1u << 2;
inline constexpr uint32_t kCullOption3 = 1u << 3;
inline constexpr uint32_t kCullOption4 = 1u << 4;

struct CameraCullRequest {
    Camera* camera;
    Shader* replacementShader;  // null: the camera's own replacement, if any
    int32_t replacementTagId;
    uint32_t flags;
    const void* data[2];  // handed to the scratch record
    int32_t value;
};

// The scene's renderers as culling sees them (group 0); the scene keeps it
// current. Records from dynamicFirst on take part in camera culling.
struct SceneRendererSource {
    const CullingRecord* records;
    const CenterExtentBox* bounds;
    uint64_t count;
    uint64_t dynamicFirst;
    void* occlusionData;  // the scene's occlusion data, null when none
    void* secondData;
};
extern SceneRendererSource g_sceneRenderers;

// What one camera's culling frame holds once the request's source filled it.
struct CullingFrame {
    int32_t cameraId;
    uint64_t occlusionHandle;  // the occlusion service's handle, 0 none
};

// Steps of other layers. The render module runs the scripts' pre-cull hook,
// schedules the renderer types' updates and resolves replacement shaders and
// tags; the occlusion stand-in fills the culling frame and the light data; a
// host may finish the scratch record.
struct CameraCullHooks {
    // Runs the owner's managed pre-cull method (exceptions reported there).
    void (*preCull)(Camera* camera) = nullptr;
    // Fills the culling frame for the request: the occlusion service's
    // handle when the frame has occlusion data (the occlusion stand-in's).
    void (*fillCullingFrame)(const CameraCullRequest& request, CullingFrame* frame) = nullptr;
    // Per-camera light data, when the scratch record uses occlusion (the
    // occlusion stand-in's).
    void (*prepareLightData)(RenderFrameScratch* scratch, const CullingParameters& parameters) = nullptr;
    // Pending renderer-type updates and the per-frame update service.
    void (*scheduleFrameUpdates)() = nullptr;
    // Finishes the scratch record once culling is done (a host's).
    void (*finishScratch)(RenderFrameScratch* scratch) = nullptr;
    // The replacement shader an id resolves to, and a tag name's id.
    Shader* (*resolveShader)(int32_t shaderId) = nullptr;
    int32_t (*tagToId)(const char* tag, uint32_t length) = nullptr;
};
extern HookSlot<CameraCullHooks> g_cameraCullHooks;
void CameraCull_InstallHooks(const CameraCullHooks& hooks);
void CameraCull_UninstallHooks();

void Camera_CullWithFlags(Camera* camera, RenderFrameScratch* scratch, uint32_t flags);
void Camera_Cull(Camera* camera, const CameraCullRequest& request, RenderFrameScratch* scratch, uint8_t flag);
bool Camera_RunPreCullHook(Camera* camera, const CameraCullRequest& request);
void Camera_PrepareCullingGroups(Camera* camera, RenderFrameScratch* scratch);
void CameraCullRequest_SetupScratch(const CameraCullRequest& request, int32_t renderingPath,
                                    RenderFrameScratch* scratch);
void Camera_SetupCullingParameters(Camera* camera, CullingParameters* parameters);
void Camera_ComputeCullingPlanes(Camera* camera, Plane planes[6], const float* matrix, float farDistance,
                                 float* baseOffset, uint8_t force);
void Camera_GetPlanarLayerCullOffsets(const Camera* camera, float out[32], float baseOffset);

}  // namespace orrery
