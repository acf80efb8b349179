// Native memory for scripts that manage it themselves: blocks by allocator
// kind, copies and fills. Failures go to the caller's error slot (a native
// error record on job threads, as every error builder makes there) and leave
// the memory untouched. Any thread may call these.
#pragma once

#include <cstdint>

#include "scripting/script_runtime_api.h"

namespace orrery {

// Allocator kinds 1 to 8 name the memory label their blocks are kept
// under; kind 0 and kinds above 8 are refused.
inline constexpr int32_t kNativeMemoryKindCount = 9;
uint16_t NativeMemory_KindLabel(int32_t kind);

// A block of size bytes (alignment a power of two, at most 4096), or null
// with the error set: a negative size, a bad alignment, an unknown kind or a
// refused allocation. Size 0 answers null without an error. The fourth
// value is the caller's own and not used here.
void* NativeMemory_Allocate(int64_t size, int32_t alignment, int32_t kind, int32_t flags, ScriptErrorSlot* error);
// Frees a block the same kind allocated; null does nothing.
void NativeMemory_Free(void* block, int32_t kind, ScriptErrorSlot* error);
// size bytes; a null address with size above 0 or a negative size is an error.
void NativeMemory_Copy(void* destination, const void* source, int64_t size, ScriptErrorSlot* error);
// count elements of elementSize bytes, each stride apart on either side.
void NativeMemory_CopyStrided(void* destination, int64_t destinationStride, const void* source, int64_t sourceStride,
                              int32_t elementSize, int32_t count, ScriptErrorSlot* error);
// The same as the copy for regions that may overlap.
void NativeMemory_CopyBuffered(void* destination, const void* source, int64_t size, ScriptErrorSlot* error);
// Compares size bytes: below 0, 0 or above 0 as the first differing byte is
// lower, none differs, or higher.
int32_t NativeMemory_RuntimeOp(const void* first, const void* second, int64_t size, ScriptErrorSlot* error);

// size bytes of the value; nothing for size 0 or less. Checked by the caller.
void NativeMemory_FillBytes(void* destination, uint8_t value, int64_t size);

// count copies of the size-byte block at source, one after another: the
// block is read once, then the copied region doubles from the destination
// itself in chunks that stop growing at 1024 bytes. Checked by the caller.
void NativeMemory_ReplicateBytes(void* destination, const void* source, int32_t size, int32_t count);

}  // namespace orrery
