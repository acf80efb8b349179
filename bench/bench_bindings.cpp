// The cost of a script call: a registered entry point called through its
// function pointer, as the runtime calls it, beside the engine call it wraps.
// The library is started through its export table with the stand-in runtime
// attached, and entry points are found by name, as scripts find them.
#include <absl/container/flat_hash_set.h>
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
#include "objects/entities/game_entity.h"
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

// What the call path checks of a script's word before it reads the native
// object, written plainly, for the same-work baselines: the word must be a
// live managed object (a lookup in a flat hash set as large as the runtime's
// live set) of a class that derives from the engine-object wrapper base (one
// class remembered with its answer); the native object is its first field.
struct PlainChecks {
    absl::flat_hash_set<const void*> live;
    ScriptClass* base = ScriptBuiltinClasses->engineObjectClass;
    const ScriptClass* remembered = nullptr;
    bool rememberedAnswer = false;

    PlainChecks() {
        for (ScriptObject* object : {TheLibrary().transform, TheLibrary().camera, TheLibrary().entity_})
            live.insert(object);
        // Addresses no object has, to the runtime's count.
        static const char kNoObjects[16] = {};
        for (size_t i = live.size(); i < TheLibrary().runtime->LiveObjectCount(); ++i)
            live.insert(&kNoObjects[0] + 16 * (i + 1));
    }
    EngineObject* NativeOf(ScriptObject* wrapper) {
        if (wrapper == nullptr || !live.contains(wrapper)) return nullptr;
        if (wrapper->klass != remembered) {
            remembered = wrapper->klass;
            rememberedAnswer = StandInRuntime::IsSubclassOf(wrapper->klass, base);
        }
        if (!rememberedAnswer) return nullptr;
        return *static_cast<EngineObject**>(ScriptObject_FirstField(wrapper));
    }
};

// A transform's position read by a script and by the engine; and by the same
// checks and class test as the entry point's written plainly.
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
struct PlainChecksGetPosition {
    PlainChecks checks;
    ScriptObject* transform = TheLibrary().transform;
    float Run() {
        Vector3f out{};
        EngineObject* native = checks.NativeOf(transform);
        if (native != nullptr && ClassIndexRange_Contains(TransformClassRange, Object_ClassIndex(native))) {
            const Float4 position = TransformOps_GetPosition(static_cast<TransformComponent*>(native));
            out = Vector3f{position.x, position.y, position.z};
        }
        return out.x;
    }
};
using EntryPointOps = EntryPointGetPosition;
using EngineOps = EngineGetPosition;
ORRERY_BENCH_PAIR(TransformGetPosition, EntryPoint, Engine, );
void BM_PlainChecks_TransformGetPosition(benchmark::State& state) {
    TransformGetPosition<PlainChecksGetPosition>(state);
}
BENCHMARK(BM_PlainChecks_TransformGetPosition);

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
// its function pointer with the native camera already in hand, and called
// with the word resolved by the same checks written plainly.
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
struct PlainChecksOps {
    PlainChecks checks;
    using Fn = int32_t (*)(const Camera*);
    Fn entry = TheLibrary().Entry<Fn>("Camera_GetClearMode");
    const uint64_t words[1] = {reinterpret_cast<uintptr_t>(TheLibrary().camera)};
    int32_t Run() {
        EngineObject* native = checks.NativeOf(reinterpret_cast<ScriptObject*>(static_cast<uintptr_t>(words[0])));
        return native != nullptr ? entry(static_cast<const Camera*>(native)) : -1;
    }
};
ORRERY_BENCH_PAIR(CameraGetClearMode, ResolvedCall, DirectCall, );
void BM_PlainChecks_CameraGetClearMode(benchmark::State& state) { CameraGetClearMode<PlainChecksOps>(state); }
BENCHMARK(BM_PlainChecks_CameraGetClearMode);

}  // namespace
