/*
 * Places rectangles on fixed-size pages by cutting each page into a binary tree of free areas.
 * Insertion walks the tree depth first, cuts a free leaf down to the rectangle plus padding and
 * marks the last piece filled; that leaf's corner is the placement. Page packing tries the open
 * pages in order, opens another when none accepts the rectangle, and frees all trees before
 * returning, so only copied positions outlive it. Nodes belong to their parent, so releasing a
 * root releases its whole page.
 */
#include "image/atlas/rect_pack.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "core/memory/memory_label.h"

namespace orrery {

namespace {

constexpr MemoryLabel kRectPackLabel = 12;
constexpr float kDefaultShrinkFactor = 1.0f;
constexpr float kFitTolerance = 1e-3f;

RectPackNode* NewNode(float x, float y, float w, float h, uint32_t edges) {
    // The placement new runs the member initialisers, so a new node starts as an unfilled leaf
    // without children.
    void* block = MemoryLabel_Allocate(sizeof(RectPackNode), 16, kRectPackLabel, __FILE__, __LINE__);
    if (block == nullptr) return nullptr;
    auto* node = new (block) RectPackNode();
    node->x = x;
    node->y = y;
    node->width = w;
    node->height = h;
    node->edges = edges;
    return node;
}

float RoundUp4(float v) { return std::ceil(v / 4.0f) * 4.0f; }

}  // namespace

RectPackNode* RectPackNode_CreateRoot(float width, float height) {
    return NewNode(0, 0, width, height, kRectEdgeAll);
}

// Children go first, since their pointers live in the node being freed. Null ends the recursion,
// so a node left with just one child is released too.
void RectPackNode_Release(RectPackNode* node) {
    if (node == nullptr) return;
    RectPackNode_Release(node->first);
    RectPackNode_Release(node->second);
    MemoryLabel_Release(node, kRectPackLabel, __FILE__, __LINE__);
}

RectPackNode* RectPackNode_Insert(RectPackNode* node, float* width, float* height, float paddingX,
                                  float paddingY, bool roundTo4, bool shrinkToFit) {
    if (node == nullptr) return nullptr;
    // An inner node holds nothing itself; the first child's subtree is tried before the second's.
    if (node->first != nullptr || node->second != nullptr) {
        if (RectPackNode* hit =
                RectPackNode_Insert(node->first, width, height, paddingX, paddingY, roundTo4, shrinkToFit))
            return hit;
        return RectPackNode_Insert(node->second, width, height, paddingX, paddingY, roundTo4, shrinkToFit);
    }
    if (node->filled) return nullptr;
    float w = *width, h = *height;
    if (shrinkToFit) {
        // Two opposite edge flags together mean the leaf spans the page in that direction, so no
        // other leaf could be wider or taller. 128 x 32 on a 64 x 64 page gives factors 0.5 and 1,
        // and the smaller one makes it 64 x 16.
        float fw = kDefaultShrinkFactor, fh = kDefaultShrinkFactor;
        if ((node->edges & (kRectEdgeLeft | kRectEdgeRight)) == (kRectEdgeLeft | kRectEdgeRight) &&
            w > node->width)
            fw = node->width / w;
        if ((node->edges & (kRectEdgeTop | kRectEdgeBottom)) == (kRectEdgeTop | kRectEdgeBottom) &&
            h > node->height)
            fh = node->height / h;
        const float f = std::min(fw, fh);
        if (f < 1.0f) {
            w = std::floor(w * f);
            h = std::floor(h * f);
            *width = w;
            *height = h;
        }
    }
    // Against the page's right or bottom border no padding is needed.
    if (w > node->width - paddingX + kFitTolerance && (node->edges & kRectEdgeRight) != 0 && node->width >= w)
        paddingX = node->width - w;
    if (h > node->height - paddingY + kFitTolerance && (node->edges & kRectEdgeBottom) != 0 &&
        node->height >= h)
        paddingY = node->height - h;
    // Padding that survived the border rule must fit as well: 32 wide with padding 2 is refused by
    // a leaf 33 wide that does not reach the right border.
    if (w > node->width - paddingX + kFitTolerance || h > node->height - paddingY + kFitTolerance)
        return nullptr;
    const float dw = node->width - w, dh = node->height - h;
    // Slack of up to twice the padding on both axes counts as full, because a further cut would
    // leave a strip no wider than one padding.
    if ((dw <= std::max(0.0f, 2 * paddingX) && dh <= std::max(0.0f, 2 * paddingY)) ||
        (roundTo4 && dw <= 0 && dh <= 0)) {
        node->filled = true;
        return node;
    }
    const uint32_t e = node->edges;
    // The cut goes across the larger slack, which keeps the biggest spare piece whole. For 5 x 3
    // with padding 1 and rounding on 64 x 64, the slack is 59 x 61, so the first cut is at height
    // 4 and the next, inside that row, at width 8.
    if (dh < dw) {
        float cut = w + paddingX;
        if (roundTo4) cut = RoundUp4(cut);
        // A cut that leaves nothing to the right would split forever.
        if (cut >= node->width) {
            // In the 8 x 4 piece of that example the slack of 3 exceeds twice the padding, but 6
            // rounds up to 8 again, so the leaf is taken whole.
            node->filled = true;
            return node;
        }
        // 12 keeps the top and bottom flags, 3 in the other branch left and right. Each child
        // loses the flag on the side of the cut, so padding is dropped only at real page borders.
        node->first = NewNode(node->x, node->y, cut, node->height, (e & 12) | (e & kRectEdgeLeft));
        node->second =
            NewNode(node->x + cut, node->y, node->width - cut, node->height, (e & 12) | (e & kRectEdgeRight));
    } else {
        float cut = h + paddingY;
        if (roundTo4) cut = RoundUp4(cut);
        if (cut >= node->height) {
            node->filled = true;
            return node;
        }
        node->first = NewNode(node->x, node->y, node->width, cut, (e & 3) | (e & kRectEdgeTop));
        node->second =
            NewNode(node->x, node->y + cut, node->width, node->height - cut, (e & 3) | (e & kRectEdgeBottom));
    }
    if (node->first == nullptr || node->second == nullptr) return nullptr;
    // Shrinking is off from here, since the size was already settled against the larger leaf.
    return RectPackNode_Insert(node->first, width, height, paddingX, paddingY, roundTo4, false);
}

bool PackRects(std::span<PackRectSize> rects, float pageWidth, float pageHeight, float padding,
               std::span<PackRectPosition> positions, std::span<int32_t> pageIndices, int32_t* pageCount) {
    *pageCount = 0;
    if (padding < 0 || pageWidth < 0 || pageHeight < 0) return false;
    if (positions.size() < rects.size() || pageIndices.size() < rects.size()) return false;
    std::vector<RectPackNode*> pages;
    bool ok = true;
    for (size_t i = 0; i < rects.size() && ok; ++i) {
        RectPackNode* leaf = nullptr;
        size_t page = 0;
        // The increment also runs after the page that accepted, hence the decrement below.
        for (; page < pages.size() && leaf == nullptr; ++page)
            leaf = RectPackNode_Insert(pages[page], &rects[i].width, &rects[i].height, padding, padding,
                                       false, true);
        if (leaf != nullptr) {
            --page;
        } else {
            RectPackNode* root = RectPackNode_CreateRoot(pageWidth, pageHeight);
            if (root == nullptr) {
                ok = false;
                break;
            }
            // Stored before the insertion, so the cleanup at the end also frees a page whose first
            // insertion fails.
            pages.push_back(root);
            page = pages.size() - 1;
            leaf =
                RectPackNode_Insert(root, &rects[i].width, &rects[i].height, padding, padding, false, true);
            if (leaf == nullptr) ok = false;  // does not fit an empty page either
        }
        if (leaf != nullptr) {
            positions[i] = PackRectPosition{leaf->x, leaf->y};
            pageIndices[i] = static_cast<int32_t>(page);
        }
    }
    for (RectPackNode* root : pages) RectPackNode_Release(root);
    *pageCount = ok ? static_cast<int32_t>(pages.size()) : 0;
    return ok;
}

}  // namespace orrery
