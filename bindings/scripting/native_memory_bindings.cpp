/*
 * Gives scripts raw memory operations, native calls and pinned objects, with argument checks in
 * front of the operations that write or copy. Allocation and release go through the untracked
 * functions, and the tracked pair adds bookkeeping for two kinds. Strided copies and replication
 * first measure the bytes they touch and compare them with the room left in a managed array.
 * Errors from the memory layer come back through ErrorSlotCall, while checks made here raise
 * theirs directly. A pin lasts until its handle is released, so each pin needs a matching release.
 */
#include "bindings/scripting/native_memory_bindings.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/allocation_tracking.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/native_memory.h"
#include "scripting/script_runtime_api.h"
#include "scripting/script_errors.h"

namespace orrery {
namespace {

// The bytes a strided run of count elements touches from its first, the
// largest int64 when that does not fit (a stride backwards is left to the
// copy's own checks).
int64_t StridedSpan(int64_t stride, int32_t elementSize, int32_t count) {
    // Zero tells RequireRoom that there is nothing to measure, which covers empty runs as well as
    // backward strides.
    if (count <= 0 || elementSize <= 0 || stride < 0) return 0;
    const int64_t steps = count - 1;
    // The limit is divided by steps so that the test itself cannot overflow. A single element has
    // zero steps and must skip the division.
    if (steps != 0 && stride > (INT64_MAX - elementSize) / steps) return INT64_MAX;
    // The last element adds its own size and not a full stride. Three 4-byte elements at stride 16
    // touch 2 * 16 + 4 = 36 bytes.
    return steps * stride + elementSize;
}

// A run of bytes past the end of the managed array its address lies in is
// the range error before anything is copied; native memory is the script's
// to vouch for, as with the counted addresses of the table lines.
void RequireRoom(const void* address, int64_t bytes, const char* what) {
    // A null address passes here and is left to the operation that follows.
    if (address == nullptr || bytes <= 0) return;
    const int64_t room = ScriptRuntimeApi_BytesAfter(address);
    // Negative room means the address is not inside a managed array, so there is no bound to
    // compare with. A run that ends exactly at the array's end is allowed.
    if (room < 0 || bytes <= room) return;
    ScriptError error{};
    // The message prints a 32-bit number, so a larger byte count is shown as INT32_MAX.
    Script_MakeOutOfRangeError(&error, what, static_cast<int32_t>(std::min<int64_t>(bytes, INT32_MAX)));
    FatalError(&error);
}

// The kinds whose blocks scripts track, each counted in the row below it.
bool IsTrackedKind(int32_t kind) { return kind == 3 || kind == 4; }

void* NativeMemory_AllocateUntracked(int64_t size, int32_t alignment, int32_t kind, int32_t flags) {
    // ErrorSlotCall passes the lambda's result through, so the block's address is returned once
    // the error slot has been dealt with.
    return ErrorSlotCall(
        [&](ScriptErrorSlot* error) { return NativeMemory_Allocate(size, alignment, kind, flags, error); });
}

void NativeMemory_FreeUntracked(void* block, int32_t kind) {
    ErrorSlotCall([&](ScriptErrorSlot* error) { NativeMemory_Free(block, kind, error); });
}

void* NativeMemory_TrackedAllocate(int64_t size, int32_t alignment, int32_t kind, int32_t flags) {
    void* block = NativeMemory_AllocateUntracked(size, alignment, kind, flags);
    // Kind 3 is counted in row 2 and kind 4 in row 3; other kinds are allocated without a record.
    if (IsTrackedKind(kind)) Tracking_Add(block, kind - 1);
    return block;
}

void NativeMemory_TrackedFree(void* block, int32_t kind) {
    // The record goes before the block does. Once freed, the address could be handed out again,
    // and a late removal would then drop the new block's record. The kind must be the one used to
    // allocate, or another row is searched.
    if (IsTrackedKind(kind)) Tracking_Remove(block, kind - 1);
    NativeMemory_FreeUntracked(block, kind);
}

void NativeMemory_CopyChecked(void* destination, const void* source, int64_t size) {
    ErrorSlotCall([&](ScriptErrorSlot* error) { NativeMemory_Copy(destination, source, size, error); });
}

void NativeMemory_CopyStridedChecked(void* destination, int64_t destinationStride, const void* source,
                                     int64_t sourceStride, int32_t elementSize, int32_t count) {
    // Both runs are measured before a byte is copied, so a source that is too short leaves the
    // destination untouched.
    RequireRoom(destination, StridedSpan(destinationStride, elementSize, count),
                "The copy's %d bytes run past the end of the destination array");
    RequireRoom(source, StridedSpan(sourceStride, elementSize, count),
                "The copy's %d bytes run past the end of the source array");
    ErrorSlotCall([&](ScriptErrorSlot* error) {
        NativeMemory_CopyStrided(destination, destinationStride, source, sourceStride, elementSize, count, error);
    });
}

void NativeMemory_CopyBufferedChecked(void* destination, const void* source, int64_t size) {
    ErrorSlotCall([&](ScriptErrorSlot* error) { NativeMemory_CopyBuffered(destination, source, size, error); });
}

int32_t NativeMemory_RuntimeOpChecked(const void* first, const void* second, int64_t size) {
    return ErrorSlotCall([&](ScriptErrorSlot* error) { return NativeMemory_RuntimeOp(first, second, size, error); });
}

// Negative sizes and counts write nothing.
void NativeMemory_Replicate(void* destination, const void* source, int32_t size, int32_t count) {
    if (count <= 0 || size <= 0) return;
    // Widening before the multiplication keeps the product exact: 65536 * 65536 is 4294967296,
    // which does not fit in 32 bits.
    RequireRoom(destination, int64_t{size} * count, "The %d bytes run past the end of the destination array");
    // The same source bytes are read for each repeat, so the source needs room for one block, not
    // for count blocks.
    RequireRoom(source, size, "The %d bytes run past the end of the source array");
    ErrorSlotCall([&](ScriptErrorSlot* error) {
        // Null addresses got through both room checks and are answered here. If both are null, the
        // destination is the one reported.
        if (destination == nullptr)
            Script_MakeArgumentNullError(error, "The destination address is null");
        else if (source == nullptr)
            Script_MakeArgumentNullError(error, "The source address is null");
        else
            NativeMemory_ReplicateBytes(destination, source, size, count);
    });
}

// A negative size fills nothing: it would run off the end of memory.
void NativeMemory_Fill(void* destination, uint8_t value, int64_t size) {
    if (size <= 0) return;
    // The size was tested first, so a null destination with nothing to fill is not an error.
    if (destination == nullptr) {
        ScriptError error{};
        Script_MakeArgumentNullError(&error, "The destination address to fill is null");
        FatalError(&error);
    }
    NativeMemory_FillBytes(destination, value, size);
}

void NativeMemory_StoreReference(ScriptObject* reference, ScriptObject** destination) {
    // The reference is held in a local slot before the destination is examined, and the store then
    // reads it from that slot.
    ScriptObject* held = nullptr;
    ScriptText_HoldReference(&held, reference);
    if (destination == nullptr) {
        ScriptError error{};
        Script_MakeArgumentNullError(&error, "The slot to store the reference in is null");
        FatalError(&error);
    }
    ScriptSlot_Store(destination, held);
}

inline constexpr int32_t kNativeFunctionNull = 0x1000004;
using NativeFunction = void* (*)(void* first, void* second);

// Status is optional. A null function is reported through it with a null result, and no script
// error is raised for it.
void* NativeFunction_Call(void* function, void* first, void* second, int32_t* status) {
    if (function == nullptr) {
        if (status != nullptr) *status = kNativeFunctionNull;
        return nullptr;
    }
    Script_RequireCodeOrNull(function, "function");
    // Written before the call, so 0 means that the function was about to run and says nothing
    // about whether it succeeded.
    if (status != nullptr) *status = 0;
    return reinterpret_cast<NativeFunction>(function)(first, second);
}

uint32_t InstanceSizeOf(ScriptObject* typeObject) {
    // The slot holds the type object while its class is resolved and measured.
    ScriptObject* held = nullptr;
    return ScriptRuntimeApi_ClassInstanceSize(TypeArgument(&held, typeObject));
}
int32_t ManagedType_GetValueSize(ScriptObject* typeObject) {
    // Both sizes are made signed before subtracting, so an instance size below the header size
    // gives a negative number and does not wrap around.
    return static_cast<int32_t>(InstanceSizeOf(typeObject)) - static_cast<int32_t>(kScriptObjectHeaderSize);
}
int32_t ManagedType_GetSize(ScriptObject* typeObject) { return static_cast<int32_t>(InstanceSizeOf(typeObject)); }

// A pinning handle through the out address (0 for null) keeps the object
// where it is until the script releases it.
ScriptObject* Pin(ScriptObject* object, ManagedHandle* out) {
    // The object is held locally until the pinning handle exists, since nothing here fixes its
    // address before then.
    ScriptObject* held = nullptr;
    ScriptText_HoldReference(&held, object);
    *out = held != nullptr ? ScriptRuntimeApi_NewHandle(held, 1) : 0;
    return held;
}

void* ManagedArray_Pin(ScriptObject* array, ManagedHandle* out) {
    ScriptObject* held = Pin(array, out);
    // The data address is worked out only after the pin, when the array can no longer move. A null
    // array gives a null address and handle 0.
    return held != nullptr ? reinterpret_cast<char*>(held) + kScriptArrayDataOffset : nullptr;
}

// Returns the address of the object itself, header included, unlike ManagedArray_Pin, which skips
// to the elements.
void* ManagedObject_Pin(ScriptObject* object, ManagedHandle* out) { return Pin(object, out); }

void ManagedPin_Release(ManagedHandle handle) {
    // Handle 0 is what pinning null gives, so scripts can release it like the others.
    if (handle != 0) ScriptRuntimeApi_FreeHandle(handle);
}

// ArrayCount names the address argument, the count argument and the bytes per unit, so 0, 2, 1
// pairs argument 0 with a byte size in argument 2. For strided copies argument 4 is the size of
// one element, not of the run.
const BindingEntry kBindings[] = {
    ORRERY_ENTRY_POINT(NativeMemory_TrackedAllocate),
    ORRERY_ENTRY_POINT(NativeMemory_TrackedFree),
    ORRERY_ENTRY_POINT(NativeMemory_AllocateUntracked),
    ORRERY_ENTRY_POINT(NativeMemory_FreeUntracked),
    ORRERY_ENTRY_POINT_WITH(NativeMemory_CopyChecked, NullAddress<0, 1>{}, ArrayCount<0, 2, 1>{},
                            ArrayCount<1, 2, 1>{}),
    // Each address holds one element at least; the entry points check the
    // whole run.
    ORRERY_ENTRY_POINT_WITH(NativeMemory_CopyStridedChecked, ArrayCount<0, 4, 1>{}, ArrayCount<2, 4, 1>{}),
    ORRERY_ENTRY_POINT_WITH(NativeMemory_CopyBufferedChecked, ArrayCount<0, 2, 1>{}, ArrayCount<1, 2, 1>{}),
    ORRERY_ENTRY_POINT_WITH(NativeMemory_RuntimeOpChecked, ArrayCount<0, 2, 1>{}, ArrayCount<1, 2, 1>{}),
    ORRERY_ENTRY_POINT_WITH(NativeMemory_Replicate, NullAddress<0, 1>{}, ArrayCount<0, 2, 1>{},
                            ArrayCount<1, 2, 1>{}),
    ORRERY_ENTRY_POINT_WITH(NativeMemory_Fill, NullAddress<0>{}, ArrayCount<0, 2, 1>{}),
    ORRERY_ENTRY_POINT_NULL_ADDRESS(NativeMemory_StoreReference, 1),
    ORRERY_ENTRY_POINT_NULL_ADDRESS(Tracking_Add, 0),
    ORRERY_ENTRY_POINT(Tracking_Remove),
    ORRERY_ENTRY_POINT(Tracking_GetMode),
    ORRERY_ENTRY_POINT(Tracking_ReportLeaks),
    ORRERY_ENTRY_POINT(Tracking_Reset),
    ORRERY_ENTRY_POINT_NULL_ADDRESS(NativeFunction_Call, 0, 1, 2, 3),
    ORRERY_ENTRY_POINT(ManagedType_GetValueSize),
    ORRERY_ENTRY_POINT(ManagedType_GetSize),
    ORRERY_ENTRY_POINT(ManagedArray_Pin),
    ORRERY_ENTRY_POINT(ManagedObject_Pin),
    ORRERY_ENTRY_POINT(ManagedPin_Release),
};

}  // namespace

BindingTable NativeMemory_Bindings() { return kBindings; }

// Registers the same array that NativeMemory_Bindings returns, so a new entry is added in one
// place.
void NativeMemory_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
