// The host's own sprites scene, as a user runs it (orrery-host --scene
// sprites): the started library through its export table, the scene built
// through entry points found by name, two cameras side by side over N
// sprites under a shadow-casting light. Its frame's cost per sprite must
// not grow with the scene.
#include "bench/bench_sprite_scene.h"

namespace orrery {
namespace {

void BM_HostScene_Render(benchmark::State& state) {
    TimeSpriteSceneFrames(state, kSpriteSceneCameras, "bytes_per_sprite");
}
BENCHMARK(BM_HostScene_Render)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace orrery
