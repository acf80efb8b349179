/*
 * Turns mesh records into device buffer draws. The public draw variants differ in the state object
 * they pass to DrawOne or DrawBatch, which look up the current device, mark the event, apply the
 * state, hand over the record data and then draw. Stride, index size, layout and range are all
 * derived from the mesh data by the MeshDrawData routines. A batch gathers its ranges into one
 * array and issues a single draw with the buffers of its first drawable record. The slot index,
 * hash map and colour list routines at the end share no state with the draws.
 */
#include "gfx/passes/mesh_record_draw.h"

#include <atomic>
#include <cstring>

#include "core/hashing/hash_functions.h"
#include "core/memory/memory_label.h"
#include "gfx/device/vertex_layout_cache.h"
#include "objects/identity/change_notification.h"
#include "objects/types/class_declaration.h"

namespace orrery {

ORRERY_ENGINE_CLASS_NO_SETTINGS(PackedSlotObject, RootClassDescriptor_Get(), 3741,
                                "its slot indices are given by the draw that records it")

MeshDrawStateObject g_meshRecordStateA;
// Both state objects start with enabled at 0, so the A and B variants draw like the plain ones
// until the flag is set.
MeshDrawStateObject g_meshRecordStateB;

namespace {

// A bare count that orders no other memory, so relaxed access is enough.
std::atomic<uint64_t> g_heapRangeArrays{0};

// The two fixed vertices: position, colour and one texture coordinate (24
// bytes); position, normal, colour, three texture coordinates (52 bytes).
VertexChannelTable FixedLayout(bool longLayout) {
    VertexChannelTable t{};
    auto set = [&t](int channel, uint8_t offset, uint8_t format, uint8_t dimension) {
        t.channels[channel] = VertexChannel{0, offset, format, dimension};
    };
    constexpr uint8_t kFloat = 0, kUnorm8 = 2;
    if (longLayout) {
        set(kVertexChannelPosition, 0, kFloat, 3);
        set(1, 12, kFloat, 3);
        set(3, 24, kUnorm8, 4);
        set(kVertexChannelTexCoord0, 28, kFloat, 2);
        set(kVertexChannelTexCoord0 + 1, 36, kFloat, 2);
        set(kVertexChannelTexCoord0 + 2, 44, kFloat, 2);
        // The last channel starts at 44 and holds two 4-byte floats, which ends the vertex at 52.
        t.strides[0] = kMeshVertexStrideLong;
    } else {
        set(kVertexChannelPosition, 0, kFloat, 3);
        set(3, 12, kUnorm8, 4);
        set(kVertexChannelTexCoord0, 16, kFloat, 2);
        // The colour takes four bytes, 12 to 15, and the two floats from 16 end the vertex at 24.
        // Offsets and stride have to change together.
        t.strides[0] = kMeshVertexStrideShort;
    }
    return t;
}

// Sub-item indices are not relative to the record: with firstSubItem 10, index 11 picks items[1].
// The index must therefore not be below firstSubItem. A null answer means the caller gives the
// device no data and still draws.
const void* RecordData(const MeshDrawRecord& record, uint32_t subItemIndex) {
    if ((record.flags & kMeshRecordHasSubItems) == 0) return record.data;
    const auto* items = static_cast<const MeshRecordSubItem*>(record.data);
    return items == nullptr ? nullptr : items[subItemIndex - record.firstSubItem].data;
}

void ApplyState(GraphicsDevice* device, const MeshDrawStateObject* state) {
    if (state != nullptr && state->enabled != 0) device->ApplyStateObject(state->stateObject, 1);
}

void DrawOne(std::span<const MeshDrawRecord> records, uint32_t recordIndex, uint32_t subItemIndex,
             const MeshDrawStateObject* state) {
    // The early returns come before the event mark, so a record that can't be drawn leaves no
    // trace on the device.
    if (recordIndex >= records.size()) return;
    const MeshDrawRecord& record = records[recordIndex];
    if (record.mesh == nullptr) return;
    GraphicsDevice* device = GetCurrentGraphicsDevice();
    if (device == nullptr) return;
    device->AnnotateEvent(kMeshRecordDrawEvent);
    ApplyState(device, state);
    if (const void* data = RecordData(record, subItemIndex)) device->SetDrawRecordData(data);
    const MeshDrawData& mesh = *record.mesh;
    const DrawRange range = MeshDrawData_Range(mesh);
    device->DrawBuffers(mesh.vertexBuffer, MeshDrawData_Stride(mesh), mesh.indexBuffer, mesh.extra,
                        MeshDrawData_IndexSize(mesh), &range, 1, MeshDrawData_Layout(mesh));
}

void DrawBatch(std::span<const MeshDrawRecord> records, const MeshDrawBatch& batch,
               const MeshDrawStateObject* state) {
    if (batch.count == 0 || batch.entries == nullptr) return;
    GraphicsDevice* device = GetCurrentGraphicsDevice();
    if (device == nullptr) return;
    // Multiplied in 64 bits so that a large count can't wrap to a small size and pass for one that
    // fits the stack.
    const uint64_t bytes = uint64_t{batch.count} * sizeof(DrawRange);
    DrawRange stackRanges[kMeshRangeStackLimit / sizeof(DrawRange)];
    DrawRange* ranges = stackRanges;
    // With 32-byte ranges, 62 entries give 1984 + 3, below 2000, and fill the stack array exactly;
    // 63 give 2016 and go to the allocator.
    if (bytes + 3 >= kMeshRangeStackLimit) {
        ranges =
            static_cast<DrawRange*>(MemoryLabel_Allocate(bytes, alignof(DrawRange), 1, __FILE__, __LINE__));
        g_heapRangeArrays.fetch_add(1, std::memory_order_relaxed);
    }
    // Mark and state go out before the entries are looked at, so a batch whose entries are all
    // skipped still leaves both, without a draw.
    device->AnnotateEvent(kMeshRecordDrawEvent);
    ApplyState(device, state);
    const MeshDrawData* first = nullptr;
    uint32_t count = 0;
    for (uint32_t i = 0; i < batch.count; ++i) {
        const MeshDrawBatchEntry& entry = batch.entries[i];
        if (entry.recordIndex >= records.size()) continue;
        const MeshDrawRecord& record = records[entry.recordIndex];
        if (record.mesh == nullptr) continue;
        // The first drawable record supplies the buffers, stride, index size and layout for the
        // whole batch. The other records contribute only their ranges, so they have to share those
        // properties.
        if (first == nullptr) first = record.mesh;
        if (const void* data = RecordData(record, entry.subItemIndex)) device->SetDrawRecordData(data);
        // The count advances only for kept entries, which packs the ranges at the front without
        // gaps.
        ranges[count++] = MeshDrawData_Range(*record.mesh);
    }
    if (first != nullptr)
        device->DrawBuffers(first->vertexBuffer, MeshDrawData_Stride(*first), first->indexBuffer,
                            first->extra, MeshDrawData_IndexSize(*first), ranges, count,
                            MeshDrawData_Layout(*first));
    if (ranges != stackRanges) MemoryLabel_Release(ranges, 1, __FILE__, __LINE__);
}

}  // namespace

uint32_t MeshDrawData_Stride(const MeshDrawData& mesh) {
    return mesh.longLayout != 0 ? kMeshVertexStrideLong : kMeshVertexStrideShort;
}

uint32_t MeshDrawData_IndexSize(const MeshDrawData& mesh) { return mesh.vertexCount > 0xFFFF ? 4 : 2; }

uint32_t MeshDrawData_Layout(const MeshDrawData& mesh) {
    // Both layouts are fetched on the first call, whichever one the mesh needs, and the ids are
    // kept for the rest of the process.
    static const uint32_t kShort = VertexLayoutCache_Get(VertexLayoutCache_Global(), FixedLayout(false));
    static const uint32_t kLong = VertexLayoutCache_Get(VertexLayoutCache_Global(), FixedLayout(true));
    return mesh.longLayout != 0 ? kLong : kShort;
}

DrawRange MeshDrawData_Range(const MeshDrawData& mesh) {
    const uint32_t stride = MeshDrawData_Stride(mesh);
    DrawRange range;
    range.firstIndex = mesh.firstIndex;
    range.indexCount = mesh.indexCount;
    // 100 bytes at stride 24 give (100 + 23) / 24 = 5 vertices. The sum is made in 64 bits so that
    // a size near the 32-bit limit doesn't wrap.
    range.vertexCountFromSize = static_cast<uint32_t>((uint64_t{mesh.vertexDataSize} + stride - 1) / stride);
    range.vertexCount = static_cast<uint32_t>(mesh.vertexCount);
    return range;
}

void MeshRecord_Draw(std::span<const MeshDrawRecord> records, uint32_t recordIndex, uint32_t subItemIndex,
                     void*) {
    DrawOne(records, recordIndex, subItemIndex, nullptr);
}
void MeshRecord_DrawWithStateA(std::span<const MeshDrawRecord> records, uint32_t recordIndex,
                               uint32_t subItemIndex, void*) {
    DrawOne(records, recordIndex, subItemIndex, &g_meshRecordStateA);
}
void MeshRecord_DrawWithStateB(std::span<const MeshDrawRecord> records, uint32_t recordIndex,
                               uint32_t subItemIndex, void*) {
    DrawOne(records, recordIndex, subItemIndex, &g_meshRecordStateB);
}
void MeshRecord_DrawBatch(std::span<const MeshDrawRecord> records, const MeshDrawBatch& batch, void*) {
    DrawBatch(records, batch, nullptr);
}
void MeshRecord_DrawBatchWithStateA(std::span<const MeshDrawRecord> records, const MeshDrawBatch& batch,
                                    void*) {
    DrawBatch(records, batch, &g_meshRecordStateA);
}
void MeshRecord_DrawBatchWithStateB(std::span<const MeshDrawRecord> records, const MeshDrawBatch& batch,
                                    void*) {
    DrawBatch(records, batch, &g_meshRecordStateB);
}

uint64_t MeshRecord_HeapRangeArrays() { return g_heapRangeArrays.load(std::memory_order_relaxed); }

void PackedSlotIndices_ShiftFrom(std::span<PackedSlotObject* const> objects, uint16_t firstThreshold,
                                 uint16_t secondThreshold, int32_t firstDelta, int32_t secondDelta) {
    if (firstDelta == 0 && secondDelta == 0) return;
    const uint16_t thresholds[2] = {firstThreshold, secondThreshold};
    const int32_t deltas[2] = {firstDelta, secondDelta};
    for (PackedSlotObject* object : objects) {
        if (object == nullptr) continue;
        bool changed = false;
        for (int k = 0; k < 2; ++k) {
            const uint16_t index = object->slotIndices[k];
            // Each slot has its own threshold and delta: with threshold 5 and delta 2, index 5
            // becomes 7 and index 4 stays.
            if (index >= thresholds[k] && index < 0xFFFE && deltas[k] != 0) {
                object->slotIndices[k] = static_cast<uint16_t>(index + deltas[k]);
                changed = true;
            }
        }
        // Fired after both slots are written, so an object with two moved indices is notified once
        // and in its final state.
        if (changed && ChangeTrackingEnabled != 0) ChangeNotify_Fire(object);
    }
}

IntKeyBucket12* IntKeyHashMap12_Find(const IntKeyHashMap12& map, const uint32_t* key) {
    IntKeyBucket12* end = IntKeyHashMap12_End(map);
    if (map.buckets == nullptr) return end;
    // The hash stored in a bucket must carry the same mask, or the comparison below can't match.
    const uint32_t hash = Jenkins32_Hash(*key) & kDenseHashLiveMask;
    const uint32_t bucketCount = map.mask / 8 + 1;
    // The position is kept as a multiple of 8: with eight buckets the mask is 56, so a hash of 45
    // gives 40, which is bucket 5.
    uint32_t i = hash & map.mask;
    // A table without an empty bucket ends after every bucket was probed.
    for (uint32_t step = 8, probes = 0; probes < bucketCount; step += 8, ++probes) {
        IntKeyBucket12* b = map.buckets + i / 8;
        if (b->hash == hash && b->key == *key) return b;
        // An empty bucket ends the key's probe sequence, so the owner has to place keys along this
        // same sequence for them to be found.
        if (b->hash == kDenseHashEmpty) return end;
        // The step grows by one bucket each time: from bucket 5 of eight the order is 5, 6, 0, 3,
        // 7, 4, 2, 1. With a power-of-two count this reaches every bucket once.
        i = (i + step) & map.mask;
    }
    return end;
}

uint64_t* IntKeyHashMap24_FindOrInsert(IntKeyHashMap24& map, const uint32_t* key) {
    return map.GetOrAdd(*key);
}

void ColorList_InitSingle(ColorList* list, uint16_t label) {
    LabeledArray_Init(list->values, label);
    LabeledArray_PushBack(list->values, 0x00FFFFFFu);
    // This count is separate from the array's own, so it is set by hand to match the one entry
    // pushed.
    list->usedCount = 1;
}

}  // namespace orrery
