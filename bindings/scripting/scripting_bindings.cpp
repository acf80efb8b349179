/*
 * Joins the scripting tables into one folder value: a name and the callbacks that register the
 * tables and install or remove the selection hooks. Registration adds the local table first, then
 * calls the other register functions in a fixed order.
 */
#include "bindings/scripting/scripting_bindings.h"

#include "bindings/scripting/by_reference_record_bindings.h"
#include "bindings/scripting/diagnostics_bindings.h"
#include "bindings/scripting/job_bindings.h"
#include "bindings/scripting/native_memory_bindings.h"
#include "bindings/scripting/script_log_bindings.h"
#include "bindings/scripting/script_record_converters.h"

namespace orrery {
namespace {

// The folder's entry points that no table of their own file lists.
const BindingEntry kBindings[] = {
    // cycling selections
    ORRERY_ENTRY_POINT(CyclingSelection_BeginTrue),
    ORRERY_ENTRY_POINT(CyclingSelection_BeginFalse),
    ORRERY_ENTRY_POINT(CyclingSelection_SetFlagB),
    ORRERY_ENTRY_POINT(CyclingSelection_Step),
    ORRERY_ENTRY_POINT(CyclingSelection_Forward),
    ORRERY_ENTRY_POINT(CyclingSelection_GetFlagA),
    ORRERY_ENTRY_POINT(CyclingSelection_GetFlagB),
    ORRERY_ENTRY_POINT(CyclingSelection_GetSetting),
    ORRERY_ENTRY_POINT(CyclingSelection_SetSetting),
    ORRERY_ENTRY_POINT(GlobalCounter_Get),
};

void RegisterScriptingTables() {
    BindingTable_Register(kBindings);
    Job_RegisterBindings();
    Diagnostics_RegisterBindings();
    NativeMemory_RegisterBindings();
    ScriptLog_RegisterBindings();
    ByReferenceRecordBindings_RegisterBindings();
}

void InstallScripting() {
    // The empty set has null hooks, so a step finds no entries until a host installs its own set.
    SelectionModule_InstallHooks({});  // the selection module is a host's
}

void UninstallScripting() {
    SelectionModule_UninstallHooks();
}

}  // namespace

// Hands out the callbacks without running them; nothing is registered or installed until the
// folder's user calls them.
BindingFolder ScriptingBindings_Folder() { return {"scripting", &RegisterScriptingTables, &InstallScripting, &UninstallScripting}; }

}  // namespace orrery
