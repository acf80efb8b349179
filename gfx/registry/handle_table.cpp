/*
 * Stores and hands out 20-bit handles for paged pointer tables. Numbers come from a mutex-guarded
 * allocator, and a caller stores its pointer with SetSlot, which makes the page when needed.
 * Storing takes the page mutex only while a page is missing. Destroying a table frees its pages
 * but not what the slots point at.
 */
#include "gfx/registry/handle_table.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "core/threading/futex_mutex.h"
#include "core/memory/memory_label.h"
#include "gfx/gfx_report.h"
#include "services/logging/log_report.h"

namespace orrery {

namespace {

using Slot = std::atomic<void*>;
constexpr size_t kPageBytes = kHandlePageSlots * sizeof(Slot);
static_assert(kPageBytes == 8192);

}  // namespace

void HandleRegistry_ReportOutOfRange(uint32_t handle, const char* tableText) {
    char message[160];
    std::snprintf(message, sizeof(message), "%s: handle 0x%X is out of range (handles are masked by 0x%X)",
                  tableText != nullptr ? tableText : "table", handle, kHandleMask);
    Gfx_Report(kLogKindError, 0, message);
}

uint32_t HandleRegistry_NewHandle(HandleIdAllocator& allocator) {
    FutexMutexLock lock(allocator.mutex);
    return IdAllocator_Acquire(allocator.ids) + allocator.base;
}

// Undoes the base that NewHandle adds: with base 1, handle 5 gives back id 4. The early test keeps
// handle 0 from wrapping round to a huge id in the subtraction.
bool HandleRegistry_ReturnHandle(HandleIdAllocator& allocator, uint32_t handle) {
    if (handle < allocator.base) return false;
    FutexMutexLock lock(allocator.mutex);
    return IdAllocator_Release(allocator.ids, handle - allocator.base);
}

void HandleRegistry_SetSlot(HandleTable& table, uint32_t handle, void* pointer, const char* tableText) {
    if (!HandleRegistry_IsValidHandle(handle, tableText)) return;
    std::atomic<Slot*>& pageWord = table.pages[handle >> 10];
    Slot* page = pageWord.load(std::memory_order_acquire);
    if (page == nullptr) {
        FutexMutexLock lock(table.pageMutex);
        // Read again under the mutex, since another thread may have made the page between the
        // first load and the lock; a second page would lose the slots already stored in the first.
        page = pageWord.load(std::memory_order_relaxed);
        if (page == nullptr) {
            void* memory = MemoryLabel_Allocate(kPageBytes, 64, kHandlePageLabel, __FILE__, __LINE__);
            page = static_cast<Slot*>(memory);
            for (uint32_t i = 0; i < kHandlePageSlots; ++i) new (&page[i]) Slot(nullptr);
            pageWord.store(page, std::memory_order_release);  // readers see a filled page
        }
    }
    page[handle & 0x3FF].store(pointer, std::memory_order_release);
}

uint32_t HandleTable_PageCount(const HandleTable& table) {
    uint32_t count = 0;
    for (const auto& page : table.pages) count += page.load(std::memory_order_relaxed) != nullptr ? 1 : 0;
    return count;
}

// Needs every reader and writer to be finished, because lookups take no lock and could still hold
// a page. The exchange leaves null behind, so a second call frees nothing.
void HandleTable_Destroy(HandleTable& table) {
    for (auto& pageWord : table.pages) {
        Slot* page = pageWord.exchange(nullptr, std::memory_order_acq_rel);
        if (page != nullptr && (table.flags & kHandleTablePagesNotOwned) == 0)
            MemoryLabel_Release(page, kHandlePageLabel, __FILE__, __LINE__);
    }
}

}  // namespace orrery
