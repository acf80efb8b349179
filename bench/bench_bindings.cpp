// The cost of a script call: a registered entry point called through its
// function pointer, as the runtime calls it, beside the engine call it wraps.
// The library is started through its export table with the stand-in runtime
// attached, and entry points are found by name, as scripts find them.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/bench_pair.h"
#include "bindings/gfx/format_script_entry_points.h"
#include "core/strings/short_string.h"
#include "library/export_table.h"
#include "math/transform_component.h"
#include "math/transform_ops.h"
#include "math/vector_types.h"
#include "render/camera/camera.h"
#include "scripting/binding_table.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/runtime/script_runtime.h"
#include "scripting/script_runtime_api.h"

namespace {

using namespace orrery;

// The started library, shared by every benchmark of the program.
struct Library {
    const OrreryExportTable* table = orrery_GetExportTable();
    const OrreryScriptHost* host = nullptr;
    StandInRuntime* runtime = nullptr;
    ScriptObject* transform = nullptr;
    ScriptObject* entity_ = nullptr;
    ScriptObject* camera = nullptr;

    Library() {
        if (table->initialise(nullptr) != ORRERY_OK) Fail("the library did not start");
        host = table->attachScriptRuntime();
        runtime = StandInRuntime::Current();
        if (host == nullptr || runtime == nullptr) Fail("no script runtime attached");
        auto* entity = static_cast<ScriptObject*>(host->newObject("GameEntity"));
        const std::u16string name(u"Bench");
        const ScriptStringView view{name.data(), static_cast<int32_t>(name.size())};
        runtime->CallInternal<void>("GameEntity_CreateWithName", entity, &view);
        runtime->AddRoot(&entity_);
        entity_ = entity;
        transform = runtime->CallInternal<ScriptObject*>("GameEntity_GetTransform", entity_).value;
        if (transform == nullptr) Fail("no transform");
        // Kept from the collector for the program's life.
        runtime->AddRoot(&transform);
        runtime->AddRoot(&camera);
        camera = runtime
                     ->CallInternal<ScriptObject*>("GameEntity_AddComponent", entity_,
                                                   static_cast<ScriptObject*>(host->typeOf("Camera")))
                     .value;
        if (ManagedToNativeObject(camera) == nullptr) Fail("no camera");
    }
    // The registered line of an entry point, as the runtime binds it where a
    // script first calls it.
    const BindingEntry& Line(const char* name) const {
        const ScriptCallSite site = runtime->BindCall(name);
        if (site.entry == nullptr) Fail(name);
        return *site.entry;
    }
    template <class F>
    F Entry(const char* name) const {
        void* entry = runtime->FindInternalCall(name);
        if (entry == nullptr) Fail(name);
        return reinterpret_cast<F>(entry);
    }
    [[noreturn]] static void Fail(const char* what) {
        std::fprintf(stderr, "bench_bindings: %s\n", what);
        std::abort();
    }
};

Library& TheLibrary() {
    static Library library;
    return library;
}

// A transform's position read by a script and by the engine.
struct EntryPointGetPosition {
    using Fn = void (*)(ScriptObject*, Vector3f*);
    Fn entry = TheLibrary().Entry<Fn>("Transform_GetPosition");
    ScriptObject* transform = TheLibrary().transform;
    float Run() {
        Vector3f out{};
        entry(transform, &out);
        return out.x;
    }
};
struct EngineGetPosition {
    TransformComponent* transform = static_cast<TransformComponent*>(ManagedToNativeObject(TheLibrary().transform));
    float Run() { return TransformOps_GetPosition(transform).x; }
};
template <class Ops>
void TransformGetPosition(benchmark::State& state) {
    Ops ops;
    for (auto _ : state) benchmark::DoNotOptimize(ops.Run());
}
using EntryPointOps = EntryPointGetPosition;
using EngineOps = EngineGetPosition;
ORRERY_BENCH_PAIR(TransformGetPosition, EntryPoint, Engine, );

// A name set from a UTF-16 managed string by the registered setter, and by
// the engine setter given the already converted text.
constexpr char16_t kName[] = u"Renamed hook object";

struct NameTarget {
    DeviceHookObject object{};
    NameTarget() { ShortString_InitWithLabel(object.name, 75); }
    ~NameTarget() { ShortString_Destroy(object.name); }
};
struct EntryPointSetName : NameTarget {
    using Fn = void (*)(DeviceHookObject*, Utf16TextSpan*);
    Fn entry = TheLibrary().Entry<Fn>("DeviceHookObject_SetName");
    void Run() {
        Utf16TextSpan text{kName, static_cast<int32_t>(std::char_traits<char16_t>::length(kName))};
        entry(&object, &text);
    }
};
struct EngineSetName : NameTarget {
    ShortString converted;
    EngineSetName() {
        ShortString_InitWithLabel(converted, 75);
        ShortString_AssignCString(converted, "Renamed hook object");
    }
    ~EngineSetName() { ShortString_Destroy(converted); }
    void Run() { ShortString_CopyFrom(object.name, converted); }
};
template <class Ops>
void SetName(benchmark::State& state) {
    Ops ops;
    for (auto _ : state) {
        ops.Run();
        benchmark::ClobberMemory();
    }
}
void BM_EntryPoint_SetName(benchmark::State& state) { SetName<EntryPointSetName>(state); }
void BM_Engine_SetName(benchmark::State& state) { SetName<EngineSetName>(state); }
BENCHMARK(BM_EntryPoint_SetName);
BENCHMARK(BM_Engine_SetName);

// What the call path adds to a script call: the camera's clear mode read by a
// script, the word holding the camera's wrapper, which the registered
// signature resolves to the native camera (refusing a null or destroyed one)
// before it calls the entry point, beside the same entry point called through
// its function pointer with the native camera already in hand.
struct ResolvedCallOps {
    const BindingEntry& line = TheLibrary().Line("Camera_GetClearMode");
    const uint64_t words[1] = {reinterpret_cast<uintptr_t>(TheLibrary().camera)};
    int32_t Run() {
        int32_t mode = 0;
        line.signature->call(line.function, words, &mode);
        return mode;
    }
};
struct DirectCallOps {
    using Fn = int32_t (*)(const Camera*);
    Fn entry = TheLibrary().Entry<Fn>("Camera_GetClearMode");
    const Camera* camera = static_cast<const Camera*>(ManagedToNativeObject(TheLibrary().camera));
    int32_t Run() { return entry(camera); }
};
template <class Ops>
void CameraGetClearMode(benchmark::State& state) {
    Ops ops;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ops.Run());
        benchmark::ClobberMemory();
    }
}
ORRERY_BENCH_PAIR(CameraGetClearMode, ResolvedCall, DirectCall, );

}  // namespace
