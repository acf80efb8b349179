#include "scripting/scripting_module.h"

#include "scripting/script_callbacks.h"

#include "scripting/probe_change_script.h"

#include "scripting/script_tasks.h"

#include <span>

#include "objects/identity/engine_object.h"
#include "scripting/binding_support.h"
#include "scripting/deferred_object_queue.h"
#include "scripting/script_diagnostics.h"
#include "scripting/global_int_pair_setting.h"
#include "scripting/named_bitset_transfer.h"
#include "scripting/probe_change_script.h"
#include "scripting/script_methods.h"
#include "scripting/script_jobs.h"
#include "scripting/script_component.h"
#include "scripting/script_runtime_api.h"
#include "scripting/scripted_object.h"
#include "serialize/engine_classes.h"
#include "serialize/json/json_transfer.h"

namespace orrery {
namespace {

// The wrapper outlives its object whenever a script still holds it; a null
// first field is how every entry point sees that the object is gone.
void ReleaseManagedWrapper(EngineObject* object) {
    const ManagedHandle handle = object->managedHandle;
    object->managedHandle = 0;
    // Without a runtime its handles are gone with it.
    if (g_scriptRuntime.ScriptRuntime_HandleTarget == nullptr ||
        g_scriptRuntime.ScriptRuntime_FreeHandle == nullptr)
        return;
    if (ScriptObject* wrapper = ScriptRuntimeApi_HandleTarget(handle)) {
        auto* native = static_cast<EngineObject**>(ScriptObject_FirstField(wrapper));
        if (*native == object) *native = nullptr;
    }
    ScriptRuntimeApi_FreeHandle(handle);
}

}  // namespace

std::span<const EngineClass> Scripting_Classes() {
    static const EngineClass kClasses[] = {
        {ScriptedObject_Class(), nullptr},
        {ScriptComponent_Class(), nullptr},
        {NamedBitsetObject_Class(), ORRERY_STORED_CLASS_ENTRIES(NamedBitsetObject, NamedBitsetObject_Transfer)},
        {ControllerTarget_Class(), nullptr},
    };
    return kClasses;
}

bool Scripting_Install() {
    EngineClasses_Register(Scripting_Classes());
    EngineObject_InstallHooks({&ReleaseManagedWrapper});
    GlobalIntPairSetting_InstallDefaults();
    ScriptRuntimeForward_InstallHooks({});  // the forwarder's engine routine is a host's
    ScriptCallbacks_InstallHooks({});       // the methods called back are the host's scripts'
    // Open from the start; the frame loop keeps it open while frames run. No
    // engine system consumes the objects, so a flush lets them go.
    DeferredObjectQueue_Open(DeferredObjectQueue_Get(), nullptr);
    ProbeChangeScript_Install();
    return true;
}

void Scripting_Uninstall() {
    ProbeChangeScript_Uninstall();
    ScriptTasks_Shutdown();
    // Objects still queued are let go (with their handles, while the runtime is there).
    DeferredObjectQueue_Clear(DeferredObjectQueue_Get());
    NamedRecords_Clear();
    g_scriptEngineError = nullptr;
    ScriptRuntimeForward_UninstallHooks();
    ScriptCallbacks_UninstallHooks();
    EngineObject_UninstallHooks();
    GlobalIntPairCompute_UninstallHooks();
    GlobalIntPairApply_UninstallHooks();
    JobSystem_ReleaseTypeInfos();
    EngineClasses_Unregister(Scripting_Classes());
}

}  // namespace orrery
