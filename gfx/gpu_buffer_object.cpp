/*
 * Makes, fills, reads back and frees the record behind a script's GPU buffer. A record either
 * creates its own device buffer in GpuBufferObject_Construct or wraps one passed to
 * GpuBufferObject_CreateForOwnerAt, and GpuBufferObject_Release tells the two apart by owner and
 * external. Both ways end in Link, which enters the record in the global list that the live count
 * and the handle lookup walk. Upload and ReadRange do not check their ranges, so
 * GpuBufferObject_ValidateRange has to pass first. The list and the id counter take no lock, so
 * calls must stay on one thread.
 */
#include "gfx/gpu_buffer_object.h"

#include <cinttypes>
#include <cstring>
#include <new>

#include "gfx/device/graphics_device.h"
#include "services/logging/format_string.h"
#include "services/logging/log_report.h"
#include "services/memory/allocator_hub.h"

namespace orrery {
namespace {

constexpr uint64_t kMaxRangeBytes = 0x7FFFFFFF;

// Buffer objects in creation order, newest first.
GpuBufferObject* g_head = nullptr;
uint32_t g_nextId = 1;

void Link(GpuBufferObject* buffer) {
    HeldObject_Enter(buffer);
    buffer->listPrevious = nullptr;
    buffer->listNext = g_head;
    if (g_head != nullptr) g_head->listPrevious = buffer;
    g_head = buffer;
}

// A record with no previous node that is not the head is in no list, so the head is left as it is.
// The links must still be intact here, so this runs before the record is freed.
void Unlink(GpuBufferObject* buffer) {
    HeldObject_Leave(buffer);
    if (buffer->listPrevious != nullptr)
        buffer->listPrevious->listNext = buffer->listNext;
    else if (g_head == buffer)
        g_head = buffer->listNext;
    if (buffer->listNext != nullptr) buffer->listNext->listPrevious = buffer->listPrevious;
    buffer->listPrevious = buffer->listNext = nullptr;
}

void ResetListeners(GpuBufferObject* buffer) {
    // An empty list is the sentinel pointing at itself, so adding and walking need no null tests.
    buffer->listeners.previous = buffer->listeners.next = &buffer->listeners;
    buffer->listeners.listener = nullptr;
}

// Returns raw memory that InitFields must fill before use. The default file and line are those of
// this declaration, not of the call.
GpuBufferObject* Allocate(const char* file = __FILE__, int line = __LINE__) {
    return static_cast<GpuBufferObject*>(
        AllocLabeled(LabelledAllocator_Instance(), sizeof(GpuBufferObject), 8, kGpuBufferObjectLabel, 0, file, line));
}

// Zeroed, sized, a new id, no device buffer, no owner, no listeners.
void InitFields(GpuBufferObject* buffer, uint64_t count, uint64_t stride, uint32_t usage) {
    // Clears device, owner, external, mode and the list links at once, so it has to come before
    // the assignments below.
    std::memset(static_cast<void*>(buffer), 0, sizeof(*buffer));
    buffer->elementCount = count;
    buffer->elementSize = stride;
    buffer->id = g_nextId++;
    buffer->usage = usage;
    // Zero is a usable slot number, so "no slot" needs a value of its own.
    buffer->ownerSlot = -1;
    ResetListeners(buffer);
}

}  // namespace

void FactoryObject_Release(GpuBufferOwnerBlock* block) {
    if (block != nullptr) RefCounted_Release(&block->refHeader);
}

void GpuBufferObject_Construct(GpuBufferObject* buffer, MemoryLabel label, uint64_t count, uint64_t stride,
                               uint32_t usage, uint32_t mode) {
    InitFields(buffer, count, stride, usage);
    buffer->mode = mode;
    // Without a graphics device, or when it returns a null handle, the record is still linked but
    // its device stays null. GpuBufferObject_IsValid then answers false and uploads do nothing.
    if (GraphicsDevice* device = GetGraphicsDevice()) {
        const BufferHandle handle = device->CreateBuffer(count * stride, usage);
        if (!handle.IsNull()) {
            void* memory = MemoryLabel_Allocate(sizeof(GpuBuffer), alignof(GpuBuffer), label, __FILE__, __LINE__);
            buffer->device = new (memory) GpuBuffer{count, stride, handle, usage};
        }
    }
    Link(buffer);
}

GpuBufferObject* GpuBufferObject_New(uint64_t count, uint32_t kind, uint64_t stride, uint32_t usage) {
    // Kind 1 with usage 0x20 gives 0x30. The kind is also stored as the mode, so kind 4 selects
    // the range call in GpuBufferObject_Upload.
    const uint32_t kindBits = kind == 1 ? kGpuBufferUsageDynamic : 0;
    GpuBufferObject* buffer = Allocate();
    if (buffer == nullptr) return nullptr;
    GpuBufferObject_Construct(buffer, kGpuBufferObjectLabel, count, stride, kindBits | usage, kind);
    return buffer;
}

GpuBufferObject* GpuBufferObject_CreateForOwner(GpuBufferOwnerBlock* owner, int32_t slot, GpuBuffer* device,
                                                uint64_t count, uint64_t stride, uint32_t usage) {
    return GpuBufferObject_CreateForOwnerAt(owner, slot, device, count, stride, usage, __FILE__, __LINE__);
}

GpuBufferObject* GpuBufferObject_CreateForOwnerAt(GpuBufferOwnerBlock* owner, int32_t slot, GpuBuffer* device,
                                                  uint64_t count, uint64_t stride, uint32_t usage, const char* file,
                                                  int line) {
    GpuBufferObject* buffer = Allocate(file, line);
    if (buffer == nullptr) return nullptr;
    InitFields(buffer, count, stride, usage);
    buffer->device = device;
    buffer->owner = owner;
    buffer->ownerSlot = slot;
    // Set even when owner is null, so that GpuBufferObject_Release leaves the passed device buffer
    // alone in that case too.
    buffer->external = 1;
    // Pairs with the FactoryObject_Release call in GpuBufferObject_Release and keeps the block
    // alive for the state test in GpuBufferObject_IsValid.
    if (owner != nullptr) RefCounted_Retain(&owner->refHeader);
    Link(buffer);
    return buffer;
}

void GpuBufferObject_AddListener(GpuBufferObject* buffer, GpuBufferListenerNode* node,
                                 GpuBufferObjectListener* listener) {
    // The node goes in just before the sentinel, so listeners are told in the order they were
    // added. It is linked in place, not copied, and must therefore stay alive until the buffer is
    // released.
    node->listener = listener;
    node->next = &buffer->listeners;
    node->previous = buffer->listeners.previous;
    buffer->listeners.previous->next = node;
    buffer->listeners.previous = node;
}

void GpuBufferObject_ReleaseId(uint32_t id) { (void)id; }

uint32_t GpuBufferUsage_FromScriptFlags(uint32_t flags) {
    static constexpr struct {
        uint32_t bit;
        uint32_t usage;
    } kMap[] = {{0x1, 0x20}, {0x2, 0x40}, {0x4, 0x80}, {0x8, 0x200}, {0x10, 0x10}, {0x100, 0x100}};
    uint32_t usage = 0;
    for (const auto& entry : kMap)
        if ((flags & entry.bit) != 0) usage |= entry.usage;
    // Flags 0x4 give 0x80, which has no bit of 0x320, so the result is 0x90. Flags 0x5 give 0xA0,
    // where 0x20 is in the mask, and nothing is added.
    if ((usage & 0x320) == 0) usage |= kGpuBufferUsageDynamic;
    return usage;
}

GpuBufferObject* GpuBufferObject_CreateMapped(int32_t count, int32_t stride, uint32_t flags, int32_t mode) {
    // The signs are tested before the casts, which would turn a negative number into a huge one.
    // Two non-negative 32-bit values cannot overflow the 64-bit product: 65536 × 32768 is
    // 0x80000000, one byte over the limit, and is refused.
    if (count < 0 || stride < 0 || uint64_t(count) * uint64_t(stride) > kMaxRangeBytes) return nullptr;
    GpuBufferObject* buffer = Allocate();
    if (buffer == nullptr) return nullptr;
    GpuBufferObject_Construct(buffer, kGpuBufferObjectLabel, uint64_t(count), uint64_t(stride),
                              GpuBufferUsage_FromScriptFlags(flags), mode == 3 ? 0 : uint32_t(mode));
    return buffer;
}

void GpuBufferObject_ReleaseDeviceBuffer(GpuBufferObject* buffer) {
    if (buffer == nullptr || buffer->owner != nullptr || buffer->external != 0 || buffer->device == nullptr) return;
    // The handle is read out of the device record, so this comes before that record is freed. With
    // no graphics device left, only the record goes.
    if (GraphicsDevice* device = GetGraphicsDevice()) device->DestroyBuffer(buffer->device->handle);
    // Objects that own their device buffer are made with this label.
    MemoryLabel_Release(buffer->device, kGpuBufferObjectLabel, __FILE__, __LINE__);
    buffer->device = nullptr;
}

void GpuBufferObject_CopyCount(GpuBufferObject* source, GpuBufferObject* destination, uint32_t offset) {
    GraphicsDevice* device = GetGraphicsDevice();
    if (device == nullptr || !GpuBufferObject_IsValid(source) || !GpuBufferObject_IsValidTarget(destination)) return;
    if ((offset & 3) != 0) {
        std::string message;
        FormatString(message, "The counter copy offset %d is not a multiple of 4", int32_t(offset));
        LogRecord record;
        record.message = message.c_str();
        record.file = __FILE__;
        record.line = kGpuBufferMisalignedCopyLine;
        record.kind = kLogKindValueWarning;
        LogReport(record);
    }
    // Either counter bit is enough, and only the source needs one.
    if ((source->usage & kGpuBufferUsageCounters) != 0)
        device->CopyBufferCounter(source->device->handle, destination->device->handle, offset);
}

void GpuBufferObject_Release(GpuBufferObject* buffer) {
    if (buffer == nullptr) return;
    for (GpuBufferListenerNode* node = buffer->listeners.next; node != &buffer->listeners;) {
        // Saved first because the node's links are cleared after the callback. The node itself
        // must survive its own callback, which still sees the buffer linked and with its device
        // and owner in place.
        GpuBufferListenerNode* next = node->next;
        if (node->listener != nullptr) node->listener->OnBufferReleased(buffer);
        node->previous = node->next = nullptr;
        node = next;
    }
    // The sentinel still points at the detached nodes until this resets it.
    ResetListeners(buffer);
    if (buffer->owner != nullptr) {
        // This may free the block, so the pointer is cleared next. The device buffer of a wrapped
        // record is not touched.
        FactoryObject_Release(buffer->owner);
        buffer->owner = nullptr;
    } else if (buffer->external == 0) {
        GpuBufferObject_ReleaseDeviceBuffer(buffer);
        GpuBufferObject_ReleaseId(buffer->id);
    }
    Unlink(buffer);
    MemoryLabel_Release(buffer, kGpuBufferObjectLabel, __FILE__, __LINE__);
}

bool GpuBufferObject_IsValid(const GpuBufferObject* buffer) {
    if (buffer == nullptr) return false;
    // An owner that let its buffer go is asked first: the device buffer may be freed.
    if (buffer->owner != nullptr && buffer->owner->state == kGpuBufferOwnerUnavailable) return false;
    if (buffer->device == nullptr || buffer->device->handle.IsNull()) return false;
    // Plain dynamic usage 0x10 falls in this mask as well, so such a buffer needs the capability.
    // Usage 0x200 alone does not, and passes without asking the device.
    if ((buffer->usage & kGpuBufferUsageNeedsCapability) != 0) {
        GraphicsDevice* device = GetGraphicsDevice();
        if (device == nullptr || !GfxDevice_HasCapability(device, kGpuBufferCapabilityBit)) return false;
    }
    return true;
}

bool GpuBufferObject_IsValidTarget(const GpuBufferObject* buffer) { return GpuBufferObject_IsValid(buffer); }

bool GpuBufferObject_ValidateRange(const GpuBufferObject* buffer, int64_t sourceLength, int32_t dataStart,
                                   int32_t bufferStart, int32_t count, int32_t elementSize,
                                   std::string* message) {
    // Negative values must be gone before the unsigned casts further down.
    if (dataStart < 0 || bufferStart < 0 || count < 0) {
        FormatString(*message, "Bad indices/count arguments (data start %d, buffer start %d, count %d)",
                     dataStart, bufferStart, count);
        return false;
    }
    if (elementSize <= 0) {
        FormatString(*message, "Bad element size %d", elementSize);
        return false;
    }
    // Widened to 64 bits because a start of 2147483647 plus a count of 1 would overflow int32_t.
    if (sourceLength >= 0 && static_cast<int64_t>(dataStart) + count > sourceLength) {
        FormatString(*message, "Bad indices/count arguments (data start %d, count %d, data length %" PRId64 ")",
                     dataStart, count, sourceLength);
        return false;
    }
    // The check is in bytes, so elementSize may differ from the buffer's own. With 256 elements of
    // 16 bytes, start 200 and count 100 end at 300 × 16 = 4800, past the 4096 available.
    const uint64_t end = (static_cast<uint64_t>(bufferStart) + static_cast<uint64_t>(count)) *
                         static_cast<uint64_t>(elementSize);
    const uint64_t size = buffer->elementCount * buffer->elementSize;
    if (end > size || end > kMaxRangeBytes) {
        FormatString(*message,
                     "Bad indices/count arguments (buffer start %d, count %d, element size %d: %" PRIu64
                     " bytes past a buffer of %" PRIu64 ")",
                     bufferStart, count, elementSize, end, size);
        return false;
    }
    return true;
}

void GpuBufferObject_Upload(GpuBufferObject* buffer, const void* data, int32_t dataStart, int32_t bufferStart,
                            int32_t count, int32_t elementSize) {
    GraphicsDevice* device = GetGraphicsDevice();
    if (buffer->device == nullptr || device == nullptr) return;
    const uint64_t size = static_cast<uint64_t>(elementSize);
    const uint64_t bytes = static_cast<uint64_t>(count) * size;
    // Both starts count elements, not bytes: a data start of 10 with 16-byte elements skips 160
    // bytes.
    const auto* source = static_cast<const uint8_t*>(data) + static_cast<uint64_t>(dataStart) * size;
    if (buffer->mode == kGpuBufferModeStructured) {
        const DeviceBufferUpload range{static_cast<uint64_t>(bufferStart) * size, bytes, source};
        device->UploadBufferRange(buffer->device->handle, range, 1, 0,
                                  buffer->elementCount * buffer->elementSize, 0);
    } else {
        device->UpdateBuffer(buffer->device->handle, static_cast<uint64_t>(bufferStart) * size, source, bytes);
    }
}

bool GpuBufferObject_ReadRange(GpuBufferObject* buffer, void* destination, int32_t dataStart,
                               int32_t bufferStart, int32_t count, int32_t elementSize) {
    // An empty read succeeds without a transfer as long as there is a device buffer.
    if (buffer->device == nullptr || count == 0) return buffer->device != nullptr;
    const uint64_t size = static_cast<uint64_t>(elementSize);
    const uint64_t bytes = static_cast<uint64_t>(count) * size;
    GpuBufferBlock block;
    GpuBufferBlock_Construct(&block);
    GpuBufferBlock_Init(&block, bytes, kMemoryLabelTemp,
                        static_cast<uint8_t*>(destination) + static_cast<uint64_t>(dataStart) * size);
    bool done = GpuBufferBlock_RequestBufferRange(&block, buffer->device->handle,
                                                  buffer->elementCount * buffer->elementSize, bytes,
                                                  static_cast<uint64_t>(bufferStart) * size) != kGpuTransferError;
    // Polled only if the request was accepted; the block is released on either path.
    if (done) done = GpuBufferBlock_PollStatus(&block, true) == kReadbackDone;
    GpuBufferBlock_Release(&block);
    return done;
}

uint64_t GpuBufferObject_LiveCount() {
    uint64_t n = 0;
    // Walks the whole list, so the cost grows with the number of live buffers.
    for (const GpuBufferObject* b = g_head; b != nullptr; b = b->listNext) ++n;
    return n;
}

GpuBufferObject* GpuBufferObject_FindByDeviceHandle32(uint32_t handle) {
    if (handle == 0) return nullptr;
    // The 32-bit form is the slot index plus one, which leaves 0 for "none": handle 8 names index
    // 7. If several records wrap one device buffer, the newest is returned.
    for (GpuBufferObject* b = g_head; b != nullptr; b = b->listNext)
        if (b->device != nullptr && !b->device->handle.IsNull() && b->device->handle.index + 1 == handle)
            return b;
    return nullptr;
}

}  // namespace orrery
