/*
 * Keeps a tree of nodes in a table reached by handle. Calls turn a handle into an entry through
 * Checked, which files a fault for a null or stale one, or through EntryOf, which just gives null.
 * A link is stored twice, as the child's parent and in the parent's ordered list, so both sides
 * must change together. Freed entries stay in the table for NodeRegistry_CreateNode to reuse.
 * NodeRegistry_Construct has to run first, since it makes the root that new nodes hang under.
 */
#include "nodes/node_registry.h"

#include <algorithm>

namespace orrery::nodes {
namespace {

// The pointer goes into entries, so it must not be kept across NodeRegistry_CreateNode, which can
// grow that array and move it.
NodeEntry* EntryOf(const NodeRegistry* registry, ContainerNodeHandle node) {
    if (!NodeRegistry_IsValid(registry, node)) return nullptr;
    return &registry->entries.data[node.index - 1];
}

// The entry of a valid handle, or null with the fault filled.
NodeEntry* Checked(const NodeRegistry* registry, ContainerNodeHandle node, NodeFault* fault) {
    if (node == kNullContainerNodeHandle) {
        NodeFault_Set(fault, NodeFaultKind::kNullNode);
        return nullptr;
    }
    NodeEntry* entry = EntryOf(registry, node);
    if (entry == nullptr) NodeFault_Set(fault, NodeFaultKind::kInvalidNode, node.index, node.version);
    return entry;
}

// Takes child out of its parent's list and closes the gap, keeping the order of the others. A node
// without a valid parent, such as the root, is left as it is.
void Unlink(NodeRegistry* registry, NodeEntry* child) {
    NodeEntry* parent = EntryOf(registry, child->parent);
    if (parent == nullptr) return;
    const ContainerNodeHandle self{child->index, child->version};
    ContainerNodeHandle* end = std::remove(parent->children.begin(), parent->children.end(), self);
    parent->children.count = static_cast<uint64_t>(end - parent->children.begin());
    child->parent = kNullContainerNodeHandle;
}

// The walk starts at node itself, so a node counts as its own ancestor; the root's null parent
// ends it.
bool IsAncestor(const NodeRegistry* registry, ContainerNodeHandle ancestor, ContainerNodeHandle node) {
    for (const NodeEntry* entry = EntryOf(registry, node); entry != nullptr; entry = EntryOf(registry, entry->parent))
        if (entry->index == ancestor.index && entry->version == ancestor.version) return true;
    return false;
}

// Frees the subtree depth first, taking children from the back of the list. The caller must unlink
// entry from its own parent beforehand, since that list is not touched here. For node 2 with leaf
// children 3 and 4 the indices are pushed as 4, 3, 2, so the next node created takes index 2.
void Free(NodeRegistry* registry, NodeEntry* entry) {
    while (entry->children.count > 0) {
        NodeEntry* child = EntryOf(registry, entry->children.data[entry->children.count - 1]);
        entry->children.count -= 1;
        if (child != nullptr) {
            child->parent = kNullContainerNodeHandle;
            Free(registry, child);
        }
    }
    ShortString_Assign(registry->names.data[entry->index - 1], "", 0);
    entry->version += 1;  // every handle of the old node is stale now
    entry->parent = kNullContainerNodeHandle;
    LabeledArray_PushBack(registry->freeIndices, entry->index);
    registry->count -= 1;
}

}  // namespace

void NodeRegistry_Construct(NodeRegistry* registry) {
    LabeledArray_Init(registry->entries, kNodesLabel);
    LabeledArray_Init(registry->names, kNodesLabel);
    LabeledArray_Init(registry->freeIndices, kNodesLabel);
    registry->count = 0;
    // With a null root, NodeRegistry_CreateNode finds no entry to link under, so the first node
    // does not become its own child.
    registry->root = kNullContainerNodeHandle;
    registry->root = NodeRegistry_CreateNode(registry);
    registry->entries.data[0].parent = kNullContainerNodeHandle;
}

void NodeRegistry_Destruct(NodeRegistry* registry) {
    for (NodeEntry& entry : registry->entries) LabeledArray_FreeAndReset(entry.children);
    for (ShortString& name : registry->names) ShortString_Destroy(name);
    LabeledArray_FreeAndReset(registry->entries);
    LabeledArray_FreeAndReset(registry->names);
    LabeledArray_FreeAndReset(registry->freeIndices);
    registry->count = 0;
}

// Index 1 maps to slot 0, and index 0 gives slot -1 and is refused. Subtracting in 64 bits keeps
// the smallest int32_t from overflowing.
bool NodeRegistry_IsValid(const NodeRegistry* registry, ContainerNodeHandle node) {
    const int64_t slot = static_cast<int64_t>(node.index) - 1;
    return slot >= 0 && static_cast<uint64_t>(slot) < registry->entries.count &&
           registry->entries.data[slot].version == node.version && node.version != 0;
}

ContainerNodeHandle NodeRegistry_CreateNode(NodeRegistry* registry) {
    NodeEntry* entry;
    if (registry->freeIndices.count > 0) {
        const int32_t index = registry->freeIndices.data[--registry->freeIndices.count];
        entry = &registry->entries.data[index - 1];
    } else {
        NodeEntry fresh{};
        fresh.index = static_cast<int32_t>(registry->entries.count) + 1;
        LabeledArray_Init(fresh.children, kNodesLabel);
        LabeledArray_PushBack(registry->entries, fresh);
        // names grows in step with entries, because both are read at index - 1.
        ShortString name;
        ShortString_InitWithLabel(name, kNodesLabel);
        LabeledArray_PushBack(registry->names, name);
        entry = &registry->entries.data[registry->entries.count - 1];
    }
    // Raised here as well as in Free: the first use gives version 1, freeing makes it 2 and the
    // next use 3, so the first handle no longer matches.
    entry->version += 1;
    registry->count += 1;
    const ContainerNodeHandle node{entry->index, entry->version};
    if (NodeEntry* root = EntryOf(registry, registry->root)) {
        entry->parent = registry->root;
        LabeledArray_PushBack(root->children, node);
    }
    return node;
}

bool NodeRegistry_DestroyNode(NodeRegistry* registry, ContainerNodeHandle node, NodeFault* fault) {
    if (node == registry->root) {
        NodeFault_Set(fault, NodeFaultKind::kRootNode);
        return false;
    }
    NodeEntry* entry = Checked(registry, node, fault);
    if (entry == nullptr) return false;
    Unlink(registry, entry);
    Free(registry, entry);
    return true;
}

ShortStringView NodeRegistry_GetName(const NodeRegistry* registry, ContainerNodeHandle node) {
    ShortStringView view{"", 0};
    if (NodeRegistry_IsValid(registry, node)) ShortString_AsView(registry->names.data[node.index - 1], &view);
    return view;
}

void NodeRegistry_SetName(NodeRegistry* registry, ContainerNodeHandle node, const char* name, size_t length,
                          NodeFault* fault) {
    if (Checked(registry, node, fault) == nullptr) return;
    ShortString_Assign(registry->names.data[node.index - 1], name, length);
}

int32_t NodeRegistry_GetChildCount(const NodeRegistry* registry, ContainerNodeHandle node, NodeFault* fault) {
    const NodeEntry* entry = Checked(registry, node, fault);
    return entry != nullptr ? static_cast<int32_t>(entry->children.count) : 0;
}

ContainerNodeHandle NodeRegistry_GetParent(const NodeRegistry* registry, ContainerNodeHandle node,
                                           NodeFault* fault) {
    const NodeEntry* entry = Checked(registry, node, fault);
    return entry != nullptr ? entry->parent : kNullContainerNodeHandle;
}

// Gives -1 for the root as well as for an invalid handle, but files a fault just for the latter.
int32_t NodeRegistry_GetSiblingIndex(const NodeRegistry* registry, ContainerNodeHandle node,
                                     NodeFault* fault) {
    const NodeEntry* entry = Checked(registry, node, fault);
    if (entry == nullptr) return -1;
    const NodeEntry* parent = EntryOf(registry, entry->parent);
    if (parent == nullptr) return -1;
    const ContainerNodeHandle* at = std::find(parent->children.begin(), parent->children.end(), node);
    return at != parent->children.end() ? static_cast<int32_t>(at - parent->children.begin()) : -1;
}

// Counts the parent links up to the root, so a child of a child of the root gives 2. An invalid
// handle returns 0 like the root, but files a fault.
int32_t NodeRegistry_QueryNode(const NodeRegistry* registry, ContainerNodeHandle node, NodeFault* fault) {
    const NodeEntry* entry = Checked(registry, node, fault);
    int32_t depth = 0;
    for (; entry != nullptr; entry = EntryOf(registry, entry->parent))
        depth += entry->parent == kNullContainerNodeHandle ? 0 : 1;
    return depth;
}

int32_t NodeRegistry_DirectCall(const NodeRegistry* registry) { return registry->count - 1; }

// The refusals come before Unlink, so a failed call leaves the tree unchanged. The position counts
// the list without child: in [A, B, C], moving A to position 1 unlinks it to [B, C], appends it as
// [B, C, A] and rotates the tail to [B, A, C]. A negative position means the front.
bool NodeRegistry_InsertChild(NodeRegistry* registry, ContainerNodeHandle parent, int32_t position,
                              ContainerNodeHandle child, NodeFault* fault) {
    NodeEntry* to = Checked(registry, parent, fault);
    NodeEntry* moved = to != nullptr ? Checked(registry, child, fault) : nullptr;
    if (moved == nullptr) return false;
    if (child == registry->root) {
        NodeFault_Set(fault, NodeFaultKind::kRootNode);
        return false;
    }
    if (IsAncestor(registry, child, parent)) {  // a node cannot go under itself or its subtree
        NodeFault_Set(fault, NodeFaultKind::kSameNode, child.index, child.version);
        return false;
    }
    Unlink(registry, moved);
    LabeledArray<ContainerNodeHandle>& children = to->children;
    const uint64_t at = position < 0 ? 0 : std::min<uint64_t>(static_cast<uint64_t>(position), children.count);
    LabeledArray_PushBack(children, child);
    std::rotate(children.begin() + at, children.end() - 1, children.end());
    moved->parent = parent;
    return true;
}

// A child that sits under another parent gives false with no fault. INT32_MAX is clamped to the
// child count, so the node goes to the end of the root's list.
bool NodeRegistry_RemoveChild(NodeRegistry* registry, ContainerNodeHandle parent, ContainerNodeHandle child,
                              NodeFault* fault) {
    NodeEntry* from = Checked(registry, parent, fault);
    NodeEntry* entry = from != nullptr ? Checked(registry, child, fault) : nullptr;
    if (entry == nullptr || !(entry->parent == parent)) return false;
    return NodeRegistry_InsertChild(registry, registry->root, INT32_MAX, child, fault);
}

}  // namespace orrery::nodes
