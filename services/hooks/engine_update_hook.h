// The slot of the engine's update hook: a subsystem stores its per-frame
// update routine here at start-up and clears it at shutdown; the engine
// calls it, with no arguments, once a frame when set. Main thread only.
#pragma once

namespace orrery {

using EngineUpdateHook = void (*)();
extern EngineUpdateHook EngineUpdateHookSlot;

// Runs the hook when one is installed.
void EngineUpdateHook_Run();

}  // namespace orrery
