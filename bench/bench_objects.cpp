// Object-model hot paths beside their standard or library equivalents on the
// same data: the instance-id map beside std::unordered_map, the ClassIndex
// range test beside dynamic_cast, the segmented completion ring beside
// boost's single-producer queue (one producer thread, one consumer thread),
// and the timed callback queue beside a std::multimap of the same due times.
#include <benchmark/benchmark.h>

#include <boost/lockfree/spsc_queue.hpp>

#include <algorithm>
#include <cstdint>
#include <map>
#include <new>
#include <random>
#include <thread>
#include <unordered_map>
#include <vector>

#include "bench/bench_pair.h"
#include "core/memory/memory_label.h"
#include "core/rational_time.h"
#include "objects/types/class_record.h"
#include "objects/identity/engine_object.h"
#include "objects/identity/instance_id_map.h"
#include "objects/identity/instance_id_ref.h"
#include "objects/containers/segmented_ring_queue.h"
#include "objects/scheduling/timed_callback_queue.h"
#include "services/jobs/main_thread.h"
#include "services/frame/time_service.h"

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
            EngineObject* o = (i % 2 == 0) ? static_cast<EngineObject*>(new (MemoryLabel_Allocate(
                                                 sizeof(Circle), 8, 300, __FILE__, 15)) Circle(300))
                                           : new (MemoryLabel_Allocate(sizeof(Shape), 8, 300, __FILE__, 15))
                                                 Shape(300);
            Object_RegisterNewInstance(o);
            all.push_back(o);
            ids.push_back(o->instanceId);
            byId[o->instanceId] = o;
        }
        // Looked up in a fixed shuffled order, as below: consecutive ids
        // would favour the baseline's identity hash.
        std::shuffle(ids.begin(), ids.end(), std::mt19937(7));
    }
    std::vector<EngineObject*> all;
    std::vector<int32_t> ids;
    std::unordered_map<int32_t, EngineObject*> byId;
};

Objects& Shared() {
    static Objects* objects = new Objects();
    return *objects;
}

// The lookup that never loads, over 100000 registered ids on the main
// thread, beside the same hits in a std::unordered_map.
constexpr int kManyObjects = 100000;
struct ManyObjects {
    ManyObjects() {
        Shared();  // identity tables and the main thread as above
        for (int i = 0; i < kManyObjects; ++i) {
            EngineObject* o = new (MemoryLabel_Allocate(sizeof(Shape), 8, 300, __FILE__, __LINE__)) Shape(300);
            Object_RegisterNewInstance(o);
            refs.push_back({o->instanceId});
            byId[o->instanceId] = o;
        }
        // Visited in a fixed shuffled order: scripts look objects up in no
        // particular order, and consecutive ids would favour the identity
        // hash of the baseline over any real access pattern.
        std::shuffle(refs.begin(), refs.end(), std::mt19937(42));
    }
    std::vector<InstanceIdRef> refs;
    std::unordered_map<int32_t, EngineObject*> byId;
};
ManyObjects& SharedMany() {
    static ManyObjects* objects = new ManyObjects();
    return *objects;
}

// Lookups of every registered id in turn, on the main thread (no lock) and
// on a worker (inside the instance-id lock's read side), beside the same
// lookups in a std::unordered_map.
struct InstanceIdMapOps {
    static EngineObject* Find(Objects&, const int32_t* id) { return ResolveInstanceId(id); }
};
struct StdUnorderedMapOps {
    static EngineObject* Find(Objects& o, const int32_t* id) { return o.byId.find(*id)->second; }
    static EngineObject* Find(ManyObjects& o, const InstanceIdRef* ref) {
        return o.byId.find(ref->instanceId)->second;
    }
};
struct FindObjectByInstanceIdOps {
    static EngineObject* Find(ManyObjects&, const InstanceIdRef* ref) { return FindObjectByInstanceId(ref); }
};

template <class Ops>
void FindLoop(benchmark::State& state, Objects& o) {
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Ops::Find(o, &o.ids[i]));
        i = (i + 1) & (kObjects - 1);
    }
}

template <class Ops>
void ResolveMainThread(benchmark::State& state) {
    FindLoop<Ops>(state, Shared());
}

template <class Ops>
void ResolveWorker(benchmark::State& state) {
    Objects& o = Shared();
    std::thread worker([&] { FindLoop<Ops>(state, o); });
    worker.join();
}

ORRERY_BENCH_PAIR(ResolveMainThread, InstanceIdMap, StdUnorderedMap, );
ORRERY_BENCH_PAIR(ResolveWorker, InstanceIdMap, StdUnorderedMap, ->UseRealTime());

template <class Ops>
void Hit(benchmark::State& state) {
    ManyObjects& o = SharedMany();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Ops::Find(o, &o.refs[i]));
        if (++i == o.refs.size()) i = 0;
    }
}
ORRERY_BENCH_PAIR(Hit, FindObjectByInstanceId, StdUnorderedMap, );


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

void BM_DynamicCast_IsDerivedFrom(benchmark::State& state) {
    Objects& o = Shared();
    size_t i = 0;
    int hits = 0;
    for (auto _ : state) {
        hits += dynamic_cast<Circle*>(o.all[i]) != nullptr;
        i = (i + 1) & (kObjects - 1);
    }
    benchmark::DoNotOptimize(hits);
}

BENCHMARK(BM_ClassIndex_IsDerivedFrom);
BENCHMARK(BM_DynamicCast_IsDerivedFrom);

}  // namespace

// Integer-keyed dense maps beside std::unordered_map with the same 32-bit
// keys and values, and the probe-mesh walk beside a scan of every cell.
#include <cmath>
#include <utility>

#include "objects/containers/int_key_dense_map.h"
#include "objects/scenes/probe_contribution_store.h"
#include "math/probe_mesh_locate.h"

namespace {

using namespace orrery;

struct SegmentedRingQueueOps {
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

struct BoostSpscQueueOps {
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
        RationalTime_FromSecondsAtRate(&TimeService_Get()->clock3, 1000.0, &kDefaultTickRate);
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

void BM_TimedQueue_ScheduleRun(benchmark::State& state) { ScheduleRun<TimedQueueOps>(state); }
void BM_StdMultimap_ScheduleRun(benchmark::State& state) { ScheduleRun<StdMultimapOps>(state); }

ORRERY_BENCH_PAIR(PushPop, SegmentedRingQueue, BoostSpscQueue, ->Arg(1000000)->UseRealTime());
BENCHMARK(BM_TimedQueue_ScheduleRun)->Arg(10000);
BENCHMARK(BM_StdMultimap_ScheduleRun)->Arg(10000);

constexpr uint32_t KeyAt(uint32_t i) { return i * 2654435761u + 17u; }

// The stored keys in a shuffled order, so lookups do not walk memory in
// insertion order (which would favour node-based maps).
std::vector<uint32_t> ShuffledKeys(uint32_t n) {
    std::vector<uint32_t> keys(n);
    for (uint32_t i = 0; i < n; ++i) keys[i] = KeyAt(i);
    uint32_t state = 12345;
    for (uint32_t i = n; i > 1; --i) {
        state = state * 1664525u + 1013904223u;
        std::swap(keys[i - 1], keys[state % i]);
    }
    return keys;
}

void BM_ProbeContributionMap_FindHit(benchmark::State& state) {
    const uint32_t n = static_cast<uint32_t>(state.range(0));
    ProbeContributionMap map;
    for (uint32_t i = 0; i < n; ++i) map.FindOrInsertDefault(KeyAt(i));
    const std::vector<uint32_t> keys = ShuffledKeys(n);
    uint32_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(map.Find(keys[i]));
        i = i + 1 == n ? 0 : i + 1;
    }
}

void BM_StdUnorderedMap_FindHit(benchmark::State& state) {
    const uint32_t n = static_cast<uint32_t>(state.range(0));
    std::unordered_map<uint32_t, ProbeContribution> map;
    for (uint32_t i = 0; i < n; ++i) map[KeyAt(i)] = ProbeContribution{};
    const std::vector<uint32_t> keys = ShuffledKeys(n);
    uint32_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(map.find(keys[i]));
        i = i + 1 == n ? 0 : i + 1;
    }
}

void BM_SharedRefMap_InsertErase(benchmark::State& state) {
    const uint32_t n = static_cast<uint32_t>(state.range(0));
    SharedRefMap map(42);
    const SharedRefHolder none{0, nullptr};
    for (auto _ : state) {
        for (uint32_t i = 0; i < n; ++i) map.InsertCopy(KeyAt(i), none);
        for (uint32_t i = 0; i < n; ++i) map.Remove(KeyAt(i));
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_StdUnorderedMap_InsertErase(benchmark::State& state) {
    const uint32_t n = static_cast<uint32_t>(state.range(0));
    std::unordered_map<uint32_t, SharedRefHolder> map;
    const SharedRefHolder none{0, nullptr};
    for (auto _ : state) {
        for (uint32_t i = 0; i < n; ++i) map.emplace(KeyAt(i), none);
        for (uint32_t i = 0; i < n; ++i) map.erase(KeyAt(i));
    }
    state.SetItemsProcessed(state.iterations() * n);
}

BENCHMARK(BM_ProbeContributionMap_FindHit)->Arg(4096);
BENCHMARK(BM_StdUnorderedMap_FindHit)->Arg(4096);
BENCHMARK(BM_SharedRefMap_InsertErase)->Arg(4096);
BENCHMARK(BM_StdUnorderedMap_InsertErase)->Arg(4096);

// A chain of tetrahedra over points on a helix: cell k holds points k..k+3
// and shares the face of points k+1..k+3 with cell k + 1.
struct ChainMesh {
    static constexpr int kCells = 10000;
    ChainMesh() {
        ProbeMesh_Construct(&mesh, 0);
        for (int k = 0; k < kCells + 3; ++k) {
            const float a = static_cast<float>(k) * 1.9f;
            LabeledArray_PushBack(mesh.positions,
                                  ProbePosition{0.3f * static_cast<float>(k), std::cos(a), std::sin(a)});
        }
        for (int k = 0; k < kCells; ++k) {
            ProbeCell c{};
            for (int i = 0; i < 4; ++i) c.vertex[i] = k + i;
            c.neighbour[0] = k + 1 < kCells ? k + 1 : k;
            c.neighbour[1] = k;
            c.neighbour[2] = k;
            c.neighbour[3] = k > 0 ? k - 1 : k;
            Invert(c);
            LabeledArray_PushBack(mesh.cells, c);
        }
    }
    ~ChainMesh() { ProbeMesh_Destroy(&mesh); }
    // The matrix maps (p - vertex 3) to the first three weights: the inverse
    // of the edge matrix, stored by columns.
    void Invert(ProbeCell& c) {
        const ProbePosition& o = mesh.positions[static_cast<uint32_t>(c.vertex[3])];
        float e[3][3];  // e[col][row]
        for (int j = 0; j < 3; ++j) {
            const ProbePosition& v = mesh.positions[static_cast<uint32_t>(c.vertex[j])];
            e[j][0] = v.x - o.x;
            e[j][1] = v.y - o.y;
            e[j][2] = v.z - o.z;
        }
        auto m = [&](int r, int col) { return e[col][r]; };
        const float det = m(0, 0) * (m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1)) -
                          m(0, 1) * (m(1, 0) * m(2, 2) - m(1, 2) * m(2, 0)) +
                          m(0, 2) * (m(1, 0) * m(2, 1) - m(1, 1) * m(2, 0));
        for (int r = 0; r < 3; ++r)
            for (int col = 0; col < 3; ++col) {
                const int r1 = (col + 1) % 3, r2 = (col + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
                c.matrix[3 * col + r] = (m(r1, c1) * m(r2, c2) - m(r1, c2) * m(r2, c1)) / det;
            }
    }
    // The point of query i: a small step along the chain each time.
    void Point(uint32_t i, float p[3]) const {
        const uint32_t cell = (i / 16) % (kCells - 1);
        const float t = static_cast<float>(i % 16) / 16.0f;
        float a[3] = {}, b[3] = {};
        for (int v = 0; v < 4; ++v) {
            const ProbePosition& pa = mesh.positions[cell + v];
            const ProbePosition& pb = mesh.positions[cell + 1 + v];
            a[0] += pa.x / 4, a[1] += pa.y / 4, a[2] += pa.z / 4;
            b[0] += pb.x / 4, b[1] += pb.y / 4, b[2] += pb.z / 4;
        }
        for (int k = 0; k < 3; ++k) p[k] = a[k] + (b[k] - a[k]) * t;
    }
    ProbeMesh mesh;
};

ChainMesh& Chain() {
    static ChainMesh* chain = new ChainMesh();
    return *chain;
}

// The cell holding a point a small step from the last one: the walk from the
// cell found last time, beside a scan of every cell in order.
struct TetraMeshWalkOps {
    static void Find(ChainMesh& chain, const float p[3], int32_t& index) {
        float w[4];
        benchmark::DoNotOptimize(TetraMesh_FindContainingCell(&chain.mesh, p, &index, w));
    }
};
struct TetraMeshScanOps {
    static void Find(ChainMesh& chain, const float p[3], int32_t&) {
        float w[4];
        int32_t found = -1;
        for (int32_t k = 0; k < ChainMesh::kCells && found < 0; ++k) {
            const ProbeCell& c = chain.mesh.cells[static_cast<uint32_t>(k)];
            const ProbePosition& o = chain.mesh.positions[static_cast<uint32_t>(c.vertex[3])];
            const float d[3] = {p[0] - o.x, p[1] - o.y, p[2] - o.z};
            for (int r = 0; r < 3; ++r)
                w[r] = c.matrix[r] * d[0] + c.matrix[3 + r] * d[1] + c.matrix[6 + r] * d[2];
            w[3] = 1.0f - w[0] - w[1] - w[2];
            if (w[0] >= 0 && w[1] >= 0 && w[2] >= 0 && w[3] >= 0) found = k;
        }
        benchmark::DoNotOptimize(found);
    }
};

template <class Ops>
void FindCell(benchmark::State& state) {
    ChainMesh& chain = Chain();
    int32_t index = 0;
    uint32_t i = 0;
    for (auto _ : state) {
        float p[3];
        chain.Point(i++, p);
        Ops::Find(chain, p, index);
    }
}

ORRERY_BENCH_PAIR(FindCell, TetraMeshWalk, TetraMeshScan, );

}  // namespace
