#include "core/threading/instance_id_lock.h"

#include <atomic>

#include "platform/platform.h"
#include "services/logging/log_report.h"
#include "services/jobs/main_thread.h"

namespace orrery {

RwLock64 instance_id_lock_detail::g_lock;

namespace {

using instance_id_lock_detail::g_lock;
// Thread id of the write holder, 0 when nobody holds the write side through
// InstanceIdLock_WriteEnter. A plain shared flag would let the main thread,
// which takes no read side, mistake another thread's write hold for its own
// and release it; keyed by thread, "write held" always means "by me".
std::atomic<uint32_t> g_writeHolder{0};

struct DepthSlot {
    DepthSlot() { ThreadLocalSlot_Construct(&slot); }
    ~DepthSlot() { ThreadLocalSlot_Destroy(&slot); }
    ThreadLocalSlot slot;
};

ThreadLocalSlot* Slot() {
    static DepthSlot depth;
    return &depth.slot;
}

uint32_t ReadDepth(ThreadLocalSlot* slot) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ThreadLocalSlot_GetValue(slot)));
}
void WriteDepth(ThreadLocalSlot* slot, uint32_t depth) {
    ThreadLocalSlot_SetValue(slot, reinterpret_cast<void*>(static_cast<uintptr_t>(depth)));
}

bool OnMainThread(uint32_t self) { return self == MainThreadId.load(std::memory_order_relaxed); }

}  // namespace

uint32_t InstanceIdLock_ReadEnter() {
    ThreadLocalSlot* slot = Slot();
    const uint32_t d = ReadDepth(slot);
    if (d == 0 && !OnMainThread(Platform_CurrentThreadId())) RwLock64_ReadLock(&g_lock);
    WriteDepth(slot, d + 1);
    return d + 1;
}

uint32_t InstanceIdLock_WriteEnter() {
    ThreadLocalSlot* slot = Slot();
    const uint32_t d = ReadDepth(slot);
    const uint32_t self = Platform_CurrentThreadId();
    if (d == 0) {
        RwLock64_WriteLock(&g_lock);  // every thread, the main thread included
        g_writeHolder.store(self, std::memory_order_relaxed);
    } else if (g_writeHolder.load(std::memory_order_relaxed) != self) {
        LogRecord record;
        record.message =
            "InstanceIdLock: write access requested while holding only the read side; no upgrade is made";
        record.file = __FILE__;
        record.line = kInstanceIdLockUpgradeLine;
        record.kind = kLogKindError;
        LogReport(record);
    }
    WriteDepth(slot, d + 1);
    return d + 1;
}

void InstanceIdLock_ReadLeave() {
    ThreadLocalSlot* slot = Slot();
    const uint32_t d = ReadDepth(slot) - 1;
    WriteDepth(slot, d);
    if (d != 0) return;
    const uint32_t self = Platform_CurrentThreadId();
    if (g_writeHolder.load(std::memory_order_relaxed) == self) {
        g_writeHolder.store(0, std::memory_order_relaxed);
        RwLock64_WriteUnlock(&g_lock);
    } else if (!OnMainThread(self)) {
        RwLock64_ReadUnlock(&g_lock);
    }
}

bool InstanceIdLock_LookupNeedsReadSide() {
    return !OnMainThread(Platform_CurrentThreadId()) && ReadDepth(Slot()) == 0;
}

ThreadLocalSlot* InstanceIdLock_DepthSlot() { return Slot(); }
uint32_t InstanceIdLock_Depth() { return ReadDepth(Slot()); }
bool InstanceIdLock_IsWriteHeldByCurrentThread() {
    return g_writeHolder.load(std::memory_order_relaxed) == Platform_CurrentThreadId();
}

}  // namespace orrery
