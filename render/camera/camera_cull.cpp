/*
 * Culls a camera into a RenderFrameScratch that the render then reads. Camera_Cull runs the
 * pre-cull hook, fills the scratch from the request and the camera, prepares the renderer groups
 * and their visible lists, picks a replacement shader, optionally fills a shadow culling context
 * and then calls the culling step. The order matters: the occlusion handle decides the number of
 * groups, and the culling parameters must exist before the groups, providers and shadow context
 * use them. The scratch keeps its index arrays and shadow context from one cull to the next, and
 * the camera's cullingInProgress flag keeps a second cull of the same camera out.
 */
#include "render/camera/camera_cull.h"

#include <cmath>
#include <cstring>
#include <string>

#include "core/memory/memory_label.h"
#include "math/frustum_geometry.h"
#include "math/matrix_services.h"
#include "objects/identity/engine_object.h"
#include "objects/entities/game_entity.h"
#include "render/camera/camera.h"
#include "render/camera/ordered_camera_list.h"
#include "render/camera/render_pass_steps.h"
#include "render/culling/culling_context.h"
#include "render/overlay/sphere_group.h"
#include "render/culling/culling_providers.h"
#include "services/logging/log_report.h"
#include "render/culling/occlusion_service.h"
#include "gfx/render_settings.h"
#include "services/frame/time_service.h"

namespace orrery {

// Until a scene fills this in, the records are null and group 0 stays empty.
SceneRendererSource g_sceneRenderers = {nullptr, nullptr, 0, 0, nullptr, nullptr};
ORRERY_HOOK_SLOT(CameraCullHooks, g_cameraCullHooks, CameraCull,
                 ORRERY_HOOK_FIELD(CameraCullHooks, preCull),
                 ORRERY_STANDIN_HOOK_FIELD(CameraCullHooks, fillCullingFrame),
                 ORRERY_STANDIN_HOOK_FIELD(CameraCullHooks, prepareLightData),
                 ORRERY_HOOK_FIELD(CameraCullHooks, scheduleFrameUpdates),
                 ORRERY_HOST_HOOK_FIELD(CameraCullHooks, finishScratch,
                                        "a host's finishing of a culled scratch record; without it the render reads the record as culling left it"),
                 ORRERY_HOOK_FIELD(CameraCullHooks, resolveShader),
                 ORRERY_HOOK_FIELD(CameraCullHooks, tagToId))

namespace {

// Index arrays are allocated and released under this same label; keep the two in step.
constexpr MemoryLabel kCullingLabel = 2;
constexpr int32_t kCameraCullGroups = 6;
// A view direction shorter than this is no direction: the camera looks down -z.
constexpr float kMinDirectionLength = 1e-5f;
// This is used as the camera's z axis before it is negated, so the view direction that results is
// (0, 0, -1).
constexpr float kFallbackForward[3] = {0.0f, 0.0f, 1.0f};

// These are the places of the near and far planes among the six; Camera_ComputeCullingPlanes
// overwrites both when it derives them from the camera itself.
constexpr int kNear = 4;
constexpr int kFar = 5;

float Dot3(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// No constructor runs on the block, so zeroed bytes are the starting state of what is placed
// there.
void* AllocateZeroed(size_t bytes, size_t alignment) {
    void* block = MemoryLabel_Allocate(bytes, alignment, kCullingLabel, __FILE__, __LINE__);
    std::memset(block, 0, bytes);
    return block;
}

// What the camera hands to the culling context for this frame.
void FillSnapshot(Camera* camera, const CullingParameters& parameters, float baseOffset,
                  CameraCullingSnapshot* s) {
    *s = CameraCullingSnapshot{};
    std::memcpy(s->worldToCamera, Camera_GetWorldToCamera(camera), sizeof s->worldToCamera);
    // Both inverses are taken from the snapshot's own copies, so the matrices in it stay matching
    // pairs.
    Matrix_Invert(s->worldToCamera, s->cameraToWorld);
    std::memcpy(s->cullViewProjection, parameters.cullViewProjection, sizeof s->cullViewProjection);
    Matrix_Invert(s->cullViewProjection, s->inverseViewProjection);
    s->layerMask = parameters.layerMask;
    std::memcpy(s->cullPosition, parameters.cullPosition, sizeof s->cullPosition);
    s->projectionKind = camera->orthographic;
    s->orthographicSize = camera->orthographicSize;
    s->pixelExtent = parameters.pixelExtent;
    // This must be the offset that Camera_ComputeCullingPlanes returned for the same matrix and
    // far distance.
    s->layerPlaneBase = baseOffset;
    for (int i = 0; i < 6; ++i) s->frustumPlanes[i] = s->shadowPlanes[i] = parameters.planes[i];
    s->nearClip = camera->nearClip;
    s->viewFar = camera->farClip;
    s->rangeNear = camera->nearClip;
    s->farClip = camera->farClip;
    s->fieldOfView = camera->fieldOfView;
    s->aspect = camera->aspect;
    std::memcpy(s->layerCullDistances, camera->layerCullDistances, sizeof s->layerCullDistances);
    s->sphericalLayerCull = camera->sphericalLayerCulling;
    s->recomputeShadowRange = 1;
}

}  // namespace

void Camera_CullWithFlags(Camera* camera, RenderFrameScratch* scratch, uint32_t flags) {
    // The caller's flags are added to a fixed set: 12, or 14 when cullingVariant is set, which is
    // 12 with bit value 2 added. Everything but the camera and the flags is null or zero, so a
    // replacement shader can come from the camera alone.
    const CameraCullRequest request{
        camera, nullptr, 0, flags | (camera->cullingVariant ? 14u : 12u), {nullptr, nullptr}, 0};
    Camera_Cull(camera, request, scratch, 0);
}

// Returns whether the cull goes on. The active state is read after the hook, because the hook may
// switch the camera or its owner off. A camera without an owner counts as having an active one,
// and kCullEvenIfInactive overrides both tests.
bool Camera_RunPreCullHook(Camera* camera, const CameraCullRequest& request) {
    // The script may make other cameras current from its hook.
    const int32_t currentCamera = g_renderLoopRecord.currentCameraId;
    g_cameraCullHooks.Call(&CameraCullHooks::preCull, camera);
    const bool ownerActive = camera->owner == nullptr || GameEntity_IsActiveCached(camera->owner);
    const bool cull =
        (ownerActive && Component_IsActiveAndEnabled(camera)) || (request.flags & kCullEvenIfInactive) != 0;
    // The saved id is put back only when culling continues; otherwise the record keeps what the
    // hook left.
    if (cull) g_renderLoopRecord.currentCameraId = currentCamera;
    return cull;
}

// If the camera is already being culled, can't render or is refused after its hook, the function
// returns before it writes to the scratch. cullingDone is then not set here, and a value from an
// earlier cull stays.
void Camera_Cull(Camera* camera, const CameraCullRequest& request, RenderFrameScratch* scratch, uint8_t) {
    if (camera->cullingInProgress) {
        const std::string message =
            std::string("Culling of camera '") +
            (camera->owner != nullptr ? Object_GetName(camera->owner) : "") +
            "' was asked for while the camera is being culled; the request is ignored";
        LogReport_Simple(message.c_str(), __FILE__, __LINE__, camera->instanceId);
        return;
    }
    if (!Camera_CanRender(camera)) return;
    // The guard stands before the pre-cull hook: a hook that culls its own
    // camera would otherwise recurse through the hook without end.
    camera->cullingInProgress = 1;
    // From here on the guard is up, so an exit has to lower it first, as this one does. Otherwise
    // later culls of this camera would be refused.
    if (!Camera_RunPreCullHook(camera, request)) {
        camera->cullingInProgress = 0;
        return;
    }

    CullingFrame frame{camera->instanceId, 0};
    g_cameraCullHooks.Call(&CameraCullHooks::fillCullingFrame, request, &frame);
    // This must come before CameraCullRequest_SetupScratch, which reads the handle to decide
    // whether the occlusion service's extra groups are counted.
    if (OcclusionService_Get() != nullptr && frame.occlusionHandle != 0)
        scratch->occlusionHandle = frame.occlusionHandle;

    CameraCullRequest_SetupScratch(request, Camera_ResolveMode(camera), scratch);
    CullingResults& results = scratch->results;
    if (scratch->occlusionFlag)
        g_cameraCullHooks.Call(&CameraCullHooks::prepareLightData, scratch, results.scene.parameters);
    SphereGroups_UpdateForCamera(g_sphereGroupRegistry, &results.scene, frame.cameraId, &scratch->visibility,
                                 &results);
    g_cameraCullHooks.Call(&CameraCullHooks::scheduleFrameUpdates);
    Camera_PrepareCullingGroups(camera, scratch);

    // A shader in the request wins over the camera's own. If the camera's shader id doesn't
    // resolve, the scratch's replacement fields are left as they were; if it resolves but there is
    // no tag hook, the tag id is 0.
    if (request.replacementShader != nullptr) {
        scratch->replacementShader = request.replacementShader;
        scratch->replacementTagId = request.replacementTagId;
    } else if (camera->replacementShaderId != 0 && g_cameraCullHooks->resolveShader != nullptr) {
        if (Shader* shader = g_cameraCullHooks->resolveShader(camera->replacementShaderId)) {
            scratch->replacementShader = shader;
            scratch->replacementTagId =
                g_cameraCullHooks->tagToId != nullptr
                    ? g_cameraCullHooks->tagToId(
                          ShortString_CStr(camera->replacementShaderTag),
                          static_cast<uint32_t>(ShortString_Size(camera->replacementShaderTag)))
                    : 0;
        }
    }

    if (scratch->shadowCulling) {
        // The context is allocated at the first shadow cull and stays in the results, so later
        // culls with the same scratch fill the same block again.
        if (results.context == nullptr)
            results.context = static_cast<CullingContext*>(AllocateZeroed(sizeof(CullingContext), 16));
        float baseOffset = 0.0f;
        Plane planes[6];
        // Only baseOffset is wanted here. The parameters already hold their planes from the setup,
        // but the offset was a local there, so it is computed again and these planes are dropped.
        Camera_ComputeCullingPlanes(camera, planes, results.scene.parameters.cullViewProjection,
                                    camera->farClip, &baseOffset, 0);
        CameraCullingSnapshot snapshot;
        FillSnapshot(camera, results.scene.parameters, baseOffset, &snapshot);
        const uint8_t callerData[16] = {};
        // Shadows never reach past the far plane: a shadow distance of 150 stays 150 with a far
        // distance of 1000 but becomes 50 with one of 50.
        const float shadowDistance = std::min(camera->farClip, QualityLevels_Current().shadowDistance);
        CullingContext_Fill(snapshot, callerData, &results.scene, shadowDistance,
                            QualityLevels_Current().shadowRangeSphere, results.context);
    }
    // The render module's own tests cull without the passes installed.
    if (g_renderPassSteps->cullRenderers != nullptr) g_renderPassSteps->cullRenderers(scratch);
    g_cameraCullHooks.Call(&CameraCullHooks::finishScratch, scratch);
    // Set after the culling step and the finishing hook have run. The guard falls last, so a cull
    // of this camera asked for by the finishing hook is still refused.
    scratch->cullingDone = 1;
    camera->cullingInProgress = 0;
}

// Expects scratch->occlusionHandle to be settled already. The shadow and occlusion flags written
// here steer the later steps of Camera_Cull.
void CameraCullRequest_SetupScratch(const CameraCullRequest& request, int32_t renderingPath,
                                    RenderFrameScratch* scratch) {
    Camera* camera = request.camera;
    // The occlusion flag below follows this pointer and not the request, so asking for occlusion
    // in a scene without occlusion data leaves it 0.
    void* occlusionData = (request.flags & kCullUseOcclusion) ? g_sceneRenderers.occlusionData : nullptr;
    int32_t groups = kCameraCullGroups;
    // A negative extra count adds nothing: 3 extra groups give 9, while -1 gives 6.
    if (scratch->occlusionHandle != 0 && OcclusionService_Get() != nullptr)
        groups += std::max(OcclusionService_Get()->extraGroupCount, 0);
    LabeledArray_Resize(scratch->listHeaders, static_cast<uint64_t>(groups), true);
    // Headers are reset on each setup, so no pointer from an earlier cull stays in them.
    for (CullingListHeader& h : scratch->listHeaders) h = CullingListHeader{nullptr, 0};
    Camera_SetupCullingParameters(camera, &scratch->results.scene.parameters);
    scratch->requestData[0] = request.data[0];
    scratch->requestData[1] = request.data[1];
    scratch->occlusionData = occlusionData;
    scratch->sceneData = g_sceneRenderers.secondData;
    scratch->shadowCulling = (request.flags & kCullPrepareShadows) ? 1 : 0;
    scratch->option3 = (request.flags & kCullOption3) ? 1 : 0;
    scratch->option4 = (request.flags & kCullOption4) ? 1 : 0;
    scratch->renderPath = renderingPath;
    scratch->occlusionFlag = occlusionData != nullptr ? 1 : 0;
}

// Rebuilds the group inputs from nothing but keeps the visible lists, whose index arrays are
// reused when large enough. It needs the list headers already sized, since their count is the
// number of groups, and the culling parameters filled, since the providers read them.
void Camera_PrepareCullingGroups(Camera* camera, RenderFrameScratch* scratch) {
    const uint64_t groups = scratch->listHeaders.count;
    LabeledArray_Resize(scratch->groupInputs, groups, true);
    for (RendererGroup& g : scratch->groupInputs) g = RendererGroup{nullptr, nullptr, 0};
    // Only an empty array is sized and nulled. Nulling the lists of a scratch that has been used
    // would lose the pointers to their index arrays.
    const bool fresh = scratch->visibleLists.count == 0;
    if (fresh) {
        LabeledArray_Resize(scratch->visibleLists, groups, true);
        for (VisibleIndexList& l : scratch->visibleLists) l = VisibleIndexList{nullptr, 0, 0};
    }
    // Group 0: the scene's own renderers from its dynamic part on.
    const uint64_t first = std::min(g_sceneRenderers.dynamicFirst, g_sceneRenderers.count);
    if (g_sceneRenderers.records != nullptr && groups != 0) {
        // Bounds and records are shifted together, so entry i of the group is record first + i of
        // the scene.
        scratch->groupInputs[0] =
            RendererGroup{g_sceneRenderers.bounds + first, g_sceneRenderers.records + first,
                          g_sceneRenderers.count - first};
    }
    for (uint64_t k = 0; k < groups && k < scratch->visibleLists.count; ++k) {
        VisibleIndexList& list = scratch->visibleLists[k];
        // Group 0 gets room for the whole scene and not just its dynamic part: 10 records of which
        // 6 are dynamic still need 10 places. The other groups were reset above and have no inputs
        // yet, so their room is 0.
        const uint64_t room = k == 0 ? g_sceneRenderers.count : scratch->groupInputs[k].count;
        // A large enough array is kept and never shrunk. Setting the count to 0 is all it takes to
        // retire the old indices.
        if (list.indices != nullptr && static_cast<uint64_t>(list.capacity) >= room) {
            list.count = 0;
            continue;
        }
        // The old indices aren't copied over, because they belong to the previous cull.
        if (list.indices != nullptr) MemoryLabel_Release(list.indices, kCullingLabel, __FILE__, __LINE__);
        list.indices =
            room != 0 ? static_cast<int32_t*>(AllocateZeroed(room * sizeof(int32_t), 16)) : nullptr;
        list.count = 0;
        list.capacity = static_cast<int32_t>(room);
    }
    CullingScene& scene = scratch->results.scene;
    // The scene and the visibility record hold plain pointers into the scratch's arrays, so they
    // are set after the arrays have their final size. Resizing either array later means setting
    // them again.
    scene.groups = scratch->groupInputs.data;
    scene.groupCount = static_cast<int32_t>(groups);
    scratch->visibility.groupLists = scratch->visibleLists.data;
    scratch->visibility.groupListCount = static_cast<int32_t>(scratch->visibleLists.count);
    scene.visibility = &scratch->visibility;

    const uint32_t providers = CullingProviders_Count();
    // Each provider owns three consecutive values; provider 2 writes elements 6 to 8.
    LabeledArray_Resize(scratch->providerOutputs, 3ull * providers, true);
    const TimeService* time = TimeService_Get();
    const float frameTime = static_cast<float>(RationalTime_Seconds(time->clock1));
    const double now = RationalTime_Seconds(time->clock3);
    for (uint32_t p = 0; p < providers; ++p) {
        CullingProvider* provider = CullingProviders_Get(p);
        uint64_t* out = scratch->providerOutputs.data + 3ull * p;
        // A provider without an answer function leaves these zeros as its result.
        out[0] = out[1] = out[2] = 0;
        if (provider->answer != nullptr)
            provider->answer(provider, camera->instanceId, &scene.parameters, frameTime, out);
        // Expiry comes after the same provider's answer, and also runs for a provider that has no
        // answer function.
        if (provider->expire != nullptr) provider->expire(provider, now, provider->timeout);
    }
}

// Fills the parameters from the camera's present state. The planes come before the layer
// distances, because planar layer culling needs the base offset they yield.
void Camera_SetupCullingParameters(Camera* camera, CullingParameters* p) {
    std::memcpy(p->cullViewProjection, Camera_GetCullViewProjection(camera), sizeof p->cullViewProjection);
    float position[3];
    if (Camera_UsesSinglePassStereo(camera)) {
        // Both eyes cull from the stereo view's own origin.
        if (camera->viewIsImplicit) Camera_ComputeWorldToCamera(camera, camera->worldToCamera);
        float inverse[16];
        Matrix_Invert(camera->worldToCamera, inverse);
        position[0] = inverse[12];
        position[1] = inverse[13];
        position[2] = inverse[14];
    } else {
        Camera_GetWorldPosition(camera, position);
    }
    std::memcpy(p->position, position, sizeof position);
    std::memcpy(p->cullPosition, position, sizeof position);
    float baseOffset = 0.0f;
    Camera_ComputeCullingPlanes(camera, p->planes, p->cullViewProjection, camera->farClip, &baseOffset, 0);
    p->planeCount = 6;
    // Despite the field's name, both branches store a field of view.
    p->projectionDistance =
        camera->projectionMode == kProjectionPhysical ? camera->physicalFieldOfView : camera->fieldOfView;
    p->cameraValue = camera->orthographicSize;
    p->cameraOption = camera->orthographic;
    RectF rect;
    Camera_GetPixelRectUnclamped(camera, &rect, 0, true);
    // The fraction is cut off, so 1080.7 gives 1080. A height that is zero, negative or NaN gives
    // 0.
    p->pixelExtent = rect.height > 0.0f ? static_cast<int32_t>(rect.height) : 0;
    p->sceneMask = Camera_GetSceneMask(camera);
    p->layerMask = camera->cullingMask;
    // Going through uint32_t prevents sign extension: id -2 becomes 4294967294 and the upper half
    // stays zero.
    p->cameraInstanceId = static_cast<uint64_t>(static_cast<uint32_t>(camera->instanceId));
    // layerCullMode tells the reader what the 32 numbers mean. Spherical mode passes the camera's
    // distances as they are, zeros included; planar mode turns them into plane offsets in which a
    // zero already stands for the far distance.
    if (camera->sphericalLayerCulling) {
        std::memcpy(p->layerCullDistances, camera->layerCullDistances, sizeof p->layerCullDistances);
        p->layerCullMode = kLayerCullSpherical;
    } else {
        Camera_GetPlanarLayerCullOffsets(camera, p->layerCullDistances, baseOffset);
        p->layerCullMode = kLayerCullPlanar;
    }
}

// Takes six planes from the matrix, then replaces near and far with ones built from the camera's
// position and direction if culling is implicit and the view is implicit or force is set.
// baseOffset is the camera's position measured along its view direction. When the planes aren't
// replaced, it is recovered from the far plane: a d of 1005 with a far distance of 1000 gives 5.
void Camera_ComputeCullingPlanes(Camera* camera, Plane planes[6], const float* matrix, float farDistance,
                                 float* baseOffset, uint8_t force) {
    Matrix4x4f m;
    std::memcpy(m.m, matrix, sizeof m.m);
    FrustumPlanesFromMatrix(m, planes);
    if (camera->cullingIsImplicit && (camera->viewIsImplicit || force)) {
        if (camera->viewIsImplicit) Camera_ComputeWorldToCamera(camera, camera->worldToCamera);
        float inverse[16];
        Matrix_Invert(camera->worldToCamera, inverse);
        float z[3] = {inverse[8], inverse[9], inverse[10]};
        const float length = std::sqrt(Dot3(z, z));
        // The normals must have unit length for the plane offsets to be distances, and a scaled
        // view matrix would break that. An axis too short to normalise is replaced.
        if (length > kMinDirectionLength) {
            for (float& v : z) v /= length;
        } else {
            std::memcpy(z, kFallbackForward, sizeof z);
        }
        const float p[3] = {inverse[12], inverse[13], inverse[14]};
        const float f[3] = {-z[0], -z[1], -z[2]};
        const float fp = Dot3(f, p);
        // Points inside give normal · point + d >= 0. For a camera at z 5 looking along +z with
        // near 0.3 and far 1000, fp is 5: the near plane has d -5.3 and is zero at z 5.3, and the
        // far plane has normal z -1 and d 1005 and is zero at z 1005.
        planes[kNear] = Plane{f[0], f[1], f[2], -fp - camera->nearClip};
        planes[kFar] = Plane{-f[0], -f[1], -f[2], fp + farDistance};
        *baseOffset = fp;
    } else {
        *baseOffset = planes[kFar].d - farDistance;
    }
}

// Each result is the d of a plane parallel to the far plane at that layer's distance. With a base
// offset of 5, a distance of 50 gives 55; a distance of 0 means no limit of its own and gives 1005
// for a far distance of 1000, the same as the far plane.
void Camera_GetPlanarLayerCullOffsets(const Camera* camera, float out[32], float baseOffset) {
    for (int i = 0; i < 32; ++i) {
        const float d = camera->layerCullDistances[i];
        out[i] = baseOffset + (d == 0.0f ? camera->farClip : d);
    }
}

}  // namespace orrery
