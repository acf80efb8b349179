// The global manager table: one pointer slot per engine-wide manager (the
// time service, the timed callback queue, ...). Slots are set at start-up and
// cleared at shutdown on the main thread.
#pragma once

#include <cstdint>

namespace orrery {

enum ManagerSlot : uint32_t {
    kManagerSlotTimeService = 0,
    kManagerSlotTimedCallbackQueue = 1,
    kManagerSlotAudioContext = 20,
    kManagerSlotCount = 32,
};

extern void* g_managerTable[kManagerSlotCount];

// Clears every slot that holds object.
void ManagerTable_Unregister(const void* object);

}  // namespace orrery
