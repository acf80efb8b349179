/*
 * Hands out memory from a stack of large blocks and takes it back by rewinding to a marker rather
 * than freeing single allocations. The slow path tries the blocks already held and then adds a
 * bigger one; a rewind lowers the used sizes and may free idle blocks. Besides one global
 * instance, each thread gets its own through a thread-local slot and queues it on a lock-free
 * list. DestroyAll drains that list, then advances a generation count so that other threads
 * replace the instances their slots still name.
 */
#include "core/memory/block_stack_allocator.h"

#include <cinttypes>
#include <cstring>
#include <new>
#include <string>

#include "core/memory/memory_label.h"
#include "platform/platform.h"
#include "services/logging/format_string.h"
#include "services/logging/log_report.h"
#include "services/jobs/main_thread.h"
#include "services/settings/option_store.h"

namespace orrery {
namespace {

BlockStackAllocator* g_globalInstance = nullptr;
ThreadInstanceQueue g_instanceQueue;
ThreadLocalSlot g_threadSlot;
// DestroyAll frees every thread's instance but cannot clear other threads'
// slots; a slot filled before the last DestroyAll is stale and is refilled.
std::atomic<uint32_t> g_instanceGeneration{0};
// Starts equal to the global generation, so a thread's first call is recognised by its empty slot
// and not by a mismatch here.
thread_local uint32_t t_instanceGeneration = 0;

// The slot is allocated and registered by a start-up initialiser, so every
// thread finds a valid index.
struct ThreadSlotInitialiser {
    ThreadSlotInitialiser() { ThreadLocalSlot_Construct(&g_threadSlot); }
} g_threadSlotInitialiser;

// The line comes from the caller, since __LINE__ in here would name this helper instead of the
// place that failed.
[[gnu::noinline, gnu::cold]] void ReportError(const char* message, int line) {
    LogReport_Simple(message, __FILE__, line);
}

// Rounds up to a multiple of a power-of-two alignment; false on overflow.
bool AlignUp(uint64_t value, uint64_t alignment, uint64_t* out) {
    const uint64_t mask = alignment - 1;
    // UINT64_MAX - mask is the largest value that can take the mask without wrapping. For value
    // 100 and alignment 64 the mask is 63, and 163 with its low six bits cleared gives 128.
    if (value > UINT64_MAX - mask) return false;
    *out = (value + mask) & ~mask;
    return true;
}

// The built-in default stands unless the option exists, has a first value and that value scans as
// an unsigned number.
uint64_t ReadSizeOption(bool mainThread) {
    const char* key = mainThread ? kBlockStackSizeMainOption : kBlockStackSizeWorkerOption;
    uint64_t value = mainThread ? kBlockStackSizeMainDefault : kBlockStackSizeWorkerDefault;
    OptionStore* store = OptionStore_Global();
    if (*OptionStore_Find(store, key, std::strlen(key)) != nullptr) {
        uint64_t scanned = 0;
        const char* text = OptionStore_FirstValue(store, key, 0);
        if (text != nullptr && ScanFormatted(text, "%" SCNu64, &scanned) == 1) value = scanned;
    }
    return value;
}

// Clears only the block's own entries. blockCount and bytesInUse are left to the caller, which
// must also lower the count so that the empty entry is not used.
void FreeBlock(BlockStackAllocator* a, uint64_t b) {
    MemoryLabel_Release(a->blockBases[b], a->label, __FILE__, __LINE__);
    a->blockBases[b] = nullptr;
    a->blockSizes[b] = 0;
    a->blockUsed[b] = 0;
}

void DestroyInstance(BlockStackAllocator* a) {
    // The blocks go before the instance because their base addresses are stored in it. The test
    // decrements b after comparing, so a count of 3 frees 2, 1, 0 and a count of 0 frees nothing.
    for (uint64_t b = a->blockCount; b-- > 0;) FreeBlock(a, b);
    a->bytesInUse = 0;
    a->blockCount = 0;
    a->currentBlock = 0;
    a->currentOffset = 0;
    a->highWaterBlock = 0;
    MemoryLabel_Release(a, kMemoryLabelBlockStack, __FILE__, __LINE__);
}

BlockStackAllocator* CreateInstance() {
    void* memory = AllocLabeled(LabelledAllocator_Instance(), sizeof(BlockStackAllocator), 8,
                                kMemoryLabelBlockStack, 0, __FILE__, __LINE__);
    if (memory == nullptr) return nullptr;
    auto* instance = static_cast<BlockStackAllocator*>(memory);
    BlockStackAllocator_Construct(instance, kMemoryLabelBlockStack);
    return instance;
}

void TakeNode(ThreadInstanceNode* node) {
    // The instance is null when its creation failed in GetForThread, which queues a node all the
    // same.
    if (node->instance != nullptr) {
        DestroyInstance(node->instance);
        node->instance = nullptr;
    }
    MemoryLabel_Release(node, kMemoryLabelBlockStack, __FILE__, __LINE__);
}

}  // namespace

// label, mainThread and a zero blockCount must be set before AddBlock, which allocates under that
// label and writes at that index. If the first block cannot be allocated, the instance is left
// with none, and the slow path later sizes one from the request alone.
void BlockStackAllocator_Construct(BlockStackAllocator* a, MemoryLabel label) {
    a->holdCount = 0;
    a->blockCount = 0;
    a->bytesInUse = 0;
    a->highWaterBlock = 0;
    a->largeGrowth = 0;
    a->label = label;
    a->mainThread = Platform_CurrentThreadId() == MainThreadId.load(std::memory_order_relaxed) ? 1 : 0;
    a->currentBlock = 0;
    a->currentOffset = 0;
    for (uint32_t b = 0; b < kBlockStackMaxBlocks; ++b) {
        a->blockBases[b] = nullptr;
        a->blockSizes[b] = 0;
        a->blockUsed[b] = 0;
    }
    BlockStackAllocator_AddBlock(a, ReadSizeOption(a->mainThread != 0), kBlockStackMinBlockAlignment);
    a->configuredSize = ReadSizeOption(a->mainThread != 0);
    for (uint64_t& word : a->callerArea) word = 0;
    a->currentBlock = 0;
    a->currentOffset = 0;
}

// The arrays and the count change only after the allocation has succeeded, so a failure leaves the
// allocator as it was.
bool BlockStackAllocator_AddBlock(BlockStackAllocator* a, uint64_t size, uint64_t alignment) {
    if (a->blockCount >= kBlockStackMaxBlocks) return false;
    void* base = AllocLabeled(LabelledAllocator_Instance(), size, alignment, a->label, 0, __FILE__, __LINE__);
    if (base == nullptr) {
        ReportError("Block stack allocator could not allocate a block", __LINE__);
        return false;
    }
    a->blockBases[a->blockCount] = base;
    a->blockSizes[a->blockCount] = size;
    a->blockUsed[a->blockCount] = 0;
    ++a->blockCount;
    return true;
}

namespace {

// No existing block has room: add one, or report why not.
[[gnu::noinline]] void* AllocateInNewBlock(BlockStackAllocator* a, uint64_t size, uint64_t align) {
    if (a->blockCount >= kBlockStackMaxBlocks) {
        std::string text;
        FormatString(text, "Block stack allocator has no room for %" PRIu64 " bytes in its %u blocks", size,
                     kBlockStackMaxBlocks);
        ReportError(text.c_str(), __LINE__);
        return nullptr;
    }
    // Below the large size each block doubles the last: after 64 KiB comes 128 KiB, or 200 KiB if
    // the request needs that much. Once a block reaches kBlockStackLargeBlockSize, later ones grow
    // by that fixed step instead, so sizes stop doubling.
    const uint64_t last = a->blockCount > 0 ? a->blockSizes[a->blockCount - 1] : 0;
    uint64_t newSize = a->largeGrowth ? last + kBlockStackLargeBlockSize : 2 * last;
    if (size > newSize) newSize = size;
    a->largeGrowth = newSize >= kBlockStackLargeBlockSize ? 1 : 0;
    // The base is aligned at least as strictly as the request, so the request fits at the start of
    // the empty block without padding.
    const uint64_t blockAlign = align > kBlockStackMinBlockAlignment ? align : kBlockStackMinBlockAlignment;
    if (!AlignUp(newSize, blockAlign, &newSize) || !BlockStackAllocator_AddBlock(a, newSize, blockAlign)) {
        std::string text;
        FormatString(text, "Block stack allocator cannot add a block for %" PRIu64 " bytes", size);
        ReportError(text.c_str(), __LINE__);
        return nullptr;
    }
    // The new block takes the request and becomes the top of the stack.
    const uint64_t b = a->blockCount - 1;
    void* p = BlockStackAllocator_TryPlace(a, b, size, align - 1);
    a->currentBlock = b;
    a->currentOffset = a->blockUsed[b];
    a->highWaterBlock = b;
    return p;
}

}  // namespace

void* BlockStackAllocator_AllocateSlow(BlockStackAllocator* a, uint64_t size, uint64_t align) {
    // A power of two shares no bit with the number below it: 16 & 15 is 0, while 24 & 23 is 16 and
    // is refused. TryPlace receives align - 1 as a mask, which works only for such values.
    if (align > kBlockStackMaxAlignment || (align & (align - 1)) != 0) {
        ReportError("Block stack allocator alignment must be a power of two below 2^31", __LINE__);
        return nullptr;
    }
    // Lower blocks come first, so room left in them is used before the allocator grows.
    for (uint64_t b = 0; b < a->blockCount; ++b) {
        if (void* p = BlockStackAllocator_TryPlace(a, b, size, align - 1)) return p;
    }
    return AllocateInNewBlock(a, size, align);
}

// Gives back everything above the marker. With 100 bytes used in block 0 and 50 in block 1, a
// rewind to block 0, offset 40 releases 50 + 60 = 110 bytes.
void BlockStackAllocator_Rewind(BlockStackAllocator* a, const BlockStackMarker& marker) {
    const uint64_t k = marker.block;
    if (k >= a->blockCount) {
        ReportError("Block stack allocator rewind to a block it does not hold", __LINE__);
        return;
    }
    uint64_t released = 0;
    // The check above guarantees at least one block, so blockCount - 1 cannot wrap.
    const uint64_t top = a->currentBlock < a->blockCount ? a->currentBlock : a->blockCount - 1;
    for (uint64_t b = top; b > k; --b) {
        released += a->blockUsed[b];
        a->blockUsed[b] = 0;
    }
    if (a->blockUsed[k] > marker.offset) {
        released += a->blockUsed[k] - marker.offset;
        a->blockUsed[k] = marker.offset;
    }
    a->bytesInUse -= released;
    a->currentBlock = k;
    a->currentOffset = marker.offset;
    // Mode 0 keeps all blocks, 1 frees idle ones only while holdCount is zero, and 2 frees them
    // regardless. The position has already moved when an unsupported mode is reported.
    switch (marker.releaseMode) {
        case 0:
            break;
        case 1:
            if (a->holdCount == 0) BlockStackAllocator_ReleaseIdleBlocks(a, marker);
            break;
        case 2:
            BlockStackAllocator_ReleaseIdleBlocks(a, marker);
            break;
        default:
            ReportError("Block stack allocator rewind with an unsupported release mode", __LINE__);
            break;
    }
}

// Keeps blocks up to the recorded high-water mark, then lowers the mark to the marker's block.
// Blocks therefore survive the first rewind after they were needed: with blocks 0 to 3 and mark 3,
// a rewind to block 0 frees none and sets the mark to 0; if it is still 0 at the next such rewind,
// blocks 3, 2 and 1 go.
void BlockStackAllocator_ReleaseIdleBlocks(BlockStackAllocator* a, const BlockStackMarker& marker) {
    const uint64_t keep = a->highWaterBlock;
    for (uint64_t b = a->blockCount; b-- > keep + 1;) FreeBlock(a, b);
    // Linear growth stays on only while the kept top block is a large one.
    a->largeGrowth = (a->largeGrowth != 0 && a->blockSizes[keep] >= kBlockStackLargeBlockSize) ? 1 : 0;
    a->blockCount = keep + 1;
    a->highWaterBlock = marker.block < a->blockCount ? marker.block : keep;
}

// A failed creation leaves the pointer null, so the next call tries again.
BlockStackAllocator* BlockStackAllocator_GetGlobal() {
    if (g_globalInstance == nullptr) g_globalInstance = CreateInstance();
    return g_globalInstance;
}

BlockStackAllocator* BlockStackAllocator_GetForThread() {
    const uint32_t generation = g_instanceGeneration.load(std::memory_order_acquire);
    if (void* value = ThreadLocalSlot_GetValue(&g_threadSlot);
        value != nullptr && t_instanceGeneration == generation)
        return static_cast<BlockStackAllocator*>(value);
    // Stores the value read on entry, so if DestroyAll advances the generation during this call,
    // the next call sees a mismatch and refills the slot.
    t_instanceGeneration = generation;
    ThreadLocalSlot_SetValue(&g_threadSlot, CreateInstance());
    auto* instance = static_cast<BlockStackAllocator*>(ThreadLocalSlot_GetValue(&g_threadSlot));

    void* memory = AllocLabeled(LabelledAllocator_Instance(), sizeof(ThreadInstanceNode), 8,
                                kMemoryLabelBlockStack, 0, __FILE__, __LINE__);
    if (memory != nullptr) {
        auto* node = new (memory) ThreadInstanceNode{{nullptr}, instance};
        // The exchange fixes this node's place in the queue. Whoever gets a null predecessor
        // publishes the head instead, which also overwrites a closed mark left by DestroyAll and
        // so reopens the queue.
        ThreadInstanceNode* previous = g_instanceQueue.tail.exchange(node, std::memory_order_acq_rel);
        if (previous != nullptr) {
            previous->next.store(node, std::memory_order_release);
        } else {
            g_instanceQueue.head.store(reinterpret_cast<uintptr_t>(node), std::memory_order_release);
        }
    }
    return instance;
}

// Frees instances that other threads' slots still point to, so no thread may go on using one it
// fetched earlier.
void BlockStackAllocator_DestroyAll() {
    if (g_globalInstance != nullptr) {
        DestroyInstance(g_globalInstance);
        g_globalInstance = nullptr;
    }
    std::atomic<uintptr_t>& head = g_instanceQueue.head;
    std::atomic<ThreadInstanceNode*>& tail = g_instanceQueue.tail;
    while ((head.load(std::memory_order_acquire) & kThreadInstanceQueueClosed) == 0) {
        uintptr_t h = head.load(std::memory_order_acquire);
        // The flags share a word with the node address. Setting busy claims the head for one
        // drainer; others yield and retry.
        if ((h & (kThreadInstanceQueueBusy | kThreadInstanceQueueClosed)) != 0 ||
            !head.compare_exchange_weak(h, h | kThreadInstanceQueueBusy, std::memory_order_acq_rel,
                                        std::memory_order_acquire)) {
            Platform_YieldProcessor();
            continue;
        }
        auto* n = reinterpret_cast<ThreadInstanceNode*>(h);
        if (n == nullptr) {
            // Nothing was ever queued: close the queue unless a push is under way.
            if (tail.load(std::memory_order_acquire) == nullptr) {
                uintptr_t busy = kThreadInstanceQueueBusy;
                head.compare_exchange_strong(busy, kThreadInstanceQueueClosed, std::memory_order_acq_rel);
            } else {
                // The push may have published its node since the tail was read. The exchange then
                // fails and keeps that node, where a plain store would lose it.
                uintptr_t busy = kThreadInstanceQueueBusy;
                head.compare_exchange_strong(busy, 0, std::memory_order_acq_rel);
            }
            continue;
        }
        ThreadInstanceNode* x = n->next.load(std::memory_order_acquire);
        if (x == nullptr) {
            ThreadInstanceNode* expected = n;
            // Succeeds only if n is still the last node. With the tail cleared, no later push can
            // pick n as predecessor and write to it after it is freed.
            if (tail.compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel,
                                             std::memory_order_acquire)) {
                uintptr_t busy = h | kThreadInstanceQueueBusy;
                head.compare_exchange_strong(busy, kThreadInstanceQueueClosed, std::memory_order_acq_rel);
                TakeNode(n);
                continue;
            }
            // A push has swapped the tail but not linked its node yet.
            x = n->next.load(std::memory_order_acquire);
            if (x == nullptr) {
                // Puts the unmarked address back, dropping busy, so that a later pass retries once
                // the push has linked its node.
                head.store(h, std::memory_order_release);
                continue;
            }
        }
        // Moving the head on also drops the busy flag. n is freed only after that, and its link
        // has already been written.
        head.store(reinterpret_cast<uintptr_t>(x), std::memory_order_release);
        TakeNode(n);
    }
    g_instanceGeneration.fetch_add(1, std::memory_order_acq_rel);
}

ThreadInstanceQueue* ThreadInstanceQueue_Global() { return &g_instanceQueue; }
ThreadLocalSlot* BlockStackAllocator_ThreadSlot() { return &g_threadSlot; }

}  // namespace orrery
