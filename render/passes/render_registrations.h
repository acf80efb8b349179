// Small routines of the render side the render loop and the script bindings
// call: the named callback table (callbacks the scripting side registers by
// name, keyed by the CRC-32 of the name, with a flag each that the frame
// reset clears), a two-column lookup with a fallback to the first column,
// and value helpers. Main thread.
//
//   NamedCallbackTable_Register({"OnBeginFrame", Begin, nullptr, nullptr});
//   NamedCallbackTable_Find(Crc32_Hash("OnBeginFrame", 12));
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/labeled_array.h"
#include "core/numeric_conversions.h"
#include "objects/bit_set.h"

namespace orrery {

inline constexpr int kNamedCallbackCapacity = 16;
inline constexpr uint16_t kNamedCallbackTableLabel = 30;
// The global callback list the table's frame reset runs from.
inline constexpr size_t kNamedCallbackResetListIndex = 46;

using NamedCallback = void (*)(void* data);

struct NamedCallbackDesc {
    const char* name;
    NamedCallback first;
    NamedCallback second;
    void* data;
};

// Parallel arrays, one slot per registration in order.
struct NamedCallbackTable {
    uint32_t keys[kNamedCallbackCapacity];
    NamedCallback first[kNamedCallbackCapacity];
    NamedCallback second[kNamedCallbackCapacity];
    void* data[kNamedCallbackCapacity];
    uint8_t flags[kNamedCallbackCapacity];
    const char* names[kNamedCallbackCapacity];
    int32_t count;
};

// The scripting side that owns the table: the table exists only while it is
// there, and every registered name is announced to it. Installed by the
// script bindings; absent: names go nowhere and nothing is stored.
struct NamedCallbackOwner {
    void* registry;
    void (*registerName)(void* registry, const char* name, const char* description);
};
extern NamedCallbackOwner namedCallbackOwner;

// The name is announced first; the entry is stored while there is a table
// with room. A registration past the sixteenth is reported and ignored.
void NamedCallbackTable_Register(const NamedCallbackDesc& entry);
// Frees the table and takes the frame reset off the global callbacks.
void NamedCallbackTable_Unregister();
// Clears every entry's flag (run with the global callbacks).
void NamedCallbackTable_ResetFlag();
NamedCallbackTable* NamedCallbackTable_Get();
// Index of the entry with this key, -1 when absent.
int32_t NamedCallbackTable_Find(uint32_t key);

// A constant table of two columns, row-major.
struct LookupTable {
    std::span<const int32_t> entries;  // rows × 2
};
// The entry at (row, column); a 0 outside column 0 falls back to column 0
// of the row. False for a row or column outside the table (out untouched).
bool LookupTable_WithFallback(const LookupTable& table, int32_t row, int32_t column, int32_t* out);

// out = v / |v| (a zero vector gives non-finite components, as the division does).
Vector3f* Vector3_Normalize(Vector3f* out, const Vector3f* v);
BitSet* BitSet_ConstructCleared(BitSet* set, uint64_t bitCount, uint16_t label);

// A list of object ids sorted on demand by the objects' ordering values
// (IdOrder_Less); whoever changes the ids clears `sorted`.
struct SortedIdList {
    LabeledArray<int32_t> ids;
    uint8_t sorted = 0;
};
// The ids in order, sorting them only when the list is not marked sorted.
LabeledArray<int32_t>* IdList_SortByOrder(SortedIdList* list);

class RenderTargetTexture;
struct CameraPassPipelineRun;
// The camera-pass forwarder: the pipeline run it starts for a target.
struct CameraPassForwarder {
    const CameraPassPipelineRun* pipeline = nullptr;
};
// With an object, its run and a target: runs the camera's pass pipeline in
// `mode` (1: the first pass makes a fifth target), handing the first target
// back through `target`. Otherwise nothing.
void CameraPass_ForwardToPipeline(const CameraPassForwarder* object, int32_t mode,
                                  RenderTargetTexture** target);

}  // namespace orrery
