// The engine side of a node tree: node records addressed by handle, the free
// list handles are reused from, child lists, and the tree's own deferred
// command stream. One thread owns a tree at a time: the script that builds
// it, or the engine step that executes its commands.
#pragma once

#include <cstdint>
#include <span>

#include "core/containers/labeled_array.h"
#include "core/memory/memory_label.h"
#include "core/strings/short_string.h"
#include "nodes/node_error.h"
#include "nodes/tree_node_handle.h"
#include "objects/identity/held_objects.h"

namespace orrery {

inline constexpr MemoryLabel kNodeTreeLabel = 127;

// The ordered child handles of a node. Up to four sit in place; the count is
// the position of the last slot with a non-zero index word. Past four the
// handles move to the heap: {pointer, i32 count, i32 capacity} over the first
// two slots, marked by a negative index word in the third.
struct ChildList {
    TreeNodeHandle slots[4];
};
static_assert(sizeof(ChildList) == 32);

inline constexpr int32_t kChildListInlineCapacity = 4;

bool ChildList_IsHeap(const ChildList& list);
int32_t ChildList_Count(const ChildList& list);
int32_t ChildList_Capacity(const ChildList& list);
TreeNodeHandle* ChildList_Data(ChildList& list);
const TreeNodeHandle* ChildList_Data(const ChildList& list);
void ChildList_Reserve(ChildList& list, int32_t capacity);
// Inserts at position (clamped to the count).
void ChildList_Insert(ChildList& list, int32_t position, TreeNodeHandle child);
// Removes the first slot holding child; false when absent.
bool ChildList_Remove(ChildList& list, TreeNodeHandle child);
void ChildList_Free(ChildList& list);

struct TreeNodeRecord {
    int32_t state;  // bit 0: the node exists
    int32_t generation;
    ChildList children;
    TreeNodeHandle parent;
    int32_t siblingValue;  // position among the siblings, as last renumbered
    int32_t userValue;
    int32_t nodeValueC;
    uint8_t nodeFlags;
    uint8_t reserved[3];
    uint32_t creatorTag;
    int32_t reserved2;  // the type id of the node's attached extension
};
static_assert(sizeof(TreeNodeRecord) == 72);
static_assert(offsetof(TreeNodeRecord, generation) == 4);
static_assert(offsetof(TreeNodeRecord, children) == 8);

inline constexpr int32_t kNodeRecordAlive = 1;

struct NodeTree;
struct NodeCommandList;
class NodeTreeExtension;

// A tree's extension of one type (entry id − 1 holds type id).
struct NodeTreeExtensionEntry {
    int32_t typeId;
    NodeTreeExtension* extension;
};
static_assert(sizeof(NodeTreeExtensionEntry) == 16);

// The bytes of recorded commands, the offset of the next record to execute,
// and the tree whose handles the records reserve.
struct NodeCommandStream {
    uint8_t* data;
    uint64_t capacity;
    uint64_t position;
    uint64_t size;
    NodeTree* tree;
};

// Bytes a node carries under a key; key 0 holds the node's text.
struct NodeProperty {
    TreeNodeHandle node;
    int32_t key;
    uint32_t size;
    uint8_t* bytes;
};

// Scripts hold trees by address, from NodeTree_Construct to NodeTree_Destruct.
inline constexpr HeldKind kNodeTreeHeld{"node tree", /*entryPointsTakeNull=*/true};

struct NodeTree {
    static constexpr const HeldKind& kHeldByScripts = kNodeTreeHeld;
    uint64_t owner;
    LabeledArray<TreeNodeHandle> freeList;
    int32_t nextIndex;
    int32_t nodeCount;
    LabeledArray<TreeNodeRecord> nodes;
    int32_t version;
    TreeNodeHandle root;
    NodeCommandStream commands;
    LabeledArray<NodeProperty> properties;
    LabeledArray<NodeTreeExtensionEntry> extensions;
    ShortString name;  // the tree's own text, empty until a script names it
    // The command lists recording into `commands`, linked through the lists;
    // destruction unbinds them, so a list that outlives its tree refuses
    // every call instead of writing freed memory.
    NodeCommandList* commandLists;
};
// What a script's tree object is given to hold it.
inline constexpr uint64_t kNodeTreeObjectSize = 376;
static_assert(sizeof(NodeTree) <= kNodeTreeObjectSize);

// Construction makes the root {1, 1}; destruction frees every child list, the
// tables and the command stream.
void NodeTree_Construct(NodeTree* tree);
void NodeTree_Destruct(NodeTree* tree);

// The record of a valid handle, else null.
TreeNodeRecord* NodeTree_Find(NodeTree* tree, TreeNodeHandle handle);
const TreeNodeRecord* NodeTree_Find(const NodeTree* tree, TreeNodeHandle handle);
bool NodeTree_IsValid(const NodeTree* tree, TreeNodeHandle handle);
// Null (nullDescriptor) or invalid (index and generation) fill the error.
bool NodeTree_CheckNode(const NodeTree* tree, TreeNodeHandle handle, NodeError* error,
                        const NodeErrorDescriptor& nullDescriptor = kNodeErrorNullNode);

// Takes the next handle (free list last in first out, generation + 1; else the
// next index with generation 1); false when the index space is used up.
// Inline: recording reserves one per added node.
inline bool NodeTree_ReserveHandle(NodeTree* tree, TreeNodeHandle* handle) {
    const auto freeCount = static_cast<uint32_t>(tree->freeList.count);
    const auto room = static_cast<int32_t>(freeCount - static_cast<uint32_t>(tree->nextIndex) + 2147483647u);
    if (tree->nextIndex <= 0 || room < 1) [[unlikely]]
        return false;
    if (tree->freeList.count > 0) {
        const TreeNodeHandle released = tree->freeList.data[--tree->freeList.count];
        *handle = {released.index, static_cast<int32_t>(static_cast<uint32_t>(released.generation) + 1u)};
        return true;
    }
    *handle = {tree->nextIndex, 1};
    ++tree->nextIndex;
    return true;
}
// Whether count reservations in a row would all succeed.
bool NodeTree_CanReserve(const NodeTree* tree, int64_t count);
// Creates the node of a reserved handle as parent's last child.
bool NodeTree_CreateNode(NodeTree* tree, TreeNodeHandle parent, TreeNodeHandle handle, uint32_t creatorTag,
                         NodeError* error);
// Reserves and creates count children under parent, writing their handles.
bool NodeTree_AddChildren(NodeTree* tree, TreeNodeHandle parent, int32_t count, TreeNodeHandle* handles,
                          NodeError* error);
// Releases the node with its subtree; its handles go to the free list.
bool NodeTree_ReleaseNode(NodeTree* tree, TreeNodeHandle node, NodeError* error);
// Moves node under parent at position (−1: last); refuses the root and cycles.
bool NodeTree_SetParent(NodeTree* tree, TreeNodeHandle node, TreeNodeHandle parent, int32_t position,
                        NodeError* error);
// Moves child to position among its siblings (clamped) and records it.
bool NodeTree_SetChildPosition(NodeTree* tree, TreeNodeHandle child, int32_t position, NodeError* error);

// Stores a copy of the bytes under (node, key), replacing what was there;
// removing an absent key does nothing.
void NodeTree_SetProperty(NodeTree* tree, TreeNodeHandle node, int32_t key, const void* bytes, uint32_t size);
void NodeTree_RemoveProperty(NodeTree* tree, TreeNodeHandle node, int32_t key);

// The tree's name; copying leaves out a string made with the out's label.
void NodeTree_SetName(NodeTree* tree, const char* text, size_t length);
void NodeTree_CopyName(const NodeTree* tree, ShortString* out);

// The node operations scripts call at once. Each checks its handles first
// (null, then invalid, into the error) and changes nothing on a failure.
// A new node under parent, its handle written to *out (the null handle on
// a failure).
bool NodeTree_AddNode(NodeTree* tree, TreeNodeHandle parent, uint32_t creatorTag, TreeNodeHandle* out,
                      NodeError* error);
// The null handle for the root and on a failure.
TreeNodeHandle NodeTree_GetParent(const NodeTree* tree, TreeNodeHandle node, NodeError* error);
int32_t NodeTree_GetChildCount(const NodeTree* tree, TreeNodeHandle node, NodeError* error);
// An index outside 0 .. count − 1 is the position error with the index.
TreeNodeHandle NodeTree_GetChildAt(const NodeTree* tree, TreeNodeHandle node, int32_t index, NodeError* error);
bool NodeTree_SetUserValue(NodeTree* tree, TreeNodeHandle node, int32_t value, NodeError* error);
// Whether ancestor lies on node's parent chain (a node is not its own).
bool NodeTree_IsAncestor(const NodeTree* tree, TreeNodeHandle ancestor, TreeNodeHandle node, NodeError* error);
uint32_t NodeTree_GetCreatorTag(const NodeTree* tree, TreeNodeHandle node, NodeError* error);

// Ancestors of a valid node (0 for the root), −1 for an invalid one.
int32_t NodeTree_Depth(const NodeTree* tree, TreeNodeHandle node);
std::span<const TreeNodeHandle> NodeTree_Children(const NodeTree* tree, TreeNodeHandle node);

// Room for total nodes; a request beyond what a reservation should take is
// only a hint and is cut short.
void NodeTree_ReserveCapacity(NodeTree* tree, int32_t total);
// The form command lists use: 0 does nothing, a negative total is the
// capacity error.
void NodeTree_ReserveCapacityChecked(NodeTree* tree, int32_t total, NodeError* error);

// Versions are 31-bit counters.
inline int32_t NodeVersion_Next(int32_t version) {
    return static_cast<int32_t>((static_cast<uint32_t>(version) + 1u) & 0x7FFFFFFFu);
}

}  // namespace orrery
