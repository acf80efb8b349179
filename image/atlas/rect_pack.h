#pragma once
// Rectangle packing into pages of a fixed size: a binary tree of free space
// per page, padding between rectangles that is dropped against the page
// border, optional rounding of splits to multiples of 4 (block-compressed
// pages) and optional uniform shrinking of a rectangle larger than the page.
#include <cstdint>
#include <span>

namespace orrery {

inline constexpr uint32_t kRectEdgeLeft = 1u << 0;
inline constexpr uint32_t kRectEdgeRight = 1u << 1;
inline constexpr uint32_t kRectEdgeTop = 1u << 2;
inline constexpr uint32_t kRectEdgeBottom = 1u << 3;
inline constexpr uint32_t kRectEdgeAll = 15;

struct RectPackNode {
    RectPackNode* first = nullptr;
    RectPackNode* second = nullptr;  // both null for a leaf
    float x = 0, y = 0, width = 0, height = 0;
    bool filled = false;
    uint32_t edges = 0;  // page edges the node touches
};

// A page root over the whole page (edge flags 15); memory label 12.
RectPackNode* RectPackNode_CreateRoot(float width, float height);
// Frees the node and its subtree.
void RectPackNode_Release(RectPackNode* node);

// The leaf now holding the rectangle (its x, y are the placement), or null.
// With shrinkToFit a rectangle wider or taller than a page-spanning leaf is
// scaled down uniformly and the size written back.
RectPackNode* RectPackNode_Insert(RectPackNode* node, float* width, float* height, float paddingX,
                                  float paddingY, bool roundTo4, bool shrinkToFit);

struct PackRectSize {
    float width;
    float height;
};
struct PackRectPosition {
    float x;
    float y;
};

// Packs every rectangle, opening pages as needed (shrink-to-fit on, rounding
// off, the same padding in x and y). False, with a page count of 0, for a
// negative padding or page size, or output spans shorter than the list.
bool PackRects(std::span<PackRectSize> rects, float pageWidth, float pageHeight, float padding,
               std::span<PackRectPosition> positions, std::span<int32_t> pageIndices, int32_t* pageCount);

}  // namespace orrery
