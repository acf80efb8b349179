// Renderers and a camera for the filter-job tests: renderer i is visible
// when i % 3 != 0 and carries material ids i % 7 and 100 + i % 5.
#pragma once

#include <memory>
#include <vector>

#include "render/passes/render_queue_jobs.h"

namespace orrery::testing {

// Counts the clear calls instead of setting a flag, so a test can tell a renderer that was cleared
// twice from one cleared once.
class CountingRenderer : public RenderQueueRenderer {
public:
    void RenderQueueRenderer_ClearRendered() override { ++cleared; }
    uint32_t materials[2] = {0, 0};
    int cleared = 0;
};

struct FilterFixtureData {
    // Held by pointer because materialIds points into the renderer itself: moving a renderer when
    // the vector grows would leave that pointer behind.
    std::vector<std::unique_ptr<CountingRenderer>> renderers;
    // Borrowed from renderers, in id order.
    std::vector<RenderQueueRenderer*> input;
    RenderQueueCamera camera;

    explicit FilterFixtureData(uint32_t n) {
        for (uint32_t i = 0; i < n; ++i) {
            auto r = std::make_unique<CountingRenderer>();
            r->instanceId = static_cast<int32_t>(i + 1);
            r->materials[0] = i % 7;
            r->materials[1] = 100 + i % 5;
            r->materialIds = r->materials;
            r->materialCount = 2;
            input.push_back(r.get());
            renderers.push_back(std::move(r));
        }
        camera.isVisible = [](void*, const RenderQueueRenderer* r) { return (r->instanceId - 1) % 3 != 0; };
    }
};

// Sets neither the cursors nor pairs, so it expects a newly made job: a used one would go on from
// its old cursor positions.
template <class In, class Out>
void PrepareJob(ChunkedFilterJob<In, Out>& job, const In* input, uint32_t n, Out* output,
                FilterJobShared* shared) {
    job.input = input;
    job.inputCount = n;
    job.output = output;
    job.shared = shared;
}

}  // namespace orrery::testing
