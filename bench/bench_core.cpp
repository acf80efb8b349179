// Core containers beside their standard equivalents, in one binary so the
// ratios hold: LabeledArray push beside std::vector, ShortString assign and
// append of 8-31-byte texts beside std::string. Each pair comes from one
// definition, so ours and the baseline run the same operations and arguments.
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <immintrin.h>

#include <cstring>

#include "bench/bench_pair.h"
#include "core/containers/dense_hash.h"
#include "core/numeric/half_float.h"
#include "core/containers/labeled_array.h"
#include "core/strings/short_string.h"
#include "core/numeric/triangle_strip.h"
#include "scripting/native_memory.h"

namespace {

using namespace orrery;

// Times containers, strings, number conversion and bulk memory work against the standard library,
// the processor or plain memory calls. The container and string pairs plug small structs of static
// functions into one template, so a new baseline only has to offer the same set of names. The
// memory benchmarks are separate functions that must be kept in step by hand: they compare by
// bytes per second, so sizes and byte counts have to agree. Test texts and floats sit in function
// statics that later calls reuse. This label goes to the library containers and strings made here.
constexpr MemoryLabel kBenchLabel = 40;

struct LabeledArrayOps {
    using Array = LabeledArray<int>;
    // Gives the array its label, so it must run before the first push. A vector is ready once
    // constructed, which is why its Init is empty.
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
    // Swapping with an empty temporary releases the storage at once, where clear() would keep it.
    // The free is therefore timed on both sides.
    static void Destroy(Array& a) { Array().swap(a); }
};

template <typename Ops>
void PushBack(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // Starts empty in each iteration with nothing reserved, so the regrowth on the way to n
        // elements is part of what is measured.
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
    // Built on the first call and shared from then on, so both sides of a pair read the same 24
    // strings.
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> out;
        for (size_t length = 8; length <= 31; ++length) {
            std::string text;
            // Letters step by 7 from a start set by the length: the 8-byte text begins i, p, w, d.
            // As 7 and 26 share no factor, a letter comes back only after 26 places.
            for (size_t i = 0; i < length; ++i) text += static_cast<char>('a' + (i * 7 + length) % 26);
            out.push_back(text);
        }
        return out;
    }();
    return texts;
}

struct ShortStringOps {
    // Ties the init and destroy calls to scope, so the templates can declare this string just as
    // they declare the std::string one.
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
    // One string takes all the texts in turn, so each assign replaces an earlier value and can
    // reuse storage already held. Append below does the opposite.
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
            // Leaves scope after each text, so its setup and release are timed together with the
            // append.
            typename Ops::String str;
            Ops::Append(str, text);
            benchmark::DoNotOptimize(Ops::Data(str));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(texts.size()));
}

ORRERY_BENCH_PAIR(PushBack, LabeledArray, StdVector, ->Arg(1000000));
ORRERY_BENCH_PAIR(Assign, ShortString, StdString, );
ORRERY_BENCH_PAIR(Append, ShortString, StdString, );

// Float to half over the same mixed-magnitude data: the exponent table beside
// the processor's F16C conversion.
const std::vector<float>& HalfSource(size_t n) {
    static std::vector<float> values;
    // Refilled only when the size changes. The same vector is reused, so a reference from an
    // earlier call then sees the new contents.
    if (values.size() != n) {
        values.resize(n);
        uint32_t x = 12345;
        for (float& v : values) {
            // Unsigned arithmetic wraps, so the sequence is well defined and the same in each run.
            // The first step from 12345 gives 87628868, which becomes about 876.29.
            x = x * 1664525u + 1013904223u;
            // Read as signed to get both signs. The largest magnitude is 2^31 * 1e-5, about 21475,
            // which is below the half format's maximum of 65504, so no value turns into infinity.
            v = static_cast<float>(static_cast<int32_t>(x)) * 1.0e-5f;
        }
    }
    return values;
}

struct FloatToHalf4Ops {
    static void Convert(uint32_t n, const float* source, uint16_t* out) { FloatToHalf4(n, source, out); }
};

struct F16COps {
    // The attribute allows F16C instructions in this one function without building the whole file
    // for them. The processor that runs it must still support them.
    __attribute__((target("f16c"))) static void Convert(uint32_t n, const float* source, uint16_t* out) {
        uint32_t i = 0;
        for (; i + 4 <= n; i += 4) {
            const __m128i h = _mm_cvtps_ph(_mm_loadu_ps(source + i), _MM_FROUND_TO_NEAREST_INT);
            // Four halves fill the low 8 bytes of the register, and only those are stored, so the
            // write ends at out[i + 3].
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), h);
        }
        // Takes the last n % 4 values one at a time: for n = 10 the loop above stops at 8 and two
        // remain. Rounding mode 0 is again round to nearest, so the tail agrees with the blocks.
        for (; i < n; ++i)
            out[i] = static_cast<uint16_t>(_mm_extract_epi16(_mm_cvtps_ph(_mm_set_ss(source[i]), 0), 0));
    }
};

template <typename Ops>
void Convert(benchmark::State& state) {
    const auto n = static_cast<size_t>(state.range(0));
    const std::vector<float>& source = HalfSource(n);
    std::vector<uint16_t> out(n);
    for (auto _ : state) {
        Ops::Convert(static_cast<uint32_t>(n), source.data(), out.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n));
}

ORRERY_BENCH_PAIR(Convert, FloatToHalf4, F16C, ->Arg(65536));

// A strip of n indices expands to about 3n output indices (12n bytes): the
// expansion beside a copy of that many bytes.
void BM_TriangleStrip_ToList32(benchmark::State& state) {
    const auto n = static_cast<uint32_t>(state.range(0));
    std::vector<uint32_t> strip(n);
    // Consecutive indices are all different, so no triangle in the strip repeats a corner.
    for (uint32_t i = 0; i < n; ++i) strip[i] = i;
    // n indices describe at most n - 2 triangles of three corners each, so 3n entries are enough:
    // 100,000 indices need at most 299,994.
    std::vector<uint32_t> list(3 * static_cast<size_t>(n));
    for (auto _ : state) {
        TriangleStrip_ToList32(strip.data(), n, list.data());
        benchmark::DoNotOptimize(list.data());
        benchmark::ClobberMemory();
    }
    // Uses the round 12n and not the exact 12n - 24, so the rate rests on the same number of bytes
    // as the copy below.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(12) * n);
}
BENCHMARK(BM_TriangleStrip_ToList32)->Arg(100000);

void BM_Memcpy_ToList32(benchmark::State& state) {
    // Here n is a byte count: an argument of 100,000 stands for the same strip length as above and
    // gives 1,200,000 bytes.
    const auto n = 12 * static_cast<size_t>(state.range(0));
    std::vector<char> source(n, 1), destination(n);
    for (auto _ : state) {
        std::memcpy(destination.data(), source.data(), n);
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(n));
}
BENCHMARK(BM_Memcpy_ToList32)->Arg(100000);

// A script's block repeated count times: the replicate reads the block once
// and doubles what it has written, beside one memcpy per copy; and a whole
// megabyte copied, the bandwidth both should come close to.
void BM_NativeMemory_Replicate(benchmark::State& state) {
    const auto size = static_cast<int32_t>(state.range(0));
    const auto count = static_cast<int32_t>(state.range(1));
    std::vector<char> block(static_cast<size_t>(size), 3);
    // Each factor is widened before the multiplication, since the product of two int32_t values
    // could overflow. 16 bytes times 65,536 is 1,048,576, the size the plain copy and fill
    // benchmarks use too.
    std::vector<char> destination(static_cast<size_t>(size) * static_cast<size_t>(count));
    for (auto _ : state) {
        NativeMemory_ReplicateBytes(destination.data(), block.data(), size, count);
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(destination.size()));
}
BENCHMARK(BM_NativeMemory_Replicate)->Args({16, 65536});

void BM_MemcpyLoop_Replicate(benchmark::State& state) {
    const auto size = static_cast<size_t>(state.range(0));
    const auto count = static_cast<size_t>(state.range(1));
    std::vector<char> block(size, 3);
    std::vector<char> destination(size * count);
    for (auto _ : state) {
        // Copy i starts at i * size, so the last of the 65,536 begins at byte 1,048,560 and ends
        // exactly at the end of the buffer.
        for (size_t i = 0; i < count; ++i) std::memcpy(destination.data() + i * size, block.data(), size);
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(destination.size()));
}
BENCHMARK(BM_MemcpyLoop_Replicate)->Args({16, 65536});

void BM_Memcpy_Copy(benchmark::State& state) {
    const auto n = static_cast<size_t>(state.range(0));
    // Both buffers are written as they are constructed, so the first touch of their pages happens
    // before the timing starts.
    std::vector<char> source(n, 1), destination(n);
    for (auto _ : state) {
        std::memcpy(destination.data(), source.data(), n);
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(n));
}
BENCHMARK(BM_Memcpy_Copy)->Arg(1048576);

void BM_NativeMemory_Fill(benchmark::State& state) {
    const auto n = static_cast<int64_t>(state.range(0));
    std::vector<char> destination(static_cast<size_t>(n));
    for (auto _ : state) {
        // The byte and length match those in the memset benchmark, and have to be changed there as
        // well.
        NativeMemory_FillBytes(destination.data(), 0x5A, n);
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * n);
}
BENCHMARK(BM_NativeMemory_Fill)->Arg(1048576);

void BM_Memset_Fill(benchmark::State& state) {
    const auto n = static_cast<size_t>(state.range(0));
    std::vector<char> destination(n);
    for (auto _ : state) {
        std::memset(destination.data(), 0x5A, n);
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(n));
}
BENCHMARK(BM_Memset_Fill)->Arg(1048576);

// Integer keys of the render side: ids spread the way instance ids are.
std::vector<uint32_t> IntKeys(size_t n) {
    std::vector<uint32_t> keys(n);
    // The multiplier is odd, so distinct indices give distinct 32-bit products, and the xor keeps
    // them distinct. A set filled with n keys therefore holds n entries.
    for (size_t i = 0; i < n; ++i) keys[i] = static_cast<uint32_t>(i * 2654435761u) ^ 0x5BD1E995u;
    return keys;
}

struct DenseHashSetU32Ops {
    using Set = DenseHashSetU32;
    static Set Make() { return Set(kBenchLabel); }
    static void Insert(Set& s, uint32_t k) { DenseHashSetU32_InsertKey(s, k); }
    static bool Has(const Set& s, uint32_t k) { return DenseHashSetU32_Find(s, k) != s.End(); }
};
struct StdUnorderedSetOps {
    using Set = std::unordered_set<uint32_t>;
    static Set Make() { return Set(); }
    static void Insert(Set& s, uint32_t k) { s.insert(k); }
    static bool Has(const Set& s, uint32_t k) { return s.find(k) != s.end(); }
};

template <typename Ops>
void FindHit(benchmark::State& state) {
    const std::vector<uint32_t> keys = IntKeys(static_cast<size_t>(state.range(0)));
    typename Ops::Set set = Ops::Make();
    // Filling is not timed. The lookups then ask for the same keys in the order they were
    // inserted.
    for (uint32_t k : keys) Ops::Insert(set, k);
    for (auto _ : state) {
        size_t hits = 0;
        // Each key was inserted, so a pass should end with hits equal to the number of keys. The
        // sum mainly keeps the lookups from being dropped.
        for (uint32_t k : keys) hits += Ops::Has(set, k);
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(keys.size()));
}
ORRERY_BENCH_PAIR(FindHit, DenseHashSetU32, StdUnorderedSet, ->Arg(100000));

struct IntHashMapOps {
    using Map = IntHashMap;
    static Map Make() { return Map(kBenchLabel); }
    // The returned pointer leads to the key's value, which is raised in place and not kept, since
    // a later add may move the table's storage. This matches ++m[k] in the baseline.
    static void Add(Map& m, uint32_t k) { ++*DenseHashSetU32_FindOrAdd(m, k); }
};
struct StdUnorderedMapOps {
    using Map = std::unordered_map<uint32_t, uint32_t>;
    static Map Make() { return Map(); }
    static void Add(Map& m, uint32_t k) { ++m[k]; }
};

// Half the keys repeat: every other call finds, the rest add.
template <typename Ops>
void FindOrAdd(benchmark::State& state) {
    const size_t n = static_cast<size_t>(state.range(0));
    // n must be at least 2, or there are no keys and the remainder below has a zero divisor. For
    // 100,000 calls there are 50,000 keys: the first half of the calls adds them all and the
    // second half finds them again.
    const std::vector<uint32_t> keys = IntKeys(n / 2);
    for (auto _ : state) {
        // Made and destroyed within each iteration, so the adds start from an empty map and its
        // growth and release are timed too.
        typename Ops::Map map = Ops::Make();
        for (size_t i = 0; i < n; ++i) Ops::Add(map, keys[i % keys.size()]);
        benchmark::DoNotOptimize(&map);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n));
}
ORRERY_BENCH_PAIR(FindOrAdd, IntHashMap, StdUnorderedMap, ->Arg(100000));

}  // namespace
