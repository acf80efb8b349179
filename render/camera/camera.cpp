/*
 * Builds, checks, activates and tears down cameras. Existence and rendering are tracked apart: the
 * constructor enters a camera in CameraRegistry and Camera_Teardown takes it out, both under
 * CameraRegistryLock, while activation and deactivation move it in and out of g_renderLoopRecord.
 * CameraState_Init fills raw state, CameraState_Reset restores the settings of an existing one,
 * and Camera_ValidateSettings brings values into range. Code that changes a projection input sets
 * projectionDirty and nonObliqueDirty together, leaving the matrices to be rebuilt later. Host
 * hooks are optional and are tested for null before a direct call.
 */
#include "render/camera/camera.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "core/threading/lock_word_wait.h"
#include "core/memory/memory_label.h"
#include "gfx/render_target_texture.h"
#include "math/transform_component.h"
#include "objects/entities/game_entity.h"
#include "objects/identity/instance_id_map.h"
#include "objects/types/class_declaration.h"
#include "objects/types/object_factory.h"
#include "render/camera/ordered_camera_list.h"
#include "render/loop/render_texture_pool.h"
#include "render/camera/render_pass_steps.h"
#include "render/camera/camera_rendered_registry.h"
#include "services/logging/log_report.h"
#include "gfx/render_settings.h"

namespace orrery {

// Holds the constructed cameras, active or not, in no fixed order, because removal moves the last
// entry into the gap. Take CameraRegistryLock around access to it.
LabeledArray<Camera*> CameraRegistry;
std::atomic<int64_t> CameraRegistryLock{0};
ClassIndexRange g_cameraEffectClassRange{};
ORRERY_HOOK_SLOT(CameraHooks, g_cameraHooks, Camera, ORRERY_HOOK_FIELD(CameraHooks, eraseScriptRecord),
                 ORRERY_HOOK_FIELD(CameraHooks, stereoCameraChanged),
                 ORRERY_HOST_HOOK_FIELD(CameraHooks, effectCameraChanged,
                                        "tells a host's effect component beside a camera that the camera changed; without it nobody is told"),
                 ORRERY_HOST_HOOK_FIELD(CameraHooks, releaseTargetTexture,
                                        "tells a host's target render texture that a tearing-down camera lets it go; without it the texture is left as it is"),
                 ORRERY_HOST_HOOK_FIELD(CameraHooks, siblingDraw,
                                        "the draw of a host's effect component beside a camera; without it the sibling draws nothing"))
ORRERY_HOOK_SLOT(CameraTeardownHooks, g_cameraTeardownHooks, CameraTeardown,
                 ORRERY_HOOK_FIELD(CameraTeardownHooks, forgetCamera))

void CameraSibling_Draw(Component* component, Camera* camera) {
    if (g_cameraHooks->siblingDraw != nullptr) g_cameraHooks->siblingDraw(component, camera);
}

namespace {

constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
constexpr int32_t kCameraClassId = 20;

void SetIdentity(float* m) { std::memcpy(m, kIdentity, sizeof(kIdentity)); }

// Copies the project's current defaults into the state; a later change of the render settings does
// not reach the copy until the state is reset or built again.
void CopyProjectDefaults(CameraState* s) {
    const RenderSettingsRecord& settings = RenderSettings_Current();
    s->projectDefaultMode = settings.projectDefaultMode;
    std::memcpy(s->projectDefaultVector, settings.projectDefaultVector, sizeof(s->projectDefaultVector));
    s->projectDefaultsSet = 1;
}

}  // namespace

void CameraRegistryLock_Enter() { LockWord_AcquireExclusive(&CameraRegistryLock, int64_t{-15}); }

void CameraRegistryLock_Leave() { LockWord_ReleaseExclusive(&CameraRegistryLock); }

// For raw state whose old contents mean nothing: the block is cleared first, so fields not named
// below start at zero. On a state already in use that would overwrite the tag string without
// destroying it; CameraState_Reset is the call for that case.
void CameraState_Init(CameraState* s) {
    std::memset(static_cast<void*>(s), 0, sizeof(CameraState));
    CameraLens_Reset(s, RenderSettings_Current().defaultGateFit);
    SetIdentity(s->worldToCamera);
    SetIdentity(s->projection);
    SetIdentity(s->viewProjection);
    SetIdentity(s->nonObliqueProjection);
    SetIdentity(s->eyeWorldToCamera[0]);
    SetIdentity(s->eyeWorldToCamera[1]);
    SetIdentity(s->eyeProjection[0]);
    SetIdentity(s->eyeProjection[1]);
    SetIdentity(s->cullingMatrix);
    s->fieldOfView = 60.0f;
    s->colorSurfaceCount = 1;
    s->stereoEyeMask = 3;
    // The tag has to be set up after the clearing above, which would otherwise wipe its label.
    ShortString_InitWithLabel(s->replacementShaderTag, kCameraTagLabel);
    s->clearFlags = 1;
    s->backgroundColor[0] = 49.0f / 255.0f;
    s->backgroundColor[1] = 77.0f / 255.0f;
    s->backgroundColor[2] = 121.0f / 255.0f;
    s->cullingMask = 0xFFFFFFFFu;
    s->secondaryMask = 0xFFFFFFFFu;
    s->orthographicSize = 5.0f;
    s->nearClip = 0.3f;
    s->farClip = 1000.0f;
    s->renderingPath = -1;
    s->aspect = 1.0f;
    CopyProjectDefaults(s);
    s->projectionDirty = s->nonObliqueDirty = 1;
    // The implicit flags start set, meaning that the matrices are derived from the camera's
    // settings until someone supplies their own.
    s->viewIsImplicit = 1;
    s->projectionMode = kProjectionStandard;
    s->nonObliqueIsImplicit = 1;
    s->eyeProjectionIsImplicit = 1;
    s->cullingIsImplicit = 1;
    s->aspectIsAutomatic = 1;
    s->cullingVariant = 1;
    s->allowHdr = 1;
    s->allowMultisampling = 1;
    s->viewScalar = 0.022f;
    s->auxiliaryScalar = 10.0f;
    s->cameraKind = kCameraKindOrdinary;
}

// Restores the settings of a live state without clearing the block. Zero values therefore have to
// be written out one by one, and the matrices and the replacement tag are not touched here.
void CameraState_Reset(CameraState* s) {
    CameraLens_Reset(s, RenderSettings_Current().defaultGateFit);
    const float viewport[4] = {0, 0, 1, 1};
    std::memcpy(s->normalizedViewport, viewport, sizeof(viewport));
    s->projectionMode = kProjectionStandard;
    s->backgroundColor[0] = 49.0f / 255.0f;
    s->backgroundColor[1] = 77.0f / 255.0f;
    s->backgroundColor[2] = 121.0f / 255.0f;
    s->backgroundColor[3] = 0.0f;
    s->nearClip = 0.3f;
    s->farClip = 1000.0f;
    s->renderingPath = -1;
    s->aspect = 1.0f;
    s->orthographic = 0;
    s->allowHdr = 1;
    s->allowMultisampling = 1;
    s->forceIntermediateTarget = 0;
    s->allowDynamicResolution = 0;
    CopyProjectDefaults(s);
    s->cullingMask = 0xFFFFFFFFu;
    s->targetTextureId = 0;
    s->orthographicSize = 5.0f;
    s->fieldOfView = 60.0f;
    s->fieldOfViewBeforeOverride = 0.0f;
    s->clearFlags = 1;
    // The lens, clip planes and aspect may all have changed, so both cached projections are marked
    // stale.
    s->projectionDirty = s->nonObliqueDirty = 1;
    s->targetDisplay = 0;
    s->stereoEyeMask = 3;
    s->sceneMaskSource = nullptr;
}

Camera::Camera(uint16_t label) : BaseComponent(label), CameraState() {
    CameraState_Init(this);
    LabeledArray_Init(commandBufferLists, label);
    // One list is made for each camera event, including those without command buffers, so an event
    // number can index the outer array directly.
    for (int i = 0; i < kCameraEventCount; ++i) {
        CameraEventList list;
        LabeledArray_Init(list, label);
        LabeledArray_PushBack(commandBufferLists, list);
    }
    void* passMemory =
        MemoryLabel_Allocate(sizeof(CameraRenderPassState), 16, kCameraPassStateLabel, __FILE__, __LINE__);
    // The object is constructed in labelled memory, so Camera_Teardown has to call its destructor
    // by hand and release it under the same label; a plain delete would not match.
    renderPassState = new (passMemory) CameraRenderPassState();
    LabeledArray_Init(renderPassState->entries, kCameraPassEntryLabel);
    LabeledArray_Init(renderPassState->secondEntries, kCameraPassEntryLabel);
    using TemporaryMap = std::map<int32_t, RenderTargetTexture*>;
    void* mapMemory = MemoryLabel_Allocate(sizeof(TemporaryMap), alignof(TemporaryMap),
                                           kCameraTemporariesLabel, __FILE__, __LINE__);
    temporaries = new (mapMemory) TemporaryMap();
    // The camera is published last, once its lists, pass state and temporaries exist, so a thread
    // walking the registry under the lock does not meet them half built.
    CameraRegistryLock_Enter();
    LabeledArray_PushBack(CameraRegistry, this);
    CameraRegistryLock_Leave();
}

Camera::~Camera() { Camera_Teardown(this); }

// The record is built on the first call and the same address is returned from then on, so callers
// may compare and keep the pointer.
ClassRecord* Camera_Class() {
    static ClassRecord record{BaseComponent_Class(),
                              ObjectFactory_ForClass<Camera>,
                              "Camera",
                              "",
                              "",
                              kCameraClassId,
                              0,
                              kClassIndexUnassigned,
                              0,
                              {kClassStored, 0, 0, 0},
                              {0, 0, 0, 0},
                              nullptr,
                              0};
    return &record;
}

const ClassRecord* Camera::ClassDescriptor() const { return Camera_Class(); }

void Camera::Activate() { Camera_OnActivate(this); }
void Camera::Deactivate() { Camera_OnDeactivate(this); }
void Camera::SetUp() { Camera_Reset(this); }

// The memory comes from the label allocator, so a camera made here must go through Camera_Destroy
// and not delete.
Camera* Camera_Create(uint16_t label) {
    void* memory = MemoryLabel_Allocate(sizeof(Camera), 8, label, __FILE__, __LINE__);
    return new (memory) Camera(label);
}

void Camera_Destroy(Camera* camera) {
    if (!camera) return;
    // The label is read first because it belongs to the object and cannot be asked for once the
    // destructor has run.
    const uint16_t label = Object_Label(camera);
    camera->~Camera();
    MemoryLabel_Release(camera, label, __FILE__, __LINE__);
}

void Camera_Reset(Camera* camera) { CameraState_Reset(camera); }

// Brings settings into range in an order that matters: near before far, and sensor size and aspect
// before the lens step that follows them. It changes fields silently and reports nothing.
void Camera_ValidateSettings(Camera* c) {
    // A clamp of the clip planes or the projection kind makes the cached
    // projection stale.
    const float nearBefore = c->nearClip, farBefore = c->farClip;
    const int32_t modeBefore = c->projectionMode;
    // The path ends up as -1, 0, 1 or 3: -4 becomes -1, 7 becomes 3, and 2 is folded into 1.
    if (c->renderingPath < -1) c->renderingPath = -1;
    if (c->renderingPath > 3) c->renderingPath = 3;
    if (c->renderingPath == 2) c->renderingPath = 1;
    // Only perspective cameras need a positive near distance; an orthographic one may keep a near
    // plane at or behind the camera.
    if (!c->orthographic && c->nearClip < kCameraMinNearDistance) c->nearClip = 0.01f;
    // Uses the near distance as just corrected. With near at 0.3 and far at 0.1, far moves to 0.3
    // plus the minimum distance, so the depth range cannot be empty or reversed.
    if (c->farClip < c->nearClip + kCameraMinNearDistance) c->farClip = c->nearClip + kCameraMinNearDistance;
    // An orthographic camera cannot keep a physical or custom projection, and the lens step below
    // is skipped for it as a result.
    if (c->orthographic) c->projectionMode = kProjectionStandard;
    if (c->nearClip != nearBefore || c->farClip != farBefore || c->projectionMode != modeBefore)
        c->projectionDirty = c->nonObliqueDirty = 1;
    c->sensorSize[0] = std::max(c->sensorSize[0], kCameraMinSensorSize);
    c->sensorSize[1] = std::max(c->sensorSize[1], kCameraMinSensorSize);
    if (c->projectionMode == kProjectionPhysical) {
        if (c->aspectIsAutomatic) Camera_RefreshAutomaticAspect(c);
        Camera_ApplyLensFocalLength(c);
    }
    if (c->projectionMode != kProjectionCustom) c->nonObliqueIsImplicit = 1;
    c->fNumber = std::clamp(c->fNumber, kCameraMinFNumber, kCameraMaxFNumber);
    c->focusDistance = std::max(c->focusDistance, kCameraMinSensorSize);
    c->sensitivity = std::max(c->sensitivity, 1);
    c->exposureTime = std::max(c->exposureTime, 0.0f);
    c->bladeCount = std::clamp(c->bladeCount, 3, 11);
    // Placed after the lens step, so it bounds whatever value that step leaves in fieldOfView.
    c->fieldOfView = std::clamp(c->fieldOfView, kCameraMinFieldOfView, kCameraMaxFieldOfView);
    c->fNumberRange[0] = std::max(c->fNumberRange[0], kCameraMinFNumber);
    c->fNumberRange[1] = std::min(c->fNumberRange[1], kCameraMaxFNumber);
    c->lensFactors[0] = std::clamp(c->lensFactors[0], 0.0f, kCameraLensFactorUpper);
    c->lensFactors[1] = std::clamp(c->lensFactors[1], kCameraLensFactorLower, kCameraLensFactorUpper);
    // Loaded data may name any surface count; readers index the surface arrays
    // by it.
    c->colorSurfaceCount = std::clamp(c->colorSurfaceCount, 1, kCameraMaxColorSurfaces);
    // Slots past the count are cleared so that no stale surface pointer stays behind. A loaded
    // count of 0 becomes 1, and the slots from 1 upward are set to null.
    for (int32_t i = c->colorSurfaceCount; i < kCameraMaxColorSurfaces; ++i) {
        c->colorSurfaces[i] = nullptr;
        c->colorSurfaceTextures[i] = nullptr;
    }
}

// Brings the camera's runtime state in line with freshly loaded fields. Bit 0 of loadFlags
// suppresses the re-entry into the render list, and bit 2 asks for effect components on the same
// entity to be told.
void Camera_AfterLoad(Camera* c, uint32_t loadFlags) {
    Component_UpdateActiveState(c, 0);
    if ((loadFlags & 1u) == 0 && c->active) {
        // Removing before adding keeps a camera that was already listed from being entered twice.
        CameraList_Remove(&g_renderLoopRecord, c);
        CameraList_Add(&g_renderLoopRecord, c);
    }
    if ((loadFlags & 4u) != 0 && c->owner && g_cameraHooks->effectCameraChanged) {
        for (const ComponentEntry& entry : c->owner->components) {
            // The class range check comes before the cast, so siblings outside the effect classes
            // are never treated as effects. Disabled or inactive effects are passed over.
            if (!ClassIndexRange_Contains(g_cameraEffectClassRange, entry.classIndex)) continue;
            auto* sibling = static_cast<BaseComponent*>(entry.component);
            if (sibling->enabled && sibling->active) g_cameraHooks->effectCameraChanged(sibling);
        }
    }
    if (Camera_IsStereoEnabled(c, false)) g_cameraHooks.Call(&CameraHooks::stereoCameraChanged, c);
    c->projectionDirty = c->nonObliqueDirty = 1;
    if (c->aspectIsAutomatic) Camera_RefreshAutomaticAspect(c);
}

// Activation also restarts motion tracking: the present position becomes the last one and velocity
// goes to zero, so movement made while the camera was inactive does not count as a jump.
void Camera_OnActivate(Camera* c) {
    CameraList_Add(&g_renderLoopRecord, c);
    if (c->aspectIsAutomatic) Camera_RefreshAutomaticAspect(c);
    float position[3] = {0, 0, 0};
    Camera_GetWorldPosition(c, position);
    std::memcpy(c->lastPosition, position, sizeof(position));
    c->velocity[0] = c->velocity[1] = c->velocity[2] = 0.0f;
    Camera_ResetMotionMatrices(c);
}

void Camera_OnDeactivate(Camera* c) {
    Camera_NotifyRendered(&g_cameraRenderedRegistry, c->instanceId);
    CameraList_Remove(&g_renderLoopRecord, c);
}

// The format may use at most one %s, which receives the owner's name, or an empty string when
// there is no owner. Messages longer than 255 characters are cut.
void Camera_ReportNamed(const Camera* c, int32_t kind, const char* format, const char* file, int32_t line) {
    char text[256];
    std::snprintf(text, sizeof(text), format, c->owner ? Object_GetName(c->owner) : "");
    LogRecord record;
    record.message = text;
    record.file = file;
    record.line = line;
    record.mode = kLogKindValueWarning;
    record.kind = kind;
    record.instanceId = c->instanceId;
    LogReport(record);
}

RenderTargetTexture* Camera_ResolveTargetTexture(const Camera* camera) {
    // An id of 0 means no target. The checked cast gives null when the id resolves to an object of
    // another type, so callers have to handle null even for a nonzero id.
    if (camera->targetTextureId == 0) return nullptr;
    return dynamic_cast<RenderTargetTexture*>(ResolveInstanceId(&camera->targetTextureId));
}

// Gives back what rendering borrowed. Pointers are set to null and the map is emptied as things
// are returned, so a repeated call does not return the same texture twice.
void Camera_ReleaseRenderTemporaries(Camera* c) {
    if (c->renderPassState && c->renderPassState->preparedPass) {
        RenderPass_Release(static_cast<PreparedRenderPass*>(c->renderPassState->preparedPass));
        c->renderPassState->preparedPass = nullptr;
    }
    for (RenderTargetTexture*& t : c->pooledTextures) {
        RenderTexturePool_Return(t);
        t = nullptr;
    }
    // While stereo is enabled the per-slot temporaries stay in the map, unlike the pooled textures
    // above.
    if (c->temporaries && !Camera_IsStereoEnabled(c, false)) {
        for (auto& [slot, texture] : *c->temporaries) RenderTexturePool_Return(texture);
        c->temporaries->clear();
    }
}

// Undoes the constructor, and withdraws the camera from the lists and registries that refer to it.
// Pieces that were never allocated or are already gone are skipped by the null checks.
void Camera_Teardown(Camera* c) {
    if (c->commandBufferLists.data) {
        CameraEvents_RemoveAll(&c->commandBufferLists);
        // Each inner list has its own storage, so these are freed before the outer array that
        // holds them.
        for (CameraEventList& list : c->commandBufferLists) LabeledArray_FreeAndReset(list);
        LabeledArray_FreeAndReset(c->commandBufferLists);
    }
    if (c->targetTextureId != 0 && g_cameraHooks->releaseTargetTexture) {
        if (RenderTargetTexture* texture = Camera_ResolveTargetTexture(c))
            g_cameraHooks->releaseTargetTexture(texture, c);
    }
    if (c->renderPassState) {
        // Has to run before the pass state and the temporaries map are destroyed below, because it
        // reads both to find what must be returned.
        Camera_ReleaseRenderTemporaries(c);
        LabeledArray_FreeAndReset(c->renderPassState->entries);
        LabeledArray_FreeAndReset(c->renderPassState->secondEntries);
        c->renderPassState->~CameraRenderPassState();
        MemoryLabel_Release(c->renderPassState, kCameraPassStateLabel, __FILE__, __LINE__);
        c->renderPassState = nullptr;
    }
    if (c->temporaries) {
        using TemporaryMap = std::map<int32_t, RenderTargetTexture*>;
        c->temporaries->~TemporaryMap();
        MemoryLabel_Release(c->temporaries, kCameraTemporariesLabel, __FILE__, __LINE__);
        c->temporaries = nullptr;
    }
    g_cameraHooks.Call(&CameraHooks::eraseScriptRecord, c->instanceId);
    CameraRegistryLock_Enter();
    for (uint64_t i = 0; i < CameraRegistry.count; ++i) {
        if (CameraRegistry[i] != c) continue;
        // Fills the gap with the last entry instead of shifting: removing A from A, B, C leaves C,
        // B. If the camera is itself last, it is copied onto itself and the count drops.
        CameraRegistry[i] = CameraRegistry[CameraRegistry.count - 1];
        --CameraRegistry.count;
        break;
    }
    CameraRegistryLock_Leave();
    CameraList_Remove(&g_renderLoopRecord, c);
    // An id of 0 means the camera never received an identity, so there is nothing to forget under
    // it.
    if (c->instanceId != 0) CameraRenderedRegistry_Forget(&g_cameraRenderedRegistry, c->instanceId);
    g_cameraTeardownHooks.Call(&CameraTeardownHooks::forgetCamera, c);
    ShortString_Destroy(c->replacementShaderTag);
}

// Copies the state as raw bytes on both sides of the replacement tag, and the tag through its own
// assignment, since copying its bytes could leave two states owning one string. Pointers such as
// sceneMaskSource are copied as they are, so both states then refer to the same object.
void CameraState_Assign(CameraState* d, const CameraState* s) {
    if (d == s) return;
    // Where the tag lies; offsetof is not defined for a block that extends
    // the lens record.
    const size_t tagAt = static_cast<size_t>(reinterpret_cast<const char*>(&s->replacementShaderTag) -
                                             reinterpret_cast<const char*>(s));
    ShortString tag = d->replacementShaderTag;
    std::memcpy(static_cast<void*>(d), s, tagAt);
    d->replacementShaderTag = tag;
    const char* text = ShortString_CStr(s->replacementShaderTag);
    ShortString_Assign(d->replacementShaderTag, text, std::strlen(text));
    // The second copy starts just behind the tag. With the tag at offset 100 and 40 bytes long, it
    // would cover byte 140 to the end.
    const size_t tail = tagAt + sizeof(ShortString);
    std::memcpy(reinterpret_cast<char*>(d) + tail, reinterpret_cast<const char*>(s) + tail,
                sizeof(CameraState) - tail);
}

// The camera's own mask wins, then a nonzero one from its source, then a default by camera kind. A
// mask of 0 means not set at each step, so the result is never 0.
uint64_t Camera_GetSceneMask(const Camera* camera) {
    if (camera->sceneMask != 0) return camera->sceneMask;
    if (auto* source = dynamic_cast<const SceneMaskSource*>(camera->sceneMaskSource)) {
        if (const uint64_t mask = source->SceneMask()) return mask;
    }
    // The defaults use the topmost bits: 61 and 62 for the scene default kind, and 63 for the
    // other kinds.
    return camera->cameraKind == kCameraKindSceneDefault ? 0x6000000000000000ull : 0x8000000000000000ull;
}

}  // namespace orrery
