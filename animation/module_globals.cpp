/*
 * Keeps the module's shared state in globals and implements the functions that change it.
 * Providers live in a hash table by id: registering creates one with a single reference, and
 * removing or clearing gives that reference back. Compacting resizes the table and then reports
 * through the hook. The counter relies on an atomic exchange and the handler list on a
 * reader-writer lock, while the module lock is taken and released by explicit calls.
 */
#include "animation/module_globals.h"

#include <new>

namespace orrery {

ORRERY_HOOK_SLOT(ModuleGlobalsHooks, g_moduleGlobalsHooks, ModuleGlobals,
                 ORRERY_HOOK_FIELD(ModuleGlobalsHooks, compacted))

InterfaceProviderRegistry g_interfaceProviders;
RecursiveMutex g_moduleLock;
ModuleState g_moduleState;
AnimationModuleSettings g_animationModuleSettings;
int32_t g_lastCompactedId = 0;

namespace {
void EngineCompacted(int32_t id) { g_lastCompactedId = id; }
}  // namespace

ModuleGlobalsHooks ModuleGlobals_EngineHooks() { return {&EngineCompacted}; }

InterfaceProvider* InterfaceProvider_Create(int32_t id) {
    void* memory = MemoryLabel_Allocate(sizeof(InterfaceProvider), 8, kProviderLabel, __FILE__, __LINE__);
    // The empty braces null all the interface tables. The count starts at 1, and that reference
    // belongs to whoever asked for the provider.
    return new (memory) InterfaceProvider{{}, 1, kProviderLabel, nullptr, id};
}

void InterfaceProvider_Release(InterfaceProvider* provider) {
    if (provider == nullptr || --provider->referenceCount > 0) return;
    // The label is copied out first because the object must not be read once its destructor has
    // run.
    const MemoryLabel label = provider->label;
    provider->~InterfaceProvider();
    MemoryLabel_Release(provider, label, __FILE__, __LINE__);
}

bool InterfaceProviderRegistry_Register(int32_t id) {
    if (id < 0) return false;
    ProviderTable& table = g_interfaceProviders.table;
    // A new id gets an entry with a null pointer, so a non-null one means the id is taken and
    // nothing is created.
    InterfaceProvider** slot = table.GetOrAdd(static_cast<uint32_t>(id));
    if (*slot != nullptr) return false;
    *slot = InterfaceProvider_Create(id);
    return true;
}

void InterfaceProviderRegistry_Remove(int32_t id) {
    InterfaceProviderRegistry& registry = g_interfaceProviders;
    // This comes before the checks on the id, so the current id moves to -2 even if the id is
    // negative or has no provider.
    if (registry.currentId == id) {
        registry.previousId = registry.currentId;
        registry.currentId = -2;
    }
    if (id < 0) return;
    auto* bucket = registry.table.Find(static_cast<uint32_t>(id));
    if (bucket == registry.table.End()) return;
    // The provider is released while the bucket still holds its pointer; erasing first would lose
    // it.
    InterfaceProvider_Release(bucket->value);
    registry.table.EraseBucket(bucket);
}

bool InterfaceProviderRegistry_IsCurrent(int32_t id) { return g_interfaceProviders.currentId == id; }

void InterfaceProviderRegistry_Compact(int32_t id) {
    ProviderTable& table = g_interfaceProviders.table;
    // Room is kept for one more entry, and for at least 42. With 99 entries n is 100, wanted is
    // 301 / 2 - 1 = 149, and m grows through 127 to 255, one less than a power of two.
    const uint32_t n = table.count + 1 > 42 ? table.count + 1 : 42;
    const uint32_t wanted = (3 * n + 1) / 2 - 1;
    uint32_t m = 1;
    while (m < wanted) m = (m << 1) | 1;
    // The mask counts in kUnit steps, hence the factor. A table already at or below the target
    // size is left alone, but the hook is called either way.
    if (m * ProviderTable::kUnit < table.mask) table.Rehash(m * ProviderTable::kUnit);
    g_moduleGlobalsHooks->compacted(id == -1 ? -2 : id);
}

void InterfaceProviderRegistry_Clear() {
    ProviderTable& table = g_interfaceProviders.table;
    // The table holds bare pointers, so the providers are released before it is replaced.
    for (auto& bucket : table) InterfaceProvider_Release(bucket.value);
    table = ProviderTable(kProviderLabel);
    g_interfaceProviders.currentId = g_interfaceProviders.previousId = -1;
}

// The mutex is recursive: a thread holding it may lock again, and needs one unlock for each lock.
void ModuleLock_Lock() { RecursiveMutex_Lock(&g_moduleLock, kModuleLockSpins); }
void ModuleLock_Unlock() { RecursiveMutex_Unlock(&g_moduleLock); }

int32_t ModuleState_NextCounter() {
    std::atomic<int32_t>& counter = g_moduleState.counter;
    int32_t current = counter.load(std::memory_order_relaxed);
    while (current < kModuleCounterLimit) {
        // A failed exchange reloads current, and the loop tests the limit again. A plain add could
        // push the counter past the limit when threads race; here 65534 gives 65535, and later
        // calls give 0.
        if (counter.compare_exchange_weak(current, current + 1, std::memory_order_acq_rel)) return current + 1;
    }
    return 0;
}

int32_t ModuleState_Dispatch(int32_t key, int32_t a, int32_t b, int32_t c) {
    ModuleState& state = g_moduleState;
    RwLock64_ReadLock(&state.handlersLock);
    int32_t result = -1;
    for (uint64_t i = 0; i < state.handlers.count; ++i) {
        const ModuleHandlerEntry& entry = state.handlers.data[i];
        // An entry with a null handler is passed over and the search goes on. The handler runs
        // with the read lock held, so it must not try to take the write lock on this list.
        if (entry.key == key && entry.handler != nullptr) {
            result = entry.handler->Handle(a, b, c);
            break;
        }
    }
    RwLock64_ReadUnlock(&state.handlersLock);
    return result;
}

float AnimationModuleSettings_EffectiveFloat() {
    return g_animationModuleSettings.useUnit ? 1.0f : g_animationModuleSettings.floatValue;
}

}  // namespace orrery
