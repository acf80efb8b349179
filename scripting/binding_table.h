// The one way binding entry points reach the managed runtime. A binding
// table is an ordered list of (managed name, entry point) pairs; registering
// it hands every pair, in order, to each hook of BindingHookList first to
// last and then to the runtime's add-internal-call. One hook keeps the
// name-to-function map the export table's lookup answers from.
//
// Tables registered while no runtime is attached still reach the hooks; the
// runtime receives all of them, in registration order, when it attaches.
// Hooks are appended and tables registered on the main thread during
// start-up, before any script runs.
#pragma once

#include <span>

#include "core/containers/labeled_array.h"

namespace orrery {

using BindingHook = void (*)(const char* name, void* function);

extern LabeledArray<BindingHook> BindingHookList;

void BindingHookList_Append(BindingHook hook);
// Calls every hook in index order, reading the count again before each call.
void BindingHookList_Run(const char* name, void* function);
void BindingHookList_Clear();

struct BindingEntry {
    const char* name;
    void* function;
};
using BindingTable = std::span<const BindingEntry>;

// A table line for an entry point under its managed name.
template <class F>
inline BindingEntry Binding(const char* name, F* function) {
    return BindingEntry{name, reinterpret_cast<void*>(function)};
}
// A table line whose managed name is the entry point's own identifier.
#define ORRERY_ENTRY_POINT(function) ::orrery::Binding(#function, &function)

// Publishes the table; a table registered again is published again to the
// hooks but kept once for the runtime's attach.
void BindingTable_Register(BindingTable table);
// Called by the runtime once its ScriptRuntimeApi is filled: every table
// registered so far is bound with it, in registration order.
void BindingTable_AttachRuntime();
// The tables registered so far, for the runtime's attach (shutdown forgets them).
size_t BindingTable_RegisteredCount();
void BindingTable_ForgetRegistered();

}  // namespace orrery
