#include "scripting/global_int_pair_setting.h"

#include "core/memory/memory_label.h"
#include "scripting/script_errors.h"
#include "services/memory/lazy_global.h"

namespace orrery {
namespace {

void DefaultCompute(GlobalIntPairSetting* settings) { settings->value = {0, 0}; }
// Nothing in the library acts on the pair: the stored value is what scripts
// read back, so applying a change has no further work.
void DefaultApply(GlobalIntPairSetting*) {}

// All-zero is an empty callback list and a value not yet computed.
GlobalIntPairSetting g_defaultSetting{};

void EnsureComputed(GlobalIntPairSetting* settings) {
    if (settings->computed) return;
    GlobalIntPairSetting_Compute.Call(&GlobalIntPairComputeHooks::compute, settings);
    settings->computed = 1;
}

}  // namespace

GlobalIntPairSetting* g_globalIntPairSetting = &g_defaultSetting;
ORRERY_HOOK_SLOT(GlobalIntPairComputeHooks, GlobalIntPairSetting_Compute, GlobalIntPairCompute,
                 ORRERY_HOOK_FIELD(GlobalIntPairComputeHooks, compute))
ORRERY_HOOK_SLOT(GlobalIntPairApplyHooks, GlobalIntPairSetting_Apply, GlobalIntPairApply,
                 ORRERY_HOOK_FIELD(GlobalIntPairApplyHooks, apply))

void GlobalIntPairSetting_InstallDefaults() {
    GlobalIntPairCompute_InstallHooks({&DefaultCompute});
    GlobalIntPairApply_InstallHooks({&DefaultApply});
}
RecursiveMutex intPairChangeMutex;
ScriptHandlerHolder* intPairChangeHandlerHolder = nullptr;
ScriptMethod* g_intPairChangeEventMethod = nullptr;

void ChangeEventHolder_Create() {
    auto* holder = static_cast<ScriptHandlerHolder*>(MemoryLabel_Allocate(
        sizeof(ScriptHandlerHolder), alignof(ScriptHandlerHolder), kLazyGlobalLabel, __FILE__, __LINE__));
    *holder = {g_intPairChangeEventMethod, 0, 0, 0, true};
    intPairChangeHandlerHolder = holder;
}

void ChangeEventHolder_Destroy() {
    ScriptHandlerHolder* holder = intPairChangeHandlerHolder;
    intPairChangeHandlerHolder = nullptr;
    if (holder != nullptr) MemoryLabel_Release(holder, kLazyGlobalLabel, __FILE__, __LINE__);
}

void GlobalIntPairSetting_Get(IntPair* out) {
    GlobalIntPairSetting* settings = g_globalIntPairSetting;
    EnsureComputed(settings);
    *out = settings->value;
}

void GlobalIntPairSetting_Set(const IntPair* value) {
    GlobalIntPairSetting* settings = g_globalIntPairSetting;
    EnsureComputed(settings);
    settings->explicitlySet = 1;
    const IntPair wanted = *value;
    if (wanted.first == settings->value.first && wanted.second == settings->value.second) return;
    settings->value = wanted;
    GlobalIntPairSetting_Apply.Call(&GlobalIntPairApplyHooks::apply, settings);
    CallbackList_InvokeAll(&settings->changeCallbacks);

    RecursiveMutex_Lock(&intPairChangeMutex, kIntPairChangeSpinCount);
    if (intPairChangeHandlerHolder == nullptr) {
        ChangeEventHolder_Create();
        LazyGlobal_RegisterTeardown(&ChangeEventHolder_Create, &ChangeEventHolder_Destroy);
    }
    RecursiveMutex_Unlock(&intPairChangeMutex);

    ScriptCallRecord call{};
    ScriptHandler_PrepareCall(&call, intPairChangeHandlerHolder);
    if (call.method == nullptr) return;  // no managed event to raise
    ScriptErrorRecord error{};
    ScriptHandler_Invoke(&call, &error);
    if (error.exception != nullptr && call.report) {
        ScriptErrorRecord copy{};
        ScriptRefPair_Assign(&copy, &error);
        ScriptException_Report(copy, call.contextId, 0, 1);
    }
}

}  // namespace orrery
