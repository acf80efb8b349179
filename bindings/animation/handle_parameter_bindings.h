// Entry points of parameters reached through a versioned handle: typed
// values and signals by id and by name, the driven query, parameter queries
// by index, transition requests and a switch. A bad handle raises; a failed
// parameter operation is reported to the engine, not raised.
//
// The by-name operations are the engine's, handed the unmarshalled name,
// the untouched handle and the error pair (g_handleParameterByNameHooks);
// The animation binding folder's install puts the engine's own in place: it checks the
// handle, marshals the name, takes its id as the named parameters do and
// runs the by-id operation.
#pragma once

#include <cstdint>

#include "core/lockfree/handle_entry_pool.h"
#include "scripting/binding_table.h"
#include "scripting/managed_strings.h"
#include "scripting/script_errors.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

struct HandleParameterByNameHooks {
    void (*setFloat)(const NodeHandle* handle, ScriptStringArg* name, float value, ScriptError* error) = nullptr;
    float (*getFloat)(const NodeHandle* handle, ScriptStringArg* name, ScriptError* error) = nullptr;
    void (*setBool)(const NodeHandle* handle, ScriptStringArg* name, bool value, ScriptError* error) = nullptr;
    bool (*getBool)(const NodeHandle* handle, ScriptStringArg* name, ScriptError* error) = nullptr;
    void (*setInt)(const NodeHandle* handle, ScriptStringArg* name, int32_t value, ScriptError* error) = nullptr;
    int32_t (*getInt)(const NodeHandle* handle, ScriptStringArg* name, ScriptError* error) = nullptr;
    void (*signalA)(const NodeHandle* handle, ScriptStringArg* name, ScriptError* error) = nullptr;
    void (*signalB)(const NodeHandle* handle, ScriptStringArg* name, ScriptError* error) = nullptr;
    bool (*isDriven)(const NodeHandle* handle, ScriptStringArg* name, ScriptError* error) = nullptr;
};
extern HookSlot<HandleParameterByNameHooks> g_handleParameterByNameHooks;
void HandleParameterByName_InstallHooks(const HandleParameterByNameHooks& hooks);
void HandleParameterByName_UninstallHooks();
HandleParameterByNameHooks HandleParameterByName_EngineHooks();

BindingTable HandleParameterBindings_Table();
void HandleParameterBindings_Register();

}  // namespace orrery
