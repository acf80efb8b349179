// Flattened views of a node tree: the tree laid out as one array in
// depth-first pre-order, where every item knows its depth and the offsets to
// its parent and to the item after its subtree, with a slot per node index
// that maps a handle to its item. A view is rebuilt in steps when its tree's
// version moves on; queries read the last complete layout.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "nodes/node_error.h"
#include "nodes/node_tree.h"
#include "nodes/tree_node_handle.h"
#include "objects/identity/held_objects.h"

namespace orrery {

struct FlatNodeItem {
    TreeNodeHandle node;
    int32_t reservedA;
    int32_t reservedB;
    int32_t parentOffset;
    int32_t subtreeSize;
    int32_t valueA;  // the node's child count
    int32_t valueB;  // the node's user value
    int32_t depth;
};
static_assert(sizeof(FlatNodeItem) == 36);
static_assert(offsetof(FlatNodeItem, parentOffset) == 16);
static_assert(offsetof(FlatNodeItem, subtreeSize) == 20);
static_assert(offsetof(FlatNodeItem, depth) == 32);

struct NodeSlot {
    int32_t word;
    int32_t generation;
    int32_t position;
};
static_assert(sizeof(NodeSlot) == 12);
static_assert(offsetof(NodeSlot, position) == 8);

struct FlatNodeList {
    LabeledArray<FlatNodeItem> items;
    uint64_t builtCount;
    LabeledArray<NodeSlot> slots;
    uint64_t reserved[2];
    int32_t version;
};

// A node waiting to be laid out: its handle, its parent's item and depth.
struct FlatBuildEntry {
    TreeNodeHandle node;
    int32_t parentPosition;
    int32_t depth;
};

// Scripts hold flat views by address, from FlatNodeView_Create to FlatNodeView_Destroy;
// their entry points answer a null one.
inline constexpr HeldKind kFlatNodeViewHeld{"flat node view", /*entryPointsTakeNull=*/true};

struct FlatNodeView {
    static constexpr const HeldKind& kHeldByScripts = kFlatNodeViewHeld;
    uint64_t owner;
    NodeTree* tree;
    FlatNodeList current;
    FlatNodeList second;
    LabeledArray<FlatBuildEntry> pending;
    void* block;
    int32_t pendingWork;
    int32_t cursor;
};

// Items laid out per rebuild step.
inline constexpr int32_t kFlatViewStepItems = 256;

void FlatNodeList_Init(FlatNodeList* list);
void FlatNodeList_Free(FlatNodeList* list);
// Fills the slot table from the items for a tree of slotCount node records.
void FlatNodeList_BuildSlots(FlatNodeList* list, uint64_t slotCount);
// The item position of a handle valid in the slot table, else −1 (null and
// invalid alike; callers that must tell them apart test first).
int32_t FlatNodeList_Position(const FlatNodeList* list, TreeNodeHandle node);
bool FlatNodeList_IsValid(const FlatNodeList* list, TreeNodeHandle node);

// Null when the allocation fails.
FlatNodeView* FlatNodeView_Create(uint64_t owner, NodeTree* tree);
void FlatNodeView_Destroy(FlatNodeView* view);
bool FlatNodeView_IsPending(const FlatNodeView* view);
bool FlatNodeView_NeedsUpdate(const FlatNodeView* view);
// One rebuild step; true while work remains.
bool FlatNodeView_UpdateStep(FlatNodeView* view);
bool FlatNodeView_UpdateFor(FlatNodeView* view, double budget);
void FlatNodeView_Update(FlatNodeView* view);

// The queries over a layout. The view kind decides which ones answer the
// tree's root without looking it up.
enum class NodeViewKind : uint8_t { View, Model };

struct NodeViewQuery {
    const FlatNodeList* list;
    const NodeTree* tree;
    NodeViewKind kind;
};

int32_t View_GetPosition(const NodeViewQuery& view, TreeNodeHandle node, NodeError* error);
bool View_Contains(const NodeViewQuery& view, TreeNodeHandle node, NodeError* error);
TreeNodeHandle View_GetParent(const NodeViewQuery& view, TreeNodeHandle node, NodeError* error);
TreeNodeHandle View_GetNextSibling(const NodeViewQuery& view, TreeNodeHandle node, NodeError* error);
int32_t View_GetValueA(const NodeViewQuery& view, TreeNodeHandle node, NodeError* error);
int32_t View_GetValueB(const NodeViewQuery& view, TreeNodeHandle node, NodeError* error);
int32_t View_GetDescendantCount(const NodeViewQuery& view, TreeNodeHandle node, NodeError* error);
int32_t View_GetDepth(const NodeViewQuery& view, TreeNodeHandle node, NodeError* error);

}  // namespace orrery
