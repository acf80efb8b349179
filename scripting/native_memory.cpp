/*
 * Serves scripts that manage raw memory: allocation and release by kind, copies, a comparison and
 * fills. Allocation and release both turn the kind into a memory label through
 * NativeMemory_KindLabel, so a block must be freed with a kind that gives the same label. The
 * copies and the comparison pass their arguments through CheckRange, which reports errors before
 * any byte is touched. The two fills have no error slot and do nothing for a size or count of zero
 * or less.
 */
#include "scripting/native_memory.h"

#include <cstring>

#include "core/memory/memory_label.h"
#include "scripting/script_errors.h"

namespace orrery {
namespace {

// Temporary kinds share the per-thread temporary label; the others are
// the scripts' own long-lived memory.
constexpr MemoryLabel kScriptTemporaryLabel = 1;
constexpr MemoryLabel kScriptPersistentLabel = 12;
constexpr int32_t kNativeMemoryMaxAlignment = 4096;

constexpr const char kNullDestination[] = "The destination address is null";
constexpr const char kNullSource[] = "The source address is null";

// True means there are bytes to process and both addresses are non-null. False means either that
// an error was set or that size is 0, which sets none. Size is tested first, so null addresses are
// accepted with size 0.
bool CheckRange(const void* destination, const void* source, int64_t size, ScriptErrorSlot* error) {
    if (size < 0) {
        Script_MakeArgumentError(error, "The size %lld is negative", static_cast<long long>(size));
        return false;
    }
    if (size == 0) return false;
    if (destination == nullptr) {
        Script_MakeArgumentNullError(error, kNullDestination);
        return false;
    }
    if (source == nullptr) {
        Script_MakeArgumentNullError(error, kNullSource);
        return false;
    }
    return true;
}

}  // namespace

// Answers 0 for an unknown kind, which callers test as failure. Kinds 2 and 3 give label 1; kinds
// 1 and 4 to 8 give label 12.
uint16_t NativeMemory_KindLabel(int32_t kind) {
    if (kind <= 0 || kind >= kNativeMemoryKindCount) return 0;
    return kind == 2 || kind == 3 ? kScriptTemporaryLabel : kScriptPersistentLabel;
}

void* NativeMemory_Allocate(int64_t size, int32_t alignment, int32_t kind, int32_t, ScriptErrorSlot* error) {
    const uint16_t label = NativeMemory_KindLabel(kind);
    if (label == 0) {
        Script_MakeArgumentError(error, "The allocator kind %d is not valid", kind);
        return nullptr;
    }
    if (size < 0) {
        Script_MakeArgumentError(error, "The size %lld is negative", static_cast<long long>(size));
        return nullptr;
    }
    // A power of two has one bit set, so 16 & 15 is 0 while 24 & 23 is 16. Zero needs its own
    // test, because 0 & -1 is 0 as well and would pass.
    if (alignment <= 0 || alignment > kNativeMemoryMaxAlignment || (alignment & (alignment - 1)) != 0) {
        Script_MakeArgumentError(error, "The alignment %d is not a power of two up to %d", alignment,
                                 kNativeMemoryMaxAlignment);
        return nullptr;
    }
    // Comes after the other checks, so an empty request with a bad kind or alignment still reports
    // its error.
    if (size == 0) return nullptr;
    void* block = AllocLabeled(LabelledAllocator_Instance(), static_cast<size_t>(size), static_cast<size_t>(alignment),
                               label, kAllocFlagMayRefuse, __FILE__, __LINE__);
    if (block == nullptr)
        Script_MakeExceptionFromMessage(error, "The allocator refused the block");
    return block;
}

void NativeMemory_Free(void* block, int32_t kind, ScriptErrorSlot* error) {
    const uint16_t label = NativeMemory_KindLabel(kind);
    if (label == 0) {
        Script_MakeArgumentError(error, "The allocator kind %d is not valid", kind);
        return;
    }
    if (block != nullptr) MemoryLabel_Release(block, label, __FILE__, __LINE__);
}

void NativeMemory_Copy(void* destination, const void* source, int64_t size, ScriptErrorSlot* error) {
    // memcpy requires regions that do not overlap; overlapping ones belong in
    // NativeMemory_CopyBuffered, which uses memmove.
    if (CheckRange(destination, source, size, error)) std::memcpy(destination, source, static_cast<size_t>(size));
}

void NativeMemory_CopyBuffered(void* destination, const void* source, int64_t size, ScriptErrorSlot* error) {
    if (CheckRange(destination, source, size, error)) std::memmove(destination, source, static_cast<size_t>(size));
}

void NativeMemory_CopyStrided(void* destination, int64_t destinationStride, const void* source, int64_t sourceStride,
                              int32_t elementSize, int32_t count, ScriptErrorSlot* error) {
    if (count < 0) {
        Script_MakeArgumentError(error, "The element count %d is negative", count);
        return;
    }
    // With count 0 the addresses and element size are not looked at. Otherwise one element's size
    // is checked against the base addresses, and the strides are used as given. For example,
    // 4-byte elements with source stride 12 and destination stride 4 are packed: element 2 moves
    // from byte 24 to byte 8.
    if (count == 0 || !CheckRange(destination, source, elementSize, error)) return;
    auto* to = static_cast<unsigned char*>(destination);
    const auto* from = static_cast<const unsigned char*>(source);
    for (int32_t i = 0; i < count; ++i)
        std::memcpy(to + i * destinationStride, from + i * sourceStride, static_cast<size_t>(elementSize));
}

int32_t NativeMemory_RuntimeOp(const void* first, const void* second, int64_t size, ScriptErrorSlot* error) {
    // A failed check also answers 0, the same as equal regions, so the caller has to look at the
    // error slot to tell them apart.
    if (!CheckRange(first, second, size, error)) return 0;
    // memcmp promises only the sign of its result, so it is reduced to -1, 0 or 1 for a stable
    // answer.
    const int result = std::memcmp(first, second, static_cast<size_t>(size));
    return result < 0 ? -1 : result > 0 ? 1 : 0;
}

void NativeMemory_FillBytes(void* destination, uint8_t value, int64_t size) {
    if (size > 0) std::memset(destination, value, static_cast<size_t>(size));
}

void NativeMemory_ReplicateBytes(void* destination, const void* source, int32_t size, int32_t count) {
    if (count <= 0 || size <= 0) return;
    auto* start = static_cast<unsigned char*>(destination);
    std::memcpy(start, source, static_cast<size_t>(size));
    // (count - 1) × size can pass 32 bits.
    int64_t remaining = static_cast<int64_t>(count - 1) * size;
    int64_t chunk = size;
    unsigned char* end = start + size;
    // At least chunk bytes are already filled from start, so source and target never overlap and
    // memcpy is allowed. Every chunk is a multiple of size, which keeps the pattern in step. For
    // size 3 and count 1000, remaining starts at 2997; chunks of 3, 6, 12 and so on up to 768 are
    // copied, leaving 1464 with chunk at 1536.
    while (remaining > chunk) {
        std::memcpy(end, start, static_cast<size_t>(chunk));
        end += chunk;
        remaining -= chunk;
        if (chunk < 1024) chunk *= 2;
    }
    // The rest is no longer than chunk: 1464 bytes in that example, making 3000 in all. With count
    // 1 it is 0 and nothing is copied.
    std::memcpy(end, start, static_cast<size_t>(remaining));
}

}  // namespace orrery
