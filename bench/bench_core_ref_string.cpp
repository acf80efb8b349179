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
BENCHMARK(BM_InternedTable_FindHit);
BENCHMARK(BM_StdUnorderedMap_FindHit);

}  // namespace
