// The scene draw of one culled camera, as the scene renderer hands it over,
// and the renderer culling that fills what it draws from:
// the shadow maps of the camera's shadow-casting lights are drawn first (the
// camera's target, bound by its set-up, is then bound again); the camera's
// target is cleared the way the camera's clear flags say (or its background
// object drawn in place of the colour clear), then what the camera sees is
// drawn, then the scene's screen items (with the engine set's material; none
// set, none drawn), then the camera step (its view pair between the camera's
// before- and after-events, its target and projection set up again), then
// its markers. A camera on the pipeline path draws its scene when its
// prepared pass executes, and what goes over the scene after it. Main
// thread.
#pragma once

#include <cstdint>

namespace orrery {

class Camera;
class Shader;
struct GlobalRenderState;
struct PreparedRenderPass;
struct RenderFrameScratch;
struct RenderWorkBuffer;

// Draws the camera items of the scratch's work object when the camera
// render built them, else items built for this draw alone. A camera whose
// rendering path is the pipeline's (3) gives them to its prepared pass
// instead, with its lights' shadow-map contexts prepared but not drawn.
void ScenePass_RenderCamera(Camera* camera, int32_t renderPath, RenderFrameScratch* scratch);
// Runs the main pass the scene draw left to the prepared pass through the
// camera's pass pipeline (its first pass, the light pass over every light
// that reaches the camera, each shadow-casting one's map drawn just before
// it, then the combine pass), once.
void ScenePass_ExecutePass(PreparedRenderPass* pass, int32_t mode);
// Makes and frees the shader the light pass draws with.
void ScenePass_Install();
void ScenePass_Uninstall();
// The camera's draw items, built once per camera render before its extra
// textures: the scene's draw sources the culling left visible (with their
// renderers' material slots) and the frame's draw nodes the camera sees.
// They go into the scratch's work object, replacing any there.
void ScenePass_BuildItems(Camera* camera, RenderFrameScratch* scratch);
void ScenePass_ReleaseItems(RenderWorkBuffer* work);
// The work object's camera items into the bound depth texture: every
// material slot with its shader's first pass (the filtered texture worker).
void ScenePass_DrawDepth(void* work, Shader* replacement, GlobalRenderState* state);
// The work object's camera items with the passes of `shader` whose value of
// tag `tag` matches the slot shader's own (the tagged texture worker).
void ScenePass_DrawWithReplacement(void* work, Shader* shader, const char* tag, GlobalRenderState* state);
// The scene's draw sources the camera's culling left visible, as draw items
// of one main pass: sorted, drawn, released again (no shadow maps, no
// clear). Returns the draws made.
uint32_t ScenePass_DrawVisible(Camera* camera, RenderFrameScratch* scratch);
// Culls the renderer groups of a camera's culling results into their visible
// lists on the shared job pool and waits for them.
void ScenePass_CullRenderers(RenderFrameScratch* scratch);
// Bytes of the per-renderer records (draw items, their pass fields and
// records, the values they keep) the scene draws built since the last call.
uint64_t ScenePass_TakeRecordBytes();

}  // namespace orrery
