// One definition per benchmark pair, so that ours and the baseline cannot
// drift apart in operation or arguments:
//
//   template <class Ops> void PushBack(benchmark::State& state) { ... Ops::Push(...) ... }
//   ORRERY_BENCH_PAIR(PushBack, LabeledArray, StdVector, ->Arg(1000000));
//
// defines and registers BM_LabeledArray_PushBack (PushBack<LabeledArrayOps>)
// and then BM_StdVector_PushBack (PushBack<StdVectorOps>) with the same
// arguments. scripts/bench pairs benchmarks of one program by their
// operation and arguments; the first registered is ours, every later one a
// baseline.
#pragma once

#include <benchmark/benchmark.h>

#include <thread>

#define ORRERY_BENCH_PAIR(Op, Ours, Baseline, ...)                                   \
    void BM_##Ours##_##Op(benchmark::State& state) { Op<Ours##Ops>(state); }         \
    void BM_##Baseline##_##Op(benchmark::State& state) { Op<Baseline##Ops>(state); } \
    BENCHMARK(BM_##Ours##_##Op) __VA_ARGS__;                                         \
    BENCHMARK(BM_##Baseline##_##Op) __VA_ARGS__

// Lock benchmarks call this first: the C library leaves the atomic
// instructions out of its mutexes while a process has only ever had one
// thread, which no engine process is, so a baseline measured before any
// thread existed flatters it.
inline void Bench_StartOneThread() {
    static const bool started = [] {
        std::thread([] {}).join();
        return true;
    }();
    benchmark::DoNotOptimize(started);
}
