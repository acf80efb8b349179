// The engine's quaternion normalisation beside glm's over the same table of
// unit and non-unit quaternions.
#include <benchmark/benchmark.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <random>
#include <vector>

#include "core/numeric/numeric_conversions.h"

namespace {

using namespace orrery;

std::vector<Quaternionf> Table(size_t n) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> component(-2.0f, 2.0f);
    std::vector<Quaternionf> out(n);
    for (Quaternionf& q : out) q = {component(rng), component(rng), component(rng), component(rng)};
    return out;
}

void BM_Quaternion_Normalize(benchmark::State& state) {
    const std::vector<Quaternionf> input = Table(static_cast<size_t>(state.range(0)));
    std::vector<Quaternionf> output(input.size());
    for (auto _ : state) {
        for (size_t i = 0; i < input.size(); ++i) Quaternion_Normalize(&output[i], &input[i]);
        benchmark::DoNotOptimize(output.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_GlmQuat_Normalize(benchmark::State& state) {
    const std::vector<Quaternionf> table = Table(static_cast<size_t>(state.range(0)));
    std::vector<glm::quat> input;
    for (const Quaternionf& q : table) input.emplace_back(q.w, q.x, q.y, q.z);  // glm takes w first
    std::vector<glm::quat> output(input.size());
    for (auto _ : state) {
        for (size_t i = 0; i < input.size(); ++i) output[i] = glm::normalize(input[i]);
        benchmark::DoNotOptimize(output.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_Quaternion_Normalize)->Arg(1024);
BENCHMARK(BM_GlmQuat_Normalize)->Arg(1024);

}  // namespace
