/*
 * Allocates and frees margin records, keeping each one entered as a held object while it lives,
 * and applies the margins to rectangles.
 */
#include "components/edge_offsets.h"

#include <cstring>

#include "core/memory/memory_label.h"

namespace orrery {

EdgeOffsets* EdgeOffsets_Create() {
    void* block = MemoryLabel_Allocate(sizeof(EdgeOffsets), alignof(EdgeOffsets), kEdgeOffsetsLabel, __FILE__,
                                       __LINE__);
    std::memset(block, 0, sizeof(EdgeOffsets));
    auto* offsets = static_cast<EdgeOffsets*>(block);
    // Entered once the record is zeroed; Destroy leaves before it releases the memory, so a freed
    // address is not still listed as held.
    HeldObject_Enter(offsets);
    return offsets;
}

void EdgeOffsets_Destroy(EdgeOffsets* offsets) {
    if (offsets == nullptr) return;
    HeldObject_Leave(offsets);
    MemoryLabel_Release(offsets, kEdgeOffsetsLabel, __FILE__, __LINE__);
}

RectF EdgeOffsets_Grow(const EdgeOffsets& o, const RectF& rect) {
    const float left = static_cast<float>(o.left), right = static_cast<float>(o.right);
    const float top = static_cast<float>(o.top), bottom = static_cast<float>(o.bottom);
    // With left 4 and right 6, x 10 and width 100 become x 6 and width 110.
    return {rect.x - left, rect.y - top, rect.width + left + right, rect.height + top + bottom};
}

RectF EdgeOffsets_Shrink(const EdgeOffsets& o, const RectF& rect) {
    const float left = static_cast<float>(o.left), right = static_cast<float>(o.right);
    const float top = static_cast<float>(o.top), bottom = static_cast<float>(o.bottom);
    // Nothing clamps the result: width 8 with margins 5 and 5 gives -2.
    return {rect.x + left, rect.y + top, rect.width - left - right, rect.height - top - bottom};
}

}  // namespace orrery
