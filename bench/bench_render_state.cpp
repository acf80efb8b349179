// Recording pass-state usages into a collection against the plain
// standard-library form of the same work: the three records stored once
// under their content keys in std::unordered_maps and the 64-byte usage in a
// std::unordered_set with a byte-wise hash. The inputs share a few records
// and mostly repeat, as a game's draws do.
#include <cstring>
#include <random>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "bench/bench_pair.h"
#include "gfx/material.h"
#include "render/catalog/pipeline_state_catalog.h"
#include "services/hashing/content_hash.h"

namespace orrery {
namespace {

// Both sides are driven by one shared list of usages, each holding pointers to a vertex layout, a
// render pass and a render state plus its own draw values. One Ops object takes the whole list on
// each iteration and keeps what it stored, so the first pass does the inserting and later passes
// mostly measure finding entries already there.
struct UsageInput {
    const VertexLayoutDesc* layout;
    const RenderPassDesc* pass;
    const RenderStateDesc* state;
    PipelineDrawValues values;
};

struct Inputs {
    std::vector<VertexLayoutDesc> layouts;
    std::vector<RenderPassDesc> passes;
    std::vector<RenderStateDesc> states;
    std::vector<UsageInput> usages;
};

// Builds the inputs once per count and hands out the same static object, so both sides see
// identical data. A call with another count rebuilds it in place, which invalidates pointers taken
// from the earlier set.
const Inputs& MakeInputs(size_t count) {
    static Inputs inputs;
    if (inputs.usages.size() == count) return inputs;
    inputs = Inputs{};
    // The record vectors get their full size before any address is taken; growing them later would
    // leave the pointers in usages dangling.
    inputs.layouts.resize(3);
    inputs.passes.resize(2);
    inputs.states.resize(4);
    for (size_t i = 0; i < inputs.layouts.size(); ++i) {
        // Records are hashed as raw bytes, so padding must be zero too; the layouts then differ
        // only in layoutValue, 1 to 3.
        std::memset(&inputs.layouts[i], 0, sizeof(VertexLayoutDesc));
        inputs.layouts[i].layoutValue = static_cast<int32_t>(i + 1);
    }
    for (size_t i = 0; i < inputs.passes.size(); ++i) {
        RenderPassDesc_Init(&inputs.passes[i]);
        inputs.passes[i].passValues[0] = static_cast<int32_t>(i + 1);
    }
    for (size_t i = 0; i < inputs.states.size(); ++i) {
        RenderStateBlock_Init(&inputs.states[i]);
        inputs.states[i].rasterEnum = static_cast<uint32_t>(i);
    }
    // A fixed seed gives the same sequence on every run.
    std::mt19937 random(7);
    for (size_t i = 0; i < count; ++i) {
        UsageInput u{
            &inputs.layouts[random() % 3], &inputs.passes[random() % 2], &inputs.states[random() % 4], {}};
        // 3 layouts * 2 passes * 4 states * 64 kinds = 1,536 combinations, so with 100,000 inputs
        // each one turns up about 65 times.
        u.values.kind = static_cast<uint32_t>(random() % 64);  // about 1,500 distinct usages
        inputs.usages.push_back(u);
    }
    return inputs;
}

struct PassStateCollectionOps {
    PassStateCollection* collection = PipelineStateCatalog_Create(300);
    VariantKey key{1, 2};
    Shader shader{300};
    // The variant is registered under the same key that Add passes for each usage.
    PassStateCollectionOps() { PassStateCollection_AddVariant(collection, key, shader, 0, 0, "", 0); }
    ~PassStateCollectionOps() { PipelineStateCatalog_Destroy(collection); }
    bool Add(const UsageInput& u) {
        return PassStateCollection_AddUsage(collection, key, *u.layout, *u.pass, *u.state, u.values);
    }
};

// 64-bit FNV-1a over the whole key, padding included.
struct UsageBytesHash {
    size_t operator()(const PipelineStateKey& key) const {
        const auto* bytes = reinterpret_cast<const uint8_t*>(&key);
        uint64_t h = 0xcbf29ce484222325ull;
        for (size_t i = 0; i < sizeof key; ++i) h = (h ^ bytes[i]) * 0x100000001b3ull;
        return static_cast<size_t>(h);
    }
};
// Compares the same bytes the hash reads, so equal keys hash alike. Floats match by bit pattern:
// 0.0 and -0.0 count as different.
struct UsageBytesEqual {
    bool operator()(const PipelineStateKey& a, const PipelineStateKey& b) const {
        return std::memcmp(&a, &b, sizeof a) == 0;
    }
};

struct StdUnorderedSetOps {
    std::unordered_map<uint64_t, VertexLayoutDesc> layouts;
    std::unordered_map<uint64_t, RenderPassDesc> passes;
    std::unordered_map<uint64_t, RenderStateDesc> states;
    std::unordered_set<PipelineStateKey, UsageBytesHash, UsageBytesEqual> usages;
    bool Add(const UsageInput& u) {
        const uint64_t k1 = ContentHash64(u.layout, sizeof *u.layout);
        const uint64_t k2 = ContentHash64(u.pass, sizeof *u.pass);
        const uint64_t k3 = ContentHash64(u.state, sizeof *u.state);
        // Looking up first spares a repeat the record copy. The 64-bit key alone decides identity;
        // the records themselves are not compared.
        if (layouts.find(k1) == layouts.end()) layouts.emplace(k1, *u.layout);
        if (passes.find(k2) == passes.end()) passes.emplace(k2, *u.pass);
        if (states.find(k3) == states.end()) states.emplace(k3, *u.state);
        PipelineStateKey key;
        // Clears padding as well, since hash and comparison read every byte and leftovers could
        // make equal usages look distinct.
        std::memset(static_cast<void*>(&key), 0, sizeof key);
        key.layoutKey = k1;
        key.renderPassKey = k2;
        key.stateKey = k3;
        key.kind = u.values.kind;
        key.enumA = u.values.enums[0];
        key.enumB = u.values.enums[1];
        key.enumC = u.values.enums[2];
        key.enumD = u.values.enums[3];
        key.floatA = u.values.floats[0];
        key.floatB = u.values.floats[1];
        key.valueE = u.values.valueE;
        key.flagC = u.values.flagC;
        key.flagA = u.values.flagA;
        key.flagB = u.values.flagB;
        key.flagD = u.values.flagD;
        return usages.insert(key).second;
    }
};

template <class Ops>
void AddUsage(benchmark::State& state) {
    const Inputs& inputs = MakeInputs(static_cast<size_t>(state.range(0)));
    Ops ops;
    for (auto _ : state) {
        size_t added = 0;
        for (const UsageInput& u : inputs.usages) added += ops.Add(u) ? 1 : 0;
        benchmark::DoNotOptimize(added);
    }
    // Counts usages offered, repeats included, not those newly added.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
ORRERY_BENCH_PAIR(AddUsage, PassStateCollection, StdUnorderedSet, ->Arg(100000));

}  // namespace
}  // namespace orrery
