// Block stack allocation and rewind beside malloc/free of the same sizes, and
// lock-free tracked-list appends beside a std::vector under a std::mutex.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <mutex>
#include <vector>

#include "bench/bench_pair.h"
#include "core/memory/block_stack_allocator.h"
#include "core/memory/tracked_allocations.h"

namespace {

using namespace orrery;

// One frame's worth of requests of mixed sizes.
constexpr size_t kSizes[] = {32, 200, 64, 1024, 48, 4000, 128, 96};
constexpr int kRequestsPerFrame = 64;

struct BlockStackAllocatorOps {
    BlockStackAllocator* stack = BlockStackAllocator_GetForThread();
    void Run() {
        const BlockStackMarker mark{stack->currentBlock, stack->currentOffset, 0};
        for (int i = 0; i < kRequestsPerFrame; ++i) {
            benchmark::DoNotOptimize(BlockStackAllocator_Allocate(stack, kSizes[i % 8], 16));
        }
        BlockStackAllocator_Rewind(stack, mark);
    }
};

struct MallocOps {
    void* blocks[kRequestsPerFrame];
    void Run() {
        for (int i = 0; i < kRequestsPerFrame; ++i) {
            blocks[i] = std::malloc(kSizes[i % 8]);
            benchmark::DoNotOptimize(blocks[i]);
        }
        for (void* block : blocks) std::free(block);
    }
};

template <typename Frame>
void AllocFrame(benchmark::State& state) {
    Frame frame;
    for (auto _ : state) frame.Run();
    state.SetItemsProcessed(state.iterations() * kRequestsPerFrame);
}

// One frame: the stack's allocations and rewind, malloc's allocations and frees.
ORRERY_BENCH_PAIR(AllocFrame, BlockStackAllocator, Malloc, );

// Each iteration appends a batch; thread 0 empties the list before and after
// the run, while the other threads wait at the benchmark's barriers.
constexpr int kAppendsPerIteration = 256;

ChunkedPointerList g_list;
std::mutex g_mutex;
std::vector<void*> g_vector;

struct ChunkedPointerListOps {
    static void Append(void* p) { ChunkedPointerList_Append(&g_list, p); }
    static void Reset() { ChunkedPointerList_Destroy(&g_list); }
};
struct MutexVectorOps {
    static void Append(void* p) {
        std::lock_guard lock(g_mutex);
        g_vector.push_back(p);
    }
    static void Reset() { std::vector<void*>().swap(g_vector); }
};

// Stands for the allocation work done between two recordings, so that the
// appends interleave across threads as they do in the allocator.
inline void WorkBetweenAppends(uint32_t& seed) {
    for (int i = 0; i < 16; ++i) seed = seed * 1664525u + 1013904223u;
    benchmark::DoNotOptimize(seed);
}

// Fixed iterations keep 8 threads below the list's capacity of 262144 entries.
template <typename Impl>
void Append(benchmark::State& state) {
    if (state.thread_index() == 0) Impl::Reset();
    int value = 0;
    uint32_t seed = static_cast<uint32_t>(state.thread_index());
    for (auto _ : state) {
        for (int i = 0; i < kAppendsPerIteration; ++i) {
            WorkBetweenAppends(seed);
            Impl::Append(&value);
        }
    }
    state.SetItemsProcessed(state.iterations() * kAppendsPerIteration);
    if (state.thread_index() == 0) Impl::Reset();
}

ORRERY_BENCH_PAIR(Append, ChunkedPointerList, MutexVector, ->Threads(1)->Threads(8)->Iterations(100));

}  // namespace
