// Graphics-device stand-in costs beside their plain baselines: slot
// recycling in the handle pool beside a vector of free indices and beside
// the same contract over standard containers, and a
// recorded draw beside appending the same record to a vector. Each pair runs
// one loop definition over two policies, so the operations and arguments
// cannot drift apart.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <mutex>
#include <random>
#include <shared_mutex>
#include <unordered_map>
#include <vector>

#include <cstring>

#include "bench/bench_pair.h"
#include "core/hashing/hash_functions.h"
#include "core/strings/short_string.h"
#include "core/threading/spin_rw_lock.h"
#include "gfx/commands/submesh_draw.h"
#include "gfx/commands/command_stream.h"
#include "gfx/commands/command_stream_record.h"
#include "gfx/registry/handle_registry.h"
#include "gfx/registry/instantiation_request.h"
#include "objects/identity/engine_object.h"
#include "gfx/device/handle_pool.h"
#include "gfx/device/shared_vertex_data.h"
#include "gfx/device/recording_device.h"
#include "gfx/slot_mask_store.h"
#include "gfx/switch_registry.h"
#include <string>

namespace {

using namespace orrery;

constexpr int kSlots = 256;

// Slot recycling: allocate a batch, free it, end the frame.
struct PoolPolicy {
    HandlePool pool;
    HandleSlot Allocate() { return pool.Allocate(); }
    void Free(HandleSlot s) { pool.Free(s.index, s.generation); }
    void EndFrame() { pool.EndFrame(); }
};

struct VectorFreeListPolicy {
    std::vector<uint32_t> free;
    uint32_t next = 0;
    HandleSlot Allocate() {
        if (!free.empty()) {
            const uint32_t index = free.back();
            free.pop_back();
            return {index, 1};
        }
        return {next++, 1};
    }
    void Free(HandleSlot s) { free.push_back(s.index); }
    void EndFrame() {}
};

// The pool's contract with standard containers: a generation per slot, a
// stale free refused, freed slots reusable only after the frame ends, oldest
// first.
struct StdDequeGenerationsPolicy {
    std::vector<uint32_t> words;  // generation << 1, bit 0 live
    std::deque<HandleSlot> reusable, retired;
    HandleSlot Allocate() {
        if (!reusable.empty()) {
            const HandleSlot s = reusable.front();
            reusable.pop_front();
            words[s.index] = (s.generation << 1) | 1;
            return s;
        }
        words.push_back(3);
        return {static_cast<uint32_t>(words.size() - 1), 1};
    }
    void Free(HandleSlot s) {
        if (s.index >= words.size() || words[s.index] != ((s.generation << 1) | 1)) return;
        words[s.index] = (s.generation + 1) << 1;
        retired.push_back({s.index, s.generation + 1});
    }
    void EndFrame() {
        reusable.insert(reusable.end(), retired.begin(), retired.end());
        retired.clear();
    }
};

template <class Policy>
void AllocFree(benchmark::State& state) {
    Policy policy;
    std::vector<HandleSlot> slots(kSlots);
    for (auto _ : state) {
        for (HandleSlot& s : slots) s = policy.Allocate();
        benchmark::DoNotOptimize(slots.data());
        for (const HandleSlot& s : slots) policy.Free(s);
        policy.EndFrame();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSlots);
}

void BM_HandlePool_AllocFree(benchmark::State& state) { AllocFree<PoolPolicy>(state); }
void BM_StdVectorFreeList_AllocFree(benchmark::State& state) { AllocFree<VectorFreeListPolicy>(state); }
BENCHMARK(BM_HandlePool_AllocFree);
void BM_StdDequeGenerations_AllocFree(benchmark::State& state) { AllocFree<StdDequeGenerationsPolicy>(state); }
BENCHMARK(BM_StdVectorFreeList_AllocFree);
BENCHMARK(BM_StdDequeGenerations_AllocFree);

// Draw recording: the device checks the call's order and handles and
// appends the typed record; the baseline appends the same record to a
// vector. The draws are inside a frame, as a renderer's are: outside one
// each would be an invalid call, timing its report instead.
constexpr int kDraws = 1024;

struct DevicePolicy {
    RecordingGraphicsDevice device;
    BufferHandle vertices = device.CreateBuffer(64, 0);
    DevicePolicy() { device.BeginFrame(); }
    void Draw(const DeviceDrawDesc& d) { device.Draw(d); }
    void Clear() { device.ClearRecords(); }
    size_t Count() const { return device.Records().size(); }
    DeviceDrawDesc Desc() const { return {vertices, {}, 4, 0, 3, 1}; }
};

struct VectorPolicy {
    std::vector<DeviceRecordEntry> records;
    BufferHandle vertices{0, 1};
    void Draw(const DeviceDrawDesc& d) { records.push_back({0, DeviceRecord(device_call::Draw{d})}); }
    void Clear() { records.clear(); }
    size_t Count() const { return records.size(); }
    DeviceDrawDesc Desc() const { return {vertices, {}, 4, 0, 3, 1}; }
};

template <class Policy>
void RecordDraw(benchmark::State& state) {
    Policy policy;
    DeviceDrawDesc desc = policy.Desc();
    for (auto _ : state) {
        for (int i = 0; i < kDraws; ++i) {
            desc.first = uint32_t(i);
            policy.Draw(desc);
        }
        benchmark::DoNotOptimize(policy.Count());
        policy.Clear();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kDraws);
}

void BM_RecordingDevice_RecordDraw(benchmark::State& state) { RecordDraw<DevicePolicy>(state); }
void BM_StdVectorPushBack_RecordDraw(benchmark::State& state) { RecordDraw<VectorPolicy>(state); }
BENCHMARK(BM_RecordingDevice_RecordDraw);
BENCHMARK(BM_StdVectorPushBack_RecordDraw);

// Writing the first texture-coordinate channel (8 bytes per vertex) of a
// two-stream layout, against copying the same bytes contiguously.
struct TwoStreamVertices {
    SharedVertexData* data;
    std::vector<float> source;
    explicit TwoStreamVertices(uint32_t n) : data(SharedVertexData_New(2)), source(2u * n, 0.5f) {
        data->vertexCount = n;
        VertexData_SetChannels(data, n, 0x11u | kVertexChannelMaskSkin, 0);
    }
    ~TwoStreamVertices() { SharedVertexData_Release(data); }
    TwoStreamVertices(const TwoStreamVertices&) = delete;
    TwoStreamVertices& operator=(const TwoStreamVertices&) = delete;
    void* Out() { return data->vertexBytes.data; }
};
struct MeshSetVertexChannelOps : TwoStreamVertices {
    using TwoStreamVertices::TwoStreamVertices;
    void Copy() { Mesh_SetVertexChannel(data, kVertexChannelTexCoord0, source.data()); }
};
struct MemcpyOps {
    std::vector<float> source, destination;
    explicit MemcpyOps(uint32_t n) : source(2u * n, 0.5f), destination(2u * n) {}
    void Copy() { std::memcpy(destination.data(), source.data(), source.size() * sizeof(float)); }
    void* Out() { return destination.data(); }
};

// The same channel written into the same two-stream layout by a plain loop:
// the interleaved stream leaves a gap after each vertex's 8 bytes, so no copy
// of the contiguous source can be one memcpy.
struct StridedCopyOps : TwoStreamVertices {
    using TwoStreamVertices::TwoStreamVertices;
    void Copy() {
        const VertexChannelTable& table = data->channelTable;
        const VertexChannel& c = table.channels[kVertexChannelTexCoord0];
        const uint32_t stride = table.strides[c.stream];
        uint8_t* to = data->vertexBytes.data + table.streamOffsets[c.stream] + c.offset;
        const auto* from = reinterpret_cast<const uint8_t*>(source.data());
        for (uint32_t v = 0; v < data->vertexCount; ++v, to += stride, from += 8) std::memcpy(to, from, 8);
    }
};

template <class Ops>
void Copy(benchmark::State& state) {
    const auto n = static_cast<uint32_t>(state.range(0));
    Ops ops(n);
    for (auto _ : state) {
        ops.Copy();
        benchmark::DoNotOptimize(ops.Out());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * n * 8);
}
ORRERY_BENCH_PAIR(Copy, MeshSetVertexChannel, Memcpy, ->Arg(65536));
void BM_StridedCopy_Copy(benchmark::State& state) { Copy<StridedCopyOps>(state); }
BENCHMARK(BM_StridedCopy_Copy)->Arg(65536);

// Eight threads writing 32-bit masks of their own slots into a table grown
// beforehand, against a shared_mutex held shared around the same writes.
constexpr int32_t kMaskSlotsPerThread = 1024;
constexpr int32_t kMaskSlots = 8 * kMaskSlotsPerThread;

struct MaskStoreOps {
    static SlotMaskStore& Store() {
        static SlotMaskStore* store = [] {
            auto* s = new SlotMaskStore;
            SlotMaskStore_Init(s, 2);
            const Mask128 v{0, 0};
            MaskStore_Set(s, kMaskSlots - 1, 20, &v);
            return s;
        }();
        return *store;
    }
    static void Set(int32_t slot, const Mask128& value) { MaskStore_Set(&Store(), slot, 20, &value); }
};
struct SharedMutexStoreOps {
    static std::shared_mutex mutex;
    static std::vector<uint32_t> table;
    static void Set(int32_t slot, const Mask128& value) {
        std::shared_lock lock(mutex);
        if (static_cast<size_t>(slot) < table.size())
            table[static_cast<size_t>(slot)] = static_cast<uint32_t>(value.low);
    }
};
std::shared_mutex SharedMutexStoreOps::mutex;
std::vector<uint32_t> SharedMutexStoreOps::table(kMaskSlots, ~0u);

template <class Ops>
void Set(benchmark::State& state) {
    const int32_t first = static_cast<int32_t>(state.thread_index()) * kMaskSlotsPerThread;
    Mask128 value{0x5A5A5A5Au, 0};
    for (auto _ : state) {
        for (int32_t i = 0; i < kMaskSlotsPerThread; ++i) Ops::Set(first + i, value);
        ++value.low;
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kMaskSlotsPerThread);
}
ORRERY_BENCH_PAIR(Set, MaskStore, SharedMutexStore, ->Threads(8)->UseRealTime());
// A list of recorded draws: our command list (code, payload, side lists)
// beside appending the same 84-byte records to a byte vector.
struct CommandStreamOps {
    CommandStream* list = CommandStream_Create();
    EngineObject renderer{1};
    EngineObject material{1};
    CommandStreamOps() {
        renderer.instanceId = -2;
        material.instanceId = -4;
    }
    ~CommandStreamOps() { CommandStream_Release(list); }
    void Reset() { CommandStream_ClearContents(list); }
    void Draw(const RecordMatrix& matrix, uint16_t index) {
        RecordDrawWithMatrix(list, &renderer, matrix, &material, index, 0, nullptr);
    }
    size_t Size() const { return list->bytes.size; }
};

struct StdVectorOps {
    std::vector<uint8_t> bytes;
    uint32_t draws = 0;
    void Reset() {
        bytes.clear();
        draws = 0;
    }
    void Draw(const RecordMatrix& matrix, uint16_t index) {
        const size_t at = bytes.size();
        bytes.resize(at + 84);
        uint8_t* p = bytes.data() + at;
        const uint32_t code = 1, props = 0xFFFFFFFFu, zero = 0;
        std::memcpy(p, &code, 4);
        std::memcpy(p + 4, matrix.m, 64);
        std::memcpy(p + 68, &draws, 4);
        std::memcpy(p + 72, &index, 2);
        std::memcpy(p + 74, &zero, 2);
        std::memcpy(p + 76, &props, 4);
        std::memcpy(p + 80, &draws, 4);
        ++draws;
    }
    size_t Size() const { return bytes.size(); }
};

// One definition for both (RecordDraw above is the device's own pair).
template <class Ops>
void RecordDrawList(benchmark::State& state) {
    Ops ops;
    RecordMatrix matrix{};
    matrix.m[0] = matrix.m[5] = matrix.m[10] = matrix.m[15] = 1.0f;
    const int64_t draws = state.range(0);
    for (auto _ : state) {
        ops.Reset();
        for (int64_t i = 0; i < draws; ++i) ops.Draw(matrix, static_cast<uint16_t>(i));
        benchmark::DoNotOptimize(ops.Size());
    }
    state.SetItemsProcessed(state.iterations() * draws);
}
void BM_CommandStream_RecordDraw(benchmark::State& state) { RecordDrawList<CommandStreamOps>(state); }
void BM_StdVector_RecordDraw(benchmark::State& state) { RecordDrawList<StdVectorOps>(state); }
BENCHMARK(BM_CommandStream_RecordDraw)->Arg(10000);
BENCHMARK(BM_StdVector_RecordDraw)->Arg(10000);

// Live lookups of registered resources by handle: the registry's paged table
// beside an unordered map from the same handles to the same entries.
struct BenchResource : RefCountedObject {
    BenchResource() : RefCountedObject(1) {}
};

struct LookupFixture {
    std::vector<EngineObject*> sources;
    std::vector<uint32_t> handles;
    HandleRegistry* registry = new HandleRegistry();
    BenchResource resource;
    explicit LookupFixture(int64_t n) {
        static LookupFixture* current;
        current = this;
        static const HandleRegistrySourceHooks hooks{[](EngineObject*) -> RefCountedHeader* {
                                                         RefCounted_Retain(&current->resource.refHeader);
                                                         return &current->resource.refHeader;
                                                     },
                                                     nullptr, nullptr};
        ScopedHooks<HandleRegistrySourceHooks> sourceHooks(g_handleRegistrySourceHooks, hooks);
        for (int64_t i = 0; i < n; ++i) {
            auto* source = new EngineObject(1);
            source->instanceId = static_cast<int32_t>(-2 * (i + 1));
            sources.push_back(source);
            uint32_t handle = 0;
            HandleRegistry_RegisterResource(registry, &handle, source);
            handles.push_back(handle);
        }
    }
    ~LookupFixture() {
        HandleRegistry_DestroyHandleSpaces(registry);
        delete registry;
        for (EngineObject* source : sources) delete source;
    }
};

struct HandleRegistryOps {
    LookupFixture& f;
    const void* Lookup(uint32_t handle) const { return HandleRegistry_LookupLive(f.registry, handle); }
};

// The same question of the same entries: found, holding its resource, registered, not released.
struct StdUnorderedMapOps {
    LookupFixture& f;
    std::unordered_map<uint32_t, const ResourceRefEntry*> map;
    explicit StdUnorderedMapOps(LookupFixture& fixture) : f(fixture) {
        for (uint32_t handle : f.handles) map[handle] = HandleRegistry_LookupLive(f.registry, handle);
    }
    const void* Lookup(uint32_t handle) const {
        auto it = map.find(handle);
        if (it == map.end()) return nullptr;
        const ResourceRefEntry* e = it->second;
        return e->resource != nullptr && e->registrationCount > 0 && e->released == 0 ? e : nullptr;
    }
};

template <class Ops>
void LookupLive(benchmark::State& state) {
    LookupFixture fixture(state.range(0));
    Ops ops{fixture};
    // A fixed shuffle of the handles, the same for both: handles in the order
    // they were made would walk both tables in memory order.
    std::vector<uint32_t> order = fixture.handles;
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    for (auto _ : state) {
        for (uint32_t handle : order) benchmark::DoNotOptimize(ops.Lookup(handle));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(order.size()));
}
ORRERY_BENCH_PAIR(LookupLive, HandleRegistry, StdUnorderedMap, ->Arg(100000));

// Asking again for the handle of an object that holds one already (the
// script's get-or-create): the registry's instance-id map and paged table
// beside an unordered map from the same ids to the same handles and entries.
// The objects are those of the lookup fixture.
struct BackendHandleOps {
    LookupFixture& f;
    uint32_t GetOrCreate(EngineObject* source) {
        uint32_t handle = 0;
        HandleRegistry_RegisterResource(f.registry, &handle, source);
        return handle;
    }
};

struct StdUnorderedMapFindOps {
    LookupFixture& f;
    std::unordered_map<int32_t, std::pair<uint32_t, ResourceRefEntry*>> map;
    explicit StdUnorderedMapFindOps(LookupFixture& fixture) : f(fixture) {
        for (EngineObject* source : f.sources) {
            const uint32_t* handle = IntHashTable_Find(f.registry->resourceMap, static_cast<uint32_t>(source->instanceId));
            map[source->instanceId] = {*handle, HandleRegistry_LookupLive(f.registry, *handle)};
        }
    }
    uint32_t GetOrCreate(EngineObject* source) {
        if (source == nullptr) return 0;
        auto it = map.find(source->instanceId);
        if (it == map.end()) return 0;
        if (it->second.second != nullptr) ++it->second.second->registrationCount;
        return it->second.first;
    }
};

// The registry's contract over a standard map: ids hashed with the
// registry's integer hash to the handle, whose entry is then read from the
// registry's own paged table, as a handle's entry is.
struct SameHashUnorderedMapFindOps {
    struct Hash {
        size_t operator()(int32_t id) const { return Jenkins32_Hash(static_cast<uint32_t>(id)); }
    };
    LookupFixture& f;
    std::unordered_map<int32_t, uint32_t, Hash> map;
    explicit SameHashUnorderedMapFindOps(LookupFixture& fixture) : f(fixture) {
        for (EngineObject* source : f.sources)
            map[source->instanceId] = *IntHashTable_Find(f.registry->resourceMap, static_cast<uint32_t>(source->instanceId));
    }
    uint32_t GetOrCreate(EngineObject* source) {
        if (source == nullptr) return 0;
        auto it = map.find(source->instanceId);
        if (it == map.end()) return 0;
        auto* entry = static_cast<ResourceRefEntry*>(HandleRegistry_LookupA(f.registry->resources, it->second));
        if (entry != nullptr) ++entry->registrationCount;
        return it->second;
    }
};

template <class Ops>
void FindHit(benchmark::State& state) {
    LookupFixture fixture(state.range(0));
    Ops ops{fixture};
    // A fixed shuffle, as above: consecutive instance ids would also favour
    // the baseline's identity hash, which keeps them in consecutive buckets.
    std::vector<EngineObject*> order = fixture.sources;
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    for (auto _ : state) {
        for (EngineObject* source : order) benchmark::DoNotOptimize(ops.GetOrCreate(source));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(order.size()));
}
void BM_BackendHandle_FindHit(benchmark::State& state) { FindHit<BackendHandleOps>(state); }
void BM_StdUnorderedMap_FindHit(benchmark::State& state) { FindHit<StdUnorderedMapFindOps>(state); }
BENCHMARK(BM_BackendHandle_FindHit)->Arg(10000);
BENCHMARK(BM_StdUnorderedMap_FindHit)->Arg(10000);
void BM_SameHashUnorderedMap_FindHit(benchmark::State& state) { FindHit<SameHashUnorderedMapFindOps>(state); }
BENCHMARK(BM_SameHashUnorderedMap_FindHit)->Arg(10000);

// Remapping the references of a copy: the remapper's bounds test and binary
// search beside std::lower_bound over the same sorted pairs, with the same
// id arithmetic on a hit.
struct RemapFixture {
    std::vector<CloneSourcePair> pairs;
    std::vector<int32_t> queries;
    InstanceIdBlockRange range{};
    RemapFixture() {
        for (uint32_t i = 0; i < 4096; ++i) pairs.push_back({static_cast<int32_t>(-2 * (i * 3 + 1)), i});
        std::sort(pairs.begin(), pairs.end(),
                  [](const CloneSourcePair& a, const CloneSourcePair& b) { return a.sourceId < b.sourceId; });
        InstanceIdBlock_Reserve(&range, 4096, 1, 4);
        // Hits and misses inside the bounds, and ids outside them.
        for (uint32_t i = 0; i < 8192; ++i)
            queries.push_back(-static_cast<int32_t>((i * 2654435761u) % 30000));
    }
};

struct CloneIdRemapperOps {
    CloneIdRemapper remapper;
    explicit CloneIdRemapperOps(RemapFixture& f) : remapper(f.range, f.pairs.data(), 4096, nullptr) {
        remapper.SetCopy(2);
    }
    int32_t Remap(int32_t id) const { return CloneIdRemapper_RemapId(remapper, id); }
};

struct StdLowerBoundOps {
    RemapFixture& f;
    int32_t Remap(int32_t id) const {
        auto it = std::lower_bound(f.pairs.begin(), f.pairs.end(), id,
                                   [](const CloneSourcePair& p, int32_t v) { return p.sourceId < v; });
        if (it == f.pairs.end() || it->sourceId != id || id == 0) return id;
        return InstanceIdBlock_IdOf(f.range, it->sourceIndex, 2);
    }
};

template <class Ops>
void RemapId(benchmark::State& state) {
    RemapFixture fixture;
    Ops ops{fixture};
    for (auto _ : state) {
        int32_t sum = 0;
        for (int32_t id : fixture.queries) sum += ops.Remap(id);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(fixture.queries.size()));
}
ORRERY_BENCH_PAIR(RemapId, CloneIdRemapper, StdLowerBound, );

// The draw arguments of one sub-mesh (streams, range and the cached layout)
// beside copying one 80-byte stream set, the floor of that work. After the
// first call the layout comes from the vertex data's cache.
namespace submesh {

struct Scene {
    RecordingGraphicsDevice device;
    SubMeshRecord subs[4] = {};
    SubMeshDrawData mesh;
    VertexLayoutSet vertexData;
    DrawSource source;
    Scene() {
        for (uint32_t i = 0; i < 4; ++i) {
            subs[i].firstIndex = 6 * i;
            subs[i].indexCount = 6;
            subs[i].vertexCount = 4;
        }
        mesh.subMeshes = subs;
        mesh.subMeshCount = 4;
        vertexData.channelMask = 0x0013;
        source.mesh = &mesh;
        source.vertexData[0] = &vertexData;
        source.streamCount = 2;
    }
};

struct DrawArgsOps {
    Scene scene;
    DeviceStreamSet streams;
    DrawRange range;
    uint32_t layout = 0;
    void Run(uint32_t i) {
        DrawArgs_BuildForSubMesh(&scene.source, &scene.device, 0x0013, &layout, &streams, &range, i & 3);
    }
    const void* Out() const { return &streams; }
};

struct MemcpyOps {
    DeviceStreamSet from, to;
    void Run(uint32_t) { std::memcpy(static_cast<void*>(&to), &from, sizeof(to)); }
    const void* Out() const { return &to; }
};

template <class Ops>
void BuildForSubMesh(benchmark::State& state) {
    Ops ops;
    uint32_t i = 0;
    for (auto _ : state) {
        ops.Run(i++);
        benchmark::DoNotOptimize(ops.Out());
        benchmark::ClobberMemory();
    }
}
ORRERY_BENCH_PAIR(BuildForSubMesh, DrawArgs, Memcpy);

}  // namespace submesh

namespace switches {

// A switch tested by name among n registered switches, half of them on:
// the registry (read lock, hash of the text, bit test) beside an unordered
// map from name to index plus the same bit test.
std::vector<std::string> SwitchNames(int64_t n) {
    std::vector<std::string> names;
    for (int64_t i = 0; i < n; ++i) names.push_back("_SWITCH_NAME_" + std::to_string(i));
    return names;
}

struct GlobalSwitchOps {
    SwitchRegistry registry;
    explicit GlobalSwitchOps(const std::vector<std::string>& names) {
        for (size_t i = 0; i < names.size(); ++i) {
            const SwitchName name{names[i].data(), names[i].size()};
            GlobalSwitch_EnableNamed(&registry, name);
            if (i % 2 != 0) GlobalSwitch_DisableNamed(&registry, name);
        }
    }
    bool Test(const std::string& name) { return GlobalSwitch_IsEnabledNamed(&registry, {name.data(), name.size()}); }
};

// Names to indices and the same enabled bits as the registry's.
template <class Hash>
struct NameIndexMap {
    std::unordered_map<std::string, uint32_t, Hash> indices;
    std::vector<uint64_t> words;
    explicit NameIndexMap(const std::vector<std::string>& names) : words((names.size() + 63) / 64) {
        for (size_t i = 0; i < names.size(); ++i) {
            indices.emplace(names[i], static_cast<uint32_t>(i));
            if (i % 2 == 0) words[i / 64] |= uint64_t{1} << (i % 64);
        }
    }
    bool Lookup(const std::string& name) const {
        const auto found = indices.find(name);
        return found != indices.end() && ((words[found->second / 64] >> (found->second % 64)) & 1u) != 0;
    }
};
struct StdUnorderedMapOps : NameIndexMap<std::hash<std::string>> {
    using NameIndexMap::NameIndexMap;
    bool Test(const std::string& name) const { return Lookup(name); }
};

// The registry's contract over a standard map: every test under the same
// read lock (a thread may test while another registers) and the name hashed
// with the registry's own hash of its text.
struct RegistryNameHash {
    size_t operator()(const std::string& name) const {
        ShortString view;
        ShortString_SetExternal(view, name.data(), name.size());
        return SwitchNameHash::Hash(view);
    }
};
struct LockedSameHashMapOps : NameIndexMap<RegistryNameHash> {
    using NameIndexMap::NameIndexMap;
    SpinRwLock lock{};
    bool Test(const std::string& name) {
        SpinRwLock_AcquireRead(&lock);
        const bool on = Lookup(name);
        SpinRwLock_ReleaseRead(&lock);
        return on;
    }
};

template <class Ops>
void IsEnabledByName(benchmark::State& state) {
    const std::vector<std::string> names = SwitchNames(state.range(0));
    Ops ops(names);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ops.Test(names[i]));
        i = i + 1 == names.size() ? 0 : i + 1;
    }
}
ORRERY_BENCH_PAIR(IsEnabledByName, GlobalSwitch, StdUnorderedMap, ->Arg(1024));
void BM_LockedSameHashMap_IsEnabledByName(benchmark::State& state) { IsEnabledByName<LockedSameHashMapOps>(state); }
BENCHMARK(BM_LockedSameHashMap_IsEnabledByName)->Arg(1024);

}  // namespace switches

}  // namespace
