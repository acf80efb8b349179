// The render pipeline's list of listener objects: engine parts that take
// part in the pipeline's work register one object each, once. What the
// pipeline asks of its listeners is its own. Any thread; the list takes a
// lock.
#pragma once

#include <cstddef>

namespace orrery {

struct RenderPipelineListener {
    void* owner;
};

// A listener that is registered already stays registered once.
void RenderPipeline_RegisterListener(RenderPipelineListener* listener);
void RenderPipeline_UnregisterListener(RenderPipelineListener* listener);
bool RenderPipeline_HasListener(const RenderPipelineListener* listener);
size_t RenderPipeline_ListenerCount();

}  // namespace orrery
