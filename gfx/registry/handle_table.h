// Paged tables of pointers addressed by 20-bit handles, and the id allocators
// that hand the handles out.
//
//   HandleTable table;
//   HandleIdAllocator ids;
//   uint32_t h = HandleRegistry_NewHandle(ids);        // 1, 2, ...: never 0
//   HandleRegistry_SetSlot(table, h, entry);           // creates page h >> 10
//   void* e = HandleRegistry_LookupA(table, h);        // slot h & 0x3FF
//
// A handle is a u32: 0 means none, valid handles lie below 0x100000. Pages of
// 1024 slots are created on first store, zero-filled, and live as long as the
// table. Page creation is double-checked under the table's mutex so readers
// on other threads, which take no lock, never see a half-built page; slot
// stores and reads take no lock.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/threading/futex_mutex.h"
#include "services/memory/id_allocator.h"

namespace orrery {

inline constexpr uint32_t kHandleLimit = 0x100000;
inline constexpr uint32_t kHandleMask = 0xFFFFF;
inline constexpr uint32_t kHandlePageCount = 1024;
inline constexpr uint32_t kHandlePageSlots = 1024;
inline constexpr uint16_t kHandlePageLabel = 28;
inline constexpr uint32_t kHandleTablePagesNotOwned = 1u;

struct HandleTable {
    std::atomic<std::atomic<void*>*> pages[kHandlePageCount] = {};
    uint32_t flags = 0;  // kHandleTablePagesNotOwned: the destroying code leaves the pages
    FutexMutex pageMutex;
};

struct HandleIdAllocator {
    uint32_t base = 1;  // handles are ids + base, so no handle is 0
    IdAllocator ids;
    FutexMutex mutex;
};

// Logs the out-of-range message of a handle at or above 0x100000.
void HandleRegistry_ReportOutOfRange(uint32_t handle, const char* tableText);
// True below 0x100000; otherwise logs the out-of-range message with the
// caller's table text and answers false.
inline bool HandleRegistry_IsValidHandle(uint32_t handle, const char* tableText) {
    if (handle < kHandleLimit) [[likely]]
        return true;
    HandleRegistry_ReportOutOfRange(handle, tableText);
    return false;
}
uint32_t HandleRegistry_NewHandle(HandleIdAllocator& allocator);
// Makes the id of handle reusable; false when it was not handed out.
bool HandleRegistry_ReturnHandle(HandleIdAllocator& allocator, uint32_t handle);
void HandleRegistry_SetSlot(HandleTable& table, uint32_t handle, void* pointer,
                            const char* tableText = "table");
// Lock-free: the page pointer and the slot are read without the mutex.
inline void* HandleRegistry_LookupA(const HandleTable& table, uint32_t handle,
                                    const char* tableText = "table") {
    if (!HandleRegistry_IsValidHandle(handle, tableText)) return nullptr;
    std::atomic<void*>* page = table.pages[handle >> 10].load(std::memory_order_acquire);
    return page == nullptr ? nullptr : page[handle & 0x3FF].load(std::memory_order_acquire);
}
uint32_t HandleTable_PageCount(const HandleTable& table);
// Frees the pages unless the table does not own them.
void HandleTable_Destroy(HandleTable& table);

}  // namespace orrery
