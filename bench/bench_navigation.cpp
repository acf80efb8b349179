// Agent handle resolution beside the same lookups through a
// std::unordered_map from handle to record: every navigation accessor
// resolves its handle first. Handles are a random mix of valid and stale
// ones (a quarter stale) against a crowd of N slots.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

#include "navigation/nav_handles.h"

namespace {

using namespace orrery;

struct Fixture {
    std::vector<AgentRecord> slots;
    AgentCrowd crowd;
    std::vector<PackedComponentHandle> handles;
    std::unordered_map<PackedComponentHandle, AgentRecord*> map;

    explicit Fixture(uint32_t n) : slots(n) {
        std::mt19937 random(7);
        for (uint32_t i = 0; i < n; ++i) {
            slots[i] = AgentRecord{};
            slots[i].generation = 1 + random() % 1000;
            map.emplace(AgentHandle_Make(i, static_cast<uint16_t>(slots[i].generation)), &slots[i]);
        }
        crowd.slotCount = n;
        crowd.slots = slots.data();
        handles.resize(4096);
        for (PackedComponentHandle& h : handles) {
            const uint32_t slot = random() % n;
            const bool stale = random() % 4 == 0;
            h = AgentHandle_Make(slot, static_cast<uint16_t>(slots[slot].generation + (stale ? 1 : 0)));
        }
    }
};

template <class Lookup>
void RunLookups(benchmark::State& state, Lookup lookup) {
    Fixture fixture(static_cast<uint32_t>(state.range(0)));
    size_t i = 0;
    for (auto _ : state) {
        const AgentRecord* record = lookup(fixture, fixture.handles[i++ & 4095]);
        benchmark::DoNotOptimize(record);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_PackedComponentHandle_Resolve(benchmark::State& state) {
    RunLookups(state, [](Fixture& f, PackedComponentHandle h) { return AgentHandle_Resolve(&f.crowd, h); });
}

void BM_StdUnorderedMap_Resolve(benchmark::State& state) {
    RunLookups(state, [](Fixture& f, PackedComponentHandle h) -> const AgentRecord* {
        auto it = f.map.find(h);
        return it == f.map.end() ? nullptr : it->second;
    });
}

BENCHMARK(BM_PackedComponentHandle_Resolve)->Arg(4096);
BENCHMARK(BM_StdUnorderedMap_Resolve)->Arg(4096);

}  // namespace
