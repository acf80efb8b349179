// What the camera render path calls of the render passes: the scene draw of
// one culled camera, the camera's draw items built once per render, the
// prepared render pass record with its execution and release, the depth
// pass, the replacement-tag render and the renderer types' per-frame update.
// They are one table of steps, RenderPassSteps, which the render passes
// module installs at start-up; tests swap it through ScopedHooks to trace the
// order of a camera render. Executing a pass logs when none was prepared, and
// releasing one frees it with its references on the culling results and on
// the main pass it was given. Main thread.
#pragma once

#include <cstdint>
#include <string>

#include "core/containers/labeled_array.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

class Camera;
class EngineObject;
class RenderTargetTexture;
class Shader;
class TextureBase;
struct PassItemList;
struct RenderFrameScratch;
struct CameraRenderPassState;
struct CullingResultsRef;
struct GlobalRenderState;
struct RenderWorkBuffer;

// A camera's pass, prepared from its culling results before its scene is drawn.
struct PreparedRenderPass {
    uint16_t kind;
    int32_t referenceCount;
    Camera* camera;
    int32_t targetMode;
    CullingResultsRef* cullingResults;  // one reference held
    void* resultsFirstPart;
    void* resultsSecondPart;
    LabeledArray<void*> entries;
    LabeledArray<void*> secondEntries;
    CameraRenderPassState* ownerState;
    // The scene's main pass of a camera that renders through the pass
    // pipeline, left here by the scene draw instead of being drawn: the
    // camera's items with their pass records (one reference held, given back
    // through releaseMainPass). Null for every other camera.
    PassItemList* mainPass;
    void (*releaseMainPass)(PassItemList* items);
};

inline constexpr uint16_t kPreparedRenderPassKind = 2;
inline constexpr uint16_t kPreparedRenderPassLabel = 2;

// The passes' steps, installed by the render passes module.
struct RenderPassSteps {
    // Draws one culled camera's scene into its target: its clear and
    // background, then what it sees (the camera's draw items when built); a
    // camera on the pipeline path leaves what it sees to its prepared pass.
    void (*renderScene)(Camera* camera, int32_t renderPath, RenderFrameScratch* scratch);
    // Culls the renderer groups a camera's culling set up into their visible
    // lists, before the scratch record is finished; returns once they are
    // filled.
    void (*cullRenderers)(RenderFrameScratch* scratch);
    // Builds the draw items of what the culled camera sees, with their
    // renderers' material slots, into the scratch's work object (replacing
    // any left there), so every pass of the render draws the same items.
    void (*buildItems)(Camera* camera, RenderFrameScratch* scratch);
    // Gives the work object's camera items back (none: nothing).
    void (*releaseItems)(RenderWorkBuffer* work);
    // Draws the main pass the scene draw left to the prepared pass through
    // the camera's pass pipeline, once; nothing when none was left.
    void (*executePass)(PreparedRenderPass* pass, int32_t mode);
    // Draw the work object's camera items into the bound target: every
    // material slot with its own shader's first pass, or with the passes of
    // `shader` whose tag value matches the slot shader's.
    void (*depthPass)(void* work, Shader* replacement, GlobalRenderState* state);
    void (*replacementTagRender)(void* work, Shader* shader, const char* tag, GlobalRenderState* state);
    void (*updateRendererTypes)();
};
extern HookSlot<RenderPassSteps> g_renderPassSteps;
void RenderPassSteps_InstallHooks(const RenderPassSteps& steps);
void RenderPassSteps_UninstallHooks();

// The two cube-texture steps probe captures finish with: filtering a captured
// cube's mip levels through a work cube, and copying one cube into another
// with the copy material. Both are required; the render textures module
// installs them.
//
// The face render of a camera into a cube texture that keeps its pixels
// reaches the texture through the rest: the target as such a texture (null
// for any other object), whether its pixels can be read (the reason in
// `message` when not), each rendered face read back from the bound target,
// the pixels applied and the upload.
struct CubeTextureSteps {
    void (*filterLevels)(RenderTargetTexture* source, RenderTargetTexture* work, bool cube, uint32_t faceMask,
                         int32_t firstLevel, int32_t levelCount, bool finish);
    void (*blitWithMaterial)(RenderTargetTexture* source, RenderTargetTexture* sourceAgain, int32_t pass,
                             TextureBase* destination);
    TextureBase* (*asCubeTexture)(EngineObject* target);
    bool (*pixelsReadable)(TextureBase* cube, std::string* message);
    int32_t (*readFaceFromTarget)(TextureBase* cube, int32_t face, int32_t x, int32_t y, int32_t width,
                                  int32_t height, int32_t destinationX, int32_t destinationY, bool fromBottom,
                                  int32_t mip);
    void (*applyPixels)(TextureBase* cube, bool updateMips);
    bool (*upload)(TextureBase* cube);
};
extern HookSlot<CubeTextureSteps> g_cubeTextureSteps;
void CubeTextureSteps_InstallHooks(const CubeTextureSteps& steps);
void CubeTextureSteps_UninstallHooks();

// Filters levels firstLevel on (levelCount of them; -1: the rest) of the
// source's faces in faceMask; `finish` completes both chains.
void CubeTexture_FilterLevels(RenderTargetTexture* source, RenderTargetTexture* work, bool cube, uint32_t faceMask,
                              int32_t firstLevel, int32_t levelCount, bool finish);
void CubeTexture_BlitWithMaterial(RenderTargetTexture* source, RenderTargetTexture* sourceAgain, int32_t pass,
                                  TextureBase* destination);

// Logs an error when there is no prepared pass.
void RenderPass_Execute(PreparedRenderPass* pass, int32_t mode);
// Drops one reference; the last frees the pass and its references on the
// culling results and the main pass.
void RenderPass_Release(PreparedRenderPass* pass);
void RenderPass_BuildItems(Camera* camera, RenderFrameScratch* scratch);
void RenderPass_ReleaseItems(RenderWorkBuffer* work);
void DepthPass_Render(void* work, Shader* replacement, GlobalRenderState* state);
void ReplacementTagRender(void* work, Shader* shader, const char* tag, GlobalRenderState* state);
void RendererTypes_UpdateAll();
// Schedules the refresh jobs of every renderer type whose renderers'
// transforms changed since the last call and waits for them; nothing
// without the renderer type table.
void RendererTypes_SchedulePending();

}  // namespace orrery
