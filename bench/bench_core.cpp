// Core containers beside their standard equivalents, in one binary so the
// ratios hold: LabeledArray push beside std::vector, ShortString assign and
// append of 8-31-byte texts beside std::string. Each pair comes from one
// definition, so ours and the baseline run the same operations and arguments.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/labeled_array.h"
#include "core/short_string.h"

namespace {

using namespace orrery;

constexpr MemoryLabel kBenchLabel = 40;

struct LabeledArrayOps {
    using Array = LabeledArray<int>;
    static void Init(Array& a) { LabeledArray_Init(a, kBenchLabel); }
    static void Push(Array& a, int v) { LabeledArray_PushBack(a, v); }
    static const int* Data(const Array& a) { return a.data; }
    static void Destroy(Array& a) { LabeledArray_FreeAndReset(a); }
};

struct StdVectorOps {
    using Array = std::vector<int>;
    static void Init(Array&) {}
    static void Push(Array& a, int v) { a.push_back(v); }
    static const int* Data(const Array& a) { return a.data(); }
    static void Destroy(Array& a) { Array().swap(a); }
};

template <typename Ops>
void PushBack(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        typename Ops::Array array;
        Ops::Init(array);
        for (int i = 0; i < n; ++i) Ops::Push(array, i);
        benchmark::DoNotOptimize(Ops::Data(array));
        Ops::Destroy(array);
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// Texts of 8 to 31 bytes.
const std::vector<std::string>& Texts() {
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> out;
        for (size_t length = 8; length <= 31; ++length) {
            std::string text;
            for (size_t i = 0; i < length; ++i) text += static_cast<char>('a' + (i * 7 + length) % 26);
            out.push_back(text);
        }
        return out;
    }();
    return texts;
}

struct ShortStringOps {
    struct String {
        ShortString s;
        String() { ShortString_InitWithLabel(s, kBenchLabel); }
        ~String() { ShortString_Destroy(s); }
    };
    static void Assign(String& str, const std::string& t) { ShortString_Assign(str.s, t.data(), t.size()); }
    static void Append(String& str, const std::string& t) { ShortString_Append(str.s, t.data(), t.size()); }
    static const char* Data(const String& str) { return ShortString_CStr(str.s); }
};

struct StdStringOps {
    struct String {
        std::string s;
    };
    static void Assign(String& str, const std::string& t) { str.s.assign(t.data(), t.size()); }
    static void Append(String& str, const std::string& t) { str.s.append(t.data(), t.size()); }
    static const char* Data(const String& str) { return str.s.data(); }
};

template <typename Ops>
void Assign(benchmark::State& state) {
    const auto& texts = Texts();
    typename Ops::String str;
    for (auto _ : state) {
        for (const std::string& text : texts) {
            Ops::Assign(str, text);
            benchmark::DoNotOptimize(Ops::Data(str));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(texts.size()));
}

// A fresh string each time, so the append is the one that settles its storage.
template <typename Ops>
void Append(benchmark::State& state) {
    const auto& texts = Texts();
    for (auto _ : state) {
        for (const std::string& text : texts) {
            typename Ops::String str;
            Ops::Append(str, text);
            benchmark::DoNotOptimize(Ops::Data(str));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(texts.size()));
}

#define ORRERY_BENCH_PAIR(Op, Ours, Baseline, ...)                            \
    void BM_##Ours##_##Op(benchmark::State& state) { Op<Ours##Ops>(state); }         \
    void BM_##Baseline##_##Op(benchmark::State& state) { Op<Baseline##Ops>(state); } \
    BENCHMARK(BM_##Ours##_##Op) __VA_ARGS__;                                  \
    BENCHMARK(BM_##Baseline##_##Op) __VA_ARGS__

ORRERY_BENCH_PAIR(PushBack, LabeledArray, StdVector, ->Arg(1000000));
ORRERY_BENCH_PAIR(Assign, ShortString, StdString, );
ORRERY_BENCH_PAIR(Append, ShortString, StdString, );

}  // namespace
