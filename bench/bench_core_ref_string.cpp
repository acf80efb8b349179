// Interned-string lookup beside std::unordered_map<std::string, ...> over the
// same keys: every built-in string, each looked up once per iteration from a
// copy outside the built-in block (so the pointer shortcut never applies).
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/strings/ref_string.h"

namespace {

using namespace orrery;

const std::vector<std::string>& Keys() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> out;
        for (const char* p = BuiltinStringBlock; p < BuiltinStringBlock + kBuiltinStringBlockSize;
             p += std::strlen(p) + 1) {
            out.emplace_back(p);
        }
        return out;
    }();
    return keys;
}

struct InternedTableOps {
    InternedTableOps() { InternedStringTable_Create(); }
    ~InternedTableOps() { InternedStringTable_Destroy(); }
    const char* Find(const std::string& key) const {
        return InternedString_Find(g_internedStringTable, key.data(), key.size());
    }
};

struct StdUnorderedMapOps {
    StdUnorderedMapOps() {
        for (const char* p = BuiltinStringBlock; p < BuiltinStringBlock + kBuiltinStringBlockSize;
             p += std::strlen(p) + 1) {
            map.emplace(p, p);
        }
    }
    const char* Find(const std::string& key) const {
        auto found = map.find(key);
        return found == map.end() ? nullptr : found->second;
    }
    std::unordered_map<std::string, const char*> map;
};

// The table's own contract over the standard map: the same FNV-1a hash and,
// for about 128 texts, the same handful of chained buckets (22 asked, 23, the
// standard map's next prime, given), each walked in order. The table's few
// long buckets, not its container, are what the lookup costs over the
// standard map's one text per bucket.
struct InternedHash {
    size_t operator()(const std::string& text) const { return InternedString_Hash(text.data(), text.size()); }
};
struct StdUnorderedMapSameBucketsOps : StdUnorderedMapOps {
    StdUnorderedMapSameBucketsOps() {
        sameBuckets.max_load_factor(static_cast<float>(kBuiltinStringBlockSize));
        sameBuckets.rehash(kInternedStringBucketCount);
        sameBuckets.insert(map.begin(), map.end());
    }
    const char* Find(const std::string& key) const {
        auto found = sameBuckets.find(key);
        return found == sameBuckets.end() ? nullptr : found->second;
    }
    std::unordered_map<std::string, const char*, InternedHash> sameBuckets;
};

template <class Ops>
void FindHit(benchmark::State& state) {
    Ops ops;
    const std::vector<std::string>& keys = Keys();
    for (auto _ : state) {
        for (const std::string& key : keys) benchmark::DoNotOptimize(ops.Find(key));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(keys.size()));
}

void BM_InternedTable_FindHit(benchmark::State& state) { FindHit<InternedTableOps>(state); }
void BM_StdUnorderedMap_FindHit(benchmark::State& state) { FindHit<StdUnorderedMapOps>(state); }
void BM_StdUnorderedMapSameBuckets_FindHit(benchmark::State& state) {
    FindHit<StdUnorderedMapSameBucketsOps>(state);
}
BENCHMARK(BM_InternedTable_FindHit);
BENCHMARK(BM_StdUnorderedMap_FindHit);
BENCHMARK(BM_StdUnorderedMapSameBuckets_FindHit);

}  // namespace
