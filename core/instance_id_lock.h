// InstanceIdLock: the process-wide re-entrant lock over the instance-id map
// and the per-class instance tables.
//
//   InstanceIdLock_ReadEnter();   ...  InstanceIdLock_ReadLeave();
//   InstanceIdLock_WriteEnter();  ...  InstanceIdLock_ReadLeave();   // one leave for both sides
//
// One RwLock64 with a per-thread nesting depth in a thread-local slot, so code
// that already holds the lock may enter again at the cost of a thread-local
// read and write. The outermost entry fixes the side; a write entry inside a
// read entry is refused with a logged error (no upgrade) but still counted,
// so the leaves balance. The main thread takes no read side: its reads rely
// on other threads not changing the map meanwhile.
#pragma once

#include <cstdint>

#include "core/rw_lock.h"
#include "core/thread_local_slot.h"

namespace orrery {

inline constexpr int kInstanceIdLockUpgradeLine = 123;

uint32_t InstanceIdLock_ReadEnter();
uint32_t InstanceIdLock_WriteEnter();
void InstanceIdLock_ReadLeave();

// The lock proper and the depth slot (InstanceIdLockDepthSlot).
RwLock64* InstanceIdLock_Lock();
ThreadLocalSlot* InstanceIdLock_DepthSlot();
// The calling thread's nesting depth.
uint32_t InstanceIdLock_Depth();
// Whether the calling thread holds the write side.
bool InstanceIdLock_IsWriteHeldByCurrentThread();

}  // namespace orrery
