/*
 * Stores a hierarchy as a flat table of records: a handle's index picks the record, and its
 * generation must match for the handle to be valid. Each link is kept twice, as the parent in the
 * child's record and as an entry in the parent's child list, so creating, moving and releasing
 * nodes updates both sides. A handle is reserved first and given a node afterwards; releasing puts
 * it on a free list that later reservations draw from. Creation can move the table, so record
 * pointers must not be held across it. Structural changes also step the tree's version.
 */
#include "nodes/node_tree.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "nodes/node_command_list.h"
#include "nodes/node_tree_extension.h"

namespace orrery {
namespace {

constexpr const char kFile[] = "nodes/node_tree.cpp";
// A capacity request only saves regrowth; past this many records beyond the
// current count it is a script's guess and not worth committing memory to.
constexpr int64_t kReserveHintLimit = int64_t{1} << 20;

// The heap form of a child list, unpacked from its first 16 bytes. It is a snapshot: a changed
// count has no effect until WriteHeap stores it back.
struct HeapView {
    TreeNodeHandle* data;
    int32_t count;
    int32_t capacity;
};

// Meaningful only while ChildList_IsHeap holds, since an inline list keeps handles in these same
// bytes. The fields go through memcpy because the storage is declared as handle slots, not as a
// pointer and two counts.
HeapView ReadHeap(const ChildList& list) {
    HeapView view;
    std::memcpy(&view.data, reinterpret_cast<const uint8_t*>(&list) + 0, sizeof view.data);
    std::memcpy(&view.count, reinterpret_cast<const uint8_t*>(&list) + 8, sizeof view.count);
    std::memcpy(&view.capacity, reinterpret_cast<const uint8_t*>(&list) + 12, sizeof view.capacity);
    return view;
}

// Overwrites all 32 bytes, so anything still needed from the old form must be read before the
// call.
void WriteHeap(ChildList& list, const HeapView& view) {
    std::memset(&list, 0, sizeof list);
    std::memcpy(reinterpret_cast<uint8_t*>(&list) + 0, &view.data, sizeof view.data);
    std::memcpy(reinterpret_cast<uint8_t*>(&list) + 8, &view.count, sizeof view.count);
    std::memcpy(reinterpret_cast<uint8_t*>(&list) + 12, &view.capacity, sizeof view.capacity);
    // Without this marker the pointer bytes would be taken for inline handles.
    list.slots[2].index = -1;
}

// Moves the list to the heap (or a larger heap block) of at least capacity.
void GrowHeap(ChildList& list, int32_t capacity) {
    const int32_t count = ChildList_Count(list);
    auto* data = static_cast<TreeNodeHandle*>(MemoryLabel_Allocate(
        MemoryLabel_ArrayBytes(static_cast<size_t>(capacity), sizeof(TreeNodeHandle)), alignof(TreeNodeHandle),
        kNodeTreeLabel, kFile, __LINE__));
    // The copy comes before the release and before WriteHeap, because the source is either the old
    // heap block or the slots inside the list itself. The capacity must be at least the count, or
    // this writes past the new block.
    std::memcpy(data, ChildList_Data(list), static_cast<size_t>(count) * sizeof(TreeNodeHandle));
    if (ChildList_IsHeap(list)) MemoryLabel_Release(ReadHeap(list).data, kNodeTreeLabel, kFile, __LINE__);
    WriteHeap(list, HeapView{data, count, capacity});
}

// For heap lists only: on an inline list this would reinterpret handle bytes as a pointer and mark
// them as heap storage.
void SetCount(ChildList& list, int32_t count) {
    HeapView view = ReadHeap(list);
    view.count = count;
    WriteHeap(list, view);
}

// Handle indices start at 1, so index 1 is the first record. The caller must know that the index
// lies between 1 and the table's count, since nothing is checked here.
TreeNodeRecord* RecordAt(NodeTree* tree, int32_t index) { return &tree->nodes.data[index - 1]; }

// Makes the table cover the handle's index; new records are empty.
void CoverIndex(NodeTree* tree, int32_t index) {
    const uint64_t needed = static_cast<uint64_t>(index);
    if (needed <= tree->nodes.count) return;
    if (needed > tree->nodes.Capacity()) LabeledArray_Reserve(tree->nodes, needed, false);
    // Zeroed bytes make a dead record with an empty inline child list, which lookups and frees
    // rely on for slots that were skipped. Covering index 5 in a table of 2 records clears the
    // third to fifth.
    std::memset(static_cast<void*>(tree->nodes.data + tree->nodes.count), 0,
                (needed - tree->nodes.count) * sizeof(TreeNodeRecord));
    tree->nodes.count = needed;
}

// Climbs from node towards the root until it meets ancestor, a null parent or a handle without a
// live record. The comparison comes before the lookup, so equal handles give true at the first
// step.
bool IsAncestorOrSelf(const NodeTree* tree, TreeNodeHandle ancestor, TreeNodeHandle node) {
    // Bounded by the table size, so a damaged parent chain cannot loop.
    for (uint64_t steps = 0; steps <= tree->nodes.count; ++steps) {
        if (node == ancestor) return true;
        const TreeNodeRecord* record = NodeTree_Find(tree, node);
        if (record == nullptr || TreeNodeHandle_IsNull(record->parent)) return false;
        node = record->parent;
    }
    return false;
}

void FreeProperty(NodeProperty& property) {
    if (property.bytes != nullptr) MemoryLabel_Release(property.bytes, kNodeTreeLabel, kFile, __LINE__);
}

void RemovePropertiesOf(NodeTree* tree, TreeNodeHandle node) {
    uint64_t kept = 0;
    // Compacts in place and keeps the order of what remains. The write position never passes the
    // entry being read, so entries for nodes A, B, A, C end as B, C with a count of 2.
    for (NodeProperty& property : tree->properties) {
        if (property.node == node)
            FreeProperty(property);
        else
            tree->properties.data[kept++] = property;
    }
    tree->properties.count = kept;
}

}  // namespace

// Nodes have indices of 1 or more and an empty slot has 0, so a negative index in the third slot
// cannot be an inline child.
bool ChildList_IsHeap(const ChildList& list) { return list.slots[2].index < 0; }

int32_t ChildList_Count(const ChildList& list) {
    if (ChildList_IsHeap(list)) return ReadHeap(list).count;
    // An inline list stores no count, so the last used slot is searched from the end: indices 5,
    // 7, 0, 0 give 2.
    for (int32_t i = kChildListInlineCapacity; i > 0; --i)
        if (list.slots[i - 1].index != 0) return i;
    return 0;
}

int32_t ChildList_Capacity(const ChildList& list) {
    return ChildList_IsHeap(list) ? ReadHeap(list).capacity : kChildListInlineCapacity;
}

// For an inline list the pointer aims into the list itself, so it goes stale when the record
// holding the list moves or the list grows onto the heap.
TreeNodeHandle* ChildList_Data(ChildList& list) {
    return ChildList_IsHeap(list) ? ReadHeap(list).data : list.slots;
}
const TreeNodeHandle* ChildList_Data(const ChildList& list) {
    return ChildList_IsHeap(list) ? ReadHeap(list).data : list.slots;
}

// Only ever grows: a request of 4 or less leaves an inline list inline.
void ChildList_Reserve(ChildList& list, int32_t capacity) {
    if (capacity > ChildList_Capacity(list)) GrowHeap(list, capacity);
}

void ChildList_Insert(ChildList& list, int32_t position, TreeNodeHandle child) {
    const int32_t count = ChildList_Count(list);
    // Growing must come before the data pointer is taken, as it replaces the storage. A full
    // inline list goes from 4 to 8, then to 16, which spreads the copying over many inserts.
    if (count == ChildList_Capacity(list)) GrowHeap(list, std::max(2 * count, 2 * kChildListInlineCapacity));
    // With 3 children, -1 becomes 0 and 9 becomes 3. A negative position therefore means first
    // here, while NodeTree_SetParent turns it into last before calling.
    position = std::clamp(position, 0, count);
    TreeNodeHandle* data = ChildList_Data(list);
    std::memmove(data + position + 1, data + position, static_cast<size_t>(count - position) * sizeof *data);
    data[position] = child;
    // An inline list needs no update, since the newly filled slot is what ChildList_Count finds.
    if (ChildList_IsHeap(list)) SetCount(list, count + 1);
}

bool ChildList_Remove(ChildList& list, TreeNodeHandle child) {
    const int32_t count = ChildList_Count(list);
    TreeNodeHandle* data = ChildList_Data(list);
    const TreeNodeHandle* found = std::find(data, data + count, child);
    if (found == data + count) return false;
    const auto position = static_cast<int32_t>(found - data);
    std::memmove(data + position, data + position + 1, static_cast<size_t>(count - position - 1) * sizeof *data);
    // Inline, the slot left over by the shift must be nulled or the last child would count twice:
    // removing 5 from 5, 7, 9 shifts to 7, 9, 9 and then clears the third slot. A heap list just
    // lowers its count and stays on the heap, even with four children or fewer.
    if (ChildList_IsHeap(list))
        SetCount(list, count - 1);
    else
        data[count - 1] = TreeNodeHandle_Null;
    return true;
}

void ChildList_Free(ChildList& list) {
    if (ChildList_IsHeap(list)) MemoryLabel_Release(ReadHeap(list).data, kNodeTreeLabel, kFile, __LINE__);
    // Zeroing leaves an empty inline list, so freeing it again does nothing.
    std::memset(&list, 0, sizeof list);
}

void NodeTree_Construct(NodeTree* tree) {
    // Fields not set below, such as the version and the chain of command lists, start from this
    // zeroing.
    std::memset(static_cast<void*>(tree), 0, sizeof *tree);
    LabeledArray_Init(tree->freeList, kNodeTreeLabel);
    LabeledArray_Init(tree->nodes, kNodeTreeLabel);
    LabeledArray_Init(tree->properties, kNodeTreeLabel);
    LabeledArray_Init(tree->extensions, kNodeTreeLabel);
    ShortString_InitWithLabel(tree->name, kNodeTreeLabel);
    tree->nextIndex = 1;
    tree->commands.tree = tree;
    TreeNodeHandle root{};
    // With nextIndex at 1 and nothing on the free list, this yields index 1, generation 1. The
    // root's record is filled in by hand because NodeTree_CreateNode demands a live parent.
    NodeTree_ReserveHandle(tree, &root);
    CoverIndex(tree, root.index);
    TreeNodeRecord* record = RecordAt(tree, root.index);
    record->state = kNodeRecordAlive;
    record->generation = root.generation;
    record->parent = TreeNodeHandle_Null;
    tree->root = root;
    tree->nodeCount = 1;
    // Entered only once the tree is complete; NodeTree_Destruct mirrors this by leaving before it
    // takes anything apart.
    HeldObject_Enter(tree);
}

void NodeTree_Destruct(NodeTree* tree) {
    HeldObject_Leave(tree);
    // Command lists and extensions let go of the tree while its records, properties and command
    // stream are still in place.
    NodeCommandLists_Unbind(tree);
    NodeTree_DestroyExtensions(tree);
    // The heap blocks are reachable only through the records, so they go before the table. Dead
    // records are visited too, but their lists were zeroed on release and free nothing.
    for (TreeNodeRecord& record : tree->nodes) ChildList_Free(record.children);
    LabeledArray_FreeAndReset(tree->nodes);
    LabeledArray_FreeAndReset(tree->freeList);
    for (NodeProperty& property : tree->properties) FreeProperty(property);
    LabeledArray_FreeAndReset(tree->properties);
    if (tree->commands.data != nullptr)
        MemoryLabel_Release(tree->commands.data, kNodeTreeLabel, kFile, __LINE__);
    tree->commands = NodeCommandStream{nullptr, 0, 0, 0, tree};
    ShortString_Destroy(tree->name);
    ShortString_InitWithLabel(tree->name, kNodeTreeLabel);
    tree->nodeCount = 0;
}

void NodeTree_SetName(NodeTree* tree, const char* text, size_t length) { ShortString_Assign(tree->name, text, length); }

void NodeTree_CopyName(const NodeTree* tree, ShortString* out) {
    ShortString_Assign(*out, ShortString_CStr(tree->name), ShortString_Size(tree->name));
}

// A handle must match its slot's generation and the record must also be alive. The result points
// into the table, so look it up again after anything that can grow the table.
const TreeNodeRecord* NodeTree_Find(const NodeTree* tree, TreeNodeHandle handle) {
    if (tree == nullptr) return nullptr;
    const bool valid = TreeNodeHandle_IsValidIn(handle, tree->nodes.data, tree->nodes.count,
                                                [](const TreeNodeRecord& record) { return record.generation; });
    if (!valid) return nullptr;
    // A released record keeps its generation until its handle is reused, so
    // the existence bit is what retires the released handle.
    const TreeNodeRecord* record = &tree->nodes.data[TreeNodeHandle_Slot(handle)];
    return (record->state & kNodeRecordAlive) != 0 ? record : nullptr;
}
TreeNodeRecord* NodeTree_Find(NodeTree* tree, TreeNodeHandle handle) {
    return const_cast<TreeNodeRecord*>(NodeTree_Find(static_cast<const NodeTree*>(tree), handle));
}

bool NodeTree_IsValid(const NodeTree* tree, TreeNodeHandle handle) { return NodeTree_Find(tree, handle) != nullptr; }

bool NodeTree_CheckNode(const NodeTree* tree, TreeNodeHandle handle, NodeError* error,
                        const NodeErrorDescriptor& nullDescriptor) {
    if (TreeNodeHandle_IsNull(handle)) {
        NodeError_Set(error, nullDescriptor);
        return false;
    }
    // A null tree with a non-null handle also ends here, because NodeTree_Find finds nothing in
    // it.
    if (!NodeTree_IsValid(tree, handle)) {
        NodeError_SetWithValues(error, kNodeErrorInvalidHandle, handle.index, handle.generation);
        return false;
    }
    return true;
}

bool NodeTree_CanReserve(const NodeTree* tree, int64_t count) {
    // Each reservation lowers free count − nextIndex by one, so the room of
    // the single test covers a run of them.
    const int64_t room = static_cast<int64_t>(tree->freeList.count) - tree->nextIndex + 2147483647;
    return tree->nextIndex > 0 && room >= count;
}

bool NodeTree_CreateNode(NodeTree* tree, TreeNodeHandle parent, TreeNodeHandle handle, uint32_t creatorTag,
                         NodeError* error) {
    if (!NodeTree_CheckNode(tree, parent, error, kNodeErrorNullParent)) return false;
    // The index must have been handed out by a reservation, so it lies below nextIndex, and its
    // slot must not hold a live node. The slot is compared with the table size before the record
    // is read, because a reserved index may still lie beyond the table.
    if (handle.index <= 0 || handle.index >= tree->nextIndex ||
        (TreeNodeHandle_Slot(handle) < tree->nodes.count &&
         (RecordAt(tree, handle.index)->state & kNodeRecordAlive) != 0)) {
        NodeError_SetWithValues(error, kNodeErrorInvalidHandle, handle.index, handle.generation);
        return false;
    }
    CoverIndex(tree, handle.index);
    // Looked up only after CoverIndex, which can move the table and leave earlier record pointers
    // dangling.
    TreeNodeRecord* parentRecord = NodeTree_Find(tree, parent);
    const int32_t position = ChildList_Count(parentRecord->children);
    ChildList_Insert(parentRecord->children, position, handle);
    TreeNodeRecord* record = RecordAt(tree, handle.index);
    // Clears what an earlier node left in this slot, such as its user value. Its child list was
    // already freed on release, so no block is lost.
    std::memset(static_cast<void*>(record), 0, sizeof *record);
    record->state = kNodeRecordAlive;
    record->generation = handle.generation;
    record->parent = parent;
    record->siblingValue = position;
    record->creatorTag = creatorTag;
    ++tree->nodeCount;
    tree->version = NodeVersion_Next(tree->version);
    return true;
}

bool NodeTree_AddChildren(NodeTree* tree, TreeNodeHandle parent, int32_t count, TreeNodeHandle* handles,
                          NodeError* error) {
    if (!NodeTree_CheckNode(tree, parent, error, kNodeErrorNullParent)) return false;
    // Asked once for the whole run, which is why the reservations below are not tested one by one.
    // A count of 0 adds nothing and succeeds.
    if (!NodeTree_CanReserve(tree, count)) {
        NodeError_Set(error, kNodeErrorReservation);
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        NodeTree_ReserveHandle(tree, &handles[i]);
        if (!NodeTree_CreateNode(tree, parent, handles[i], 0, error)) return false;
    }
    return true;
}

bool NodeTree_ReleaseNode(NodeTree* tree, TreeNodeHandle node, NodeError* error) {
    if (!NodeTree_CheckNode(tree, node, error)) return false;
    if (node == tree->root) {
        NodeError_Set(error, kNodeErrorRoot);
        return false;
    }
    TreeNodeRecord* parent = NodeTree_Find(tree, NodeTree_Find(tree, node)->parent);
    // Only the top node leaves a list that survives; the lists inside the subtree are freed whole
    // below.
    if (parent != nullptr) ChildList_Remove(parent->children, node);
    // The subtree's handles, parents before children, go to the free list.
    LabeledArray<TreeNodeHandle> pending;
    LabeledArray_Init(pending, kMemoryLabelTemp);
    LabeledArray_PushBack(pending, node);
    while (!pending.empty()) {
        // An explicit stack keeps deep trees from recursing. Releasing A with children B and C
        // puts A, C, B on the free list, and since that list is used from its end, B's index is
        // the first to be reused.
        const TreeNodeHandle handle = pending.data[--pending.count];
        TreeNodeRecord* record = NodeTree_Find(tree, handle);
        if (record == nullptr) continue;
        // The children are read before ChildList_Free, which releases or clears the storage the
        // span points into.
        for (const TreeNodeHandle child : NodeTree_Children(tree, handle)) LabeledArray_PushBack(pending, child);
        ChildList_Free(record->children);
        RemovePropertiesOf(tree, handle);
        record->state = 0;
        record->parent = TreeNodeHandle_Null;
        LabeledArray_PushBack(tree->freeList, handle);
        --tree->nodeCount;
    }
    LabeledArray_FreeAndReset(pending);
    tree->version = NodeVersion_Next(tree->version);
    return true;
}

bool NodeTree_SetParent(NodeTree* tree, TreeNodeHandle node, TreeNodeHandle parent, int32_t position,
                        NodeError* error) {
    if (!NodeTree_CheckNode(tree, node, error) || !NodeTree_CheckNode(tree, parent, error, kNodeErrorNullParent))
        return false;
    if (node == tree->root) {
        NodeError_Set(error, kNodeErrorRoot);
        return false;
    }
    // Climbs from the new parent in search of node. Hanging a node under itself or a descendant
    // would close a loop that the root no longer reaches.
    if (IsAncestorOrSelf(tree, node, parent)) {
        NodeError_Set(error, kNodeErrorCycle);
        return false;
    }
    TreeNodeRecord* record = NodeTree_Find(tree, node);
    if (TreeNodeRecord* old = NodeTree_Find(tree, record->parent); old != nullptr) ChildList_Remove(old->children, node);
    TreeNodeRecord* target = NodeTree_Find(tree, parent);
    // Counted after the removal, because the old and new parent can be the same. Moving A in A, B,
    // C to position 2 first leaves B, C and then gives B, C, A.
    const int32_t count = ChildList_Count(target->children);
    const int32_t at = position < 0 || position > count ? count : position;
    ChildList_Insert(target->children, at, node);
    record = NodeTree_Find(tree, node);
    record->parent = parent;
    record->siblingValue = at;
    tree->version = NodeVersion_Next(tree->version);
    return true;
}

bool NodeTree_SetChildPosition(NodeTree* tree, TreeNodeHandle child, int32_t position, NodeError* error) {
    if (!NodeTree_CheckNode(tree, child, error)) return false;
    NodeTree_Find(tree, child)->siblingValue = position;
    return true;
}

void NodeTree_SetProperty(NodeTree* tree, TreeNodeHandle node, int32_t key, const void* bytes, uint32_t size) {
    // Removing first keeps one entry per node and key, which lets NodeTree_RemoveProperty stop at
    // its first match. The old copy is gone before the new one is made, so bytes must not point
    // into it.
    NodeTree_RemoveProperty(tree, node, key);
    NodeProperty property{node, key, size, nullptr};
    // An empty value still gets an entry, with null bytes, so the key counts as present.
    if (size > 0) {
        property.bytes = static_cast<uint8_t*>(MemoryLabel_Allocate(size, 1, kNodeTreeLabel, kFile, __LINE__));
        std::memcpy(property.bytes, bytes, size);
    }
    LabeledArray_PushBack(tree->properties, property);
}

void NodeTree_RemoveProperty(NodeTree* tree, TreeNodeHandle node, int32_t key) {
    for (uint64_t i = 0; i < tree->properties.count; ++i) {
        NodeProperty& property = tree->properties.data[i];
        if (property.node != node || property.key != key) continue;
        FreeProperty(property);
        // The last entry fills the gap, so the order of the properties is not kept.
        property = tree->properties.data[--tree->properties.count];
        return;
    }
}

bool NodeTree_AddNode(NodeTree* tree, TreeNodeHandle parent, uint32_t creatorTag, TreeNodeHandle* out,
                      NodeError* error) {
    *out = TreeNodeHandle_Null;
    // Checked before reserving, although NodeTree_CreateNode checks again, so that a bad parent
    // does not use up a handle.
    if (!NodeTree_CheckNode(tree, parent, error, kNodeErrorNullParent)) return false;
    TreeNodeHandle handle;
    if (!NodeTree_ReserveHandle(tree, &handle)) {
        NodeError_Set(error, kNodeErrorReservation);
        return false;
    }
    if (!NodeTree_CreateNode(tree, parent, handle, creatorTag, error)) return false;
    *out = handle;
    return true;
}

TreeNodeHandle NodeTree_GetParent(const NodeTree* tree, TreeNodeHandle node, NodeError* error) {
    if (!NodeTree_CheckNode(tree, node, error)) return TreeNodeHandle_Null;
    return NodeTree_Find(tree, node)->parent;
}

int32_t NodeTree_GetChildCount(const NodeTree* tree, TreeNodeHandle node, NodeError* error) {
    if (!NodeTree_CheckNode(tree, node, error)) return 0;
    return ChildList_Count(NodeTree_Find(tree, node)->children);
}

TreeNodeHandle NodeTree_GetChildAt(const NodeTree* tree, TreeNodeHandle node, int32_t index, NodeError* error) {
    if (!NodeTree_CheckNode(tree, node, error)) return TreeNodeHandle_Null;
    const std::span<const TreeNodeHandle> children = NodeTree_Children(tree, node);
    if (index < 0 || static_cast<size_t>(index) >= children.size()) {
        NodeError_SetWithValue(error, kNodeErrorPosition, index);
        return TreeNodeHandle_Null;
    }
    return children[static_cast<size_t>(index)];
}

bool NodeTree_SetUserValue(NodeTree* tree, TreeNodeHandle node, int32_t value, NodeError* error) {
    if (!NodeTree_CheckNode(tree, node, error)) return false;
    NodeTree_Find(tree, node)->userValue = value;
    return true;
}

bool NodeTree_IsAncestor(const NodeTree* tree, TreeNodeHandle ancestor, TreeNodeHandle node, NodeError* error) {
    if (!NodeTree_CheckNode(tree, ancestor, error) || !NodeTree_CheckNode(tree, node, error)) return false;
    // The helper counts a node as its own ancestor, so equal handles are ruled out first.
    return node != ancestor && IsAncestorOrSelf(tree, ancestor, node);
}

uint32_t NodeTree_GetCreatorTag(const NodeTree* tree, TreeNodeHandle node, NodeError* error) {
    if (!NodeTree_CheckNode(tree, node, error)) return 0;
    return NodeTree_Find(tree, node)->creatorTag;
}

int32_t NodeTree_Depth(const NodeTree* tree, TreeNodeHandle node) {
    const TreeNodeRecord* record = NodeTree_Find(tree, node);
    if (record == nullptr) return -1;
    int32_t depth = 0;
    // The bound ends the walk if the parent links form a loop. A parent without a live record ends
    // it too, and the steps counted so far are returned.
    while (!TreeNodeHandle_IsNull(record->parent) && static_cast<uint64_t>(depth) <= tree->nodes.count) {
        record = NodeTree_Find(tree, record->parent);
        if (record == nullptr) break;
        ++depth;
    }
    return depth;
}

// The span borrows the child list, and for an inline list it points into the record itself. Use it
// before the table grows or this list changes; an invalid node gives an empty span.
std::span<const TreeNodeHandle> NodeTree_Children(const NodeTree* tree, TreeNodeHandle node) {
    const TreeNodeRecord* record = NodeTree_Find(tree, node);
    if (record == nullptr) return {};
    return {ChildList_Data(record->children), static_cast<size_t>(ChildList_Count(record->children))};
}

void NodeTree_ReserveCapacity(NodeTree* tree, int32_t total) {
    if (total <= 0) return;
    // Only capacity is raised, never the count. With 10 records a request for 2000000 is cut to
    // 1048586, while one for 500 passes unchanged.
    const int64_t limit = static_cast<int64_t>(tree->nodes.count) + kReserveHintLimit;
    const auto wanted = static_cast<uint64_t>(std::min<int64_t>(total, limit));
    if (wanted > tree->nodes.Capacity()) LabeledArray_Reserve(tree->nodes, wanted, true);
}

void NodeTree_ReserveCapacityChecked(NodeTree* tree, int32_t total, NodeError* error) {
    if (total < 0) {
        NodeError_SetWithValue(error, kNodeErrorCapacity, total);
        return;
    }
    NodeTree_ReserveCapacity(tree, total);
}

}  // namespace orrery
