// Command buffers attached to a light: each runs at one event of the
// light's shadow-map render (0 before the first split, 4 and 5 around each
// split's draws, 1 after the last split) with the split mask of that point.
// Render thread.
//
//   LightCommandBuffers_Execute(&light.commandBuffers, 4, splitMask, state, items);
#pragma once

#include <cstdint>
#include <vector>

#include "render/device/global_render_state.h"

namespace orrery {

struct LightCommandBuffer {
    int32_t event;
    // Runs the buffer's commands; items is the list the light's casters
    // were drawn from.
    void (*execute)(void* buffer, int32_t event, uint32_t splitMask, GlobalRenderState* state,
                    const void* items);
    void* buffer;
};

struct LightCommandBufferList {
    std::vector<LightCommandBuffer> buffers;
};

// Runs, in the order attached, the buffers of the list (may be null) that
// are attached to the event; the state's executing byte is 1 while they run
// and as it was afterwards.
void LightCommandBuffers_Execute(const LightCommandBufferList* list, int32_t event, uint32_t splitMask,
                                 GlobalRenderState* state, const void* items);

}  // namespace orrery
