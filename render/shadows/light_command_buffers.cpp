/*
 * Makes one pass over a light's buffers and calls those that match the event and have a function.
 */
#include "render/shadows/light_command_buffers.h"

namespace orrery {

void LightCommandBuffers_Execute(const LightCommandBufferList* list, int32_t event, uint32_t splitMask,
                                 GlobalRenderState* state, const void* items) {
    if (list == nullptr || state == nullptr) return;
    // Saved instead of assuming 0, so a nested run leaves the byte at 1 for the outer one.
    const uint8_t executing = state->executingCommandBuffers;
    state->executingCommandBuffers = 1;
    for (const LightCommandBuffer& buffer : list->buffers)
        if (buffer.event == event && buffer.execute != nullptr)
            buffer.execute(buffer.buffer, event, splitMask, state, items);
    state->executingCommandBuffers = executing;
}

}  // namespace orrery
