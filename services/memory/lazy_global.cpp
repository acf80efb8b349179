/*
 * Creates global objects on first use and runs their registered teardown routines in reverse order
 * of registration. Creation and the teardown list have separate locks.
 */
#include "services/memory/lazy_global.h"

#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

#include "services/memory/allocator_hub.h"
#include "services/logging/log_report.h"
#include "services/logging/process_exit.h"

namespace orrery {

void* LazyGlobal_Create(void** slot, size_t size, void (*construct)(void* object)) {
    std::atomic_ref<void*> published(*slot);
    if (void* existing = published.load(std::memory_order_acquire)) return existing;
    static std::mutex creating;
    std::lock_guard lock(creating);
    // Another thread may have filled the slot while this one waited for the lock. The release
    // store below pairs with the acquire loads, so whoever sees the pointer sees a constructed
    // object.
    if (void* existing = published.load(std::memory_order_acquire)) return existing;
    void* object = AllocLabeled(LabelledAllocator_Instance(), size == 0 ? 1 : size, 16, kLazyGlobalLabel, 0,
                                __FILE__, __LINE__);
    if (object == nullptr) {
        LogReport_Simple("Out of memory creating a global object", __FILE__, __LINE__);
        Process_FatalExit();
    }
    // Runs with `creating` held, so `construct` must not create another lazy global.
    if (construct != nullptr) construct(object);
    published.store(object, std::memory_order_release);
    return object;
}

namespace {

std::mutex g_teardownMutex;
std::vector<std::pair<LazyGlobalRoutine, LazyGlobalRoutine>>& Teardowns() {
    // Never deleted, so the list stays usable during static destruction. Callers hold
    // g_teardownMutex.
    static auto* list = new std::vector<std::pair<LazyGlobalRoutine, LazyGlobalRoutine>>();
    return *list;
}

}  // namespace

void LazyGlobal_RegisterTeardown(LazyGlobalRoutine create, LazyGlobalRoutine destroy) {
    std::lock_guard lock(g_teardownMutex);
    for (const auto& entry : Teardowns())
        if (entry.first == create && entry.second == destroy) return;
    Teardowns().emplace_back(create, destroy);
}

void LazyGlobal_RunTeardowns() {
    std::vector<std::pair<LazyGlobalRoutine, LazyGlobalRoutine>> taken;
    {
        std::lock_guard lock(g_teardownMutex);
        // Taking the list first lets routines run unlocked; one that registers a teardown leaves
        // it for the next run.
        taken.swap(Teardowns());
    }
    for (auto it = taken.rbegin(); it != taken.rend(); ++it)
        if (it->second != nullptr) it->second();
}

}  // namespace orrery
