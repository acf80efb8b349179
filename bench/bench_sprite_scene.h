// Frames of the host's sprites scene, timed in steady state, for the frame
// benchmarks of more than one program.
#pragma once

#include <benchmark/benchmark.h>

#include <string>

#include "host/sprite_scene.h"
#include "library/export_table.h"

namespace orrery {

// Starts the library, builds the scene of state.range(0) sprites with
// `cameras` eyes and times its frames; `bytesCounter` takes the bytes of
// draw records the last frame built, per sprite.
inline void TimeSpriteSceneFrames(benchmark::State& state, int32_t cameras, const char* bytesCounter) {
    const OrreryExportTable* table = orrery_GetExportTable();
    if (table->initialise(nullptr) != ORRERY_OK) {
        state.SkipWithError("the library did not start");
        return;
    }
    const auto sprites = static_cast<int32_t>(state.range(0));
    std::string error;
    const OrreryScriptHost* host = table->attachScriptRuntime();
    if (host == nullptr || !SpriteScene_Build(*host, sprites, cameras, &error)) {
        state.SkipWithError(("the scene was not built: " + error).c_str());
        table->shutdown();
        return;
    }
    // Frames in steady state: the first frames of a started library grow
    // every per-frame buffer and fill the device's kept frames, and at the
    // largest size a repetition times only a frame or two.
    for (int warm = 0; warm < 3; ++warm) table->runFrame(1.0 / 60.0);
    for (auto _ : state) benchmark::DoNotOptimize(table->runFrame(1.0 / 60.0));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * sprites);
    OrreryFrameStats stats{};
    stats.size = sizeof stats;
    table->lastFrameStats(&stats);
    state.counters[bytesCounter] = static_cast<double>(stats.drawRecordBytes) / sprites;
    state.counters["draw_calls"] = stats.drawCalls;
    table->shutdown();
}

}  // namespace orrery
