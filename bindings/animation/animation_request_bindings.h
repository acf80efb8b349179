// Entry points of long-running engine requests (result, success, code,
// start, names, option and status), the request settings record, the
// scheduler step, the request manager and two helpers of the group: the
// 8-byte word array resize and the checked call with an array; the
// request manager's named entries, converted between the script's 64-byte
// records and native NamedEntry128 arrays.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "scripting/binding_records.h"
#include "scripting/binding_table.h"
#include "scripting/script_runtime_api.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

inline constexpr char kRequestStartedTwiceMessage[] = "The request has already been started";

// A named entry as scripts hold it: a value of 64 bytes, its two texts,
// then the 48 plain bytes of the native entry.
struct ManagedNamedEntry {
    ScriptObject* first;
    ScriptObject* second;
    uint8_t plain[48];
};
static_assert(sizeof(ManagedNamedEntry) == 64);
inline constexpr char kRequestEntryClassName[] = "RequestEntry";

// The managed array (null: none) as native entries under the array's
// label, replacing what it held; texts converted, plain bytes copied.
void NamedEntries_FromManaged(LabeledArray<NamedEntry128>* out, ScriptObject* const* slot);
// The entries as a new managed array of the class into the out slot.
ScriptObject** NamedEntries_ToManaged(ScriptObject** outSlot, ScriptClass* klass,
                                      const LabeledArray<NamedEntry128>* entries);

// The request manager's entry list: what scripts last gave it, kept until
// the bindings are uninstalled. The engine's own service; a test may
// replace it.
struct RequestEntryHooks {
    void (*entries)(LabeledArray<NamedEntry128>* out) = nullptr;  // appends
    void (*setEntries)(const LabeledArray<NamedEntry128>* entries) = nullptr;
};
extern HookSlot<RequestEntryHooks> g_requestEntryHooks;
void RequestEntries_InstallHooks(const RequestEntryHooks& hooks);
void RequestEntries_UninstallHooks();
RequestEntryHooks RequestEntries_EngineHooks();
// Drops the engine's entry list (the bindings' uninstall).
void RequestEntries_Reset();

BindingTable RequestBindings_Table();
void RequestBindings_Register();

}  // namespace orrery
