#include "serialize/loader.h"

#include <atomic>

#include "core/containers/dense_hash.h"
#include "serialize/loader_table.h"

namespace orrery {
namespace {

// The loader's own memory label for its tables.
constexpr uint16_t kLoaderLabel = 59;

struct LoaderState {
    RecursiveMutex tableMutex;
    std::atomic<int32_t> loadState{-1};
    DenseHashMapU32<void*> loaded{kLoaderLabel};
    DenseHashMapU32<LoaderPendingEntry> pending{kLoaderLabel};
    DenseHashSetU32 remapperIds{kLoaderLabel};
    LoaderObjectSource source = nullptr;
    void* sourceUser = nullptr;
    std::atomic<uint64_t> loads{0};
    std::atomic<uint64_t> completions{0};
    std::atomic<uint64_t> markedUsed{0};
    std::atomic<uint64_t> forgotten{0};
};

LoaderState& State() {
    static LoaderState* state = new LoaderState();  // lives until exit, never torn down
    return *state;
}

uint32_t Key(int32_t id) { return static_cast<uint32_t>(id); }

}  // namespace

// The first mutex is the loader table's: reference resolution and loads share it.
RecursiveMutex* Loader_LoadMutex() { return &LoaderTable_Get()->loaderMutex; }
RecursiveMutex* Loader_TableMutex() { return &State().tableMutex; }

void* Loader_FindLoadedObject(int32_t instanceId) {
    void** found = IntHashTable_Find(State().loaded, Key(instanceId));
    return found == nullptr ? nullptr : *found;
}

void Loader_MarkUsed(void*) { State().markedUsed.fetch_add(1); }

int32_t Loader_LoadState() { return State().loadState.load(); }

void* Loader_LoadObject(int32_t instanceId, int) {
    LoaderState& s = State();
    s.loads.fetch_add(1);
    if (s.source == nullptr) return nullptr;
    // The state reads "in progress" while the source runs, so a lookup it
    // makes of a missing id does not start a nested load.
    const int32_t before = s.loadState.exchange(0);
    void* object = s.source(instanceId, s.sourceUser);
    s.loadState.store(before);
    if (object != nullptr) {
        RecursiveMutexLock guard(&s.tableMutex, 200);
        s.loaded.FindOrInsert(Key(instanceId), object);
    }
    return object;
}

void Loader_CompleteLoad(int) { State().completions.fetch_add(1); }

void Loader_ForgetObject(int32_t instanceId, int) {
    LoaderState& s = State();
    RecursiveMutexLock guard(&s.tableMutex, 200);
    if (s.loaded.Erase(Key(instanceId)) != 0) s.forgotten.fetch_add(1);
}

bool Loader_RemapperHasId(int32_t instanceId) {
    LoaderState& s = State();
    return s.remapperIds.Find(Key(instanceId)) != s.remapperIds.End();
}

const LoaderPendingEntry* Loader_PendingTable_Find(int32_t instanceId) {
    return IntHashTable_Find(State().pending, Key(instanceId));
}

void Loader_SetObjectSource(LoaderObjectSource source, void* userData) {
    LoaderState& s = State();
    RecursiveMutexLock guard(Loader_LoadMutex(), 200);
    s.source = source;
    s.sourceUser = userData;
}

void Loader_SetLoadState(int32_t state) { State().loadState.store(state); }

void Loader_SetPending(int32_t instanceId, void* object, bool ready) {
    LoaderState& s = State();
    RecursiveMutexLock guard(&s.tableMutex, 200);
    *s.pending.GetOrAdd(Key(instanceId)) = LoaderPendingEntry{object, ready};
}

void Loader_ClearPending(int32_t instanceId) {
    LoaderState& s = State();
    RecursiveMutexLock guard(&s.tableMutex, 200);
    s.pending.Erase(Key(instanceId));
}

void Loader_SetRemapperIds(const int32_t* ids, int count) {
    LoaderState& s = State();
    RecursiveMutexLock guard(Loader_LoadMutex(), 200);
    s.remapperIds.Clear();
    for (int i = 0; i < count; ++i) s.remapperIds.FindOrInsert(Key(ids[i]));
}

const LoaderQueries* Loader_Queries() {
    static constexpr LoaderQueries kQueries = {
        &Loader_LoadMutex,    &Loader_TableMutex,   &Loader_FindLoadedObject,
        &Loader_MarkUsed,     &Loader_LoadState,    &Loader_LoadObject,
        &Loader_CompleteLoad, &Loader_ForgetObject, &Loader_PendingTable_Find,
    };
    return &kQueries;
}

LoaderStats Loader_Stats() {
    LoaderState& s = State();
    return {s.loads.load(), s.completions.load(), s.markedUsed.load(), s.forgotten.load()};
}

void Loader_Reset() {
    LoaderState& s = State();
    RecursiveMutexLock load(Loader_LoadMutex(), 200);
    RecursiveMutexLock table(&s.tableMutex, 200);
    s.loaded.Clear();
    s.pending.Clear();
    s.remapperIds.Clear();
    s.source = nullptr;
    s.sourceUser = nullptr;
    s.loadState.store(-1);
    s.loads = 0;
    s.completions = 0;
    s.markedUsed = 0;
    s.forgotten = 0;
}

}  // namespace orrery
