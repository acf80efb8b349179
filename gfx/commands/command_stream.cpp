/*
 * Manages the life of a recorded command list: creation with one reference, growth of its byte
 * stream, the side tables its payloads index into, and teardown on the last release. Recorders
 * append through the inline functions of the header, which call in here when the stream must grow
 * or a record has to be dropped. Payloads hold indices rather than pointers, so the stream and the
 * side tables are emptied together. A separate table, guarded by a mutex, keeps one shared
 * retained object per index, and lists hold references to those objects.
 */
#include "gfx/commands/command_stream.h"

#include <cstring>
#include <memory>
#include <new>
#include <unordered_map>

#include "core/threading/futex_mutex.h"
#include "gfx/device/gpu_buffer_block.h"
#include "objects/identity/engine_object.h"
#include "scripting/script_runtime_api.h"
#include "scripting/utf16_text.h"
#include "services/logging/log_report.h"
#include "services/memory/allocator_hub.h"

namespace orrery {

namespace {

constexpr MemoryLabel kRetainedObjectLabel = 2;
constexpr uint32_t kFirstStreamCapacity = 256;
constexpr char kCommandStreamRefusedText[] =
    "The command list could not grow to hold the command; the command is not recorded";

}  // namespace

TargetIdentifier TargetIdentifier_FromTexture(const EngineObject* texture) {
    return {kTargetKindTexture, -1, texture != nullptr ? static_cast<uint32_t>(texture->instanceId) : 0u};
}

void CommandStream_Init(CommandStream* list, MemoryLabel label) {
    // The memory arrives raw, so the object is constructed before any field is set; the arrays,
    // the name and the set then take the list's label for their own allocations.
    new (list) CommandStream();
    list->label = label;
    list->referenceCount.store(1, std::memory_order_relaxed);
    list->bytes = {nullptr, label, 0, 0, 0, 0};
    LabeledArray_Init(list->propertyBlockCopies, label);
    LabeledArray_Init(list->drawTargetRecords, label);
    LabeledArray_Init(list->thirdSideList, label);
    LabeledArray_Init(list->sourceRefTable, label);
    LabeledArray_Init(list->materialRefList, label);
    LabeledArray_Init(list->targetRefTable, label);
    ShortString_InitWithLabel(list->name, label);
    LabeledArray_Init(list->retainedObjects, label);
    LabeledArray_Init(list->fourthSideList, label);
    new (&list->captureSet) DenseHashSetU32(label);
}

CommandStream* CommandStream_Create() {
    void* memory =
        MemoryLabel_Allocate(kCommandStreamObjectBytes, 8, kCommandStreamLabel, __FILE__, __LINE__);
    if (memory == nullptr) return nullptr;
    auto* list = static_cast<CommandStream*>(memory);
    CommandStream_Init(list, kCommandStreamLabel);
    // Entered only after initialisation is complete, because from here on scripts can reach the
    // list by its address.
    HeldObjects_Enter(list, &kCommandStreamHeld);
    return list;
}

void CommandStream_Retain(CommandStream* list) {
    list->referenceCount.fetch_add(1, std::memory_order_relaxed);
}

void CommandStream_ClearContents(CommandStream* list) {
    // Each entry stands for one reference owned by the list, so whoever adds an object here must
    // have taken that reference first.
    for (RetainedObject* object : list->retainedObjects)
        if (object != nullptr) RefCounted_Release(&object->refHeader);
    // Each copy owns its values: destroyed in place, then its memory freed.
    for (PropertyBlock* block : list->propertyBlockCopies) {
        // A null entry comes from a copy whose allocation failed; its place is kept so that later
        // indices stay right.
        if (block == nullptr) continue;
        std::destroy_at(block);
        MemoryLabel_Release(block, list->bytes.label, __FILE__, __LINE__);
    }
    for (uint64_t handle : list->fourthSideList)
        if (handle != 0 && g_scriptRuntime.ScriptRuntime_FreeHandle != nullptr)
            ScriptRuntimeApi_FreeHandle(static_cast<ManagedHandle>(handle));
    // Only the counts drop to 0; the storage stays for the next recording. Entries released above
    // must not be reached again, which the zero counts ensure.
    list->retainedObjects.count = 0;
    list->propertyBlockCopies.count = 0;
    list->drawTargetRecords.count = 0;
    list->thirdSideList.count = 0;
    list->sourceRefTable.count = 0;
    list->materialRefList.count = 0;
    list->targetRefTable.count = 0;
    list->fourthSideList.count = 0;
    list->captureSet.Clear();
    list->bytes.size = 0;
    // The record start and the refused mark go back along with the size. Otherwise the next
    // CommandStream_BeginRecord could see an old refusal and set the size to an offset from before
    // the clear.
    list->bytes.recordStart = 0;
    list->bytes.refused = 0;
    list->clearOnRecordByte = 0;
    std::memset(list->commandKindBits, 0, sizeof(list->commandKindBits));
    list->specialTargetMark = 0;
}

void CommandStream_Clear(CommandStream* list) { CommandStream_ClearContents(list); }

void CommandStream_Release(CommandStream* list) {
    if (list == nullptr) return;
    // fetch_sub returns the count before the decrement, so 1 means this was the last reference.
    // The acquire-release order makes the other holders' writes visible before the teardown
    // starts.
    if (list->referenceCount.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    // Leaves the held table before anything is taken apart, so that the address stops counting as
    // a list while its contents are going away.
    HeldObjects_Leave(list);
    CommandStream_ClearContents(list);
    list->captureSet.~DenseHashSetU32();
    LabeledArray_FreeAndReset(list->fourthSideList);
    LabeledArray_FreeAndReset(list->retainedObjects);
    ShortString_Destroy(list->name);
    LabeledArray_FreeAndReset(list->targetRefTable);
    LabeledArray_FreeAndReset(list->materialRefList);
    LabeledArray_FreeAndReset(list->sourceRefTable);
    LabeledArray_FreeAndReset(list->thirdSideList);
    LabeledArray_FreeAndReset(list->drawTargetRecords);
    LabeledArray_FreeAndReset(list->propertyBlockCopies);
    if (list->bytes.data != nullptr)
        MemoryLabel_Release(list->bytes.data, list->bytes.label, __FILE__, __LINE__);
    // Read out before the destructor runs, because freeing the block still needs it.
    const MemoryLabel label = list->label;
    list->~CommandStream();
    MemoryLabel_Release(list, label, __FILE__, __LINE__);
}

// Doubles the capacity from 256 until it covers end: an end of 700 gives 256, 512, 1024. The
// capacity is 64-bit, so doubling cannot wrap for an end that passed the 32-bit check.
bool CommandStream_Grow(CommandStream* list, uint64_t end) {
    CommandByteStream& stream = list->bytes;
    if (end > UINT32_MAX) return false;
    uint64_t capacity = stream.capacity == 0 ? kFirstStreamCapacity : stream.capacity;
    while (capacity < end) capacity *= 2;
    // 16-byte storage alignment keeps stream offsets and addresses aligned alike.
    void* grown = ReallocLabeled(LabelledAllocator_Instance(), stream.data, capacity, 16, stream.label, 0,
                                 __FILE__, __LINE__);
    if (grown == nullptr) return false;
    // The fields change only once the allocator has succeeded. Growth may move the block, so a
    // pointer from an earlier CommandStream_Append must not be used after another append.
    stream.data = static_cast<uint8_t*>(grown);
    stream.capacity = capacity;
    return true;
}

void* CommandStream_RefusedItem(uint32_t size) {
    // The bytes written here are never read back, so items of a refused record may overwrite each
    // other. One block per thread keeps lists recorded on different threads apart.
    alignas(16) static thread_local uint8_t t_refusedItems[kCommandStreamSinkBytes];
    return size <= kCommandStreamSinkBytes ? t_refusedItems : nullptr;
}

bool CommandStream_DropRecord(CommandStream* list) {
    CommandByteStream& stream = list->bytes;
    // With a record begun at 84 whose code took the size to 88 before a payload was refused, the
    // size returns to 84. Only the byte stream is rewound: side-table entries the record added
    // stay until the list is cleared.
    stream.size = stream.recordStart;
    stream.refused = 0;
    LogReport_Simple(kCommandStreamRefusedText, __FILE__, __LINE__);
    return false;
}

void CommandStream_GetName(const CommandStream* list, ScriptStringView* out) {
    Utf16Buffer_FromUtf8(out, ShortString_CStr(list->name), ShortString_Size(list->name));
}

void CommandStream_SetName(CommandStream* list, const char* text, size_t length) {
    ShortString_Assign(list->name, text != nullptr ? text : "", text != nullptr ? length : 0);
}

int32_t CommandStream_GetSizeInBytes(const CommandStream* list) {
    return static_cast<int32_t>(list->bytes.size);
}

bool CommandStream_TrySetExecutionFlags(CommandStream* list, uint32_t flags) {
    // An empty stream is the only condition, so the flags can be set again after a clear, which
    // itself leaves them unchanged.
    if (list->bytes.size != 0) return false;
    list->executionFlags = flags;
    return true;
}

bool CommandStream_HasKindBit(const CommandStream* list, uint32_t code) {
    // One bit per code, low bit first: code 19 is bit 3 of byte 2. The 13 bytes hold exactly the
    // 104 codes below the limit, so the range check also guards the array.
    return code < kCommandCodeLimit && (list->commandKindBits[code / 8] & (1u << (code % 8))) != 0;
}

// Ids 40, 7, 40 give positions 0, 1, 0. Entries are only appended, so a position already written
// into a payload stays valid until the table is emptied. The search is linear in the table's
// length.
uint32_t RefTable_FindOrAdd(LabeledArray<uint32_t>& table, uint32_t id) {
    for (uint64_t i = 0; i < table.count; ++i)
        if (table.data[i] == id) return static_cast<uint32_t>(i);
    LabeledArray_PushBack(table, id);
    return static_cast<uint32_t>(table.count - 1);
}

// Takes a snapshot, so later changes to the caller's block do not alter the recorded command. A
// null block adds no entry and answers -1; the same block passed twice gets two entries, as its
// values may differ by then.
int32_t PropertyBlockCopy_Add(CommandStream* list, const PropertyBlock* block) {
    if (block == nullptr) return -1;
    auto* copy = static_cast<PropertyBlock*>(
        MemoryLabel_Allocate(kPropertyBlockCopyBytes, 8, list->bytes.label, __FILE__, __LINE__));
    if (copy != nullptr) PropertyBlock_CopyConstruct(copy, *block, list->bytes.label);
    LabeledArray_PushBack(list->propertyBlockCopies, copy);
    return static_cast<int32_t>(list->propertyBlockCopies.count - 1);
}

namespace {

// The mutex guards the map but not the pointer to this table, so creating and destroying the table
// must not overlap with RetainedObject_Acquire.
struct RetainedObjectTable {
    FutexMutex mutex;
    std::unordered_map<uint32_t, RetainedObject*> objects;
};
RetainedObjectTable* g_retainedObjects = nullptr;

}  // namespace

void RetainedObjectTable_Create() {
    if (g_retainedObjects == nullptr) g_retainedObjects = new RetainedObjectTable();
}

void RetainedObjectTable_Destroy() {
    if (g_retainedObjects == nullptr) return;
    // Gives up the table's own reference only; an object that a list still holds lives until that
    // list releases it.
    for (auto& [index, object] : g_retainedObjects->objects) RefCounted_Release(&object->refHeader);
    delete g_retainedObjects;
    g_retainedObjects = nullptr;
}

bool RetainedObjectTable_Exists() { return g_retainedObjects != nullptr; }

RetainedObject* RetainedObject_Acquire(uint32_t index) {
    if (g_retainedObjects == nullptr) return nullptr;
    FutexMutexLock lock(g_retainedObjects->mutex);
    // The lookup inserts a null slot for a new index, and the reference lets the new object be
    // stored in place. The lock spans both steps, so two threads asking for one index get the same
    // object.
    RetainedObject*& slot = g_retainedObjects->objects[index];
    if (slot == nullptr) {
        void* memory = MemoryLabel_Allocate(sizeof(RetainedObject), alignof(RetainedObject),
                                            kRetainedObjectLabel, __FILE__, __LINE__);
        slot = new (memory) RetainedObject(kRetainedObjectLabel, index);  // the table's reference
    }
    // No reference is added for the caller. A list that keeps the object must take its own, which
    // CommandStream_ClearContents later releases.
    return slot;
}

uint32_t GpuBuffer_DeviceHandle32(const GpuBuffer* buffer) {
    // The slot index plus one: 0 stays free for "no buffer".
    if (buffer == nullptr || buffer->handle.IsNull()) return 0;
    return buffer->handle.index + 1;
}

bool GpuBuffer_HasCommandUsage(const GpuBuffer* buffer) {
    // Either bit is enough, hence the comparison with 0 and not with the whole mask: usage 0x41
    // passes through 0x40 alone.
    return buffer != nullptr && (buffer->usage & 0xC0u) != 0;
}

}  // namespace orrery
