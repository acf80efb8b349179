// GpuBufferObject: the engine's side of one GPU buffer that scripts create,
// fill, read back, name and release, and that meshes and renderers hand to
// scripts around buffers they own. It keeps the element count and size, an
// id, the usage bits and upload mode, the device buffer, a place in the
// global list of buffer objects, the owner block of a wrapped buffer, and
// the listeners told when it goes. Main thread.
//
//   GpuBufferObject* buffer = GpuBufferObject_New(256, 0, 16, 0);
//   GpuBufferObject_Upload(buffer, data, 0, 0, 256, 16);
//   GpuBufferObject_Release(buffer);
#pragma once

#include <cstdint>
#include <string>

#include "core/memory/memory_label.h"
#include "core/memory/ref_counted.h"
#include "gfx/device/gpu_buffer_block.h"
#include "objects/identity/held_objects.h"

namespace orrery {

inline constexpr MemoryLabel kGpuBufferObjectLabel = 0x51;
inline constexpr uint32_t kGpuBufferModeStructured = 4;  // uploads go through the range call
inline constexpr uint32_t kGpuBufferUsageDynamic = 0x10;  // added for kind 1
// Usage bits that need the device's capability kGpuBufferCapabilityBit.
inline constexpr uint32_t kGpuBufferUsageNeedsCapability = 0x5F0;
inline constexpr int32_t kGpuBufferCapabilityBit = 14;
// Buffers with a hidden counter (append and counter buffers).
inline constexpr uint32_t kGpuBufferUsageCounters = 0x40 | 0x80;
inline constexpr int32_t kGpuBufferMisalignedCopyLine = 238;

struct GpuBufferObject;

// Told (first virtual) when a buffer object it listens to is released.
class GpuBufferObjectListener {
public:
    virtual void OnBufferReleased(GpuBufferObject* buffer) = 0;

protected:
    ~GpuBufferObjectListener() = default;
};

struct GpuBufferListenerNode {
    GpuBufferListenerNode* previous;
    GpuBufferListenerNode* next;
    GpuBufferObjectListener* listener;  // null in the sentinel
};

// The block of a mesh or renderer that owns a wrapped buffer; state 1 marks
// the buffer as unavailable.
inline constexpr int32_t kGpuBufferOwnerUnavailable = 1;
class GpuBufferOwnerBlock : public RefCountedObject {
public:
    using RefCountedObject::RefCountedObject;
    int32_t state = 0;
};
// Drops one reference on the owner block; the last frees it.
void FactoryObject_Release(GpuBufferOwnerBlock* block);

// Scripts hold buffer objects by address: one that names no live buffer is
// refused before an entry point reads it.
inline constexpr HeldKind kGpuBufferObjectHeld{"GPU buffer"};

struct GpuBufferObject {
    static constexpr const HeldKind& kHeldByScripts = kGpuBufferObjectHeld;
    uint64_t elementCount;
    uint64_t elementSize;  // bytes of one element
    uint32_t id;
    uint32_t usage;
    uint32_t mode;
    GpuBuffer* device;  // the device buffer, null when none
    GpuBufferObject* listPrevious;
    GpuBufferObject* listNext;
    GpuBufferOwnerBlock* owner;  // set for a buffer a mesh or renderer owns
    uint8_t external;            // the device buffer belongs to someone else
    GpuBufferListenerNode listeners;  // sentinel of a circular list
    int32_t ownerSlot;                // which of the owner's buffers, -1 for none
};
static_assert(sizeof(GpuBufferObject) == 104);
static_assert(offsetof(GpuBufferObject, id) == 16 && offsetof(GpuBufferObject, device) == 32);
static_assert(offsetof(GpuBufferObject, owner) == 56 && offsetof(GpuBufferObject, listeners) == 72);

// Fields, an id, the device buffer of count × stride bytes with the usage
// bits, and a place at the head of the global list.
void GpuBufferObject_Construct(GpuBufferObject* buffer, MemoryLabel label, uint64_t count, uint64_t stride,
                               uint32_t usage, uint32_t mode);
// Kind 1 adds the dynamic usage bit; the kind is the upload mode. Null when
// the object cannot be allocated.
GpuBufferObject* GpuBufferObject_New(uint64_t count, uint32_t kind, uint64_t stride, uint32_t usage);
// Around a buffer the owner block keeps (a reference is taken on it): the
// device buffer is the owner's and is never released here.
GpuBufferObject* GpuBufferObject_CreateForOwner(GpuBufferOwnerBlock* owner, int32_t slot, GpuBuffer* device,
                                                uint64_t count, uint64_t stride, uint32_t usage);
// The same, the object's allocation attributed to the caller's file and line.
GpuBufferObject* GpuBufferObject_CreateForOwnerAt(GpuBufferOwnerBlock* owner, int32_t slot, GpuBuffer* device,
                                                  uint64_t count, uint64_t stride, uint32_t usage, const char* file,
                                                  int line);
// Null does nothing. The listeners are told and dropped; the owner's
// reference is released, or, unless external, the device buffer and the id;
// then the object leaves the list and is freed.
void GpuBufferObject_Release(GpuBufferObject* buffer);
void GpuBufferObject_AddListener(GpuBufferObject* buffer, GpuBufferListenerNode* node,
                                 GpuBufferObjectListener* listener);
void GpuBufferObject_ReleaseId(uint32_t id);

// The usage bits of a script's buffer flags: bit 0 → 0x20, 1 → 0x40, 2 →
// 0x80, 3 → 0x200, 4 → 0x10, 8 → 0x100, and 0x10 when none of 0x320 came.
uint32_t GpuBufferUsage_FromScriptFlags(uint32_t flags);
// A buffer object of count × stride bytes with the script flags' usage and
// the mode (3 is made as 0). Null for a negative count or stride, more than
// 0x7FFFFFFF bytes, or when the object cannot be allocated.
GpuBufferObject* GpuBufferObject_CreateMapped(int32_t count, int32_t stride, uint32_t flags, int32_t mode);
// Releases the device buffer the object owns (not an owner's, not an
// external one) and forgets it, so the object's own release does not
// release it twice; the object then holds no device buffer.
void GpuBufferObject_ReleaseDeviceBuffer(GpuBufferObject* buffer);
// Copies the hidden counter of a valid source with counters into the valid
// destination at the byte offset; an offset that is not a multiple of 4 is
// reported and the copy still runs. Anything else does nothing.
void GpuBufferObject_CopyCount(GpuBufferObject* source, GpuBufferObject* destination, uint32_t offset);

// Exists, has a device buffer, needs no capability the device lacks, and its
// owner has not marked it unavailable.
bool GpuBufferObject_IsValid(const GpuBufferObject* buffer);
// What a counter copy may write into: a valid buffer.
bool GpuBufferObject_IsValidTarget(const GpuBufferObject* buffer);

// The range of an upload or read-back: non-negative starts and count, the
// source (when its length is known, else sourceLength < 0) and the buffer
// holding start + count elements of elementSize bytes, a positive element
// size, nothing past 0x7FFFFFFF bytes. On failure the message says why.
bool GpuBufferObject_ValidateRange(const GpuBufferObject* buffer, int64_t sourceLength, int32_t dataStart,
                                   int32_t bufferStart, int32_t count, int32_t elementSize,
                                   std::string* message);
// A validated upload: mode 4 writes the range through the device's range
// call, any other mode through its plain update at the buffer offset.
void GpuBufferObject_Upload(GpuBufferObject* buffer, const void* data, int32_t dataStart, int32_t bufferStart,
                            int32_t count, int32_t elementSize);
// A validated read-back into destination (from data start on), waiting for
// the device; false when the device refused it.
bool GpuBufferObject_ReadRange(GpuBufferObject* buffer, void* destination, int32_t dataStart,
                               int32_t bufferStart, int32_t count, int32_t elementSize);

// Buffer objects in the global list right now.
uint64_t GpuBufferObject_LiveCount();

// The live buffer object whose device buffer a recorded command list names
// by its 32-bit form (GpuBuffer_DeviceHandle32), or null: a list replayed
// after its buffer went must not reach a slot the device gave to another.
GpuBufferObject* GpuBufferObject_FindByDeviceHandle32(uint32_t handle);

}  // namespace orrery
