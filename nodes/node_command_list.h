// Deferred edits of a node tree. A script records commands into a list bound
// to a tree's command stream; recording checks the arguments and reserves
// the handles of new nodes at once, so later commands may name them, and the
// stream's execute step applies the records later, in order.
//
// Records are 8-byte slots: the code in byte 0 of the first, a handle per
// slot (index low, generation high), an i32 in the low half of a slot, and a
// payload of n bytes in ceil(n / 8) slots.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>

#include "nodes/node_error.h"
#include "nodes/node_tree.h"
#include "nodes/tree_node_handle.h"
#include "objects/identity/held_objects.h"

namespace orrery {

enum NodeCommandCode : uint8_t {
    kNodeCommandReserve = 1,         // n: room for n more nodes
    kNodeCommandAddNode = 2,         // parent, reserved handle, creator tag
    kNodeCommandAddNodes = 3,        // parent, count, creator tag, count handles
    kNodeCommandRelease = 4,         // node: released with its subtree
    kNodeCommandClearChildren = 5,   // node: its children released
    kNodeCommandSetParent = 6,       // node, new parent
    kNodeCommandSetParentAt = 7,     // node, new parent, position
    kNodeCommandSetUserValue = 8,    // node, value
    kNodeCommandSetFlag = 9,         // node: nodeFlags bit 0 set
    kNodeCommandClearFlag = 10,      // node: nodeFlags bit 0 cleared
    kNodeCommandRenumber = 11,       // node: children numbered by slot
    kNodeCommandSetProperty = 12,    // key, node, byte count, payload
    kNodeCommandSetPropertyText = 13, // key, node, byte length, payload
    kNodeCommandRemoveProperty = 14, // key, node
    kNodeCommandSetText = 15,        // node, byte length, payload
    kNodeCommandBumpVersion = 16,    // none
};

// Scripts hold command lists by address, from NodeCommandList_Create to NodeCommandList_Destroy;
// their entry points answer a null one.
inline constexpr HeldKind kNodeCommandListHeld{"node command list", /*entryPointsTakeNull=*/true};

struct NodeCommandList {
    static constexpr const HeldKind& kHeldByScripts = kNodeCommandListHeld;
    uint64_t owner;
    NodeCommandStream* stream;  // null once its tree is destroyed
    uint32_t creatorTag;
    NodeCommandList* nextOfTree;  // the tree's next bound list
};

// Called as the tree is destroyed: its lists keep no stream.
void NodeCommandLists_Unbind(NodeTree* tree);
// The stream the list records into; null with the error set for a null
// list and for one whose tree is destroyed.
NodeCommandStream* NodeCommandList_Stream(NodeCommandList* list, NodeError* error);

// Grows the buffer (zero-filled) to hold bytes; the size stays.
void NodeCommandStream_Grow(NodeCommandStream* stream, uint64_t bytes);
// Inline: every slot of every record asks first.
inline void NodeCommandStream_EnsureCapacity(NodeCommandStream* stream, uint64_t bytes) {
    if (bytes > stream->capacity) [[unlikely]]
        NodeCommandStream_Grow(stream, bytes);
}
inline void NodeCommandStream_WriteCode(NodeCommandStream* stream, uint8_t code) {
    NodeCommandStream_EnsureCapacity(stream, stream->size + 8);
    stream->data[stream->size] = code;
    stream->size += 8;
}
inline void NodeCommandStream_WriteHandle(NodeCommandStream* stream, TreeNodeHandle handle) {
    NodeCommandStream_EnsureCapacity(stream, stream->size + 8);
    std::memcpy(stream->data + stream->size, &handle.index, 4);
    std::memcpy(stream->data + stream->size + 4, &handle.generation, 4);
    stream->size += 8;
}
inline void NodeCommandStream_WriteInt(NodeCommandStream* stream, uint32_t value) {
    NodeCommandStream_EnsureCapacity(stream, stream->size + 8);
    std::memcpy(stream->data + stream->size, &value, 4);
    stream->size += 8;
}
// Writes one record of a known number of slots: room for all of them is
// made with one test, then the slots are stored in order with the stream's
// data and size held in locals (byte stores may alias the stream's fields, so
// direct writes would reload them after every store). Finish stores the size
// back.
struct NodeRecordWriter {
    NodeRecordWriter(NodeCommandStream* target, uint32_t slots) : stream(target) {
        NodeCommandStream_EnsureCapacity(target, target->size + 8 * uint64_t{slots});
        data = target->data;
        size = target->size;
    }
    NodeCommandStream* stream;
    uint8_t* data;
    uint64_t size;

    uint8_t* Slot() {
        uint8_t* at = data + size;
        size += 8;
        return at;
    }
    void Code(uint8_t code) { *Slot() = code; }
    void Handle(TreeNodeHandle handle) {
        uint8_t* at = Slot();
        std::memcpy(at, &handle.index, 4);
        std::memcpy(at + 4, &handle.generation, 4);
    }
    void Int(uint32_t value) { std::memcpy(Slot(), &value, 4); }
    void Finish() { stream->size = size; }
};
void NodeCommandStream_WritePayload(NodeCommandStream* stream, const void* data, uint32_t count);
bool NodeCommandStream_HasPending(const NodeCommandStream* stream);
// Applies the next record; true while records remain. A record that fails
// its checks is skipped with the first failure kept in error; a damaged
// record ends the stream.
bool NodeCommandStream_ExecuteStep(NodeCommandStream* stream, NodeError* error);

// Null when the allocation fails or there is no tree to record for.
NodeCommandList* NodeCommandList_Create(uint64_t owner, NodeTree* tree, uint32_t creatorTag,
                                        int32_t initialCapacity);
void NodeCommandList_Destroy(NodeCommandList* list);

bool NodeCommandList_AddNode(NodeCommandList* list, TreeNodeHandle parent, TreeNodeHandle* added, NodeError* error);
// Reserves handles.size() handles into the span and records them in one record.
bool NodeCommandList_AddNodes(NodeCommandList* list, TreeNodeHandle parent, std::span<TreeNodeHandle> handles,
                              NodeError* error);
bool NodeCommandList_SetParent(NodeCommandList* list, TreeNodeHandle node, TreeNodeHandle parent, NodeError* error);
bool NodeCommandList_SetParentAt(NodeCommandList* list, TreeNodeHandle node, TreeNodeHandle parent,
                                 int32_t position, NodeError* error);
bool NodeCommandList_SetPropertyBytes(NodeCommandList* list, int32_t key, TreeNodeHandle node, const void* data,
                                      int32_t count, NodeError* error);
bool NodeCommandList_PropertyCommand(NodeCommandList* list, int32_t key, TreeNodeHandle node, NodeError* error);
bool NodeCommandList_RecordCode16(NodeCommandList* list, NodeError* error);
bool NodeCommandList_RecordCount(NodeCommandList* list, int32_t count, NodeError* error);
// Codes 4, 5 and 8 to 11: a node (and for 8 a value); 4 and 8 refuse the root.
bool NodeCommandList_RecordNode(NodeCommandList* list, uint8_t code, TreeNodeHandle node, NodeError* error);
bool NodeCommandList_RecordNodeValue(NodeCommandList* list, TreeNodeHandle node, int32_t value, NodeError* error);
// A text stored under a property key when the record runs: key 0, a null
// node and the root are refused as for property bytes, and an empty text is
// kept as an empty value.
bool NodeCommandList_RecordText(NodeCommandList* list, int32_t key, TreeNodeHandle node, const char* text,
                                uint32_t length, NodeError* error);
bool NodeCommandList_RecordNodeText(NodeCommandList* list, TreeNodeHandle node, const char* text, uint32_t length,
                                    NodeError* error);

void NodeCommandList_Execute(NodeCommandList* list, NodeError* error);
bool NodeCommandList_ExecuteStep(NodeCommandList* list, NodeError* error);
bool NodeCommandList_ExecuteFor(NodeCommandList* list, double budget, NodeError* error);

int32_t NodeCommandList_GetPendingBytes(const NodeCommandList* list);
int32_t NodeCommandList_GetCapacity(const NodeCommandList* list);
bool NodeCommandList_IsDone(const NodeCommandList* list);
bool NodeCommandList_IsExecuting(const NodeCommandList* list);
void NodeCommandList_Clear(NodeCommandList* list);

// What the execute step stored: a property's bytes and a node's text (empty
// when none).
std::span<const uint8_t> NodeTree_GetProperty(const NodeTree* tree, TreeNodeHandle node, int32_t key);

}  // namespace orrery
