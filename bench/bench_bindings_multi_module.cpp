// The multi-module component's element read (10,000 records of 132 bytes
// into a native destination through the read entry point) beside one memcpy
// of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/bench_pair.h"
#include "bindings/components/multi_module/component_operations_bindings.h"
#include "components/multi_module_component.h"

namespace orrery {
namespace {

// Loads n records into a component, then times reading all of them back into a vector, once
// through the read entry point and once by memcpy straight from the component's element store.
// Both sides share this setup, which runs before the timed loop, so allocation and filling stay
// out of the result. The memcpy side follows the elementStore pointer, so the write in the
// constructor has to come first.
struct Store {
    explicit Store(int32_t n) : destination(static_cast<size_t>(n)) {
        std::vector<ModuleElementRecord> records(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i) records[static_cast<size_t>(i)].integer = i;
        MultiModuleComponent_WriteElements(&component, records.data(), n, 0, 1);
        component.elementStore->prepared = 1;
    }
    MultiModuleComponent component{1};
    std::vector<ModuleElementRecord> destination;
};

struct MultiModuleComponentOps {
    static void Read(Store& store, int32_t n) {
        benchmark::DoNotOptimize(
            MultiModuleOps_ReadElementsNative(&store.component, store.destination.data(), n, n, 0));
    }
};
struct MemcpyOps {
    static void Read(Store& store, int32_t n) {
        std::memcpy(store.destination.data(), store.component.elementStore->elements.data,
                    static_cast<size_t>(n) * sizeof(ModuleElementRecord));
    }
};

template <class Ops>
void ReadElements(benchmark::State& state) {
    const auto n = static_cast<int32_t>(state.range(0));
    Store store(n);
    for (auto _ : state) {
        Ops::Read(store, n);
        benchmark::DoNotOptimize(store.destination.data());
        benchmark::ClobberMemory();
    }
    // The iteration count is widened first, so the product is formed in 64 bits: 10,000 records of
    // 132 bytes add 1,320,000 bytes per iteration.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * n *
                            static_cast<int64_t>(sizeof(ModuleElementRecord)));
}
ORRERY_BENCH_PAIR(ReadElements, MultiModuleComponent, Memcpy, ->Arg(10000));

}  // namespace
}  // namespace orrery
