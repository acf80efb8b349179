#include "services/memory/temp_allocator.h"

#include <sys/mman.h>

#include <cstring>

#include "services/memory/allocator_hub.h"

namespace orrery {
namespace {

constexpr MemoryLabel kTempLabel = 1;

size_t RoundUp16(size_t value) { return (value + 15) & ~size_t{15}; }

// Where the header of a new block of n bytes goes, given the stack's end.
// Blocks of a page or more start on a cache line: the C library copies such
// sizes with the string-move instruction, which on some processors runs at
// half speed or slower when source and destination sit at different offsets
// within their lines, and far slower still when the destination is 16 bytes
// past the source modulo a page; two large temporaries placed 16 bytes apart
// by the stack's rounding hit exactly that.
size_t HeaderPlace(size_t end, size_t n) {
    if (n < kTempAllocatorLineAlignFrom) return end;
    return ((end + 16 + kTempAllocatorLineBytes - 1) & ~(kTempAllocatorLineBytes - 1)) - 16;
}

// Owns the calling thread's region; unmapped when the thread ends.
struct TempAllocatorHolder {
    TempAllocator state{};
    bool created = false;

    ~TempAllocatorHolder() {
        // A block still live at thread end may yet be released by a later
        // destructor: keep the region then rather than unmap it under it.
        if (!created || state.liveBlocks != 0) return;
        munmap(state.base, state.reserved);
        state = TempAllocator{};
        created = false;
    }
};

thread_local TempAllocatorHolder t_temp;

// Offset from the base where the next block's header goes.
size_t StackEnd(const TempAllocator* temp) {
    if (!temp->top) return 0;
    return RoundUp16(static_cast<size_t>(temp->top - temp->base) + TempAllocator_BlockSize(temp->top));
}

void PopFreedBlocks(TempAllocator* temp) {
    while (temp->top && (TempAllocator_Header(temp->top)->sizeWord & 1u))
        temp->top = TempAllocator_Header(temp->top)->previous;
}

}  // namespace

TempAllocator* TempAllocator_ForCurrentThread() { return t_temp.created ? &t_temp.state : nullptr; }

TempAllocator* TempAllocator_AcquireForCurrentThread() {
    if (t_temp.created) return &t_temp.state;
    void* region =
        mmap(nullptr, kTempAllocatorReserve, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (region == MAP_FAILED) return nullptr;
    TempAllocator& temp = t_temp.state;
    temp = TempAllocator{};
    temp.base = static_cast<char*>(region);
    temp.reserved = kTempAllocatorReserve;
    t_temp.created = true;
    return &temp;
}

bool TempAllocator_ExtendCommit(TempAllocator* temp, size_t end) {
    if (end <= temp->committed) return true;
    if (end > temp->reserved) return false;
    size_t newCommitted =
        (end + kTempAllocatorCommitStep - 1) / kTempAllocatorCommitStep * kTempAllocatorCommitStep;
    if (newCommitted > temp->reserved) newCommitted = temp->reserved;
    if (mprotect(temp->base, newCommitted, PROT_READ | PROT_WRITE) != 0) return false;
    temp->committed = newCommitted;
    return true;
}

void* TempAllocator_Allocate(TempAllocator* temp, size_t n) {
    // Sizes live in 31 bits of the header word.
    if (n > (size_t{1} << 31) - 1) return nullptr;
    const size_t headerAt = HeaderPlace(StackEnd(temp), n);
    if (headerAt + 16 > temp->reserved || n > temp->reserved - headerAt - 16) return nullptr;
    if (!TempAllocator_ExtendCommit(temp, headerAt + 16 + n)) return nullptr;
    auto* header = reinterpret_cast<TempBlockHeader*>(temp->base + headerAt);
    header->previous = temp->top;
    header->sizeWord = static_cast<uint32_t>(n << 1);
    header->unused = 0;
    char* block = temp->base + headerAt + 16;
    temp->top = block;
    temp->inUse += n;
    temp->liveBlocks += 1;
    AllocatorHub_AccountBlock(kTempLabel, static_cast<int64_t>(n), 1);
    return block;
}

void TempAllocator_FreeInner(TempAllocator* temp, void* block) {
    temp->liveBlocks -= 1;
    AllocatorHub_AccountBlock(kTempLabel, -static_cast<int64_t>(TempAllocator_BlockSize(block)), -1);
}

bool TempAllocator_Release(TempAllocator* temp, void* block) {
    char* p = static_cast<char*>(block);
    if (p != temp->top && !TempAllocator_Contains(temp, p)) return false;
    TempBlockHeader* header = TempAllocator_Header(p);
    const size_t size = header->sizeWord >> 1;
    if (p == temp->top) {
        temp->inUse -= size;
        header->sizeWord |= 1u;
        temp->liveBlocks -= 1;
        AllocatorHub_AccountBlock(kTempLabel, -static_cast<int64_t>(size), -1);
        temp->top = header->previous;
        PopFreedBlocks(temp);
        return true;
    }
    TempAllocator_FreeInner(temp, p);
    temp->inUse -= size;
    header->sizeWord |= 1u;
    return true;
}

void* TempAllocator_Reallocate(TempAllocator* temp, void* block, size_t n) {
    char* p = static_cast<char*>(block);
    TempBlockHeader* header = TempAllocator_Header(p);
    const size_t oldSize = header->sizeWord >> 1;
    const size_t end = StackEnd(temp);
    const size_t room = temp->reserved > end ? temp->reserved - end : 0;
    const bool aligned = (reinterpret_cast<uintptr_t>(p) & 15u) == 0;
    const bool fitsInPlace = n <= oldSize || (p == temp->top && n - oldSize <= room);
    if (aligned && fitsInPlace && n <= (size_t{1} << 31) - 1) {
        const size_t newEnd = static_cast<size_t>(p - temp->base) + n;
        if (TempAllocator_ExtendCommit(temp, newEnd)) {
            header->sizeWord = static_cast<uint32_t>(n << 1) | (header->sizeWord & 1u);
            temp->inUse += n - oldSize;  // wraps correctly when shrinking
            AllocatorHub_AccountBlock(kTempLabel, static_cast<int64_t>(n) - static_cast<int64_t>(oldSize), 0);
            return p;
        }
    }
    void* moved = AllocLabeled(LabelledAllocator_Instance(), n, 16, kTempLabel, 0, __FILE__, __LINE__);
    if (!moved) return nullptr;
    std::memcpy(moved, p, oldSize < n ? oldSize : n);
    TempAllocator_Release(temp, p);
    return moved;
}

uint32_t g_tempAllocatorConfiguredBlockSize = kTempAllocatorDefaultBlockSize;

namespace {
TempAllocatorSizeRecord g_tempAllocatorSize{kTempAllocatorDefaultBlockSize};
}  // namespace

void TempAllocator_SetBlockSize(uint32_t size) { g_tempAllocatorSize.blockSize = size; }

const TempAllocatorSizeRecord* TempAllocator_SizeRecord() { return &g_tempAllocatorSize; }

}  // namespace orrery
