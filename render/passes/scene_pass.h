// The scene draw of one culled camera, as the scene renderer hands it over,
// and the renderer culling that fills what it draws from:
// the shadow maps of the camera's shadow-casting lights are drawn first (the
// camera's target, bound by its set-up, is then bound again); the camera's
// target is cleared the way the camera's clear flags say (or its background
// object drawn in place of the colour clear), then what the camera sees is
// drawn, then the scene's screen items (with the engine set's material; none
// set, none drawn), then the camera step (its view pair between the camera's
// before- and after-events, its target and projection set up again), then
// its markers. Main thread.
#pragma once

#include <cstdint>

namespace orrery {

class Camera;
struct RenderFrameScratch;

void ScenePass_RenderCamera(Camera* camera, int32_t renderPath, RenderFrameScratch* scratch);
// The scene's draw sources the camera's culling left visible, as draw items
// of one main pass: sorted, drawn, released again (no shadow maps, no
// clear). Returns the draws made.
uint32_t ScenePass_DrawVisible(Camera* camera, RenderFrameScratch* scratch);
// Culls the renderer groups of a camera's culling results into their visible
// lists on the shared job pool and waits for them.
void ScenePass_CullRenderers(RenderFrameScratch* scratch);

}  // namespace orrery
