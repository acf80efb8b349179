// The animation module's globals as scripts reach them: the registry of
// interface providers by id, the module lock, the module state (a counter
// with a limit, handlers dispatched by key under a reader-writer lock, an
// option byte and a double) and a few settings.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/containers/dense_hash.h"
#include "core/containers/labeled_array.h"
#include "core/threading/recursive_mutex.h"
#include "core/threading/rw_lock.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

inline constexpr MemoryLabel kProviderLabel = 126;
inline constexpr int kProviderTables = 13;

// A provider of interfaces: thirteen tables, counted, freed at zero.
struct InterfaceProvider {
    const void* tables[kProviderTables];
    int32_t referenceCount;
    MemoryLabel label;
    void* empty;
    int32_t id;
};
InterfaceProvider* InterfaceProvider_Create(int32_t id);
void InterfaceProvider_Release(InterfaceProvider* provider);

using ProviderTable = DenseHashTable<DenseHashTraits<DenseMapBucket<uint32_t, InterfaceProvider*>, 8, IdentityKeyHash>>;
struct InterfaceProviderRegistry {
    ProviderTable table{kProviderLabel};
    int32_t currentId = -1;
    int32_t previousId = -1;
};
extern InterfaceProviderRegistry g_interfaceProviders;

// False for a negative id or an id that already has a provider.
bool InterfaceProviderRegistry_Register(int32_t id);
void InterfaceProviderRegistry_Remove(int32_t id);
bool InterfaceProviderRegistry_IsCurrent(int32_t id);
// Shrinks a table grown far past its count; the id goes on to the engine
// (-1 as -2).
void InterfaceProviderRegistry_Compact(int32_t id);
// Every provider released, the table emptied (module shutdown).
void InterfaceProviderRegistry_Clear();

inline constexpr uint32_t kModuleLockSpins = 200;
extern RecursiveMutex g_moduleLock;
void ModuleLock_Lock();
void ModuleLock_Unlock();

class ModuleHandler {
public:
    virtual ~ModuleHandler() = default;
    virtual int32_t Handle(int32_t a, int32_t b, int32_t c) = 0;
};
struct ModuleHandlerEntry {
    ModuleHandler* handler;
    int32_t key;
};
static_assert(sizeof(ModuleHandlerEntry) == 16);

inline constexpr int32_t kModuleCounterLimit = 0xFFFF;
struct ModuleState {
    uint8_t option = 0;
    double value = 0.0;
    std::atomic<int32_t> counter{0};
    LabeledArray<ModuleHandlerEntry> handlers{};
    RwLock64 handlersLock{};
};
extern ModuleState g_moduleState;
// Raised by compare-and-swap while below the limit: the new value, or 0 at it.
int32_t ModuleState_NextCounter();
// The first handler of the key, called under the read lock; -1 for none.
int32_t ModuleState_Dispatch(int32_t key, int32_t a, int32_t b, int32_t c);

// Module settings: a float, a bool, a bool that makes the effective float
// 1.0 (else the stored float), and the constant 32768.
struct AnimationModuleSettings {
    float floatValue = 0.0f;
    bool boolValue = false;
    bool useUnit = false;
};
extern AnimationModuleSettings g_animationModuleSettings;
float AnimationModuleSettings_EffectiveFloat();
inline constexpr int32_t kModuleConstant = 0x8000;

struct ModuleGlobalsHooks {
    // What the engine is told after a compaction.
    void (*compacted)(int32_t id) = nullptr;
};
extern HookSlot<ModuleGlobalsHooks> g_moduleGlobalsHooks;
void ModuleGlobals_InstallHooks(const ModuleGlobalsHooks& hooks);
void ModuleGlobals_UninstallHooks();
// The engine's own remembers the last id it was given.
ModuleGlobalsHooks ModuleGlobals_EngineHooks();
extern int32_t g_lastCompactedId;

}  // namespace orrery
