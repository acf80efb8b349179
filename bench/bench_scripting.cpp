// Text crossing the runtime boundary: UTF-8 to UTF-16 and back over 1 MB of
// mixed text, beside the standard library's codecvt conversion. Each pair runs
// the same operation on the same text in one binary.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <codecvt>
#include <locale>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_pair.h"
#include "bench/bench_registered_objects.h"
#include "core/memory/memory_label.h"
#include "core/strings/short_string.h"
#include "objects/identity/engine_object.h"
#include "scripting/binding_array.h"
#include "scripting/bridge_containers.h"
#include "scripting/managed_array_arg.h"
#include "scripting/managed_arrays.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/nested_arrays.h"
#include "scripting/runtime/script_runtime.h"
#include "scripting/utf16_text.h"

namespace {

using namespace orrery;

// ASCII words, Latin accents, Greek, CJK and emoji, repeated to 1 MB.
const std::string& MixedUtf8() {
    static const std::string text = [] {
        const std::string piece =
            "The quick brown fox, caf\xC3\xA9 cr\xC3\xA8me br\xC3\xBBl\xC3\xA9"
            "e, \xCE\xB1\xCE\xB2\xCE\xB3 "
            "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E \xF0\x9F\x98\x80\xF0\x9F\x9A\x80 jumps over 42 lazy "
            "dogs.\n";
        std::string out;
        while (out.size() + piece.size() <= (1u << 20)) out += piece;
        return out;
    }();
    return text;
}

const std::u16string& MixedUtf16() {
    static const std::u16string text = [] {
        ScriptStringView view{};
        Utf16Buffer_FromUtf8(&view, MixedUtf8().data(), MixedUtf8().size());
        std::u16string out(view.data, view.data + view.length);
        MemoryLabel_Release(const_cast<char16_t*>(view.data), kMemoryLabelTemp, __FILE__, __LINE__);
        return out;
    }();
    return text;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
using StdConverter = std::wstring_convert<std::codecvt_utf8_utf16<char16_t>, char16_t>;
#pragma GCC diagnostic pop

struct OrreryText {
    static size_t Utf8ToUtf16(const std::string& in) {
        ScriptStringView view{};
        Utf16Buffer_FromUtf8(&view, in.data(), in.size());
        const auto units = static_cast<size_t>(view.length);
        MemoryLabel_Release(const_cast<char16_t*>(view.data), kMemoryLabelTemp, __FILE__, __LINE__);
        return units;
    }
    static size_t Utf16ToUtf8(const std::u16string& in) {
        ShortString out;
        Utf16ToShortString(&out, in.data(), static_cast<int32_t>(in.size()));
        const size_t bytes = ShortString_Size(out);
        ShortString_Destroy(out);
        return bytes;
    }
};

struct StdCodecvtText {
    static size_t Utf8ToUtf16(const std::string& in) {
        StdConverter converter;
        return converter.from_bytes(in).size();
    }
    static size_t Utf16ToUtf8(const std::u16string& in) {
        StdConverter converter;
        return converter.to_bytes(in).size();
    }
};

template <class Text>
void Utf8ToUtf16(benchmark::State& state) {
    const std::string& in = MixedUtf8();
    for (auto _ : state) benchmark::DoNotOptimize(Text::Utf8ToUtf16(in));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.size()));
}

template <class Text>
void Utf16ToUtf8(benchmark::State& state) {
    const std::u16string& in = MixedUtf16();
    for (auto _ : state) benchmark::DoNotOptimize(Text::Utf16ToUtf8(in));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.size() * 2));
}

void BM_Utf16Buffer_Utf8ToUtf16(benchmark::State& state) { Utf8ToUtf16<OrreryText>(state); }
void BM_StdCodecvt_Utf8ToUtf16(benchmark::State& state) { Utf8ToUtf16<StdCodecvtText>(state); }
void BM_Utf16ToShortString_Utf16ToUtf8(benchmark::State& state) { Utf16ToUtf8<OrreryText>(state); }
void BM_StdCodecvt_Utf16ToUtf8(benchmark::State& state) { Utf16ToUtf8<StdCodecvtText>(state); }

// Array write-back on the in-place copy path: a native array of n 4-byte
// values into a managed buffer of the same length, beside memcpy of the
// same bytes.
void BM_BindingArray_EndWrite4(benchmark::State& state) {
    const auto n = static_cast<uint64_t>(state.range(0));
    std::vector<int32_t> managed(n);
    std::vector<int32_t> values(n);
    for (uint64_t i = 0; i < n; ++i) values[i] = static_cast<int32_t>(i);
    // The engine's result as a view, so both sides copy between equally
    // aligned standard buffers.
    LabeledArray<int32_t> native;
    LabeledArray_Init(native, 1);
    LabeledArray_AssignView(native, values.data(), values.data() + n);
    for (auto _ : state) {
        BindingArrayOut record{managed.data(), static_cast<int32_t>(n), 0, 0};
        BindingArray_EndWrite4(&native, &record);
        benchmark::DoNotOptimize(managed.data());
        benchmark::ClobberMemory();
    }
    LabeledArray_FreeAndReset(native);
}
void BM_Memcpy_EndWrite4(benchmark::State& state) {
    const auto bytes = static_cast<size_t>(state.range(0)) * sizeof(int32_t);
    std::vector<int32_t> source(bytes / sizeof(int32_t), 1);
    std::vector<int32_t> destination(bytes / sizeof(int32_t));
    for (auto _ : state) {
        std::memcpy(destination.data(), source.data(), bytes);
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BindingArray_EndWrite4)->Arg(1024);
BENCHMARK(BM_Memcpy_EndWrite4)->Arg(1024);

// Copy-assigning an array of n 8-byte values onto one that already holds
// storage of another size, beside std::vector's copy assignment; the two
// targets alternate between the source's size and one element, so every
// assignment reallocates on both sides.
namespace copy_assign {
struct LabeledArrayOps {
    using Array = LabeledArray<uint64_t>;
    static void Init(Array& array) { LabeledArray_Init(array, 1); }
    static void Fill(Array& array, uint64_t n) {
        LabeledArray_Resize(array, n, true);
        for (uint64_t i = 0; i < n; ++i) array.data[i] = i;
    }
    static void Assign(Array& target, const Array& source) { LabeledArray_CopyAssign8(&target, &source); }
    static void Free(Array& array) { LabeledArray_FreeAndReset(array); }
};
struct StdVectorOps {
    using Array = std::vector<uint64_t>;
    static void Init(Array&) {}
    static void Fill(Array& array, uint64_t n) {
        array.resize(n);
        for (uint64_t i = 0; i < n; ++i) array[i] = i;
    }
    static void Assign(Array& target, const Array& source) {
        target = source;
        target.shrink_to_fit();
    }
    static void Free(Array& array) { Array().swap(array); }
};
template <class Ops>
void CopyAssign8(benchmark::State& state) {
    const auto n = static_cast<uint64_t>(state.range(0));
    typename Ops::Array source, small, target;
    Ops::Init(source);
    Ops::Init(small);
    Ops::Init(target);
    Ops::Fill(source, n);
    Ops::Fill(small, 1);
    for (auto _ : state) {
        Ops::Assign(target, source);
        benchmark::DoNotOptimize(&target);
        Ops::Assign(target, small);
        benchmark::ClobberMemory();
    }
    for (auto* array : {&source, &small, &target}) Ops::Free(*array);
}
ORRERY_BENCH_PAIR(CopyAssign8, LabeledArray, StdVector, ->Arg(4096));
}  // namespace copy_assign

// Instance ids of n wrappers of a managed array, beside a std::vector filled
// by push_back reading the same wrapper fields.
class BenchObject : public EngineObject {
public:
    BenchObject() : EngineObject(1) {}
};
struct WrapperArray {
    explicit WrapperArray(uint32_t n) : objects(n) {
        array = runtime.NewArray(runtime.engineObjectClass(), n);
        runtime.AddRoot(&array);
        for (uint32_t i = 0; i < n; ++i) {
            objects[i].instanceId = -2 * static_cast<int32_t>(i + 1);
            ScriptObject* wrapper = runtime.NewObject(runtime.engineObjectClass());
            *static_cast<EngineObject**>(ScriptObject_FirstField(wrapper)) = &objects[i];
            ScriptSlot_Store(ScriptArray_ReferenceSlot(array, i), wrapper);
        }
        runtime.SetBarrierRecording(false);
    }
    ~WrapperArray() { runtime.RemoveRoot(&array); }
    StandInRuntime runtime;
    std::vector<BenchObject> objects;
    ScriptObject* array = nullptr;
};
struct ManagedObjectArrayOps {
    static void Run(WrapperArray& wrappers) {
        LabeledArray<int32_t> ids;
        LabeledArray_Init(ids, 1);
        ScriptError error{};
        ManagedObjectArray_ToInstanceIds(&ids, &wrappers.array, &error);
        benchmark::DoNotOptimize(ids.data);
        LabeledArray_FreeAndReset(ids);
    }
};
// The baselines' reading: each wrapper's first field as the native object,
// its id pushed onto a std::vector.
std::vector<int32_t> InstanceIdsByHand(ScriptObject* array) {
    std::vector<int32_t> ids;
    const int32_t n = ScriptArray_RawLength(array);
    ids.reserve(n);
    for (int32_t i = 0; i < n; ++i) {
        ScriptObject* wrapper = *ScriptArray_ReferenceSlot(array, i);
        auto* native = wrapper ? *static_cast<EngineObject**>(ScriptObject_FirstField(wrapper)) : nullptr;
        ids.push_back(native ? native->instanceId : 0);
    }
    benchmark::DoNotOptimize(ids.data());
    return ids;
}
struct StdVectorOps {
    static void Run(WrapperArray& wrappers) {
        InstanceIdsByHand(wrappers.array);
    }
};
template <class Ops>
void ToInstanceIds(benchmark::State& state) {
    WrapperArray wrappers(static_cast<uint32_t>(state.range(0)));
    for (auto _ : state) Ops::Run(wrappers);
}
ORRERY_BENCH_PAIR(ToInstanceIds, ManagedObjectArray, StdVector, ->Arg(1024));

// An in/out object array through the array-argument shape: n wrappers of
// registered objects converted to ids and written back as their wrappers,
// beside the same wrappers read into a std::vector of ids and written back in
// a plain loop.
struct ArrayArgCallOps {
    static void Run(RegisteredWrapperArray& wrappers) {
        ArrayArgCall(wrappers.array, ArrayArgWriteBack::Objects,
                     [](LabeledArray<int32_t>& ids) { benchmark::DoNotOptimize(ids.data); });
    }
};
struct StdVectorIdsOps {
    static void Run(RegisteredWrapperArray& wrappers) {
        const std::vector<int32_t> ids = InstanceIdsByHand(wrappers.array);
        for (int32_t i = 0; i < static_cast<int32_t>(ids.size()); ++i)
            ScriptSlot_Store(ScriptArray_ReferenceSlot(wrappers.array, i), InstanceId_ToManagedWrapper(ids[i]));
    }
};
template <class Ops>
void Objects(benchmark::State& state) {
    RegisteredWrapperArray wrappers(static_cast<uint32_t>(state.range(0)));
    for (auto _ : state) Ops::Run(wrappers);
}
ORRERY_BENCH_PAIR(Objects, ArrayArgCall, StdVectorIds, ->Arg(10000));

// Array write-backs on their copy path: the argument's bytes of elements
// into a script buffer long enough for them, beside memcpy of the same
// bytes. 36-byte hits, and the 16-byte vectors the property array getters
// hand back.
struct Hit36 {
    uint32_t words[9];
};
struct OutArrayWriteBackOps {
    using Element = Hit36;
    static void Copy(LabeledArray<Hit36>& native, std::vector<Hit36>& destination) {
        ScriptOutArray record{destination.data(), static_cast<int32_t>(destination.size()), 0};
        BindingArray_EndWrite(&native, &record, 0);
    }
};
struct BindingArrayEndWrite16Ops {
    using Element = Record16;
    static void Copy(LabeledArray<Record16>& native, std::vector<Record16>& destination) {
        ScriptOutArray record{destination.data(), static_cast<int32_t>(destination.size()), 0};
        BindingArray_EndWrite(&native, &record, 0);
    }
};
struct MemcpyOps {
    using Element = uint8_t;
    template <class T>
    static void Copy(LabeledArray<T>& native, std::vector<T>& destination) {
        std::memcpy(destination.data(), native.data, native.count * sizeof(T));
    }
    static void EndWrite36(BindingArray<Hit36>& binding, ManagedListBuffer& list) {
        std::memcpy(list.data, binding.array.data, binding.array.count * sizeof(Hit36));
    }
};
template <class Ops>
void Copy(benchmark::State& state) {
    using T = typename Ops::Element;
    const auto n = static_cast<uint64_t>(state.range(0)) / sizeof(T);
    std::vector<T> elements(n), destination(n);
    for (uint64_t i = 0; i < n; ++i) std::memcpy(&elements[i], &i, std::min(sizeof(T), sizeof i));
    LabeledArray<T> native;
    LabeledArray_Init(native, 1);
    LabeledArray_AssignView(native, elements.data(), elements.data() + n);
    for (auto _ : state) {
        Ops::Copy(native, destination);
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * n * sizeof(T)));
    LabeledArray_FreeAndReset(native);
}
void BM_OutArrayWriteBack_Copy(benchmark::State& state) { Copy<OutArrayWriteBackOps>(state); }
void BM_BindingArrayEndWrite16_Copy(benchmark::State& state) { Copy<BindingArrayEndWrite16Ops>(state); }
void BM_Memcpy_Copy(benchmark::State& state) { Copy<MemcpyOps>(state); }
BENCHMARK(BM_OutArrayWriteBack_Copy)->Arg(3600000);
BENCHMARK(BM_BindingArrayEndWrite16_Copy)->Arg(65536);
BENCHMARK(BM_Memcpy_Copy)->Arg(3600000)->Arg(65536);
// The list write-back's end routine with results that fit the script
// storage: the engine's owned results copied back, beside memcpy of the same
// bytes. The binding is not active, so its storage survives the iterations.
struct BindingArrayOps {
    static void EndWrite36(BindingArray<Hit36>& binding, ManagedListBuffer& list) {
        list.status = 1;
        BindingArray_EndWrite(&binding);
    }
};
template <class Ops>
void EndWrite36(benchmark::State& state) {
    const auto n = static_cast<uint64_t>(state.range(0));
    std::vector<Hit36> script(n);
    BindingArray<Hit36> binding{};
    LabeledArray_Init(binding.array, 1);
    LabeledArray_SetCapacity(binding.array, n);
    for (uint64_t i = 0; i < n; ++i) LabeledArray_PushBack(binding.array, Hit36{{static_cast<uint32_t>(i)}});
    ManagedListBuffer list{script.data(), static_cast<int32_t>(n), 1, static_cast<int32_t>(n)};
    binding.out = &list;
    for (auto _ : state) {
        Ops::EndWrite36(binding, list);
        benchmark::DoNotOptimize(script.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * n * sizeof(Hit36)));
    LabeledArray_FreeAndReset(binding.array);
}
ORRERY_BENCH_PAIR(EndWrite36, BindingArray, Memcpy, ->Arg(100000));
// Moving a jagged list between arrays whose labels reach different
// allocators copies every inner array and frees the source; the baseline
// copy-assigns a vector of vectors and then drops the source, the same
// allocations and frees.
constexpr MemoryLabel kJaggedSourceLabel = 3;  // the global allocator
constexpr MemoryLabel kJaggedTargetLabel = 77;  // a labelled one
constexpr int kJaggedInnerValues = 16;
struct LabeledArrayArrayOps {
    Int32ArrayArray source;
    Int32ArrayArray target;
    LabeledArrayArrayOps() {
        LabeledArray_Init(source, kJaggedSourceLabel);
        LabeledArray_Init(target, kJaggedTargetLabel);
    }
    ~LabeledArrayArrayOps() { LabeledArrayArray_Destroy(&target); }
    void Prepare(int64_t n) {
        LabeledArrayArray_Clear(&target);
        LabeledArrayArray_ConstructEmpty(source, static_cast<uint64_t>(n), kJaggedSourceLabel);
        for (Int32Array& inner : source) {
            LabeledArray_SetCapacity(inner, kJaggedInnerValues);
            for (int32_t v = 0; v < kJaggedInnerValues; ++v) LabeledArray_PushBack(inner, v);
        }
    }
    void Run() {
        LabeledArrayArray_MoveAssign(&target, &source);
        benchmark::DoNotOptimize(target.data);
    }
};
// Emptying assigns a fresh vector: `= {}` would pick the initializer-list
// assignment, which destroys the elements but keeps the outer block, and the
// baseline would skip the frees and allocations our side makes.
struct StdVectorOfVectorsOps {
    using Lists = std::vector<std::vector<int32_t>>;
    Lists source;
    Lists target;
    void Prepare(int64_t n) {
        target = Lists();
        source.assign(static_cast<size_t>(n), std::vector<int32_t>(kJaggedInnerValues, 1));
    }
    void Run() {
        target = source;
        source = Lists();
        benchmark::DoNotOptimize(target.data());
    }
};
template <class Ops>
void MoveAssignCopy(benchmark::State& state) {
    Ops ops;
    for (auto _ : state) {
        state.PauseTiming();
        ops.Prepare(state.range(0));
        state.ResumeTiming();
        ops.Run();
    }
}
ORRERY_BENCH_PAIR(MoveAssignCopy, LabeledArrayArray, StdVectorOfVectors, ->Arg(10000));

BENCHMARK(BM_Utf16Buffer_Utf8ToUtf16);
BENCHMARK(BM_StdCodecvt_Utf8ToUtf16);
BENCHMARK(BM_Utf16ToShortString_Utf16ToUtf8);
BENCHMARK(BM_StdCodecvt_Utf16ToUtf8);

}  // namespace
