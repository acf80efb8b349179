// A camera's draw items as the extra passes of a camera frame read them (the
// texture workers and the moved-item pass): the list itself and, per item,
// the fields those passes need beyond the item's node data. Reference
// counted because the passes' jobs read it after the render thread has moved
// on; the last release runs the owner's clean-up.
#pragma once

#include <atomic>
#include <cstdint>

#include "math/vector_types.h"
#include "render/loop/draw_item_list.h"
#include "render/passes/mesh_draw_callbacks.h"

namespace orrery {

struct DrawItemPassFields {
    const MaterialSlotEntry* materialSlots = nullptr;  // first word: the Material
    uint32_t materialSlotCount = 0;
    uint16_t firstSubMesh = 0;
    uint16_t subMeshCount = 0;
    uint32_t groupingValue = 0;
    uint32_t carried[2] = {0, 0};  // carried into render nodes; [0] is their primary sort field
    uint16_t carriedValue = 0;     // carried into render nodes; their third sort field
    uint16_t packedValue = 0;      // with `mode`: the item value of slot 64
    uint8_t mode = 0;
    uint8_t flagByte = 0;   // bit 2: the item draws mirrored
    uint32_t flagWord = 0;  // 0x40 | 0x80: not in the filtered texture; bit 9 and bits 10-11: motion
    Matrix4x4f previousTransform{};
    uint32_t previousFrame = 0;  // frame in which previousTransform was recorded
};

inline constexpr uint32_t kItemFlagExcludedFromFiltered = 0x40u | 0x80u;
inline constexpr uint32_t kItemFlagAlwaysMoved = 1u << 9;
inline constexpr uint32_t kItemMotionModeShift = 10;
inline constexpr uint32_t kItemMotionModeNever = 0;
inline constexpr uint32_t kItemMotionModeAlways = 2;
inline constexpr uint8_t kItemFlagByteMirrored = 1u << 2;

inline uint32_t DrawItemPassFields_MotionMode(const DrawItemPassFields& f) {
    return (f.flagWord >> kItemMotionModeShift) & 3u;
}

struct PassItemList {
    std::atomic<int32_t> references{1};
    DrawItemList* list = nullptr;
    const DrawItemPassFields* fields = nullptr;  // one per item of the list
    void (*onLastRelease)(PassItemList* self) = nullptr;
};

inline void PassItemList_Retain(PassItemList* items) {
    items->references.fetch_add(1, std::memory_order_relaxed);
}
// The last release runs onLastRelease (when set).
void PassItemList_Release(PassItemList* items);

// The material slot a pass record draws: its 16-bit slot field (slot
// index times two), kept beside the records; no fields: slot 0.
inline uint32_t PassRecord_SlotIndex(const uint16_t* slotFields, uint32_t record) {
    return slotFields != nullptr ? uint32_t{slotFields[record]} >> 1 : 0u;
}

inline uint32_t PassItemList_Count(const PassItemList* items) {
    return items->list != nullptr ? static_cast<uint32_t>(items->list->items.count) : 0u;
}

}  // namespace orrery
