// Object-model hot paths beside their standard or library equivalents on the
// same data: the instance-id map beside std::unordered_map, the ClassIndex
// range test beside dynamic_cast, the segmented completion ring beside
// boost's single-producer queue (one producer thread, one consumer thread),
// and the timed callback queue beside a std::multimap of the same due times.
#include <benchmark/benchmark.h>

#include <boost/lockfree/spsc_queue.hpp>

#include <cstdint>
#include <map>
#include <new>
#include <random>
#include <thread>
#include <unordered_map>
#include <vector>

#include "core/memory_label.h"
#include "objects/class_record.h"
#include "objects/engine_object.h"
#include "objects/instance_id_map.h"
#include "objects/segmented_ring_queue.h"
#include "objects/timed_callback_queue.h"
#include "services/main_thread.h"
#include "services/time_service.h"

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

namespace {

using namespace orrery;

struct RingOps {
    struct Queue {
        SegmentedRingQueue q;
        Queue() { SegmentedRingQueue_Construct(&q, 9, 1024); }
        ~Queue() { SegmentedRingQueue_Destroy(&q); }
    };
    static bool Push(Queue& queue, void* item) { return SegmentedRingQueue_Push(&queue.q, &item); }
    static bool Pop(Queue& queue, void** item) {
        uint64_t n = 1;
        void** slot = SegmentedRingQueue_Pop(&queue.q, &n);
        if (n == 0) return false;
        *item = *slot;
        SegmentedRingQueue_Consume(&queue.q, 1);
        return true;
    }
};

struct BoostSpscOps {
    struct Queue {
        boost::lockfree::spsc_queue<void*> q{1024};
    };
    static bool Push(Queue& queue, void* item) { return queue.q.push(item); }
    static bool Pop(Queue& queue, void** item) { return queue.q.pop(*item); }
};

template <typename Ops>
void PushPop(benchmark::State& state) {
    const uintptr_t n = static_cast<uintptr_t>(state.range(0));
    for (auto _ : state) {
        typename Ops::Queue queue;
        std::thread producer([&] {
            for (uintptr_t i = 1; i <= n; ++i)
                while (!Ops::Push(queue, reinterpret_cast<void*>(i))) {
                }
        });
        uintptr_t sum = 0;
        for (uintptr_t got = 0; got < n;) {
            void* item;
            if (Ops::Pop(queue, &item)) {
                sum += reinterpret_cast<uintptr_t>(item);
                ++got;
            }
        }
        producer.join();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n));
}

std::vector<double> DueTimes(size_t n) {
    std::mt19937_64 rng(42);
    std::uniform_real_distribution<double> due(0.0, 100.0);
    std::vector<double> keys(n);
    for (double& k : keys) k = due(rng);
    return keys;
}

int CountRun(EngineObject*, void* data) {
    ++*static_cast<int64_t*>(data);
    return 0;
}

struct TimedQueueOps {
    static void Run(const std::vector<double>& keys, int64_t* ran) {
        static TimedCallbackQueue* queue = TimedQueue_Create(12);
        TimedEntry entry{};
        entry.dueFrame = -1;
        entry.callback = CountRun;
        entry.data = ran;
        entry.flags = 0x84;  // runs without a target
        entry.sequence = -1;
        OrderedTreeLinks* position;
        for (double k : keys) {
            entry.dueTime = k;
            TimedQueue_Insert(queue, &position, entry);
        }
        TimeService_Get()->clock3 = RationalTime_FromSeconds(1000.0);
        TimedQueue_Run(queue, -1);
    }
};

struct StdMultimapOps {
    static void Run(const std::vector<double>& keys, int64_t* ran) {
        std::multimap<double, TimedEntry> map;
        TimedEntry entry{};
        entry.callback = CountRun;
        entry.data = ran;
        for (double k : keys) {
            entry.dueTime = k;
            map.emplace(k, entry);
        }
        while (!map.empty()) {
            auto first = map.begin();
            const TimedEntry e = first->second;
            map.erase(first);
            e.callback(nullptr, e.data);
        }
    }
};

template <typename Ops>
void ScheduleRun(benchmark::State& state) {
    const std::vector<double> keys = DueTimes(static_cast<size_t>(state.range(0)));
    int64_t ran = 0;
    for (auto _ : state) Ops::Run(keys, &ran);
    benchmark::DoNotOptimize(ran);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_SegmentedRingQueue_PushPop(benchmark::State& state) { PushPop<RingOps>(state); }
void BM_BoostSpscQueue_PushPop(benchmark::State& state) { PushPop<BoostSpscOps>(state); }
void BM_TimedQueue_ScheduleRun(benchmark::State& state) { ScheduleRun<TimedQueueOps>(state); }
void BM_StdMultimap_InsertErase(benchmark::State& state) { ScheduleRun<StdMultimapOps>(state); }

BENCHMARK(BM_SegmentedRingQueue_PushPop)->Arg(1000000)->UseRealTime();
BENCHMARK(BM_BoostSpscQueue_PushPop)->Arg(1000000)->UseRealTime();
BENCHMARK(BM_TimedQueue_ScheduleRun)->Arg(10000);
BENCHMARK(BM_StdMultimap_InsertErase)->Arg(10000);

}  // namespace
