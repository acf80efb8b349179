// The lights of one camera's scene draw: the scene's run-time lights that
// can reach the camera are collected, the non-directional ones culled
// against its frustum on the job pool, and the result laid out as the
// camera's light set-up records (main directional light first). The main
// pass reads them as its lights and asks, per drawn object, for the lights
// that reach it. Main thread; the set lives for one camera's draw.
//
//   SceneLightSet lights;
//   SceneLights_Prepare(camera, scratch, &lights);
//   lights.list = &items;                    // before the pass assigns
//   input.lights = lights.passLights.data(); // ... MainPass_Prepare(input)
//   SceneLights_Release(&lights);
#pragma once

#include <cstdint>
#include <vector>

#include "core/containers/labeled_array.h"
#include "render/lighting/light_setup.h"
#include "render/lighting/object_light_list.h"
#include "render/passes/main_pass.h"

namespace orrery {

class Camera;
struct DrawItemList;
struct RenderFrameScratch;

struct SceneLightSet {
    LightSetupList setup{};
    std::vector<MainPassLight> passLights;  // parallel to setup.records
    const DrawItemList* list = nullptr;     // the items the pass records name
    LabeledArray<uint8_t> objectLists{};    // per-object light lists of the pass
    // The lights reaching the object being assigned; kept between objects
    // so that an assignment makes no block of its own.
    std::vector<LightCandidate> candidates;
};

// Pixel lights are drawn by passes of their own; the main pass takes the
// lights that reach an object as its vertex lights.
inline constexpr int32_t kScenePassPixelLights = 0;

void SceneLights_Prepare(Camera* camera, const RenderFrameScratch* scratch, SceneLightSet* set);
// The main pass's light assignment: `user` is the SceneLightSet, `record`
// the index of the item in its list.
bool SceneLights_Assign(uint32_t record, MainPassObjectLights* out, void* user);
// Gives the references on the lights back; the per-object lists keep their
// storage for the set's next use.
void SceneLights_Release(SceneLightSet* set);
// Releases the set and frees what it keeps.
void SceneLights_Free(SceneLightSet* set);

}  // namespace orrery
