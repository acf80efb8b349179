// Draw loops that visit items out of list order (a pass in sorted order, a
// shadow batch in key order) ask for an item's lines some entries before
// its draw, and for the first lines of its side block (customData) a few
// entries before; in a large scene each draw would otherwise wait on memory.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/memory/prefetch.h"
#include "render/loop/draw_item.h"

namespace orrery {

inline constexpr uint32_t kDrawItemPrefetchAhead = 8;
inline constexpr uint32_t kDrawSidePrefetchAhead = 3;
inline constexpr size_t kDrawSidePrefetchBytes = 128;

// Inlined for the reason Memory_PrefetchLines gives; null asks for nothing.
[[gnu::always_inline]] inline void DrawItem_Prefetch(const DrawItem* item) {
    if (item != nullptr) Memory_PrefetchLines(item, sizeof(DrawItem));
}
[[gnu::always_inline]] inline void DrawItem_PrefetchSide(const DrawItem* item) {
    if (item != nullptr && item->customData != nullptr) Memory_PrefetchLines(item->customData, kDrawSidePrefetchBytes);
}

}  // namespace orrery
