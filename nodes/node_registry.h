// The nodes of a container: versioned handles over a table of node entries,
// a root node, a parent and an ordered child list per node, and a name per
// node. A handle is valid while its entry's version matches; a destroyed
// node's index is reused with the next version. One thread at a time.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "core/strings/short_string.h"
#include "services/handles/script_handle_kind.h"

namespace orrery::nodes {

// The handle scripts hold for a container's node, as they pass it.
inline constexpr ScriptHandleKind kContainerNodeHandleKind{"container node", 0, 4, 4, 4};
struct ContainerNodeHandle {
    static constexpr const ScriptHandleKind& kScriptHandle = kContainerNodeHandleKind;
    int32_t index;  // 1-based; 0 is never handed out
    int32_t version;
};
static_assert(sizeof(ContainerNodeHandle) == 8);
inline constexpr ContainerNodeHandle kNullContainerNodeHandle = {0, 0};
inline bool operator==(ContainerNodeHandle a, ContainerNodeHandle b) {
    return a.index == b.index && a.version == b.version;
}

inline constexpr MemoryLabel kNodesLabel = 128;

// What a failed node operation reports; the script side turns it into its
// error. Kind 0: nothing failed.
enum class NodeFaultKind : int32_t {
    kNone = 0,
    kNullLink,
    kInvalidLink,
    kNullNode,
    kInvalidNode,
    kRootNode,
    kSameNode,
    kRange,
};
struct NodeFault {
    NodeFaultKind kind;
    int32_t index;
    int32_t version;
};
inline void NodeFault_Set(NodeFault* fault, NodeFaultKind kind, int32_t index = 0, int32_t version = 0) {
    if (fault != nullptr && fault->kind == NodeFaultKind::kNone) *fault = {kind, index, version};
}

struct NodeEntry {
    int32_t index;
    int32_t version;  // 0 while free
    ContainerNodeHandle parent;
    LabeledArray<ContainerNodeHandle> children;
};

struct NodeRegistry {
    LabeledArray<NodeEntry> entries;  // entry i-1 is node index i
    LabeledArray<ShortString> names;  // the name store, one per entry
    ContainerNodeHandle root;
    int32_t count;                  // live nodes, the root included
    LabeledArray<int32_t> freeIndices;
};

void NodeRegistry_Construct(NodeRegistry* registry);
void NodeRegistry_Destruct(NodeRegistry* registry);
bool NodeRegistry_IsValid(const NodeRegistry* registry, ContainerNodeHandle node);
// A new node under the root.
ContainerNodeHandle NodeRegistry_CreateNode(NodeRegistry* registry);
// Destroys the node and its subtree; false (with the fault) for the root or
// a handle that is not valid.
bool NodeRegistry_DestroyNode(NodeRegistry* registry, ContainerNodeHandle node, NodeFault* fault);
ShortStringView NodeRegistry_GetName(const NodeRegistry* registry, ContainerNodeHandle node);
void NodeRegistry_SetName(NodeRegistry* registry, ContainerNodeHandle node, const char* name, size_t length,
                          NodeFault* fault);
int32_t NodeRegistry_GetChildCount(const NodeRegistry* registry, ContainerNodeHandle node, NodeFault* fault);
ContainerNodeHandle NodeRegistry_GetParent(const NodeRegistry* registry, ContainerNodeHandle node,
                                           NodeFault* fault);
// The node's position among its parent's children.
int32_t NodeRegistry_GetSiblingIndex(const NodeRegistry* registry, ContainerNodeHandle node,
                                     NodeFault* fault);
// The node's depth below the root (the root is 0).
int32_t NodeRegistry_QueryNode(const NodeRegistry* registry, ContainerNodeHandle node, NodeFault* fault);
// The number of nodes besides the root.
int32_t NodeRegistry_DirectCall(const NodeRegistry* registry);
// Moves child under parent at the position (clamped to the child count).
bool NodeRegistry_InsertChild(NodeRegistry* registry, ContainerNodeHandle parent, int32_t position,
                              ContainerNodeHandle child, NodeFault* fault);
// Moves a child of parent back under the root.
bool NodeRegistry_RemoveChild(NodeRegistry* registry, ContainerNodeHandle parent, ContainerNodeHandle child,
                              NodeFault* fault);

}  // namespace orrery::nodes
