// Sample-provider pushes beside a plain memcpy of the same interleaved
// samples. The ring is drained between iterations (untimed), so every push
// copies the whole block.
#include <cstring>
#include <vector>

#include "audio/audio_module.h"
#include "audio/sample_provider.h"
#include "bench/bench_pair.h"
#include "objects/identity/engine_object.h"

namespace {

using namespace orrery;

// Teardown runs in the reverse order of setup. The benchmark declares this first and calls Finish
// itself, so the provider is destroyed while audio is still installed.
struct Fixture {
    Fixture() {
        IdentityTables_Init();
        Audio_Install();
    }
    ~Fixture() {
        Audio_Uninstall();
        IdentityTables_Shutdown();
    }
};

struct SampleProviderOps {
    uint32_t id = 0;
    // The ring holds exactly one block, so without a drain the next push would find no room.
    void Prepare(int32_t frames) { id = SampleProvider_Create(2, 48000, static_cast<uint32_t>(frames)); }
    int32_t Push(const float* samples, float*, int32_t frames) {
        return SampleProvider_PushSamples(id, samples, frames);
    }
    void Drain() {
        SampleProviderRef p(id);
        // Moving the read position up to the write position empties the ring without copying
        // anything.
        p->readPosition.store(p->writePosition.load());
    }
    void Finish() { SampleProvider_Destroy(id); }
};

struct MemcpyOps {
    // A plain copy keeps no state, so this and the other empty methods exist only to fit the
    // template.
    void Prepare(int32_t) {}
    int32_t Push(const float* samples, float* ring, int32_t frames) {
        std::memcpy(ring, samples, static_cast<size_t>(frames) * 2 * sizeof(float));
        return frames;
    }
    void Drain() {}
    void Finish() {}
};

template <class Ops>
void PushSamples(benchmark::State& state) {
    Fixture fixture;
    const int32_t frames = static_cast<int32_t>(state.range(0));
    std::vector<float> samples(static_cast<size_t>(frames) * 2, 0.25f);
    std::vector<float> ring(samples.size());
    Ops ops;
    ops.Prepare(frames);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ops.Push(samples.data(), ring.data(), frames));
        benchmark::ClobberMemory();
        state.PauseTiming();
        ops.Drain();
        state.ResumeTiming();
    }
    ops.Finish();
    // For 8192 stereo frames this is 16384 floats, or 65536 bytes per iteration, the same for both
    // variants.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(samples.size() * sizeof(float)));
}

ORRERY_BENCH_PAIR(PushSamples, SampleProvider, Memcpy, ->Arg(8192));

}  // namespace
