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

#include "core/containers/labeled_array.h"
#include "core/numeric/numeric_conversions.h"
#include "objects/containers/bit_set.h"
#include "services/hooks/hook_registry.h"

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
// there, and every registered name is announced to it. A host's scripting
// side gives it; without it names go nowhere and nothing is stored.
struct NamedCallbackOwner {
    void* registry;
    void (*registerName)(void* registry, const char* name, const char* description);
};
extern HookSlot<NamedCallbackOwner> g_namedCallbackOwner;
void NamedCallbackOwner_InstallHooks(const NamedCallbackOwner& hooks);
void NamedCallbackOwner_UninstallHooks();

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

// --- The per-camera pass path and the loop's records. ---------------------

// The camera's multi-pass routine for one target: (pipeline member, mode,
// target, second member). The passes module installs it with the camera
// pass pipeline; uninstalled, forwarding does nothing.
struct CameraPassHooks {
    void (*run)(void* pipeline, int32_t mode, void* target, void* second);
};
extern HookSlot<CameraPassHooks> g_cameraPassHooks;
void CameraPass_InstallHooks(const CameraPassHooks& hooks);
void CameraPass_UninstallHooks();
struct CameraPassOwner {
    void* pipeline;
    void* second;
};
// Runs the camera's pass routine when both the object and the target are set.
void CameraPass_ForwardToPipeline(const CameraPassOwner* object, int32_t mode, void* target);

// Two id lists sorted lazily by their objects' ordering values
// (IdOrder_Less): each is sorted once after it changes (a change clears its
// sorted byte).
struct SortedIdList {
    LabeledArray<int32_t> ids;
    uint8_t sorted = 0;
};
struct SortedIdLists {
    SortedIdList first;
    SortedIdList second;
};
LabeledArray<int32_t>* IdList_SortByOrder(SortedIdList* list);
inline LabeledArray<int32_t>* IdList_SortFirstByOrder(SortedIdLists* r) {
    return IdList_SortByOrder(&r->first);
}
inline LabeledArray<int32_t>* IdList_SortSecondByOrder(SortedIdLists* r) {
    return IdList_SortByOrder(&r->second);
}

// The render loop's state: a leading block, a scratch list (label 1) and
// two handle groups.
struct RenderLoopLeading {
    void* pointer;
    uint64_t count;
    uint32_t words[2];
    uint32_t zero[4];
    uint8_t flag;
};
struct RenderLoopHandleGroup {
    void* pointer;
    uint64_t count;
    uint32_t word;
    int32_t handle;
};
struct RenderLoopState {
    RenderLoopLeading leading;
    LabeledArray<uint32_t> scratch;
    RenderLoopHandleGroup groups[2];
};
// {0, 1, 1, 0, 0 × 4, 0}, an empty scratch list, groups {0, 1, 0, -1}.
RenderLoopState* RenderLoopState_Construct(RenderLoopState* record);

}  // namespace orrery
