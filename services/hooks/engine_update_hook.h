// The engine's update hook: a subsystem installs its per-frame update
// routine at start-up and takes it back at shutdown; the engine calls it,
// with no arguments, once a frame. Main thread only.
#pragma once

#include "services/hooks/hook_registry.h"

namespace orrery {

using EngineUpdateHook = void (*)();
struct EngineUpdateHooks {
    EngineUpdateHook update;
};
extern HookSlot<EngineUpdateHooks> EngineUpdateHookSlot;
void EngineUpdate_InstallHooks(const EngineUpdateHooks& hooks);
void EngineUpdate_UninstallHooks();

// Runs the hook; nothing before it is installed (a frame run by a test that
// starts no subsystem).
void EngineUpdateHook_Run();

}  // namespace orrery
