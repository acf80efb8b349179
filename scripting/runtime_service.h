// The managed runtime's heap census as the engine reaches it: for each
// managed class with live objects, how many there are and their bytes. The
// runtime hands out its service through an accessor it installs when it
// attaches (asked again on every use: it may go away), and the service is
// usable only while its state is ready (kRuntimeServiceReady); once the
// runtime is gone the state is kRuntimeServiceShutDown.
//
// Operations: list the entries (classes ordered by namespace, then name);
// visit each entry's live count in that order; the entry of the class
// allocated last (type null when none is live); reset (a full collection,
// so only reachable objects are counted); flush (memory the runtime still
// holds for freed objects goes back to the system).
// Main thread.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "scripting/script_runtime_api.h"

namespace orrery {

struct RuntimeServiceEntry {
    ScriptClass* type;
    uint32_t count;
    uint32_t bytes;
};
static_assert(sizeof(RuntimeServiceEntry) == 16);

struct RuntimeService {
    void (*enumerate)(void (*visit)(int32_t value));
    void (*reset)();
    void (*flush)();
    RuntimeServiceEntry (*current)();
    void (*list)(LabeledArray<RuntimeServiceEntry>* out);
};

inline constexpr int32_t kRuntimeServiceReady = 1;
inline constexpr int32_t kRuntimeServiceShutDown = 3;
extern int32_t g_runtimeServiceState;
// Installed by the runtime; null while none is attached.
extern RuntimeService* (*g_runtimeServiceAccessor)();

// The service, or null.
RuntimeService* RuntimeService_Get();
void RuntimeService_Current(RuntimeService* service, RuntimeServiceEntry* out);
// Replaces out's elements with the service's entries.
void RuntimeService_List(RuntimeService* service, LabeledArray<RuntimeServiceEntry>* out);

}  // namespace orrery
