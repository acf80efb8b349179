// Four integer margins that grow or shrink a rectangle edge by edge, held by
// scripts as a small heap record.
//
//   EdgeOffsets* margins = EdgeOffsets_Create();
//   margins->left = 4;
//   RectF outer = EdgeOffsets_Grow(*margins, inner);
//   EdgeOffsets_Destroy(margins);
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/numeric/numeric_conversions.h"
#include "services/memory/allocator_hub.h"
#include "objects/identity/held_objects.h"

namespace orrery {

inline constexpr MemoryLabel kEdgeOffsetsLabel = 9;

// Scripts hold offsets by address, from EdgeOffsets_Create to EdgeOffsets_Destroy.
inline constexpr HeldKind kEdgeOffsetsHeld{"edge offsets"};

struct EdgeOffsets {
    static constexpr const HeldKind& kHeldByScripts = kEdgeOffsetsHeld;
    int32_t left;
    int32_t right;
    int32_t top;
    int32_t bottom;
};
static_assert(sizeof(EdgeOffsets) == 16);
static_assert(offsetof(EdgeOffsets, top) == 8);

// A zero-filled record under label 9.
EdgeOffsets* EdgeOffsets_Create();
// Null is ignored.
void EdgeOffsets_Destroy(EdgeOffsets* offsets);

// Sums wrap in 32 bits rather than overflow.
inline int32_t EdgeOffsets_GetHorizontalSum(const EdgeOffsets& o) {
    return static_cast<int32_t>(static_cast<uint32_t>(o.left) + static_cast<uint32_t>(o.right));
}
inline int32_t EdgeOffsets_GetVerticalSum(const EdgeOffsets& o) {
    return static_cast<int32_t>(static_cast<uint32_t>(o.top) + static_cast<uint32_t>(o.bottom));
}

// The arithmetic is in single precision after converting each margin, so a
// rectangle with fractional corners keeps them.
RectF EdgeOffsets_Grow(const EdgeOffsets& o, const RectF& rect);
RectF EdgeOffsets_Shrink(const EdgeOffsets& o, const RectF& rect);

}  // namespace orrery
