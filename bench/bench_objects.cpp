// Object lookups beside their standard equivalents on the same objects: the
// instance-id map beside std::unordered_map, the ClassIndex range test beside
// dynamic_cast.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <new>
#include <unordered_map>
#include <vector>

#include "core/memory_label.h"
#include "objects/class_record.h"
#include "objects/engine_object.h"
#include "objects/instance_id_map.h"
#include "services/main_thread.h"

namespace {

using namespace orrery;

// root 0 (count 3) > Shape 1 (count 2) > Circle 2.
ClassRecord g_shape{nullptr, nullptr, "Shape", "", "", 10, 0, 1, 2, {}, {}, nullptr, 0};
ClassRecord g_circle{&g_shape, nullptr, "Circle", "", "", 11, 0, 2, 1, {}, {}, nullptr, 0};

class Shape : public EngineObject {
public:
    explicit Shape(uint16_t label) : EngineObject(label) {}
    const ClassRecord* ClassDescriptor() const override { return &g_shape; }
};
class Circle : public Shape {
public:
    explicit Circle(uint16_t label) : Shape(label) {}
    const ClassRecord* ClassDescriptor() const override { return &g_circle; }
};

constexpr int kObjects = 4096;

struct Objects {
    Objects() {
        MainThread_Record();  // as at engine start-up: lookups here run on the main thread
        IdentityTables_Init();
        for (int i = 0; i < kObjects; ++i) {
            EngineObject* o = (i % 2 == 0)
                                  ? static_cast<EngineObject*>(new (MemoryLabel_Allocate(sizeof(Circle), 8, 300,
                                                                                         __FILE__, 15)) Circle(300))
                                  : new (MemoryLabel_Allocate(sizeof(Shape), 8, 300, __FILE__, 15)) Shape(300);
            Object_RegisterNewInstance(o);
            all.push_back(o);
            ids.push_back(o->instanceId);
            byId[o->instanceId] = o;
        }
    }
    std::vector<EngineObject*> all;
    std::vector<int32_t> ids;
    std::unordered_map<int32_t, EngineObject*> byId;
};

Objects& Shared() {
    static Objects* objects = new Objects();
    return *objects;
}

void BM_ResolveInstanceId(benchmark::State& state) {
    Objects& o = Shared();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ResolveInstanceId(&o.ids[i]));
        i = (i + 1) & (kObjects - 1);
    }
}

void BM_StdUnorderedMap_Find(benchmark::State& state) {
    Objects& o = Shared();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(o.byId.find(o.ids[i])->second);
        i = (i + 1) & (kObjects - 1);
    }
}

void BM_ClassIndex_IsDerivedFrom(benchmark::State& state) {
    Objects& o = Shared();
    size_t i = 0;
    int hits = 0;
    for (auto _ : state) {
        hits += ClassRecord_Contains(&g_circle, Object_ClassIndex(o.all[i]));
        i = (i + 1) & (kObjects - 1);
    }
    benchmark::DoNotOptimize(hits);
}

void BM_DynamicCast(benchmark::State& state) {
    Objects& o = Shared();
    size_t i = 0;
    int hits = 0;
    for (auto _ : state) {
        hits += dynamic_cast<Circle*>(o.all[i]) != nullptr;
        i = (i + 1) & (kObjects - 1);
    }
    benchmark::DoNotOptimize(hits);
}

BENCHMARK(BM_ResolveInstanceId);
BENCHMARK(BM_StdUnorderedMap_Find);
BENCHMARK(BM_ClassIndex_IsDerivedFrom);
BENCHMARK(BM_DynamicCast);

}  // namespace
