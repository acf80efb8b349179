#include "objects/native_call_table.h"

#include <atomic>
#include <new>
#include <string>
#include <vector>

#include "core/threading/lock_word_wait.h"
#include "core/containers/callback_list.h"
#include "core/memory/memory_label.h"
#include "services/names/entry_points.h"
#include "services/logging/format_string.h"
#include "services/memory/lazy_global.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

constexpr uint64_t kArenaBlockSize = 256;

struct NativeCallTableHolder {
    NativeCallTable* table;
};
void* g_nativeCallTableHolder = nullptr;

// Keyed blocks may outlive the table (modules keep them), so the arenas of
// deleted tables are kept here rather than freed (never destroyed itself).
std::vector<BlockArena*>& RetainedArenas() {
    static auto* arenas = new std::vector<BlockArena*>();
    return *arenas;
}

// Resolved managed methods: {u32 hash, u32 key, function}.
struct ResolvedMethodBucket {
    uint32_t hash;
    uint32_t key;
    void* value;
};
static_assert(sizeof(ResolvedMethodBucket) == 16);
using ResolvedMethodMap = DenseHashTable<DenseHashTraits<ResolvedMethodBucket, 16, Jenkins32KeyHash>>;

ResolvedMethodMap& ResolvedMap() {
    static ResolvedMethodMap map(kNativeCallMapLabel);
    return map;
}
std::atomic<int32_t> g_resolvedLock{0};

class ResolvedLock {
public:
    ResolvedLock() { LockWord_AcquireExclusive(&g_resolvedLock, -15); }
    ~ResolvedLock() { LockWord_ReleaseExclusive(&g_resolvedLock); }
};

void Report(const std::string& message) { LogReport_Simple(message.c_str(), __FILE__, __LINE__); }

// A key the map owns: a copy of the text under the map's label.
ShortString OwnedKey(const char* text, size_t length) {
    ShortString key;
    ShortString_ConstructFromBuffer(key, text, length, kNativeCallMapLabel);
    return key;
}

// A key for lookups only: refers to the caller's characters.
ShortString LookupKey(const char* text, size_t length) {
    ShortString key;
    ShortString_SetExternal(key, text, length);
    return key;
}

template <class V>
void StoreByName(ShortStringHashMap<V>& map, const char* text, size_t length, V value) {
    ShortString probe = LookupKey(text, length);
    if (auto* bucket = map.Find(probe); bucket != map.End()) {
        bucket->value = value;
        return;
    }
    map.FindOrInsert(OwnedKey(text, length), value);
}

template <class V>
void DestroyKeys(ShortStringHashMap<V>& map) {
    for (auto& bucket : map) ShortString_Destroy(bucket.key);
    map.Clear();
}

void RemoveModuleHandle(NativeCallTable* table, DynamicModuleHandle handle) {
    LabeledArray<DynamicModuleHandle>& list = table->moduleHandles;
    for (uint64_t i = 0; i < list.count; ++i) {
        if (list.data[i] != handle) continue;
        for (uint64_t j = i + 1; j < list.count; ++j) list.data[j - 1] = list.data[j];
        --list.count;
        return;
    }
}

}  // namespace

ORRERY_HOOK_SLOT(NativeCallForwardHooks, g_nativeCallForwardHooks, NativeCallForward,
                 ORRERY_HOST_HOOK_FIELD(NativeCallForwardHooks, runtimeHandle,
                                        "the handle of a host runtime that takes forwarded calls; without it the forwarder answers null"),
                 ORRERY_HOST_HOOK_FIELD(NativeCallForwardHooks, target,
                                        "the host runtime's routine forwarded calls go to; without it the forwarder answers null"))

void* NativeCall_ForwardWithHandle(void* a, void* b, void* c) {
    const NativeCallForwardHooks& hooks = g_nativeCallForwardHooks.Get();
    return g_nativeCallForwardHooks.Call(&NativeCallForwardHooks::target, hooks.runtimeHandle, a, b, c);
}

NativeCallTable* NativeCallTable_Create() {
    void* memory = MemoryLabel_Allocate(sizeof(NativeCallTable), alignof(NativeCallTable),
                                        kNativeCallTableLabel, __FILE__, __LINE__);
    auto* table = new (memory) NativeCallTable{
        ShortStringHashMap<void*>(kNativeCallMapLabel),
        kNativeCallTableLabel,
        ShortStringHashMap<DynamicModuleHandle>(kNativeCallMapLabel),
        KeyedBlockMap(kNativeCallMapLabel),
        {},
        nullptr,
        &NativeCall_Resolve,
        {},
        {},
        false,
    };
    table->arena = static_cast<BlockArena*>(MemoryLabel_Allocate(sizeof(BlockArena), alignof(BlockArena),
                                                                 kNativeCallTableLabel, __FILE__, __LINE__));
    BlockArena_Construct(table->arena, kArenaBlockSize, kNativeCallTableLabel);
    LabeledArray_Init(table->moduleHandles, kNativeCallModuleListLabel);
    StoreByName(table->functionsByName, kNativeCallForwardName, sizeof kNativeCallForwardName - 1,
                reinterpret_cast<void*>(&NativeCall_ForwardWithHandle));
    StoreByName(table->functionsByName, kNativeCallResolveName, sizeof kNativeCallResolveName - 1,
                reinterpret_cast<void*>(&NativeCall_Resolve));
    // The export table's lookup answers from here for every name it does not hold.
    EntryPoints_SetFallback(&NativeCall_Resolve);
    return table;
}

void NativeCallTable_CreateThunk(void* holder) {
    static_cast<NativeCallTableHolder*>(holder)->table = NativeCallTable_Create();
}

NativeCallTable* NativeCallTable_Get() {
    void* holder = g_nativeCallTableHolder;
    if (holder == nullptr) {
        holder = LazyGlobal_Create(&g_nativeCallTableHolder, sizeof(NativeCallTableHolder),
                                   &NativeCallTable_CreateThunk);
    }
    auto* typed = static_cast<NativeCallTableHolder*>(holder);
    if (typed->table == nullptr) typed->table = NativeCallTable_Create();  // after a shutdown
    return typed->table;
}

void NativeCallTable_Shutdown() {
    auto* holder = static_cast<NativeCallTableHolder*>(g_nativeCallTableHolder);
    if (holder == nullptr || holder->table == nullptr) return;
    NativeCallTable* table = holder->table;
    holder->table = nullptr;
    EntryPoints_SetFallback(nullptr);
    LabeledArray_FreeAndReset(table->moduleHandles);
    table->keyedBlocks.Clear();
    DestroyKeys(table->modulesByName);
    DestroyKeys(table->functionsByName);
    RetainedArenas().push_back(table->arena);
    const MemoryLabel label = table->ownLabel;
    table->~NativeCallTable();
    MemoryLabel_Release(table, label, __FILE__, __LINE__);
}

void NativeCall_Register(const char* name, void* function) {
    if (name == nullptr) return;
    StoreByName(NativeCallTable_Get()->functionsByName, name, std::strlen(name), function);
}

void* NativeCall_Resolve(const char* name) {
    if (name == nullptr) return nullptr;
    NativeCallTable* table = NativeCallTable_Get();
    const size_t prefixLength = sizeof kNativeCallModulePrefix - 1;
    std::string message;
    if (std::strncmp(name, kNativeCallModulePrefix, prefixLength) == 0) {
        const char* moduleName = name + prefixLength;
        const char* bar = std::strchr(moduleName, '|');
        const size_t moduleLength =
            bar != nullptr ? static_cast<size_t>(bar - moduleName) : std::strlen(moduleName);
        const char* functionName = bar != nullptr ? bar + 1 : name;
        const std::string module(moduleName, moduleLength);

        DynamicModuleHandle handle = nullptr;
        ShortString probe = LookupKey(module.data(), module.size());
        if (auto* bucket = table->modulesByName.Find(probe); bucket != table->modulesByName.End()) {
            handle = bucket->value;
        } else {
            // A script-given name only ever selects a file in the module directories.
            const std::string path = DynamicModule_PathForName(module.c_str());
            handle = path.empty() ? nullptr : DynamicModule_Open(path.c_str());
            if (handle == nullptr) {
                Report(FormatString(message, "Unable to load the native module '%s'", module.c_str()));
                return nullptr;
            }
            StoreByName(table->modulesByName, module.data(), module.size(), handle);
        }
        void* symbol = DynamicModule_FindSymbol(handle, functionName);
        if (symbol == nullptr) {
            Report(FormatString(message, "Unable to find the native function '%s' in the module '%s'",
                                functionName, module.c_str()));
        }
        return symbol;
    }
    ShortString probe = LookupKey(name, std::strlen(name));
    if (auto* bucket = table->functionsByName.Find(probe); bucket != table->functionsByName.End())
        return bucket->value;
    Report(FormatString(message, "Unable to find the native function '%s'", name));
    return nullptr;
}

bool NativeCall_LoadModule(NativeCallTable* table, const char* path) {
    if (path == nullptr) return false;
    RecursiveMutexLock lock(&table->moduleLock, kNativeCallLockSpin);
    const size_t length = std::strlen(path);
    ShortString probe = LookupKey(path, length);
    if (auto* bucket = table->modulesByName.Find(probe); bucket != table->modulesByName.End()) {
        // Loaded before: drop the old handle and load afresh.
        DynamicModuleHandle old = bucket->value;
        ShortString key = bucket->key;
        table->modulesByName.Erase(key);
        ShortString_Destroy(key);
        RemoveModuleHandle(table, old);
        DynamicModule_Close(old);
    }
    DynamicModuleHandle handle = DynamicModule_Open(path);
    if (handle == nullptr) return false;
    auto entry = reinterpret_cast<NativeModuleEntryPoint>(
        DynamicModule_FindSymbol(handle, kNativeCallModuleEntryPoint));
    if (entry == nullptr) {
        DynamicModule_Close(handle);
        return false;
    }
    entry(&NativeCall_Resolve);
    LabeledArray_PushBack(table->moduleHandles, handle);
    StoreByName(table->modulesByName, path, length, handle);
    return true;
}

bool NativeModuleRegistry_Load(NativeCallTable* table, const char* name) {
    return table != nullptr && name != nullptr && NativeCall_LoadModuleByName(table, name);
}

bool NativeCall_LoadModuleByName(NativeCallTable* table, const char* name) {
    const std::string path = DynamicModule_PathForName(name);
    if (path.empty() || path == name) return false;
    return NativeCall_LoadModule(table, path.c_str());
}

bool NativeCall_LoadPluginModulesOnce(NativeCallTable* table) {
    RecursiveMutexLock lock(&table->moduleLock, kNativeCallLockSpin);
    if (!table->allLoaded) {
        NativeCall_LoadModuleByName(table, kNativeCallBaseModule);
        for (int i = 0;; ++i) {
            int j = 0;
            for (;; ++j) {
                std::string name;
                if (!NativeCall_LoadModuleByName(table,
                                                 FormatString(name, kNativeCallNumberedModule, i, j).c_str()))
                    break;
            }
            if (j == 0) break;
        }
        table->allLoaded = true;
    }
    return table->moduleHandles.count != 0;
}

void NativeCall_StoreResolved(uint32_t key, int32_t kind, void* function) {
    if (kind != kNativeCallResolvedKind) return;
    ResolvedLock lock;
    *ResolvedMap().GetOrAdd(key) = function;
}

void NativeCall_ClearResolved() {
    ResolvedLock lock;
    ResolvedMap().Clear();
}

void NativeCall_RegisterClearCallback(size_t listIndex) {
    CallbackList_Add(&GlobalCallbacks_Get()->lists[listIndex], &NativeCall_ClearResolved, nullptr, nullptr);
}

void* ResolvedMap_Find(uint32_t key) {
    ResolvedLock lock;
    ResolvedMethodMap& map = ResolvedMap();
    auto* bucket = map.Find(key);
    return bucket == map.End() ? nullptr : bucket->value;
}

void** ResolvedMap_FindOrInsert(uint32_t key) {
    ResolvedLock lock;
    return ResolvedMap().GetOrAdd(key);
}

void ResolvedMap_Rehash(uint32_t mask) {
    ResolvedLock lock;
    ResolvedMap().Rehash(mask);
}

void* KeyedBlock_Get(NativeCallTable* table, const KeyedBlockKey* key, uint32_t size, uint32_t alignment) {
    if (size == 0) return nullptr;
    if (alignment == 0) alignment = 4;
    RecursiveMutexLock lock(&table->blockLock, kNativeCallLockSpin);
    if (auto* bucket = table->keyedBlocks.Find(*key); bucket != table->keyedBlocks.End()) {
        const KeyedBlock& held = bucket->value;
        return held.size == size && held.alignment == alignment ? held.block : nullptr;
    }
    void* block = BlockArena_Alloc(table->arena, size, alignment);
    table->keyedBlocks.FindOrInsert(*key, KeyedBlock{block, size, alignment});
    std::memset(block, 0, size);
    return block;
}

}  // namespace orrery
