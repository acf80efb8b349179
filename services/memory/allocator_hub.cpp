/*
 * Hands out and takes back memory by label, either from the calling thread's temporary region or
 * from the C heap with a 16-byte header before each block. AllocLabeled chooses the source. The
 * header's seal records which allocator object owns a heap block, so a release can find the owner
 * from the pointer even when the label does not lead to it. Heap allocation, reallocation and
 * release keep the per-label live counts that the statistics functions read. Pointer lookups test
 * the temporary region first and look for a header only after that.
 */
#include "services/memory/allocator_hub.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"
#include "services/logging/log_report.h"
#include "services/jobs/main_thread.h"
#include "services/logging/process_exit.h"
#include "services/memory/temp_allocator.h"

namespace orrery {
namespace {

constexpr MemoryLabel kTempLabel = 1;
constexpr size_t kLargestHeapRequest = size_t{1} << 47;

// These values index g_allocatorObjects and are also mixed into each block's seal, so the order
// here and in the array must agree.
enum AllocatorIndex : uint8_t { kGlobalRoute = 0, kLabelled = 1, kTemp = 2, kAllocatorObjectCount = 3 };

LabelAllocator g_allocatorObjects[kAllocatorObjectCount] = {
    LabelAllocator(kGlobalRoute, "global"),
    LabelAllocator(kLabelled, "labelled"),
    LabelAllocator(kTemp, "temporary"),
};

// Starts with every label mapped to itself, on the main thread and on others. Label 1 goes to the
// temporary object, the other labels below 8 to the global one and the rest to the labelled one.
constexpr LabelledAllocator MakeInitialAllocator() {
    LabelledAllocator allocator{};
    allocator.ready = 1;
    allocator.trackingHook = nullptr;
    allocator.tempAllocator = &g_allocatorObjects[kTemp];
    for (uint32_t label = 0; label < kFirstRemappedLabel; ++label)
        allocator.labelRecords[label] = {static_cast<MemoryLabel>(label), static_cast<MemoryLabel>(label)};
    for (uint32_t label = kFirstRemappedLabel; label < kMemoryLabelCount; ++label)
        allocator.remap[label - kFirstRemappedLabel] = static_cast<MemoryLabel>(label);
    for (uint32_t label = 0; label < kMemoryLabelCount; ++label)
        allocator.labelAllocator[label] = label == kTempLabel ? kTemp : label < 8 ? kGlobalRoute : kLabelled;
    return allocator;
}

// Constant initialization fills the tables before any dynamic initializer runs, so they can
// already be read by allocations made from static constructors.
constinit LabelledAllocator g_labelledAllocator = MakeInitialAllocator();

// Live counts per label; the last slot gathers labels beyond the tables. A
// label's two counts share one 16-byte slot, so a block allocated on one
// thread and released on another moves one cache line between them, not two.
struct alignas(16) LabelLiveCounts {
    std::atomic<int64_t> bytes;
    std::atomic<int64_t> blocks;
};
constinit LabelLiveCounts g_labelCounts[kMemoryLabelCount + 1] = {};

size_t StatsSlot(MemoryLabel label) { return label < kMemoryLabelCount ? label : kMemoryLabelCount; }

// 16 bytes in front of every heap block. The seal ties the header to its
// address and names the owning allocator object, so a pointer that no
// allocator handed out (or one already released) is not taken for a block.
struct HeapBlockHeader {
    uint64_t size;
    MemoryLabel label;
    uint16_t offset;  // from the C heap's pointer to the block
    uint32_t seal;
};
static_assert(sizeof(HeapBlockHeader) == 16);

// Depends on the address alone, so the same block always gives the same value. Combining it with
// the owner index by exclusive or lets HeapOwner get the index back the same way.
uint32_t AddressSeal(const void* block) {
    const uint64_t mixed = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(block)) * 0x9E3779B97F4A7C15ull;
    return static_cast<uint32_t>(mixed >> 32) ^ 0x5EA1B10Cu;
}

// The header sits directly before the block whatever the alignment; any padding lies in front of
// the header.
HeapBlockHeader* HeaderOf(const void* block) {
    return reinterpret_cast<HeapBlockHeader*>(const_cast<char*>(static_cast<const char*>(block)) - 16);
}

// Owning allocator index of a heap block, or -1 when the header is not sealed.
int HeapOwner(const void* block) {
    if (!block || (reinterpret_cast<uintptr_t>(block) & 7u) != 0) return -1;
    // A block sealed with owner 2 gives 2 here. A result of 3 or more means that the header was
    // not sealed for this address. The 16 bytes before the pointer must be readable.
    const uint32_t owner = HeaderOf(block)->seal ^ AddressSeal(block);
    return owner < kAllocatorObjectCount ? static_cast<int>(owner) : -1;
}

// Looks only at the calling thread's region, so a temporary block has to be resized and released
// on the thread that allocated it.
bool InCurrentTempRegion(const void* block) {
    TempAllocator* temp = TempAllocator_ForCurrentThread();
    return temp && TempAllocator_Contains(temp, block);
}

// Callers go on as if their pointer were valid after this call, so it must never return.
[[noreturn]] void ReportOutOfMemory(size_t size, MemoryLabel label, const char* file, int line) {
    // Formatting may itself need memory; keep the message on the stack.
    char message[256];
    std::snprintf(message, sizeof message,
                  "Out of memory: could not allocate %zu bytes under memory label %u", size,
                  static_cast<unsigned>(label));
    LogReport_Simple(message, file ? file : "", line);
    Process_FatalExit();
}

#ifdef ORRERY_ALLOCATION_REFUSAL
// The test switch: a label (or -1), the size counted (0: any) and the
// requests left before the refused one. Compiled only into the copy of this
// file the test binaries link, so the shipped library's allocations do not
// load and compare it.
std::atomic<int32_t> g_refusedLabel{-1};
std::atomic<size_t> g_refusedSize{0};
std::atomic<uint32_t> g_requestsBeforeRefusal{0};

bool RefusedBySwitch(MemoryLabel label, size_t size) {
    if (g_refusedLabel.load(std::memory_order_relaxed) != static_cast<int32_t>(label)) return false;
    const size_t counted = g_refusedSize.load(std::memory_order_relaxed);
    if (counted != 0 && counted != size) return false;
    uint32_t left = g_requestsBeforeRefusal.load(std::memory_order_relaxed);
    // Counts down one matching request at a time and refuses the one that takes the count from 1
    // to 0. With 3 left, two requests pass and the third is refused; at 0 nothing more is refused.
    // The exchange reloads the count when another thread got there first.
    while (left != 0)
        if (g_requestsBeforeRefusal.compare_exchange_weak(left, left - 1, std::memory_order_relaxed))
            return left == 1;
    return false;
}
#else
constexpr bool RefusedBySwitch(MemoryLabel, size_t) { return false; }
#endif

void* HeapAllocate(uint8_t owner, size_t size, size_t alignment, MemoryLabel label, const char* file,
                   int line, bool mayRefuse = false) {
    if (alignment < 16) alignment = 16;
    if (alignment > kAllocMaxAlignment || (alignment & (alignment - 1)) != 0) {
        LogReport_Simple("Allocation alignment must be a power of two up to 32768", file ? file : "", line);
        return nullptr;
    }
    // At alignment 16 the header alone is added, which relies on malloc returning 16-byte aligned
    // memory. Larger alignments also need room to move the block forward.
    const size_t extra = alignment == 16 ? 16 : alignment + 16;
    // Nothing past the user address space can be met; say so before the C
    // heap is asked (some heaps abort on such requests instead of failing).
    if (size > kLargestHeapRequest) {
        if (mayRefuse) return nullptr;
        ReportOutOfMemory(size, label, file, line);
    }
    char* raw = static_cast<char*>(std::malloc(size + extra));
    if (!raw) {
        if (mayRefuse) return nullptr;
        ReportOutOfMemory(size, label, file, line);
    }
    // For alignment 64 and a raw pointer ending in 0x1010, the sum 0x105F is rounded down to
    // 0x1040. The offset is then 48, which leaves room for the header and still fits in the 80
    // extra bytes.
    char* block = raw + 16;
    if (alignment > 16)
        block = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(raw) + 16 + alignment - 1) &
                                        ~(alignment - 1));
    HeapBlockHeader* header = HeaderOf(block);
    header->size = size;
    header->label = label;
    header->offset = static_cast<uint16_t>(block - raw);
    header->seal = AddressSeal(block) ^ owner;
    // Counts the requested size without header or padding; HeapRelease subtracts the same figure
    // from the header.
    AllocatorHub_AccountBlock(label, static_cast<int64_t>(size), 1);
    return block;
}

// The block must be a heap block with a valid header, as nothing is checked here. The header's
// fields are read before the memory goes back, and the offset leads to the pointer malloc
// returned.
void HeapRelease(void* block) {
    HeapBlockHeader* header = HeaderOf(block);
    AllocatorHub_AccountBlock(header->label, -static_cast<int64_t>(header->size), -1);
    header->seal = ~AddressSeal(block);  // a second release finds no owner
    std::free(static_cast<char*>(block) - header->offset);
}

// Picks the main-thread or other-thread label of a per-label record.
MemoryLabel RecordLabel(const LabelRecord& record) {
    // Equal labels need no thread query.
    if (record.mainThreadLabel == record.otherThreadLabel) return record.mainThreadLabel;
    return MainThread_IsCurrent() ? record.mainThreadLabel : record.otherThreadLabel;
}

}  // namespace

LabelledAllocator* LabelledAllocator_Instance() { return &g_labelledAllocator; }

// The temporary object owns the current thread's region and also heap blocks sealed with its
// index, which AllocLabeled makes when the region cannot serve a request.
bool LabelAllocator::Owns(const void* p) const {
    if (!p) return false;
    if (InCurrentTempRegion(p)) return index_ == kTemp;
    return HeapOwner(p) == index_;
}

void LabelAllocator::Release(void* p) {
    if (TempAllocator* temp = TempAllocator_ForCurrentThread(); temp && TempAllocator_Contains(temp, p)) {
        TempAllocator_Release(temp, p);
        return;
    }
    HeapRelease(p);
}

bool LabelAllocator::TryRelease(void* p) {
    if (!Owns(p)) return false;
    Release(p);
    return true;
}

void AllocatorHub_AccountBlock(MemoryLabel label, int64_t bytes, int64_t blocks) {
    const size_t slot = StatsSlot(label);
    g_labelCounts[slot].bytes.fetch_add(bytes, std::memory_order_relaxed);
    g_labelCounts[slot].blocks.fetch_add(blocks, std::memory_order_relaxed);
}

MemoryLabelStats AllocatorHub_LabelStats(MemoryLabel label) {
    const size_t slot = StatsSlot(label);
    return {g_labelCounts[slot].bytes.load(std::memory_order_relaxed),
            g_labelCounts[slot].blocks.load(std::memory_order_relaxed)};
}

uint64_t AllocatorHub_StatA(const LabelledAllocator* /*hub*/) {
    uint64_t bytes = 0;
    // The last slot is the one the labels beyond the tables share.
    for (uint32_t label = 0; label <= kMemoryLabelCount; ++label) {
        const int64_t live = AllocatorHub_LabelStats(static_cast<MemoryLabel>(label)).bytes;
        // A count at or below zero is skipped, since a negative one would turn into a huge
        // unsigned number. Live counts of 100 and -20 give 100.
        if (live > 0) bytes += static_cast<uint64_t>(live);
    }
    return bytes;
}

uint64_t AllocatorHub_StatB(const LabelledAllocator* hub) {
    const TempAllocator* temp = TempAllocator_ForCurrentThread();
    // Adds the committed size of the calling thread's region only, so the result can differ
    // between threads.
    return AllocatorHub_StatA(hub) + (temp != nullptr ? temp->committed : 0);
}

uint64_t AllocatorHub_StatForLabel(const LabelledAllocator* /*hub*/, int64_t* blocks, int32_t label) {
    // Labels outside the tables report zero here, whereas AllocatorHub_LabelStats gives the
    // figures of their shared slot.
    if (label < 0 || label >= static_cast<int32_t>(kMemoryLabelCount)) {
        if (blocks != nullptr) *blocks = 0;
        return 0;
    }
    const MemoryLabelStats stats = AllocatorHub_LabelStats(static_cast<MemoryLabel>(label));
    if (blocks != nullptr) *blocks = stats.blocks;
    return stats.bytes > 0 ? static_cast<uint64_t>(stats.bytes) : 0;
}

// Gives the size asked for, without the header, and 0 for a pointer with no known owner.
size_t AllocatorHub_BlockSize(const void* block) {
    if (InCurrentTempRegion(block)) return TempAllocator_BlockSize(block);
    return HeapOwner(block) >= 0 ? HeaderOf(block)->size : 0;
}

LabelAllocator* AllocatorHub_GetAllocatorForLabel(LabelledAllocator* allocator, MemoryLabel label) {
    if (label >= kMemoryLabelCount) return &g_allocatorObjects[kLabelled];
    // Without a temporary allocator, label 1 is served as an ordinary global one.
    if (label == kTempLabel && !allocator->tempAllocator) return &g_allocatorObjects[kGlobalRoute];
    return &g_allocatorObjects[allocator->labelAllocator[label]];
}

LabelAllocator* AllocatorHub_FindAllocatorForPointer(LabelledAllocator*, const void* block) {
    if (!block) return nullptr;
    if (InCurrentTempRegion(block)) return &g_allocatorObjects[kTemp];
    const int owner = HeapOwner(block);
    return owner >= 0 ? &g_allocatorObjects[owner] : nullptr;
}

MemoryLabel AllocatorHub_MappedFreeLabel(const LabelledAllocator* allocator, MemoryLabel label) {
    if (label < kFirstRemappedLabel) return RecordLabel(allocator->labelRecords[label]);
    if (label < kMemoryLabelCount) return allocator->remap[label - kFirstRemappedLabel];
    return kOwnerLookupLabel;
}

FreeLabelRecord* AllocatorHub_ResolveFreeLabel(LabelledAllocator* allocator, FreeLabelRecord* out,
                                               MemoryLabel label) {
    out->label = AllocatorHub_MappedFreeLabel(allocator, label);
    return out;
}

void AllocatorHub_DeallocateLabeled(LabelledAllocator* allocator, void* block, MemoryLabel label,
                                    const char* file, int line) {
    if (!block) return;
    // The owner comes from the pointer; the label is used only in the message.
    if (LabelAllocator* owner = AllocatorHub_FindAllocatorForPointer(allocator, block)) {
        owner->Release(block);
        return;
    }
    char message[160];
    std::snprintf(message, sizeof message,
                  "Release of a block that no allocator owns (memory label %u); the block is left alone",
                  static_cast<unsigned>(label));
    LogReport_Simple(message, file ? file : "", line);
}

void AllocatorHub_ReportAllocSizeOverflow(size_t size, MemoryLabel label, const char* file, int line) {
    char message[160];
    std::snprintf(message, sizeof message,
                  "Allocation size overflow: %zu bytes requested under memory label %u", size,
                  static_cast<unsigned>(label));
    LogReport_Simple(message, file ? file : "", line);
}

void* AllocLabeled(LabelledAllocator* allocator, size_t size, size_t alignment, MemoryLabel label, uint32_t flags,
                   const char* file, int line) {
    if (AllocatorHub_IsSizeOverflow(size)) {
        // A caller that may fail reports the refusal its own way.
        if ((flags & kAllocFlagMayRefuse) == 0) AllocatorHub_ReportAllocSizeOverflow(size, label, file, line);
        return nullptr;
    }
    if (RefusedBySwitch(label, size)) return nullptr;
    // When the region has no room or the alignment exceeds 16, the request goes on to the heap,
    // and the block is still sealed for the temporary object.
    if (label == kTempLabel && allocator->tempAllocator && alignment <= 16) {
        if (TempAllocator* temp = TempAllocator_AcquireForCurrentThread())
            if (void* block = TempAllocator_Allocate(temp, size)) return block;
    }
    return HeapAllocate(AllocatorHub_GetAllocatorForLabel(allocator, label)->Index(), size, alignment, label,
                        file, line, (flags & kAllocFlagMayRefuse) != 0);
}

void* ReallocLabeled(LabelledAllocator* allocator, void* block, size_t size, size_t alignment,
                     MemoryLabel label, uint32_t, const char* file, int line) {
    if (AllocatorHub_IsSizeOverflow(size)) {
        AllocatorHub_ReportAllocSizeOverflow(size, label, file, line);
        return nullptr;
    }
    // Flags are passed as 0, so running out of memory here ends the process instead of returning
    // null.
    if (!block) return AllocLabeled(allocator, size, alignment, label, 0, file, line);
    if (RefusedBySwitch(label, size)) return nullptr;
    // A temporary block is resized in its own region, whatever label and alignment are passed.
    if (TempAllocator* temp = TempAllocator_ForCurrentThread(); temp && TempAllocator_Contains(temp, block)) {
        void* moved = TempAllocator_Reallocate(temp, block, size);
        if (!moved) ReportOutOfMemory(size, label, file, line);
        return moved;
    }
    const int owner = HeapOwner(block);
    if (owner < 0) {
        LogReport_Simple("Reallocation of a block that no allocator owns", file ? file : "", line);
        Process_FatalExit();
    }
    HeapBlockHeader* header = HeaderOf(block);
    const uint8_t newOwner = AllocatorHub_GetAllocatorForLabel(allocator, label)->Index();
    // realloc needs the pointer malloc returned, which is block - 16 only at offset 16, and it
    // cannot keep a larger alignment if it moves the memory. A change of owner also takes the
    // copying path.
    if (header->offset == 16 && alignment <= 16 && newOwner == owner) {
        // Label and size are saved first, because the old header may be gone after realloc.
        const MemoryLabel oldLabel = header->label;
        const size_t oldSize = header->size;
        char* raw = static_cast<char*>(std::realloc(static_cast<char*>(block) - 16, size + 16));
        if (!raw) ReportOutOfMemory(size, label, file, line);
        char* moved = raw + 16;
        header = HeaderOf(moved);
        header->size = size;
        header->label = label;
        // The seal depends on the address, so a moved block must be sealed anew or HeapOwner would
        // not recognise it.
        header->seal = AddressSeal(moved) ^ newOwner;
        AllocatorHub_AccountBlock(oldLabel, -static_cast<int64_t>(oldSize), -1);
        AllocatorHub_AccountBlock(label, static_cast<int64_t>(size), 1);
        return moved;
    }
    void* moved = HeapAllocate(newOwner, size, alignment, label, file, line);
    // A rejected alignment leaves the old block allocated and unchanged.
    if (!moved) return nullptr;
    // Copies the smaller size: shrinking from 100 to 40 bytes copies 40, and growing from 40 to
    // 100 leaves the last 60 unset.
    std::memcpy(moved, block, header->size < size ? header->size : size);
    HeapRelease(block);
    return moved;
}

#ifdef ORRERY_ALLOCATION_REFUSAL
void AllocatorHub_FailNthRequest(MemoryLabel label, uint32_t n, size_t size) {
    g_refusedLabel.store(-1, std::memory_order_relaxed);
    g_refusedSize.store(size, std::memory_order_relaxed);
    g_requestsBeforeRefusal.store(n, std::memory_order_relaxed);
    // An n of 0 leaves the switch off. Otherwise the label is stored last, after the size and the
    // count it goes with.
    if (n != 0) g_refusedLabel.store(label, std::memory_order_relaxed);
}
#endif

bool FreeLabeled(LabelledAllocator* allocator, void* block, MemoryLabel label, const char* file, int line) {
    if (!block) return true;
    // Until the hub is ready the label tables are not consulted, and the pointer alone decides the
    // owner.
    if (!allocator->ready) {
        if (LabelAllocator* owner = AllocatorHub_FindAllocatorForPointer(allocator, block)) {
            owner->Release(block);
            return true;
        }
        return false;
    }
    if (label < 8) {
        bool freed = false;
        if (allocator->tempAllocator && label == kTempLabel) {
            TempAllocator* temp = TempAllocator_ForCurrentThread();
            freed = temp && TempAllocator_Release(temp, block);
        } else {
            freed = AllocatorHub_GetAllocatorForLabel(allocator, label)->TryRelease(block);
        }
        // A label 1 block that came from the heap is not in the region, so it gets past this point
        // and is released below through its seal.
        if (freed) return true;
        FreeLabelRecord record;
        const MemoryLabel releaseLabel = allocator->trackingHook && allocator->trackingHook->IsActive()
                                             ? AllocatorHub_ResolveFreeLabel(allocator, &record, label)->label
                                             : RecordLabel(allocator->labelRecords[label]);
        AllocatorHub_DeallocateLabeled(allocator, block, releaseLabel, nullptr, 0);
        return true;
    }
    if (AllocatorHub_GetAllocatorForLabel(allocator, label)->TryRelease(block)) return true;
    // Labels beyond the tables have no mapping, so an unowned block returns false without a log
    // line. Mapped labels go through AllocatorHub_DeallocateLabeled, which logs it, and return
    // true.
    if (AllocatorHub_MappedFreeLabel(allocator, label) == kOwnerLookupLabel) {
        if (LabelAllocator* owner = AllocatorHub_FindAllocatorForPointer(allocator, block)) {
            owner->Release(block);
            return true;
        }
        return false;
    }
    FreeLabelRecord record;
    AllocatorHub_DeallocateLabeled(
        allocator, block, AllocatorHub_ResolveFreeLabel(allocator, &record, label)->label, file, line);
    return true;
}

// Takes pointers straight from the C heap. A block from AllocLabeled starts at least 16 bytes past
// such a pointer and must go through FreeLabeled.
void CrtFree(void* block) { std::free(block); }
// A memory move: the ranges may overlap (lists close their gaps with it).
void MemCopy(void* destination, const void* source, size_t bytes) { std::memmove(destination, source, bytes); }
void MemSet(void* destination, int value, size_t bytes) { std::memset(destination, value, bytes); }

}  // namespace orrery
