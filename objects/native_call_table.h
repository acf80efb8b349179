// The native function table: the one global answer to "which native function
// has this name". It holds the functions the binding glue registers, the
// functions of native modules loaded at run time (named "NativeCall:module|function"),
// native implementations of managed methods found by symbol name in the loaded
// modules, and zeroed blocks handed out by a 16-byte key. Created lazily; the
// export table's entry-point lookup falls back to it.
//
// Functions and modules by name change on registration and resolution without
// a lock of their own (start-up and the script thread). Keyed blocks are
// guarded by the block lock, module loading and method binding by the module
// lock, the resolved-method map by a spin lock.
#pragma once

#include <cstdint>
#include <cstring>

#include "core/containers/dense_hash.h"
#include "core/containers/labeled_array.h"
#include "core/strings/short_string.h"
#include "objects/containers/block_arena.h"
#include "core/threading/recursive_mutex.h"
#include "services/platform/dynamic_module.h"
#include "services/hashing/seeded_hash.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

inline constexpr uint32_t kNativeCallNameSeed = 0x8F37154Bu;
inline constexpr MemoryLabel kNativeCallTableLabel = 16;
inline constexpr MemoryLabel kNativeCallMapLabel = 78;
inline constexpr MemoryLabel kNativeCallModuleListLabel = 77;
inline constexpr uint32_t kNativeCallLockSpin = 200;

// Fixed texts of the table.
inline constexpr char kNativeCallModulePrefix[] = "NativeCall:";  // 11 characters
static_assert(sizeof(kNativeCallModulePrefix) - 1 == 11);
inline constexpr char kNativeCallBaseModule[] = "orrery_native";
inline constexpr char kNativeCallNumberedModule[] = "orrery_native_%d_%d";
inline constexpr char kNativeCallModuleEntryPoint[] = "OrreryNativeModule_Load";
inline constexpr char kNativeCallForwardName[] = "Orrery.NativeCall::ForwardWithHandle";
inline constexpr char kNativeCallResolveName[] = "Orrery.NativeCall::Resolve";

struct ShortStringKeyHash {
    static uint32_t Hash(const ShortString& key) {
        return SeededBytesHash(ShortString_CStr(key), ShortString_Size(key), kNativeCallNameSeed);
    }
};
struct ShortStringKeyEqual {
    static bool Equal(const ShortString& a, const ShortString& b) {
        const size_t size = ShortString_Size(a);
        return size == ShortString_Size(b) &&
               std::memcmp(ShortString_CStr(a), ShortString_CStr(b), size) == 0;
    }
};
// Keys are deep copies owned by the map; see NativeCallTable_Destroy.
template <class V>
using ShortStringHashMap = DenseHashTable<
    DenseHashTraits<DenseMapBucket<ShortString, V>, 8, ShortStringKeyHash, ShortStringKeyEqual>>;

struct KeyedBlockKey {
    uint64_t words[2];
    bool operator==(const KeyedBlockKey&) const = default;
};
struct KeyedBlockKeyHash {
    static uint32_t Hash(const KeyedBlockKey& key) {
        return SeededBytesHash(key.words, sizeof key.words, kNativeCallNameSeed);
    }
};
struct KeyedBlock {
    void* block;
    uint32_t size;
    uint32_t alignment;
};
using KeyedBlockMap =
    DenseHashTable<DenseHashTraits<DenseMapBucket<KeyedBlockKey, KeyedBlock>, 8, KeyedBlockKeyHash>>;

using NativeCallResolver = void* (*)(const char* name);
using NativeModuleEntryPoint = void (*)(NativeCallResolver resolve);

struct NativeCallTable {
    ShortStringHashMap<void*> functionsByName;
    MemoryLabel ownLabel;
    ShortStringHashMap<DynamicModuleHandle> modulesByName;
    KeyedBlockMap keyedBlocks;
    RecursiveMutex blockLock;
    BlockArena* arena;
    NativeCallResolver resolver;
    LabeledArray<DynamicModuleHandle> moduleHandles;  // load order
    RecursiveMutex moduleLock;
    bool allLoaded;
};

// The global table, created on first use.
NativeCallTable* NativeCallTable_Get();
NativeCallTable* NativeCallTable_Create();
void NativeCallTable_CreateThunk(void* holder);
// Deletes the global table (keyed blocks stay valid: their arena is kept).
void NativeCallTable_Shutdown();

void NativeCall_Register(const char* name, void* function);
// Null, after a report, when nothing answers to the name.
void* NativeCall_Resolve(const char* name);

bool NativeCall_LoadModule(NativeCallTable* table, const char* path);
// Only names inside the configured module directories; see DynamicModule_PathForName.
bool NativeCall_LoadModuleByName(NativeCallTable* table, const char* name);
// The engine's module registry is the native function table: a module loaded
// by name from the configured directories; false for a null name.
bool NativeModuleRegistry_Load(NativeCallTable* table, const char* name);

// Loads the base module and the numbered modules once (stops a round at the
// first missing number). Answers whether any module is loaded.
bool NativeCall_LoadPluginModulesOnce(NativeCallTable* table);

inline constexpr int32_t kNativeCallResolvedKind = 32;
void NativeCall_StoreResolved(uint32_t key, int32_t kind, void* function);
void NativeCall_ClearResolved();
// Clears the resolved methods whenever the given global callback list runs.
void NativeCall_RegisterClearCallback(size_t listIndex);
void* ResolvedMap_Find(uint32_t key);
void** ResolvedMap_FindOrInsert(uint32_t key);
void ResolvedMap_Rehash(uint32_t mask);

// Zeroed block for the key; null for size 0 or a key held with another size
// or alignment. Alignment 0 means 4.
void* KeyedBlock_Get(NativeCallTable* table, const KeyedBlockKey* key, uint32_t size, uint32_t alignment);

// Where the built-in forwarder sends its calls: the target, with the
// runtime handle first. Optional: no runtime in the library takes forwarded
// calls yet, and without a target the forwarder answers null.
struct NativeCallForwardHooks {
    void* runtimeHandle;
    void* (*target)(void* handle, void* a, void* b, void* c);
};
extern HookSlot<NativeCallForwardHooks> g_nativeCallForwardHooks;
void NativeCallForward_InstallHooks(const NativeCallForwardHooks& hooks);
void NativeCallForward_UninstallHooks();

// The built-in forwarder: calls the forward target with the runtime handle
// first and its own three arguments after it.
void* NativeCall_ForwardWithHandle(void* a, void* b, void* c);

}  // namespace orrery
