// Hash containers and synchronisation of the core beside their standard and
// library counterparts, each pair run from one definition so the operation
// and arguments cannot drift apart.
#include <benchmark/benchmark.h>

#include "bench/bench_pair.h"

#include <absl/container/flat_hash_map.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <random>
#include <mutex>
#include <semaphore>
#include <shared_mutex>
#include <unordered_map>
#include <thread>
#include <vector>

#include "core/containers/dense_hash.h"
#include "core/hashing/hash_functions.h"
#include "core/threading/fast_semaphore.h"
#include "core/threading/futex_mutex.h"
#include "core/lockfree/lock_free_stack.h"
#include "core/threading/rw_lock.h"

namespace {

using namespace orrery;

constexpr uint16_t kBenchLabel = 400;

// Keys: integers spread by a multiplier, pointers 16 bytes apart.
uint32_t IntKey(uint64_t i) { return static_cast<uint32_t>(i * 2654435761u + 1); }
uint64_t PtrKey(uint64_t i) { return 0x7F0000000000ull + i * 16; }
uint32_t MissIntKey(uint64_t i) { return IntKey(i) ^ 0x80000000u; }
uint64_t MissPtrKey(uint64_t i) { return PtrKey(i) + 8; }

template <class Key>
struct DenseMap {
    using Table = std::conditional_t<sizeof(Key) == 4, DenseHashMapU32<uint64_t>, DenseHashMapU64<uint64_t>>;
    Table table{kBenchLabel};
    void Insert(Key k, uint64_t v) { table.FindOrInsert(k, v); }
    bool Find(Key k) const { return table.Find(k) != table.End(); }
};
template <class Key>
struct StdMap {
    std::unordered_map<Key, uint64_t> table;
    void Insert(Key k, uint64_t v) { table.emplace(k, v); }
    bool Find(Key k) const { return table.find(k) != table.end(); }
};
template <class Key>
struct AbslMap {
    absl::flat_hash_map<Key, uint64_t> table;
    void Insert(Key k, uint64_t v) { table.emplace(k, v); }
    bool Find(Key k) const { return table.find(k) != table.end(); }
};

// Keys in a fixed shuffled order. Probes use a shuffle of their own: probing
// in the order of insertion would hand a node-based map the memory locality
// of its allocation order.
constexpr uint64_t kInsertSeed = 12345;
constexpr uint64_t kProbeSeed = 67890;
template <class Key, Key (*MakeKey)(uint64_t)>
std::vector<Key> ShuffledKeys(uint64_t n, uint64_t seed) {
    std::vector<Key> keys(n);
    for (uint64_t i = 0; i < n; ++i) keys[i] = MakeKey(i);
    std::mt19937_64 random(seed);
    std::shuffle(keys.begin(), keys.end(), random);
    return keys;
}

template <template <class> class Map, class Key, Key (*MakeKey)(uint64_t)>
void BM_Insert(benchmark::State& state) {
    const auto keys = ShuffledKeys<Key, MakeKey>(static_cast<uint64_t>(state.range(0)), kInsertSeed);
    for (auto _ : state) {
        Map<Key> map;
        for (Key k : keys) map.Insert(k, 1);
        benchmark::DoNotOptimize(map);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * keys.size()));
}

template <template <class> class Map, class Key, Key (*MakeKey)(uint64_t), Key (*ProbeKey)(uint64_t)>
void BM_Find(benchmark::State& state) {
    const uint64_t n = static_cast<uint64_t>(state.range(0));
    Map<Key> map;
    for (Key k : ShuffledKeys<Key, MakeKey>(n, kInsertSeed)) map.Insert(k, 1);
    const auto probes = ShuffledKeys<Key, ProbeKey>(n, kProbeSeed);
    for (auto _ : state) {
        uint64_t hits = 0;
        for (Key k : probes) hits += map.Find(k);
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * n));
}

#define ORRERY_HASH_BENCH(Ours, Map)                                                                       \
    BENCHMARK(BM_Insert<Map, uint32_t, IntKey>)->Name("BM_" #Ours "_InsertInt")->Arg(1000000);             \
    BENCHMARK(BM_Find<Map, uint32_t, IntKey, IntKey>)->Name("BM_" #Ours "_FindHitInt")->Arg(1000000);      \
    BENCHMARK(BM_Find<Map, uint32_t, IntKey, MissIntKey>)->Name("BM_" #Ours "_FindMissInt")->Arg(1000000); \
    BENCHMARK(BM_Insert<Map, uint64_t, PtrKey>)->Name("BM_" #Ours "_InsertPtr")->Arg(1000000);             \
    BENCHMARK(BM_Find<Map, uint64_t, PtrKey, PtrKey>)->Name("BM_" #Ours "_FindHitPtr")->Arg(1000000);      \
    BENCHMARK(BM_Find<Map, uint64_t, PtrKey, MissPtrKey>)->Name("BM_" #Ours "_FindMissPtr")->Arg(1000000)

ORRERY_HASH_BENCH(DenseHashMap, DenseMap);
ORRERY_HASH_BENCH(StdUnorderedMap, StdMap);
ORRERY_HASH_BENCH(AbslFlatHashMap, AbslMap);

// The dense map's fixed layout and probing over a plain vector: 24-byte
// buckets {hash with its low two bits cleared, the key aligned as a u64, the
// value}, the integer-key hash, a step that grows by one bucket per probe,
// at most two thirds full. Over a million keys a hit waits on memory once, in
// a table half again as large as the flat map's 16-byte slots.
template <class Key>
struct SameLayoutMap {
    struct Bucket {
        uint32_t hash;
        alignas(8) Key key;
        uint64_t value;
    };
    std::vector<Bucket> buckets;
    uint32_t mask = 0;
    void Reserve(uint64_t n) {
        uint64_t capacity = 64;
        while (2 * capacity / 3 < n + 1) capacity <<= 1;
        buckets.assign(capacity, Bucket{kDenseHashEmpty, 0, 0});
        mask = static_cast<uint32_t>(capacity - 1);
    }
    void Insert(Key k, uint64_t v) {
        if (buckets.empty()) Reserve(1u << 20);
        const uint32_t h = Jenkins32_Hash(k), stored = h & kDenseHashLiveMask;
        for (uint32_t i = h & mask, step = 1;; i = (i + step++) & mask) {
            Bucket& b = buckets[i];
            if (b.hash == kDenseHashEmpty) {
                b = {stored, k, v};
                return;
            }
            if (b.hash == stored && b.key == k) return;
        }
    }
    bool Find(Key k) const {
        const uint32_t h = Jenkins32_Hash(k), stored = h & kDenseHashLiveMask;
        for (uint32_t i = h & mask, step = 1;; i = (i + step++) & mask) {
            const Bucket& b = buckets[i];
            if (b.hash == stored && b.key == k) return true;
            if (b.hash == kDenseHashEmpty) return false;
        }
    }
};
static_assert(sizeof(SameLayoutMap<uint32_t>::Bucket) == sizeof(DenseMap<uint32_t>::Table::Bucket));
BENCHMARK(BM_Find<SameLayoutMap, uint32_t, IntKey, IntKey>)->Name("BM_SameLayoutMap_FindHitInt")->Arg(1000000);
// A miss ends only on an empty bucket, and the empty marker lives in the
// bucket's own hash word: every miss reads the 24-byte buckets of a table
// several times the cache, where the flat map's miss reads its control bytes
// alone, which fit.
BENCHMARK(BM_Find<SameLayoutMap, uint32_t, IntKey, MissIntKey>)->Name("BM_SameLayoutMap_FindMissInt")->Arg(1000000);

// Uncontended read enter/leave, in a process that has started a thread.
struct RwLock64Ops {
    RwLock64 lock;
    void Enter() { RwLock64_ReadLock(&lock); }
    void Leave() { RwLock64_ReadUnlock(&lock); }
};
struct StdSharedMutexOps {
    std::shared_mutex lock;
    void Enter() { lock.lock_shared(); }
    void Leave() { lock.unlock_shared(); }
};
template <class Ops>
void ReadEnterLeave(benchmark::State& state) {
    Bench_StartOneThread();
    Ops lock;
    for (auto _ : state) {
        lock.Enter();
        benchmark::ClobberMemory();
        lock.Leave();
    }
}
ORRERY_BENCH_PAIR(ReadEnterLeave, RwLock64, StdSharedMutex, );

// Signal then wait on one thread: the path without a sleeper, in a process
// that has started a thread. The standard semaphore's release asks the
// kernel to wake a sleeper even when there is none; the counter under a
// mutex with a condition variable, waking only a waiter that is there, is the
// baseline that does what ours does.
struct FastSemaphoreOps {
    FastSemaphore sem;
    void Signal() { FastSemaphore_Signal(&sem, 1); }
    void Wait() { FastSemaphore_Wait(&sem); }
};
struct MutexCondvarOps {
    std::mutex mutex;
    std::condition_variable wake;
    int64_t count = 0;
    int64_t waiters = 0;
    void Signal() {
        std::lock_guard lock(mutex);
        ++count;
        if (waiters != 0) wake.notify_one();
    }
    void Wait() {
        std::unique_lock lock(mutex);
        ++waiters;
        wake.wait(lock, [this] { return count != 0; });
        --waiters;
        --count;
    }
};
struct StdCountingSemaphoreOps {
    std::counting_semaphore<> sem{0};
    void Signal() { sem.release(); }
    void Wait() { sem.acquire(); }
};
template <class Ops>
void SignalWait(benchmark::State& state) {
    Bench_StartOneThread();
    Ops sem;
    for (auto _ : state) {
        sem.Signal();
        sem.Wait();
    }
}
ORRERY_BENCH_PAIR(SignalWait, FastSemaphore, MutexCondvar, );
void BM_StdCountingSemaphore_SignalWait(benchmark::State& state) { SignalWait<StdCountingSemaphoreOps>(state); }
BENCHMARK(BM_StdCountingSemaphore_SignalWait);

// Push and pop under 8 threads sharing one stack.
struct Node {
    Node* link;
    uint64_t payload;
};
struct OurStack {
    LockFreeStack stack{};
    void Push(Node* n) { LockFreeStack_Push(&stack, n); }
    Node* Pop() { return static_cast<Node*>(LockFreeStack_Pop(&stack)); }
};
struct MutexVector {
    std::mutex mutex;
    std::vector<Node*> nodes;
    void Push(Node* n) {
        std::lock_guard lock(mutex);
        nodes.push_back(n);
    }
    Node* Pop() {
        std::lock_guard lock(mutex);
        if (nodes.empty()) return nullptr;
        Node* n = nodes.back();
        nodes.pop_back();
        return n;
    }
};
template <class Stack>
void BM_PushPop(benchmark::State& state) {
    static Stack* shared;
    static std::vector<Node>* nodes;
    constexpr int kPerThread = 64;
    if (state.thread_index() == 0) {
        shared = new Stack();
        nodes = new std::vector<Node>(static_cast<size_t>(kPerThread * state.threads()));
        for (Node& n : *nodes) shared->Push(&n);
    }
    for (auto _ : state) {
        Node* n = shared->Pop();
        if (n != nullptr) shared->Push(n);
    }
    state.SetItemsProcessed(state.iterations() * 2);
    if (state.thread_index() == 0) {
        delete shared;
        delete nodes;
    }
}
BENCHMARK(BM_PushPop<OurStack>)->Name("BM_LockFreeStack_PushPop")->Threads(8)->UseRealTime();
BENCHMARK(BM_PushPop<MutexVector>)->Name("BM_MutexVector_PushPop")->Threads(8)->UseRealTime();

// One lock and unlock, uncontended and with four threads sharing the lock
// around a short critical section.
struct FutexMutexOps {
    static inline FutexMutex mutex;
    static void Lock() { FutexMutex_Lock(&mutex); }
    static void Unlock() { FutexMutex_Unlock(&mutex); }
};
struct StdMutexOps {
    static inline std::mutex mutex;
    static void Lock() { mutex.lock(); }
    static void Unlock() { mutex.unlock(); }
};
template <class Ops>
void LockUnlock(benchmark::State& state) {
    Bench_StartOneThread();
    for (auto _ : state) {
        Ops::Lock();
        Ops::Unlock();
    }
}
ORRERY_BENCH_PAIR(LockUnlock, FutexMutex, StdMutex, );

template <class Ops>
void Contended(benchmark::State& state) {
    static uint64_t shared = 0;
    for (auto _ : state) {
        Ops::Lock();
        ++shared;
        Ops::Unlock();
    }
    benchmark::DoNotOptimize(shared);
}
ORRERY_BENCH_PAIR(Contended, FutexMutex, StdMutex, ->Threads(4)->UseRealTime());

}  // namespace
