// A process-wide setting of two 32-bit integers that scripts read and write.
// The engine computes the value on first use; a script write that changes it
// applies it, runs the native change callbacks and then raises the managed
// change event, whose exceptions are reported and swallowed.
//
// Only the creation of the event's handler holder is locked (by
// intPairChangeMutex); the value, the flags and the callback run belong to
// the thread the runtime calls the entry points on.
#pragma once

#include <cstdint>

#include "core/containers/callback_list.h"
#include "core/threading/recursive_mutex.h"
#include "scripting/script_handler.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

struct IntPair {
    int32_t first;
    int32_t second;
};
static_assert(sizeof(IntPair) == 8);

struct GlobalIntPairSetting {
    CallbackList changeCallbacks;
    uint8_t computed;
    uint8_t explicitlySet;
    IntPair value;
};

// The settings object the entry points use.
extern GlobalIntPairSetting* g_globalIntPairSetting;

// The engine's computation of the initial value and its application of a
// changed one; the scripting module installs the defaults (the value {0, 0},
// nothing applied), an engine side replaces them.
struct GlobalIntPairComputeHooks {
    void (*compute)(GlobalIntPairSetting* settings) = nullptr;
};
struct GlobalIntPairApplyHooks {
    void (*apply)(GlobalIntPairSetting* settings) = nullptr;
};
extern HookSlot<GlobalIntPairComputeHooks> GlobalIntPairSetting_Compute;
extern HookSlot<GlobalIntPairApplyHooks> GlobalIntPairSetting_Apply;
void GlobalIntPairCompute_InstallHooks(const GlobalIntPairComputeHooks& hooks);
void GlobalIntPairCompute_UninstallHooks();
void GlobalIntPairApply_InstallHooks(const GlobalIntPairApplyHooks& hooks);
void GlobalIntPairApply_UninstallHooks();
// The defaults, installed once at start-up.
void GlobalIntPairSetting_InstallDefaults();

inline constexpr uint32_t kIntPairChangeSpinCount = 2000;
extern RecursiveMutex intPairChangeMutex;
extern ScriptHandlerHolder* intPairChangeHandlerHolder;
// The managed method that raises the change event, filled before scripts
// run; the holder takes it when it is created.
extern ScriptMethod* g_intPairChangeEventMethod;

void ChangeEventHolder_Create();
void ChangeEventHolder_Destroy();

// Entry points.
void GlobalIntPairSetting_Get(IntPair* out);
void GlobalIntPairSetting_Set(const IntPair* value);

}  // namespace orrery
