// The loader's queries that object identity makes: objects already loaded by
// instance id, loading on demand, the table of objects being loaded, and the
// two recursive mutexes that guard them. The stream code answers them and
// installs its answers at start-up (Serialize_Install); until then no id is
// found by the loader and nothing is loaded.
//
//   const LoaderQueries& loader = g_loaderQueries.Get();
//   if (loader.loadMutex != nullptr) {
//       RecursiveMutexLock guard(loader.loadMutex(), 200);
//       if (loader.loadState() == -1) loader.loadObject(id, 1);
//   }
#pragma once

#include <cstdint>

#include "core/threading/recursive_mutex.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

// An object being loaded; usable once ready.
struct LoaderPendingEntry {
    void* object;
    bool ready;
};

struct LoaderQueries {
    // File references and loads (spin count 200).
    RecursiveMutex* (*loadMutex)();
    // The tables of loaded and loading objects.
    RecursiveMutex* (*tableMutex)();
    // Already loaded object with this id, or null. Caller holds the table mutex.
    void* (*findLoadedObject)(int32_t instanceId);
    // The object found by findLoadedObject is being used again.
    void (*markUsed)(void* object);
    // -1 when no load is in progress.
    int32_t (*loadState)();
    // Loads the object with this id (flag 1: on demand), null when it cannot.
    // Caller holds the load mutex.
    void* (*loadObject)(int32_t instanceId, int flag);
    // Completion step after a successful load.
    void (*completeLoad)(int flag);
    // A persistent object is gone: drop it from the loaded table.
    void (*forgetObject)(int32_t instanceId, int flag);
    // The entry of an object being loaded, or null. Caller holds the table mutex.
    const LoaderPendingEntry* (*findPending)(int32_t instanceId);
};

// All or none: callers test one entry for whether a loader answers.
extern HookSlot<LoaderQueries> g_loaderQueries;
void LoaderQueries_InstallHooks(const LoaderQueries& hooks);
void LoaderQueries_UninstallHooks();

}  // namespace orrery
