// A node container scripts keep as an opaque pointer: its node registry,
// per-node stores, tag table, callback slots and a table of versioned link
// handles that each map to one node. A link entry is free (version 0),
// handed out (version v), released (version 0 again, {index, v} queued) and
// handed out again as v + 1, so released handles are reused in release
// order. One thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/containers/labeled_array.h"
#include "nodes/node_registry.h"
#include "nodes/node_tag_table.h"
#include "objects/identity/held_objects.h"
#include "services/handles/script_handle_kind.h"

namespace orrery::nodes {

inline constexpr ScriptHandleKind kLinkHandleKind{"link", 0, 4, 4, 4};
struct LinkHandle {
    static constexpr const ScriptHandleKind& kScriptHandle = kLinkHandleKind;
    int32_t index;  // 1-based
    int32_t version;
};
inline constexpr LinkHandle kNullLinkHandle = {0, 0};
inline bool operator==(LinkHandle a, LinkHandle b) { return a.index == b.index && a.version == b.version; }

struct LinkEntry {
    int32_t index;
    int32_t version;  // 0 while free
    ContainerNodeHandle value;
    int32_t extra;
};

// Per-node records.
struct NodePair {
    int32_t first;
    int32_t second;
};
struct NodeState {
    uint32_t word;  // bit 5: the node is pending
    uint32_t reserved;
};
struct NodeLink {
    LinkHandle link;  // null when the node has none
    uint8_t flag;
};

// A per-node store: the record table is the second word; the interface's
// third operation is what scripts invoke by the store's index.
struct NodeStorage;
struct NodeStorageInterface {
    void (*reset)(NodeStorage* storage, int32_t node);
    uint64_t (*count)(const NodeStorage* storage);
    int64_t (*invoke)(NodeStorage* storage, int32_t index, int64_t a, int64_t b);
};
struct NodeStorage {
    const NodeStorageInterface* interface;
    void* records;  // record i-1 belongs to node index i
    uint64_t recordCount;
    uint32_t recordSize;
};

struct NodeStorageRegistry {
    int32_t initialCapacity;  // 512
    LabeledArray<NodeStorage*> storages;
    NodeStorage* unused;
    NodeStorage* pairs;
    NodeStorage* flags;
    NodeStorage* tags;
    NodeStorage* states;
    NodeStorage* links;
};

using NodeChangeCallback = void (*)(void* container, const ContainerNodeHandle* node, uint32_t mask);
using NodeCallback = void (*)();

inline constexpr uint32_t kNodeChangeName = 16;
inline constexpr uint32_t kNodeChangeFlags = 0x4000;
inline constexpr int32_t kInitialLinkEntries = 64;

// Scripts hold containers by address, from NodeContainer_Create to
// NodeContainer_Destroy.
inline constexpr HeldKind kNodeContainerHeld{"node container", /*entryPointsTakeNull=*/true};

struct NodeContainer {
    static constexpr const HeldKind& kHeldByScripts = kNodeContainerHeld;
    int32_t nextLinkIndex;
    LabeledArray<uint64_t> releasedLinks;  // first in, first out from releasedHead
    uint64_t releasedHead;
    LabeledArray<LinkEntry> links;  // label 128
    int32_t liveLinks;
    NodeRegistry registry;
    NodeStorageRegistry storages;
    NodeTagTable tags;
    NodeCallback callback1;
    NodeChangeCallback changeCallback;  // the second slot
    NodeCallback callback3;
    NodeCallback callback4;
    NodeCallback callback5;
    ContainerNodeHandle root;
};

NodeContainer* NodeContainer_Create();
void NodeContainer_Destroy(NodeContainer* container);

bool LinkHandle_IsValidIn(const NodeContainer* container, LinkHandle link);
LinkHandle LinkHandle_Allocate(NodeContainer* container);
void LinkHandle_Release(NodeContainer* container, LinkHandle link, NodeFault* fault);
void LinkHandleTable_Reset(NodeContainer* container);
// The link's entry, or null with the fault (null or invalid link).
LinkEntry* LinkHandle_Entry(NodeContainer* container, LinkHandle link, NodeFault* fault);

// The per-node record of a store, null for an index outside its records.
template <class T>
T* NodeStorage_Record(const NodeStorage* storage, int32_t index) {
    if (storage == nullptr || index < 1 || static_cast<uint64_t>(index) > storage->recordCount) return nullptr;
    return static_cast<T*>(storage->records) + (index - 1);
}
// Calls the store's third operation; the index outside the stores, or a
// missing store, is a range fault and calls nothing.
int64_t NodeContainer_InvokeStorage(NodeContainer* container, int32_t index, int64_t a, int64_t b, NodeFault* fault);

// Node operations of the container: they keep the per-node stores beside the registry.
ContainerNodeHandle NodeContainer_CreateNode(NodeContainer* container);
bool NodeContainer_DestroyNode(NodeContainer* container, ContainerNodeHandle node, NodeFault* fault);
bool NodeContainer_InsertChild(NodeContainer* container, ContainerNodeHandle parent, int32_t position,
                               ContainerNodeHandle child, NodeFault* fault);
bool NodeContainer_RemoveChild(NodeContainer* container, ContainerNodeHandle parent,
                               ContainerNodeHandle child, NodeFault* fault);
bool NodeContainer_AddTag(NodeContainer* container, ContainerNodeHandle node, const char* name, size_t length,
                          NodeFault* fault);
bool NodeContainer_RemoveTag(NodeContainer* container, ContainerNodeHandle node, const char* name,
                             size_t length, NodeFault* fault);
// Swaps the two nodes' pair values; answers whether both exist.
bool NodeContainer_NodePairOperation(NodeContainer* container, ContainerNodeHandle a, ContainerNodeHandle b,
                                     NodeFault* fault);
// The node's number of descendants.
int32_t NodeContainer_NodeOperation(NodeContainer* container, ContainerNodeHandle node, NodeFault* fault);
// A changed link flag marks the node pending (state bit 5).
void NodeContainer_OnLinkFlagChanged(NodeContainer* container, ContainerNodeHandle node);
// Sets (a non-zero) or clears the state bits of a; answers the new word.
int32_t NodeContainer_StateOperation(NodeContainer* container, ContainerNodeHandle node, int32_t a,
                                     NodeFault* fault);
// The pair store's second value follows the first.
int32_t NodeContainer_ApplyFirstValue(NodeContainer* container, ContainerNodeHandle node, int32_t value,
                                      NodeFault* fault);

}  // namespace orrery::nodes
