// TransformAccessArray: a list of transform components that job code walks
// in bulk. Each element is kept as the node reference of its component, so
// jobs reach the node records directly; the array keeps the fence of the
// jobs that still use it.
//
//   TransformAccessArray* a = TransformAccessArray_New(8, -1);
//   TransformAccessArray_AddComponentOp(a, transform);
//   TransformAccessArray_PreparedOp(a, &dependency, &fence);   // after Prepare
//   TransformAccessArray_Delete(a);
//
// Main thread only. Every change to stored entries waits for the array's
// fence first, and for the fence of each tree whose records it copies.
#pragma once

#include <cstddef>
#include <cstdint>

#include "math/transform_component.h"
#include "objects/identity/held_objects.h"
#include "services/jobs/job_fence.h"

namespace orrery {

inline constexpr uint16_t kTransformAccessArrayLabel = 9;
inline constexpr int32_t kTransformAccessArrayBlockLine = 177;
inline constexpr int32_t kTransformAccessArrayInvalidLine = 544;
inline constexpr const char kTransformAccessArrayInvalidMessage[] =
    "A transform access that names no transform was added; its element stays empty";

// Scripts hold access arrays by address: one destroyed, or an address the
// engine never made, is refused before an entry point reads it.
inline constexpr HeldKind kTransformAccessArrayHeld{"transform access array"};

struct TransformAccessArray {
    static constexpr const HeldKind& kHeldByScripts = kTransformAccessArrayHeld;
    uint32_t reserved0;            // 0 from creation
    uint32_t reserved1;            // 0 from creation
    uint32_t count;                // elements
    uint32_t capacity;             // slots the block holds
    int32_t desiredJobCount;       // as created
    uint32_t padding;
    TransformHandle* entries;      // per slot; all zero: the component was not valid when stored
    uint32_t* slotOfIndex;         // per element index: its slot
    uint32_t* indexOfSlot;         // per slot: the element index stored there
    JobFence fence;                // jobs that still use the array
    uint8_t needsRebuild;          // 1 whenever the element set or order changed
    uint8_t padding2[7];
    int32_t* entryIds;             // per slot: instance id of the registered component, 0 for none
    uint64_t reserved[3];
};
static_assert(sizeof(TransformAccessArray) == 104);
static_assert(offsetof(TransformAccessArray, entries) == 24);
static_assert(offsetof(TransformAccessArray, fence) == 48);

// A new empty array (label 9, alignment 8) with room for capacity elements
// (none reserved for 0); needsRebuild set.
TransformAccessArray* TransformAccessArray_New(int32_t capacity, int32_t desiredJobCount);
// Waits for the fence, unregisters every stored entry and frees the block,
// then the array. Null does nothing.
void TransformAccessArray_Delete(TransformAccessArray* array);

// Waits for the jobs that use the array and clears the fence.
void TransformAccessArray_CompleteFence(TransformAccessArray* array);
// Grows the slot block to room for capacity elements; never below count.
// With mayFail (a capacity from a script), a block the heap refuses leaves
// the array as it was and answers false; otherwise the refusal ends the
// process.
bool TransformAccessArray_Reserve(TransformAccessArray* array, int64_t capacity, bool mayFail = false);

// The component stored at the slot while it still names the stored node,
// else null (an empty slot, or one whose component went or moved).
TransformComponent* TransformAccessArray_ComponentAtSlot(const TransformAccessArray* array, uint32_t slot);

// The bookkeeping of a slot's component: registering records the
// component's id for the slot, unregistering forgets it.
void TransformAccessArray_RegisterEntry(int32_t instanceId, TransformAccessArray* array, uint32_t index, uint32_t slot);
void TransformAccessArray_UnregisterEntry(int32_t instanceId, TransformAccessArray* array, uint32_t index);
// Replace the element at the index (slot s) by what the access names.
void TransformAccessArray_UnregisterAt(TransformAccessArray* array, uint32_t index, uint32_t slot);
void TransformAccessArray_RegisterAt(TransformAccessArray* array, uint32_t index, uint32_t slot,
                                     TransformAccess access);

// Appends the element of a component (null: an empty element, no warning);
// the access form logs a warning for an access that names no transform.
void TransformAccessArray_AddComponentOp(TransformAccessArray* array, TransformComponent* component);
void TransformAccessArray_AddAccessOp(TransformAccessArray* array, const TransformAccess& access);
// Removes the element at the index keeping the order of the rest (A), or by
// moving the last element into its place (B). The index is checked by the caller.
void TransformAccessArray_RemoveAtOp(TransformAccessArray* array, uint32_t index);
void TransformAccessArray_IndexOpB(TransformAccessArray* array, uint32_t index);
// The elements := the components (null entries stay empty).
void TransformAccessArray_SetFromComponents(TransformAccessArray* array, TransformComponent* const* components,
                                            uint64_t count);

// Brings every entry up to date with its component (a component that went
// leaves its slot empty) and clears needsRebuild.
void TransformAccessArray_Prepare(TransformAccessArray* array);
// Hands the array to jobs that start after the dependency: the array's fence
// becomes the dependency, which is also written to out when given.
void TransformAccessArray_PreparedOp(TransformAccessArray* array, const JobFence* dependency, JobFence* out);

}  // namespace orrery
