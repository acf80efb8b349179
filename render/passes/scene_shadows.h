// The shadow maps of one camera's scene draw. Every shadow-casting light of
// the camera's light set-up gets a shadow-map context whose map is drawn
// before the camera's own target is cleared; the main pass then samples the
// map for the draws that light lights as their main light. Main thread.
//
//   SceneLights_Prepare(camera, scratch, &lights);
//   lights.list = &items;
//   if (SceneShadows_Render(camera, scratch, &lights))
//       ...                       // the device is on the last map: bind the camera's target again
//   ... MainPass_Prepare(input) with lights.passLights ...
//   SceneLights_Release(&lights);  // gives back the maps and contexts the pass left
//
// What the scene renderer settles that a full shadow system would take from
// elsewhere:
// - The casters of a light are the camera's own draw items (every drawn
//   renderer casts; renderers carry no casting switch yet). A renderer the
//   camera does not see casts nothing.
// - Items carry no material of their own, so every caster draws with pass 0
//   of the scene's caster shader (made by SceneShadows_Install), and a
//   caster batch draws through each item's own draw callback.
// - Quality: one cascade, maps of kSceneShadowResolutionTier, the current
//   quality level's shadow distance (capped at the camera's far clip); a
//   quality level with shadows off, or a distance of 0, draws no map.
// - Only lights whose set-up record casts shadows are drawn: every
//   directional light with a shadow type; point and spot lights only once
//   the camera's shadow plane lets them cast.
#pragma once

#include <cstdint>

namespace orrery {

class Camera;
class Shader;
struct RenderFrameScratch;
struct SceneLightSet;

// The resolution tier of the quality record the maps are prepared with (a
// directional light's map is then 1024 texels square).
inline constexpr int32_t kSceneShadowResolutionTier = 2;

// Makes and frees the caster shader.
void SceneShadows_Install();
void SceneShadows_Uninstall();
// The shader casters draw with (null outside install).
const Shader* SceneShadows_CasterShader();

// Prepares a context for every shadow-casting light of the set and draws its
// map into the light's pass entry (shadowContext, shadowMap); the casters are
// the items of lights->list. A light whose map cannot be drawn keeps neither.
// Returns whether a map was drawn: the device's target, viewport and matrices
// are then the last map's.
bool SceneShadows_Render(Camera* camera, const RenderFrameScratch* scratch, SceneLightSet* lights);

// For a pass that draws each map itself, just before the light that casts
// it: prepares the same contexts into the lights' pass entries
// (shadowContext) without drawing them. What the casters' drawing reads is
// kept in the returned sources, which SceneShadows_Finish detaches from
// the contexts and frees once nothing draws a map any more.
struct SceneShadowSources;
SceneShadowSources* SceneShadows_Prepare(Camera* camera, const RenderFrameScratch* scratch, SceneLightSet* lights);
void SceneShadows_Finish(SceneShadowSources* sources);

}  // namespace orrery
