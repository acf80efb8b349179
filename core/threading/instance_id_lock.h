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

#include "core/threading/rw_lock.h"
#include "platform/thread.h"
#include "services/jobs/main_thread.h"
#include "core/threading/thread_local_slot.h"

namespace orrery {

inline constexpr int kInstanceIdLockUpgradeLine = 123;

uint32_t InstanceIdLock_ReadEnter();
uint32_t InstanceIdLock_WriteEnter();
void InstanceIdLock_ReadLeave();

namespace instance_id_lock_detail {
extern RwLock64 g_lock;
}  // namespace instance_id_lock_detail
inline RwLock64* InstanceIdLock_Lock() { return &instance_id_lock_detail::g_lock; }
// True on a worker outside every entry of its own (InstanceIdLookupSection).
bool InstanceIdLock_LookupNeedsReadSide();

// A read section around one lookup that enters the lock no further: the
// read side when the calling thread is a worker outside every entry, else
// nothing (the main thread takes no read side; a thread already inside an
// entry of either side may read). The depth is not counted, since nothing
// inside the section can enter again; the cost off the main thread is one
// uncontended enter and leave of the read side.
//
//   { InstanceIdLookupSection section; ... probe the map ... }
class InstanceIdLookupSection {
public:
    InstanceIdLookupSection() {
        if (Platform_CurrentThreadId() == MainThreadId.load(std::memory_order_relaxed)) return;
        // An idle lock word means no thread, this one included, is inside an
        // entry: the read side is taken at once, without asking the depth.
        uint64_t idle = 0;
        if (InstanceIdLock_Lock()->state.compare_exchange_strong(idle, 1, std::memory_order_acq_rel,
                                                                 std::memory_order_relaxed)) {
            locked_ = true;
            return;
        }
        locked_ = InstanceIdLock_LookupNeedsReadSide();
        if (locked_) RwLock64_ReadLock(InstanceIdLock_Lock());
    }
    ~InstanceIdLookupSection() {
        if (locked_) RwLock64_ReadUnlock(InstanceIdLock_Lock());
    }
    InstanceIdLookupSection(const InstanceIdLookupSection&) = delete;
    InstanceIdLookupSection& operator=(const InstanceIdLookupSection&) = delete;

private:
    bool locked_ = false;
};

// The depth slot (InstanceIdLockDepthSlot).
ThreadLocalSlot* InstanceIdLock_DepthSlot();
// The calling thread's nesting depth.
uint32_t InstanceIdLock_Depth();
// Whether the calling thread holds the write side.
bool InstanceIdLock_IsWriteHeldByCurrentThread();

}  // namespace orrery
