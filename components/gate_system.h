// The global gate system: open flags of gates by handle, as the gate
// components report them. Main thread.
#pragma once

#include <cstdint>

namespace orrery {

// Two words of the engine's global scene record that the gate calls pass on.
struct GlobalSceneRecord {
    uint64_t firstWord;
    uint64_t secondWord;
};
extern GlobalSceneRecord g_globalSceneRecord;

struct GateSystem;
// The global system (made on first use).
GateSystem* GateSystem_Get();
void GateSystem_SetOpen(GateSystem* system, uint64_t sceneFirstWord, uint64_t sceneSecondWord, int32_t handle,
                        bool open);
// The flag last reported for a handle: 1 open, 0 closed, -1 never reported.
int32_t GateSystem_IsOpen(const GateSystem* system, int32_t handle);
uint64_t GateSystem_ReportCount(const GateSystem* system);

}  // namespace orrery
