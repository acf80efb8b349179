/*
 * Ties a node registry to per-node stores and a table of versioned link handles, all owned by one
 * container block. The registry decides which nodes exist; each store is a flat array addressed by
 * node index - 1, so the stores are grown to the registry's entry count after a node is created.
 * Links work separately: allocation takes the oldest released index first and a fresh one
 * otherwise, and a lookup compares the handle's version with its entry. Failures are reported
 * through the caller's fault together with a null, zero or false result. Creation constructs the
 * registry before the stores are sized from it.
 */
#include "nodes/node_container.h"

#include <cstring>
#include <new>

#include "core/memory/memory_label.h"

namespace orrery::nodes {
namespace {

// An index outside the records is ignored, so the caller needs no bounds check of its own.
void ResetRecord(NodeStorage* storage, int32_t node) {
    if (storage->records == nullptr || node < 1 || static_cast<uint64_t>(node) > storage->recordCount) return;
    std::memset(static_cast<char*>(storage->records) + static_cast<size_t>(node - 1) * storage->recordSize, 0,
                storage->recordSize);
}
uint64_t CountRecords(const NodeStorage* storage) { return storage->recordCount; }
// A record's first word by node index; 0 outside the records.
int64_t ReadFirstWord(NodeStorage* storage, int32_t, int64_t node, int64_t) {
    if (node < 1 || static_cast<uint64_t>(node) > storage->recordCount) return 0;
    int32_t word;
    std::memcpy(&word, static_cast<char*>(storage->records) + static_cast<size_t>(node - 1) * storage->recordSize, 4);
    return word;
}
// One table serves all the stores: the functions work from recordSize and do not know the record
// type.
constexpr NodeStorageInterface kStorageInterface = {&ResetRecord, &CountRecords, &ReadFirstWord};

// The store starts with no records; GrowStores gives it memory.
NodeStorage* NewStorage(uint32_t recordSize) {
    auto* storage = static_cast<NodeStorage*>(
        MemoryLabel_Allocate(sizeof(NodeStorage), alignof(NodeStorage), kNodesLabel, __FILE__, __LINE__));
    *storage = {&kStorageInterface, nullptr, 0, recordSize};
    return storage;
}

// Grows every store to the registry's entries (new records zeroed).
void GrowStores(NodeContainer* container) {
    // Entry count, not live node count: records are found by index, so an index must have its
    // record even when other nodes are gone.
    const uint64_t need = container->registry.entries.count;
    for (NodeStorage* storage : container->storages.storages) {
        if (storage->recordCount >= need) continue;
        storage->records = MemoryLabel_Reallocate(storage->records, need * storage->recordSize, 8, kNodesLabel,
                                                  __FILE__, __LINE__);
        // Just the new tail is zeroed, and recordCount must still hold the old count here. Growing
        // 8-byte records from 1 to 3 clears 16 bytes from offset 8.
        std::memset(static_cast<char*>(storage->records) + storage->recordCount * storage->recordSize, 0,
                    (need - storage->recordCount) * storage->recordSize);
        storage->recordCount = need;
    }
}

void StorageRegistry_Construct(NodeStorageRegistry* registry) {
    registry->initialCapacity = 512;
    LabeledArray_Init(registry->storages, kNodesLabel);
    registry->unused = NewStorage(8);
    registry->pairs = NewStorage(sizeof(NodePair));
    registry->flags = NewStorage(sizeof(uint32_t));
    registry->tags = NewStorage(sizeof(NodeTagSet));
    registry->states = NewStorage(sizeof(NodeState));
    registry->links = NewStorage(sizeof(NodeLink));
    // The order fixes the index that NodeContainer_InvokeStorage takes: unused is 0, pairs 1,
    // flags 2, tags 3, states 4, links 5. Reordering would change what scripts reach.
    for (NodeStorage* storage : {registry->unused, registry->pairs, registry->flags, registry->tags, registry->states,
                                 registry->links})
        LabeledArray_PushBack(registry->storages, storage);
}

void StorageRegistry_Destruct(NodeStorageRegistry* registry) {
    // A tag set can own a separate id array, so the sets are freed while the records that point to
    // them still exist.
    for (uint64_t i = 0; i < registry->tags->recordCount; ++i)
        NodeTagSet_Free(static_cast<NodeTagSet*>(registry->tags->records) + i);
    for (NodeStorage* storage : registry->storages) {
        MemoryLabel_Release(storage->records, kNodesLabel, __FILE__, __LINE__);
        MemoryLabel_Release(storage, kNodesLabel, __FILE__, __LINE__);
    }
    LabeledArray_FreeAndReset(registry->storages);
}

// Added entries are zeroed because version 0 is what marks an entry as free.
void ResizeLinks(NodeContainer* container, uint64_t count, int32_t) {
    LabeledArray<LinkEntry>& links = container->links;
    const uint64_t old = links.count;
    LabeledArray_Resize(links, count);
    if (count > old) std::memset(static_cast<void*>(links.data + old), 0, (count - old) * sizeof(LinkEntry));
}

// Head and count go back together; a head left beyond the count would make later releases
// unreachable. The array's memory is kept for reuse.
void ResetReleasedQueue(NodeContainer* container) {
    container->releasedLinks.count = 0;
    container->releasedHead = 0;
}

// Counts children at all depths but not the node itself: a node with one child that has two leaves
// gives 3, a leaf or an invalid handle gives 0. The recursion goes as deep as the tree.
int32_t Descendants(const NodeRegistry* registry, ContainerNodeHandle node) {
    if (!NodeRegistry_IsValid(registry, node)) return 0;
    int32_t total = 0;
    for (ContainerNodeHandle child : registry->entries.data[node.index - 1].children)
        total += 1 + Descendants(registry, child);
    return total;
}

}  // namespace

NodeContainer* NodeContainer_Create() {
    void* block = AllocLabeled(LabelledAllocator_Instance(), sizeof(NodeContainer), 8, kNodesLabel, 0, __FILE__,
                               __LINE__);
    if (block == nullptr) return nullptr;
    // Leaves the callback slots null and releasedHead at 0 without setting them one by one.
    std::memset(block, 0, sizeof(NodeContainer));
    auto* container = static_cast<NodeContainer*>(block);
    container->nextLinkIndex = 1;
    LabeledArray_Init(container->releasedLinks, kNodesLabel);
    LabeledArray_Init(container->links, kNodesLabel);
    container->liveLinks = 0;
    NodeRegistry_Construct(&container->registry);
    StorageRegistry_Construct(&container->storages);
    NodeTagTable_Construct(&container->tags);
    container->root = container->registry.root;
    ResizeLinks(container, kInitialLinkEntries, 1);
    // Runs after both registries are constructed, so that entries already in the node registry,
    // such as the root's, have records.
    GrowStores(container);
    // Entered last, when the container is fully built; NodeContainer_Destroy leaves first for the
    // same reason.
    HeldObject_Enter(container);
    return container;
}

void NodeContainer_Destroy(NodeContainer* container) {
    if (container == nullptr) return;
    HeldObject_Leave(container);
    NodeTagTable_Destruct(&container->tags);
    // Needs the tags store's records intact, as it walks them to free the sets before releasing
    // any store.
    StorageRegistry_Destruct(&container->storages);
    NodeRegistry_Destruct(&container->registry);
    LabeledArray_FreeAndReset(container->links);
    LabeledArray_FreeAndReset(container->releasedLinks);
    MemoryLabel_Release(container, kNodesLabel, __FILE__, __LINE__);
}

bool LinkHandle_IsValidIn(const NodeContainer* container, LinkHandle link) {
    // Widened before subtracting, so the smallest 32-bit index does not overflow. Index 0 gives
    // slot -1 and is refused.
    const int64_t slot = static_cast<int64_t>(link.index) - 1;
    // Version 0 marks a free entry: no handed-out handle carries it.
    return slot >= 0 && static_cast<uint64_t>(slot) < container->links.count && link.version != 0 &&
           container->links.data[slot].version == link.version;
}

// Hands out a link with a null node value; the caller fills in the entry. The result must be
// checked, since running out of indices is reported by the handle alone, without a fault.
LinkHandle LinkHandle_Allocate(NodeContainer* container) {
    LinkHandle handle;
    if (container->releasedHead < container->releasedLinks.count) {
        // The low half holds the index and the high half the version at release: 0x100000003 is
        // {3, 1} and comes back as {3, 2}, so old copies of the handle no longer match.
        const uint64_t released = container->releasedLinks.data[container->releasedHead++];
        // Once the last queued word has been read, the queue restarts at the front instead of
        // growing with each release.
        if (container->releasedHead == container->releasedLinks.count) ResetReleasedQueue(container);
        handle = {static_cast<int32_t>(released & 0xFFFFFFFFu), static_cast<int32_t>(released >> 32) + 1};
    } else if (container->nextLinkIndex > 0) {
        handle = {container->nextLinkIndex, 1};
        // 0 serves as the exhausted mark, as valid indices start at 1; stepping past INT32_MAX
        // would overflow.
        container->nextLinkIndex = container->nextLinkIndex == INT32_MAX ? 0 : container->nextLinkIndex + 1;
    } else {
        return {0, 1};  // every index is in use: a handle no check accepts
    }
    // Grows to exactly the index needed, so the 65th fresh link takes the count from 64 to 65.
    if (container->links.count < static_cast<uint64_t>(handle.index))
        ResizeLinks(container, static_cast<uint64_t>(handle.index), 0);
    // The reference is taken after the resize, which may move the entries.
    LinkEntry& entry = container->links.data[handle.index - 1];
    if (entry.version == 0) {
        container->liveLinks += 1;
        entry = {handle.index, handle.version, kNullContainerNodeHandle, 0};
    }
    return handle;
}

// The pointer goes into the links array, so it should not be kept across an allocation that may
// grow the table.
LinkEntry* LinkHandle_Entry(NodeContainer* container, LinkHandle link, NodeFault* fault) {
    if (link == kNullLinkHandle) {
        NodeFault_Set(fault, NodeFaultKind::kNullLink);
        return nullptr;
    }
    if (!LinkHandle_IsValidIn(container, link)) {
        NodeFault_Set(fault, NodeFaultKind::kInvalidLink, link.index, link.version);
        return nullptr;
    }
    return &container->links.data[link.index - 1];
}

void LinkHandle_Release(NodeContainer* container, LinkHandle link, NodeFault* fault) {
    // A second release of the same handle fails here because its entry is back at version 0, which
    // keeps an index from being queued twice.
    LinkEntry* entry = LinkHandle_Entry(container, link, fault);
    if (entry == nullptr) return;
    // Both halves pass through uint32_t first, so a sign bit cannot spread into the other half.
    // The version must be saved here because the entry loses it below.
    const uint64_t word = static_cast<uint32_t>(link.index) | (static_cast<uint64_t>(static_cast<uint32_t>(link.version)) << 32);
    LabeledArray_PushBack(container->releasedLinks, word);
    *entry = {entry->index, 0, kNullContainerNodeHandle, 0};
    container->liveLinks -= 1;
}

// Drops the queue along with the entries, so numbering starts again at {1, 1}. Handles from before
// the reset have no special mark and can match new ones.
void LinkHandleTable_Reset(NodeContainer* container) {
    ResetReleasedQueue(container);
    container->nextLinkIndex = 1;
    LabeledArray<LinkEntry>& links = container->links;
    // With the count at 0, the resize at the end zeroes all of the initial entries instead of
    // keeping old versions.
    links.count = 0;
    if (links.IsBorrowed()) {
        links.data = nullptr;
        links.capacityWord = 1;
    }
    container->liveLinks = 0;
    ResizeLinks(container, kInitialLinkEntries, 1);
}

int64_t NodeContainer_InvokeStorage(NodeContainer* container, int32_t index, int64_t a, int64_t b, NodeFault* fault) {
    LabeledArray<NodeStorage*>& storages = container->storages.storages;
    if (index < 0 || static_cast<uint64_t>(index) >= storages.count || storages.data[index] == nullptr) {
        // The fault carries the index asked for and the last valid one, 5 with the six stores
        // built here.
        NodeFault_Set(fault, NodeFaultKind::kRange, index, static_cast<int32_t>(storages.count) - 1);
        return 0;
    }
    NodeStorage* storage = storages.data[index];
    // With the interface used here, a is read as a node index and b is ignored.
    return storage->interface->invoke(storage, index, a, b);
}

ContainerNodeHandle NodeContainer_CreateNode(NodeContainer* container) {
    const ContainerNodeHandle node = NodeRegistry_CreateNode(&container->registry);
    // Comes before the resets, since the new node's index may lie past the present records.
    GrowStores(container);
    for (NodeStorage* storage : container->storages.storages) {
        if (storage == container->storages.tags) {
            // Zeroing a tag record would lose its pointer to a spilled id array, so the set is
            // freed instead of reset.
            if (auto* set = NodeStorage_Record<NodeTagSet>(storage, node.index)) NodeTagSet_Free(set);
            continue;
        }
        storage->interface->reset(storage, node.index);
    }
    return node;
}

// The per-node records stay as they are; NodeContainer_CreateNode clears them when the index is
// handed out again.
bool NodeContainer_DestroyNode(NodeContainer* container, ContainerNodeHandle node, NodeFault* fault) {
    return NodeRegistry_DestroyNode(&container->registry, node, fault);
}

bool NodeContainer_InsertChild(NodeContainer* container, ContainerNodeHandle parent, int32_t position,
                               ContainerNodeHandle child, NodeFault* fault) {
    return NodeRegistry_InsertChild(&container->registry, parent, position, child, fault);
}

bool NodeContainer_RemoveChild(NodeContainer* container, ContainerNodeHandle parent,
                               ContainerNodeHandle child, NodeFault* fault) {
    return NodeRegistry_RemoveChild(&container->registry, parent, child, fault);
}

bool NodeContainer_AddTag(NodeContainer* container, ContainerNodeHandle node, const char* name, size_t length,
                          NodeFault* fault) {
    if (!NodeRegistry_IsValid(&container->registry, node)) {
        NodeFault_Set(
            fault, node == kNullContainerNodeHandle ? NodeFaultKind::kNullNode : NodeFaultKind::kInvalidNode,
            node.index, node.version);
        return false;
    }
    NodeTagSet* set = NodeStorage_Record<NodeTagSet>(container->storages.tags, node.index);
    // Interning gives an unknown name a new id, so adding may extend the tag table.
    return NodeTagSet_Add(set, NodeTagTable_Intern(&container->tags, name, length));
}

bool NodeContainer_RemoveTag(NodeContainer* container, ContainerNodeHandle node, const char* name,
                             size_t length, NodeFault* fault) {
    if (!NodeRegistry_IsValid(&container->registry, node)) {
        NodeFault_Set(
            fault, node == kNullContainerNodeHandle ? NodeFaultKind::kNullNode : NodeFaultKind::kInvalidNode,
            node.index, node.version);
        return false;
    }
    // Find does not intern, so removing an unknown name leaves the table unchanged and answers
    // false.
    const int32_t id = NodeTagTable_Find(&container->tags, name, length);
    return id > 0 && NodeTagSet_Remove(NodeStorage_Record<NodeTagSet>(container->storages.tags, node.index), id);
}

bool NodeContainer_NodePairOperation(NodeContainer* container, ContainerNodeHandle a, ContainerNodeHandle b,
                                     NodeFault* fault) {
    // Looked up before the handles are checked, which is harmless: the lookup does its own bounds
    // check, and the pointers are used after the test below.
    NodePair* first = NodeStorage_Record<NodePair>(container->storages.pairs, a.index);
    NodePair* second = NodeStorage_Record<NodePair>(container->storages.pairs, b.index);
    if (!NodeRegistry_IsValid(&container->registry, a) || !NodeRegistry_IsValid(&container->registry, b) ||
        first == nullptr || second == nullptr) {
        NodeFault_Set(fault, NodeFaultKind::kInvalidNode, a.index, a.version);
        return false;
    }
    const NodePair swapped = *first;
    *first = *second;
    *second = swapped;
    return true;
}

int32_t NodeContainer_NodeOperation(NodeContainer* container, ContainerNodeHandle node, NodeFault* fault) {
    if (!NodeRegistry_IsValid(&container->registry, node)) {
        NodeFault_Set(fault, NodeFaultKind::kInvalidNode, node.index, node.version);
        return 0;
    }
    return Descendants(&container->registry, node);
}

void NodeContainer_OnLinkFlagChanged(NodeContainer* container, ContainerNodeHandle node) {
    // The lookup goes by index alone, and an index without a record is passed over silently.
    if (NodeState* state = NodeStorage_Record<NodeState>(container->storages.states, node.index)) state->word |= 0x20u;
}

int32_t NodeContainer_StateOperation(NodeContainer* container, ContainerNodeHandle node, int32_t a,
                                     NodeFault* fault) {
    NodeState* state = NodeStorage_Record<NodeState>(container->storages.states, node.index);
    if (state == nullptr) {
        NodeFault_Set(fault, NodeFaultKind::kInvalidNode, node.index, node.version);
        return 0;
    }
    // A non-zero a adds its bits, so 0x20 with a = 3 gives 0x23; zero clears the whole word, and
    // no value takes out a single bit.
    state->word = a != 0 ? state->word | static_cast<uint32_t>(a) : 0u;
    return static_cast<int32_t>(state->word);
}

int32_t NodeContainer_ApplyFirstValue(NodeContainer* container, ContainerNodeHandle node, int32_t value,
                                      NodeFault* fault) {
    NodePair* pair = NodeStorage_Record<NodePair>(container->storages.pairs, node.index);
    if (pair == nullptr) {
        NodeFault_Set(fault, NodeFaultKind::kInvalidNode, node.index, node.version);
        return 0;
    }
    pair->second = value;
    return pair->second;
}

}  // namespace orrery::nodes
