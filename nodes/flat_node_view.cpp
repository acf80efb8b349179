/*
 * Builds a tree's layout in a second list while queries keep reading the current one, then swaps
 * the two. Each update step pops nodes from a pending stack and appends their items; when the
 * stack runs empty, Finish sums subtree sizes, fills the slot table and swaps. A version taken at
 * the start of a rebuild tells later steps whether the tree has changed and the work must start
 * again. The View_ queries turn a handle into an item position through the slot table and reach
 * neighbours by adding the item's offsets.
 */
#include "nodes/flat_node_view.h"

#include <utility>

#include "nodes/timed_loop.h"
#include "scripting/script_runtime_api.h"

namespace orrery {
namespace {

constexpr const char kFile[] = "nodes/flat_node_view.cpp";

// Starts a rebuild, or restarts one, by dropping the counts. The version is recorded before any
// node is read, so a later change to the tree is noticed by the next step. The root's parent
// position of −1 becomes a parent offset of 0.
void Begin(FlatNodeView* view) {
    view->second.items.count = 0;
    view->pending.count = 0;
    view->second.version = view->tree->version;
    LabeledArray_PushBack(view->pending, FlatBuildEntry{view->tree->root, -1, 0});
    view->pendingWork = 1;
    view->cursor = 0;
}

// Sizes from the back: each item adds its subtree to its parent's.
void Finish(FlatNodeView* view) {
    FlatNodeList& built = view->second;
    // A parent stands before its descendants, so going backwards an item's size is final when it
    // is added. For A{B{C}, D}, D makes A 2, C makes B 2, then B makes A 4.
    for (uint64_t i = built.items.count; i-- > 0;) {
        const FlatNodeItem& item = built.items.data[i];
        if (item.parentOffset != 0) built.items.data[static_cast<int64_t>(i) + item.parentOffset].subtreeSize +=
            item.subtreeSize;
    }
    FlatNodeList_BuildSlots(&built, view->tree->nodes.count);
    built.builtCount = built.items.count;
    // Sizes and slots must be complete before the swap, since queries read `current`. The old
    // layout becomes the buffer for the next rebuild.
    std::swap(view->current, view->second);
    view->pendingWork = 0;
    view->cursor = -1;
}

// The item of a handle, or what the query answers instead: `position` −1
// for a bad position, `answered` when the root test or the error decided.
struct Located {
    int32_t position = -1;
    bool answered = false;
};

// Tests run in order: root, null, validity. The root answer sets no error, while a null or invalid
// handle does. A result with `position` −1 and `answered` false means a valid handle without an
// item, for which callers return their default quietly.
Located Locate(const NodeViewQuery& view, TreeNodeHandle node, bool rootTest, NodeError* error) {
    Located located;
    if (rootTest && view.tree != nullptr && node == view.tree->root && !TreeNodeHandle_IsNull(node)) {
        located.answered = true;
        return located;
    }
    if (TreeNodeHandle_IsNull(node)) {
        NodeError_Set(error, kNodeErrorNullNode);
        located.answered = true;
        return located;
    }
    if (!FlatNodeList_IsValid(view.list, node)) {
        NodeError_SetWithValues(error, kNodeErrorInvalidHandle, node.index, node.generation);
        located.answered = true;
        return located;
    }
    const int32_t position = view.list->slots.data[TreeNodeHandle_Slot(node)].position;
    if (position >= 0 && static_cast<uint64_t>(position) < view.list->items.count) located.position = position;
    return located;
}

bool InItems(const FlatNodeList* list, int64_t position) {
    return position >= 0 && static_cast<uint64_t>(position) < list->items.count;
}

}  // namespace

void FlatNodeList_Init(FlatNodeList* list) {
    *list = FlatNodeList{};
    LabeledArray_Init(list->items, kNodeTreeLabel);
    LabeledArray_Init(list->slots, kNodeTreeLabel);
    // Marks a list that has not been built, for the comparison with the tree's version.
    list->version = -1;
}

void FlatNodeList_Free(FlatNodeList* list) {
    LabeledArray_FreeAndReset(list->items);
    LabeledArray_FreeAndReset(list->slots);
}

void FlatNodeList_BuildSlots(FlatNodeList* list, uint64_t slotCount) {
    if (slotCount > list->slots.Capacity()) LabeledArray_Reserve(list->slots, slotCount, true);
    list->slots.count = slotCount;
    // Every slot is reset first, so a record the layout never reached keeps generation 0 and
    // position −1 instead of an entry from an older layout.
    for (NodeSlot& slot : list->slots) slot = NodeSlot{0, 0, -1};
    for (uint64_t i = 0; i < list->items.count; ++i) {
        const TreeNodeHandle node = list->items.data[i].node;
        const uint64_t slot = TreeNodeHandle_Slot(node);
        if (slot < slotCount) list->slots.data[slot] = NodeSlot{0, node.generation, static_cast<int32_t>(i)};
    }
}

// Judges the handle by the generations stored when this list was built, not by the live tree:
// until the next rebuild completes, a changed tree does not alter the answer.
bool FlatNodeList_IsValid(const FlatNodeList* list, TreeNodeHandle node) {
    return TreeNodeHandle_IsValidIn(node, list->slots.data, list->slots.count,
                                    [](const NodeSlot& slot) { return slot.generation; });
}

int32_t FlatNodeList_Position(const FlatNodeList* list, TreeNodeHandle node) {
    if (!FlatNodeList_IsValid(list, node)) return -1;
    return list->slots.data[TreeNodeHandle_Slot(node)].position;
}

// The allocation runs no constructor, so each field must be set here, including one added later.
// The layout stays empty until the first update. The tree is only pointed at, and Destroy does not
// free it.
FlatNodeView* FlatNodeView_Create(uint64_t owner, NodeTree* tree) {
    auto* view = static_cast<FlatNodeView*>(
        AllocLabeled(LabelledAllocator_Instance(), sizeof(FlatNodeView), 8, kNodeTreeLabel, 0, kFile, __LINE__));
    if (view == nullptr) return nullptr;
    view->owner = owner;
    view->tree = tree;
    FlatNodeList_Init(&view->current);
    FlatNodeList_Init(&view->second);
    LabeledArray_Init(view->pending, kNodeTreeLabel);
    view->block = nullptr;
    view->pendingWork = 0;
    view->cursor = -1;
    // Entered once all fields are set; Destroy leaves before it frees anything, so the
    // registration covers only a complete view.
    HeldObject_Enter(view);
    return view;
}

void FlatNodeView_Destroy(FlatNodeView* view) {
    if (view == nullptr) return;
    HeldObject_Leave(view);
    // An owner of 0 means there is no script handle to free.
    if (view->owner != 0 && g_scriptRuntime.ScriptRuntime_FreeHandle != nullptr)
        ScriptRuntimeApi_FreeHandle(static_cast<ManagedHandle>(view->owner));
    LabeledArray_FreeAndReset(view->pending);
    FlatNodeList_Free(&view->second);
    FlatNodeList_Free(&view->current);
    MemoryLabel_Release(view, kNodeTreeLabel, kFile, __LINE__);
}

bool FlatNodeView_IsPending(const FlatNodeView* view) { return view->pendingWork != 0; }

bool FlatNodeView_NeedsUpdate(const FlatNodeView* view) {
    return view->pendingWork != 0 || (view->tree != nullptr && view->current.version != view->tree->version);
}

// Lays out at most 256 entries. A tree of 600 nodes takes three calls, returning true, true, then
// false as the last 88 are placed and Finish runs. False also means that there was nothing to do.
bool FlatNodeView_UpdateStep(FlatNodeView* view) {
    if (view->tree == nullptr) return false;
    if (view->pendingWork == 0) {
        if (view->current.version == view->tree->version) return false;
        Begin(view);
    } else if (view->second.version != view->tree->version) {
        Begin(view);  // the tree changed under the rebuild
    }
    NodeTree* tree = view->tree;
    FlatNodeList& built = view->second;
    for (int32_t done = 0; done < kFlatViewStepItems && !view->pending.empty(); ++done) {
        // Copied out because the pushes below reuse the popped place in the array.
        const FlatBuildEntry entry = view->pending.data[--view->pending.count];
        const TreeNodeRecord* record = NodeTree_Find(tree, entry.node);
        // A handle the tree no longer finds is dropped together with its subtree, as its children
        // are never pushed; it still uses up one of the step's entries.
        if (record == nullptr) continue;
        const auto position = static_cast<int32_t>(built.items.count);
        const std::span<const TreeNodeHandle> children = NodeTree_Children(tree, entry.node);
        // The parent offset is the parent's position less this one: D at 3 under the root at 0
        // gets −3. The size starts at 1, for the node itself, and Finish adds the rest.
        LabeledArray_PushBack(built.items,
                              FlatNodeItem{entry.node, 0, 0, entry.parentPosition < 0 ? 0 : entry.parentPosition - position,
                                           1, static_cast<int32_t>(children.size()), record->userValue, entry.depth});
        // Pushed last child first, so the first child is laid out next.
        for (size_t i = children.size(); i-- > 0;)
            LabeledArray_PushBack(view->pending, FlatBuildEntry{children[i], position, entry.depth + 1});
    }
    view->cursor = static_cast<int32_t>(built.items.count);
    if (!view->pending.empty()) return true;
    Finish(view);
    return false;
}

bool FlatNodeView_UpdateFor(FlatNodeView* view, double budget) {
    return TimedLoop_Run(budget, [&] { return FlatNodeView_UpdateStep(view); });
}

void FlatNodeView_Update(FlatNodeView* view) {
    while (FlatNodeView_UpdateStep(view)) {
    }
}

// Only a null handle raises an error here; a stale or foreign one gives −1 quietly, unlike the
// queries that go through Locate.
int32_t View_GetPosition(const NodeViewQuery& view, TreeNodeHandle node, NodeError* error) {
    if (TreeNodeHandle_IsNull(node)) {
        NodeError_Set(error, kNodeErrorNullNode);
        return -1;
    }
    return FlatNodeList_Position(view.list, node);
}

bool View_Contains(const NodeViewQuery& view, TreeNodeHandle node, NodeError* error) {
    return View_GetPosition(view, node, error) != -1;
}

TreeNodeHandle View_GetParent(const NodeViewQuery& view, TreeNodeHandle node, NodeError* error) {
    const Located at = Locate(view, node, true, error);
    if (at.answered || at.position < 0) return TreeNodeHandle_Null;
    const int64_t parent = static_cast<int64_t>(at.position) + view.list->items.data[at.position].parentOffset;
    // An offset of 0 leads back to the item itself, which means no parent.
    if (!InItems(view.list, parent) || parent == at.position) return TreeNodeHandle_Null;
    return view.list->items.data[parent].node;
}

TreeNodeHandle View_GetNextSibling(const NodeViewQuery& view, TreeNodeHandle node, NodeError* error) {
    const Located at = Locate(view, node, view.kind == NodeViewKind::Model, error);
    if (at.answered || at.position < 0) return TreeNodeHandle_Null;
    const FlatNodeItem& item = view.list->items.data[at.position];
    // Skipping the subtree lands on the next sibling if there is one. In A{B{C}, D}, B at 1 with
    // size 2 leads to D at 3; C at 2 with size 1 also leads to 3, but D's depth 1 differs from C's
    // 2, so C has none.
    const int64_t next = static_cast<int64_t>(at.position) + item.subtreeSize;
    if (!InItems(view.list, next) || next == at.position || view.list->items.data[next].depth != item.depth)
        return TreeNodeHandle_Null;
    return view.list->items.data[next].node;
}

// The root test applies to both view kinds, so the root answers −1, not its child count.
int32_t View_GetValueA(const NodeViewQuery& view, TreeNodeHandle node, NodeError* error) {
    const Located at = Locate(view, node, true, error);
    return at.answered || at.position < 0 ? -1 : view.list->items.data[at.position].valueA;
}

int32_t View_GetValueB(const NodeViewQuery& view, TreeNodeHandle node, NodeError* error) {
    const Located at = Locate(view, node, false, error);
    return at.answered || at.position < 0 ? 0 : view.list->items.data[at.position].valueB;
}

int32_t View_GetDescendantCount(const NodeViewQuery& view, TreeNodeHandle node, NodeError* error) {
    const Located at = Locate(view, node, false, error);
    // The subtree size counts the node itself, hence the minus one.
    return at.answered || at.position < 0 ? 0 : view.list->items.data[at.position].subtreeSize - 1;
}

// A Model answers −1 for the root, while a View looks it up and finds 0.
int32_t View_GetDepth(const NodeViewQuery& view, TreeNodeHandle node, NodeError* error) {
    const Located at = Locate(view, node, view.kind == NodeViewKind::Model, error);
    return at.answered || at.position < 0 ? -1 : view.list->items.data[at.position].depth;
}

}  // namespace orrery
