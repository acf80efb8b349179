// The engine's quaternion normalisation beside glm's over the same table of
// unit and non-unit quaternions; the bulk read of a pass's values through
// parameter references beside a plain gather of the same slots.
#include <benchmark/benchmark.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <random>
#include <vector>

#include "animation/stream_values.h"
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

// A pass of n float and n integer slots, every reference current, kinds 5 /
// 10 / 11 in turn, slots scattered over the arrays.
struct GatherPass {
    explicit GatherPass(size_t n) : floats(n), ints(n), floatFlags(n), intFlags(n), refs(n), slots(n) {
        std::mt19937 rng(11);
        std::uniform_int_distribution<int32_t> slot(0, static_cast<int32_t>(n) - 1);
        for (size_t i = 0; i < n; ++i) {
            floats[i] = static_cast<float>(i) * 0.5f;
            ints[i] = static_cast<int32_t>(i);
            slots[i] = slot(rng);
            const int32_t kinds[] = {5, 10, 11};
            refs[i] = {kStamp, static_cast<int32_t>(i), slots[i], kinds[i % 3]};
        }
        const auto distance = [](const void* from, const void* to) {
            return static_cast<int64_t>(static_cast<const char*>(to) - static_cast<const char*>(from));
        };
        block.header[kValueBlockFloatWord] = distance(&block.header[kValueBlockFloatWord], floats.data());
        block.header[kValueBlockIntWord] = distance(&block.header[kValueBlockIntWord], ints.data());
        flags.header[kWrittenFlagsFloatWord] = distance(&flags.header[kWrittenFlagsFloatWord], floatFlags.data());
        flags.header[kWrittenFlagsIntWord] = distance(&flags.header[kWrittenFlagsIntWord], intFlags.data());
        output.values = &block;
        output.written = &flags;
        tables.paramCount = n;
        context.stamp = kStamp;
        context.output = &outputSlot;
        context.bindings = &tables;
    }
    static constexpr int32_t kStamp = 40;
    ValueBlock block{};
    WrittenFlags flags{};
    std::vector<float> floats;
    std::vector<int32_t> ints;
    std::vector<uint8_t> floatFlags, intFlags;
    std::vector<ParamRef> refs;
    std::vector<int32_t> slots;
    StreamOutput output{};
    StreamOutput* outputSlot = &output;
    BindingTables tables{};
    StreamContext context{};
};

void BM_ParamRefs_GetFloats(benchmark::State& state) {
    GatherPass pass(static_cast<size_t>(state.range(0)));
    std::vector<float> out(pass.refs.size());
    for (auto _ : state) {
        ParamRefs_GetFloats(&pass.context, pass.refs.data(), out.data(), static_cast<int32_t>(out.size()));
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The gather is a loop of six instructions: where the program's layout
// happens to put it decides whether it straddles a 64-byte fetch line, and
// that alone moves it between 1.6 and 2.6 us. Aligned, it measures the loop
// rather than its placement.
[[gnu::noinline, gnu::optimize("align-loops=64")]] void PlainGather(float* out, const float* floats,
                                                                     const int32_t* slots, size_t n) {
    for (size_t i = 0; i < n; ++i) out[i] = floats[slots[i]];
}

void BM_PlainGather_GetFloats(benchmark::State& state) {
    GatherPass pass(static_cast<size_t>(state.range(0)));
    std::vector<float> out(pass.refs.size());
    for (auto _ : state) {
        PlainGather(out.data(), pass.floats.data(), pass.slots.data(), out.size());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_ParamRefs_GetFloats)->Arg(4096);
BENCHMARK(BM_PlainGather_GetFloats)->Arg(4096);

}  // namespace
