/*
 * Implements the out-of-memory report, the blob holders, the standard-library allocation helpers
 * and the replaced global operator new and delete. The operators meet in OperatorNewLabeled and
 * DeleteLabeled, which use label 12. StdAllocate takes small blocks from operator new and large
 * ones straight from the labelled allocator, yet both can end in operator delete because the label
 * is the same.
 */
#include "core/memory/memory_label.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "services/logging/log_report.h"
#include "services/logging/process_exit.h"

namespace orrery {
namespace {

constexpr int kBlobHolderLine = 36;
constexpr int kBlobDataLine = 45;
constexpr size_t kStdOverAlignThreshold = 4096;
// 39 is 31 bytes to reach a 32-byte boundary plus 8 for the pointer stored below the block.
constexpr size_t kStdOverAlignSlack = 39;

const char kNewDeleteFile[] = "core/memory/memory_label.cpp (operator new)";

void* OperatorNewLabeled(size_t size, size_t alignment) {
    // A zero-size new must still return a non-null pointer, so it asks for 4 bytes.
    if (size == 0) size = 4;
    // Calls the allocator directly because MemoryLabel_Allocate would end the process on null.
    // Here the null goes back, to become bad_alloc or a nothrow result.
    return AllocLabeled(LabelledAllocator_Instance(), size, alignment, kMemoryLabelNewDelete, 0,
                        kNewDeleteFile, 0);
}

}  // namespace

void MemoryLabel_ReportOutOfMemory(size_t bytes, MemoryLabel label, const char* file, int line) {
    // The message is built on the stack, as the heap has just refused a request.
    char message[160];
    std::snprintf(message, sizeof message,
                  "Out of memory: could not allocate %zu bytes under memory label %u", bytes,
                  static_cast<unsigned>(label));
    LogReport_Simple(message, file ? file : "", line);
    Process_FatalExit();
}

LabeledBlob* LabeledBlob_Create(void* data, MemoryLabel label) {
    auto* holder = static_cast<LabeledBlob*>(
        MemoryLabel_Allocate(sizeof(LabeledBlob), 8, kMemoryLabelTemp, __FILE__, kBlobHolderLine));
    holder->data = data;
    holder->third = 0;
    // This is the label of the data, while the holder itself is under label 1, so the two must be
    // released under their own labels.
    holder->label = label;
    return holder;
}

LabeledBlob* LabeledBlob_CreateCopy(const void* source, size_t size, MemoryLabel label) {
    void* block = MemoryLabel_Allocate(size, 16, label, __FILE__, kBlobDataLine);
    LabeledBlob* holder = LabeledBlob_Create(block, label);
    // With size 0 the source is not read, so it may be null.
    if (size != 0) MemCopy(block, source, size);
    return holder;
}

void* StdAllocate(size_t size) {
    if (size == 0) return nullptr;
    if (size < kStdOverAlignThreshold) return ::operator new(size);
    // Without this check the sum below could wrap round to a tiny request.
    if (size > SIZE_MAX - kStdOverAlignSlack) throw std::bad_array_new_length();
    void* raw = AllocLabeled(LabelledAllocator_Instance(), size + kStdOverAlignSlack, 16,
                             kMemoryLabelNewDelete, 0, __FILE__, __LINE__);
    if (!raw) throw std::bad_alloc();
    // Rounding down after adding 39 lands 8 to 39 bytes above raw, so the pointer word fits below
    // and the block's size bytes still fit behind. For example, raw 0x1010 gives 0x1037, rounded
    // down to 0x1020, with the pointer stored at 0x1018.
    const uintptr_t aligned = (reinterpret_cast<uintptr_t>(raw) + kStdOverAlignSlack) & ~uintptr_t{31};
    reinterpret_cast<void**>(aligned)[-1] = raw;
    return reinterpret_cast<void*>(aligned);
}

// The size must be the one given to StdAllocate, since it alone decides whether the word below the
// block is read as the real address.
void StdDeallocate(void* block, size_t size) {
    if (!block) return;
    if (size >= kStdOverAlignThreshold) block = static_cast<void**>(block)[-1];
    ::operator delete(block);
}

}  // namespace orrery

// Global operator new and delete: every plain C++ allocation is label 12.
// Default visibility so the replacement holds for the whole process.
#define ORRERY_REPLACEMENT __attribute__((visibility("default")))

namespace {

// Shared by the throwing forms; the nothrow forms call OperatorNewLabeled themselves and return
// its null.
void* NewOrThrow(size_t size, size_t alignment) {
    void* block = orrery::OperatorNewLabeled(size, alignment);
    if (!block) throw std::bad_alloc();
    return block;
}

void DeleteLabeled(void* block) {
    // OperatorDeleteLabeled
    orrery::MemoryLabel_Release(block, orrery::kMemoryLabelNewDelete, nullptr, 0);
}

}  // namespace

ORRERY_REPLACEMENT void* operator new(size_t size) { return NewOrThrow(size, 16); }
ORRERY_REPLACEMENT void* operator new[](size_t size) { return NewOrThrow(size, 16); }
ORRERY_REPLACEMENT void* operator new(size_t size, const std::nothrow_t&) noexcept {
    return orrery::OperatorNewLabeled(size, 16);
}
ORRERY_REPLACEMENT void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    return orrery::OperatorNewLabeled(size, 16);
}
// The aligned forms pass the requested alignment on in place of the default 16.
ORRERY_REPLACEMENT void* operator new(size_t size, std::align_val_t alignment) {
    return NewOrThrow(size, static_cast<size_t>(alignment));
}
ORRERY_REPLACEMENT void* operator new[](size_t size, std::align_val_t alignment) {
    return NewOrThrow(size, static_cast<size_t>(alignment));
}
ORRERY_REPLACEMENT void* operator new(size_t size, std::align_val_t alignment,
                                      const std::nothrow_t&) noexcept {
    return orrery::OperatorNewLabeled(size, static_cast<size_t>(alignment));
}
ORRERY_REPLACEMENT void* operator new[](size_t size, std::align_val_t alignment,
                                        const std::nothrow_t&) noexcept {
    return orrery::OperatorNewLabeled(size, static_cast<size_t>(alignment));
}
ORRERY_REPLACEMENT void operator delete(void* block) noexcept { DeleteLabeled(block); }
ORRERY_REPLACEMENT void operator delete[](void* block) noexcept { DeleteLabeled(block); }
// Size and alignment arguments are ignored in the delete forms: the release takes just the block
// and its label, so any form can free a block from any new above.
ORRERY_REPLACEMENT void operator delete(void* block, size_t) noexcept { DeleteLabeled(block); }
ORRERY_REPLACEMENT void operator delete[](void* block, size_t) noexcept { DeleteLabeled(block); }
ORRERY_REPLACEMENT void operator delete(void* block, const std::nothrow_t&) noexcept { DeleteLabeled(block); }
ORRERY_REPLACEMENT void operator delete[](void* block, const std::nothrow_t&) noexcept {
    DeleteLabeled(block);
}
ORRERY_REPLACEMENT void operator delete(void* block, std::align_val_t) noexcept { DeleteLabeled(block); }
ORRERY_REPLACEMENT void operator delete[](void* block, std::align_val_t) noexcept { DeleteLabeled(block); }
ORRERY_REPLACEMENT void operator delete(void* block, size_t, std::align_val_t) noexcept {
    DeleteLabeled(block);
}
ORRERY_REPLACEMENT void operator delete[](void* block, size_t, std::align_val_t) noexcept {
    DeleteLabeled(block);
}
ORRERY_REPLACEMENT void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept {
    DeleteLabeled(block);
}
ORRERY_REPLACEMENT void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept {
    DeleteLabeled(block);
}
