// Drawing the render loop's plain mesh records on the device, one record or
// a batch in one buffer draw, plain or after one of two global state objects;
// and small keyed routines that sit beside them: shifting packed 16-bit slot
// indices, two integer-keyed hash maps, and a one-entry colour list.
//
// Threads: the draws run on the render thread; the range array is per call.
#pragma once

#include <cstdint>
#include <span>

#include "core/containers/dense_hash.h"
#include "core/containers/labeled_array.h"
#include "gfx/device/graphics_device.h"
#include "objects/identity/engine_object.h"

namespace orrery {

// The mesh data a record draws.
struct MeshDrawData {
    DeviceBufferBinding vertexBuffer;
    DeviceBufferBinding indexBuffer;
    const void* extra = nullptr;  // passed to the device as is
    uint32_t vertexDataSize = 0;  // bytes
    uint32_t firstIndex = 0;
    uint64_t vertexCount = 0;
    uint32_t indexCount = 0;
    uint8_t longLayout = 0;  // 52-byte vertices instead of 24-byte ones
};

// A per-sub-item entry: its first word is the per-record data.
struct MeshRecordSubItem {
    const void* data;
    uint64_t reserved;
};
static_assert(sizeof(MeshRecordSubItem) == 16);

inline constexpr uint32_t kMeshRecordHasSubItems = 1u << 0;

// The fields of a render-loop draw record these draws read.
struct MeshDrawRecord {
    const MeshDrawData* mesh = nullptr;
    // The per-record data, or with kMeshRecordHasSubItems an array of
    // MeshRecordSubItem indexed by (sub-item index - firstSubItem).
    const void* data = nullptr;
    uint32_t flags = 0;
    uint16_t firstSubItem = 0;
};

// One entry of a batch.
struct MeshDrawBatchEntry {
    uint32_t recordIndex;
    uint32_t subItemIndex;
    uint64_t reserved;
};
static_assert(sizeof(MeshDrawBatchEntry) == 16);

struct MeshDrawBatch {
    const MeshDrawBatchEntry* entries;
    uint32_t count;
};

// A global state object: applied before a draw while its first byte is set.
struct MeshDrawStateObject {
    uint8_t enabled = 0;
    StateObjectHandle stateObject;
};
extern MeshDrawStateObject g_meshRecordStateA;
extern MeshDrawStateObject g_meshRecordStateB;

inline constexpr uint32_t kMeshRecordDrawEvent = 0x4D455348u;  // the mesh-draw mark
inline constexpr uint32_t kMeshVertexStrideLong = 52;
inline constexpr uint32_t kMeshVertexStrideShort = 24;
// Byte size of a batch's range array at or above which it leaves the stack.
inline constexpr uint32_t kMeshRangeStackLimit = 2000;

// The range of one record's mesh: vertex count from the data size rounded up
// at the stride.
DrawRange MeshDrawData_Range(const MeshDrawData& mesh);
uint32_t MeshDrawData_Stride(const MeshDrawData& mesh);
// 4 above 0xFFFF vertices, else 2.
uint32_t MeshDrawData_IndexSize(const MeshDrawData& mesh);
// The device layout of the fixed long or short vertex.
uint32_t MeshDrawData_Layout(const MeshDrawData& mesh);

void MeshRecord_Draw(std::span<const MeshDrawRecord> records, uint32_t recordIndex, uint32_t subItemIndex,
                     void* passData);
void MeshRecord_DrawWithStateA(std::span<const MeshDrawRecord> records, uint32_t recordIndex,
                               uint32_t subItemIndex, void* passData);
void MeshRecord_DrawWithStateB(std::span<const MeshDrawRecord> records, uint32_t recordIndex,
                               uint32_t subItemIndex, void* passData);
void MeshRecord_DrawBatch(std::span<const MeshDrawRecord> records, const MeshDrawBatch& batch,
                          void* passData);
void MeshRecord_DrawBatchWithStateA(std::span<const MeshDrawRecord> records, const MeshDrawBatch& batch,
                                    void* passData);
void MeshRecord_DrawBatchWithStateB(std::span<const MeshDrawRecord> records, const MeshDrawBatch& batch,
                                    void* passData);
// How many batch range arrays came from the allocator (tests and diagnostics).
uint64_t MeshRecord_HeapRangeArrays();

// An object holding two packed 16-bit slot indices.
class PackedSlotObject : public EngineObject {
public:
    explicit PackedSlotObject(uint16_t label) : EngineObject(label) {}
    const ClassRecord* ClassDescriptor() const override;
    uint16_t slotIndices[2] = {0xFFFF, 0xFFFF};
};
ClassRecord* PackedSlotObject_Class();

// Slot indices at or above their threshold (below the reserved 0xFFFE and
// 0xFFFF) move by their delta, wrapping at 16 bits; a changed object runs
// the change notification.
void PackedSlotIndices_ShiftFrom(std::span<PackedSlotObject* const> objects, uint16_t firstThreshold,
                                 uint16_t secondThreshold, int32_t firstDelta, int32_t secondDelta);

// 12-byte buckets {hash, value, key}.
struct IntKeyBucket12 {
    uint32_t hash;
    uint32_t value;
    uint32_t key;
};
static_assert(sizeof(IntKeyBucket12) == 12);
// A table of 12-byte buckets filled by its owner: the mask is in the dense
// tables' form, (bucket count - 1) * 8, and at least one bucket is empty.
struct IntKeyHashMap12 {
    IntKeyBucket12* buckets = nullptr;
    uint32_t mask = 0;
};
inline IntKeyBucket12* IntKeyHashMap12_End(const IntKeyHashMap12& map) {
    return map.buckets + map.mask / 8 + 1;
}
// The key's bucket, or the end position (one past the table).
IntKeyBucket12* IntKeyHashMap12_Find(const IntKeyHashMap12& map, const uint32_t* key);

// 24-byte buckets {hash, key, 64-bit value}.
using IntKeyHashMap24 = DenseHashMapU32<uint64_t>;
static_assert(sizeof(IntKeyHashMap24::Bucket) == 24);
// The value of the key's bucket, inserted as 0 (the table growing) when absent.
uint64_t* IntKeyHashMap24_FindOrInsert(IntKeyHashMap24& map, const uint32_t* key);

// A growable list of 32-bit colours and the count in use.
struct ColorList {
    LabeledArray<uint32_t> values;
    int32_t usedCount = 0;
};
// One entry 0x00FFFFFF, a used count of 1; the list's storage is the
// caller's to free (LabeledArray_FreeAndReset).
void ColorList_InitSingle(ColorList* list, uint16_t label);

}  // namespace orrery
