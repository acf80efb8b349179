/*
 * Records tree edits as slot-based commands and applies them later in the order they were written.
 * A recording call resolves the list's stream, checks its arguments and appends a record at size;
 * the execute step decodes the record at position, applies it to the tree and moves position past
 * it. The stream belongs to the tree, so lists bound to one tree share its records and its
 * progress. Whether a node exists is tested when a record runs, because a reserved handle gets its
 * node only then. Writer and reader must agree on each code's slot order.
 */
#include "nodes/node_command_list.h"

#include <algorithm>
#include <cstring>

#include "nodes/timed_loop.h"
#include "scripting/script_runtime_api.h"

namespace orrery {
namespace {

constexpr const char kFile[] = "nodes/node_command_list.cpp";
constexpr uint64_t kSlot = 8;

const NodeErrorDescriptor kNodeErrorDamagedRecord{NodeErrorKind::Operation,
                                                  "The node command stream holds a damaged record"};

NodeCommandStream* StreamOf(NodeCommandList* list, NodeError* error) { return NodeCommandList_Stream(list, error); }

// Tests only for the null handle, since a handle reserved by an earlier record may not have its
// node yet. The descriptor lets callers report a null parent apart from a null node.
bool RequireNode(TreeNodeHandle node, NodeError* error,
                 const NodeErrorDescriptor& descriptor = kNodeErrorNullNode) {
    if (!TreeNodeHandle_IsNull(node)) return true;
    NodeError_Set(error, descriptor);
    return false;
}

bool RequireNotRoot(const NodeCommandStream* stream, TreeNodeHandle node, NodeError* error) {
    if (node != stream->tree->root) return true;
    NodeError_Set(error, kNodeErrorRoot);
    return false;
}

// Reads the record at the stream's position slot by slot, refusing to pass
// the recorded size.
struct RecordReader {
    const NodeCommandStream* stream;
    uint64_t offset;
    // Failure is sticky: once this is false, later reads give null or zero values, so a case can
    // read its fields first and test ok once before acting.
    bool ok = true;

    const uint8_t* Slot(uint64_t slots = 1) {
        // Dividing the bytes left keeps a huge slot count from overflowing a multiplication. With
        // size 32 and offset 8, three slots pass and four fail. The subtraction relies on offset
        // not exceeding size.
        if (!ok || slots > (stream->size - offset) / kSlot) {
            ok = false;
            return nullptr;
        }
        const uint8_t* at = stream->data + offset;
        offset += slots * kSlot;
        return at;
    }
    int32_t Int() {
        const uint8_t* at = Slot();
        int32_t value = 0;
        if (at != nullptr) std::memcpy(&value, at, sizeof value);
        return value;
    }
    TreeNodeHandle Handle() {
        const uint8_t* at = Slot();
        TreeNodeHandle handle = TreeNodeHandle_Null;
        if (at != nullptr) std::memcpy(&handle, at, sizeof handle);
        return handle;
    }
    // count bytes rounded up to whole slots; null for a negative count.
    const uint8_t* Payload(int32_t count) {
        if (count < 0) {
            ok = false;
            return nullptr;
        }
        // A count of 13 gives (13 + 7) / 8 = 2 slots, the number NodeCommandStream_WritePayload
        // appended. A count of 0 takes no slot and yields the current address, so an empty text
        // still reads as valid.
        return Slot((static_cast<uint64_t>(count) + kSlot - 1) / kSlot);
    }
};

// Changes bit 0 alone: flags of 6 become 7 when set and go back to 6 when cleared. The node check
// comes first because the found record is used without a null test.
void ApplyFlag(NodeTree* tree, TreeNodeHandle node, bool set, NodeError* error) {
    if (!NodeTree_CheckNode(tree, node, error)) return;
    TreeNodeRecord* record = NodeTree_Find(tree, node);
    record->nodeFlags = static_cast<uint8_t>(set ? record->nodeFlags | 1u : record->nodeFlags & ~1u);
}

}  // namespace

void NodeCommandStream_Grow(NodeCommandStream* stream, uint64_t bytes) {
    if (bytes <= stream->capacity) return;
    // Doubling keeps repeated appends cheap, while a larger request wins over it: a capacity of 64
    // asked for 72 becomes 128, and asked for 1000 becomes 1000. Growth can move the buffer, so
    // pointers into data must be read again afterwards.
    const uint64_t capacity = std::max({bytes, 2 * stream->capacity, uint64_t{64}});
    stream->data = static_cast<uint8_t*>(
        MemoryLabel_Reallocate(stream->data, capacity, 8, kNodeTreeLabel, kFile, __LINE__));
    // Bytes a record leaves unwritten read as zero, never as old memory.
    std::memset(stream->data + stream->capacity, 0, capacity - stream->capacity);
    stream->capacity = capacity;
}

void NodeCommandStream_WritePayload(NodeCommandStream* stream, const void* data, uint32_t count) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    // Each round makes room first and forms the address afterwards, because growth can move the
    // buffer. For 13 bytes the rounds copy 8 and then 5, and size rises by 16. A count of 0 writes
    // nothing.
    for (uint32_t done = 0; done < count; done += kSlot) {
        NodeCommandStream_EnsureCapacity(stream, stream->size + kSlot);
        std::memcpy(stream->data + stream->size, bytes + done, std::min<uint64_t>(kSlot, count - done));
        stream->size += kSlot;
    }
}

namespace {

// Property bytes and property text share one layout: key, node, byte count,
// then the bytes.
void WriteKeyedPayload(NodeCommandStream* stream, uint8_t code, int32_t key, TreeNodeHandle node, const void* data,
                       uint32_t count) {
    // The execute step reads the fields in this same order. A 13-byte value takes four slots for
    // code, key, node and count and two for its bytes, 48 bytes in all.
    NodeCommandStream_WriteCode(stream, code);
    NodeCommandStream_WriteInt(stream, static_cast<uint32_t>(key));
    NodeCommandStream_WriteHandle(stream, node);
    NodeCommandStream_WriteInt(stream, count);
    NodeCommandStream_WritePayload(stream, data, count);
}

}  // namespace

bool NodeCommandStream_HasPending(const NodeCommandStream* stream) { return stream->size != stream->position; }

bool NodeCommandStream_ExecuteStep(NodeCommandStream* stream, NodeError* error) {
    if (stream->position >= stream->size) {
        stream->position = stream->size;
        return false;
    }
    NodeTree* tree = stream->tree;
    RecordReader in{stream, stream->position};
    const uint8_t* head = in.Slot();
    const uint8_t code = head != nullptr ? head[0] : 0;
    NodeError failure;
    switch (code) {
    case kNodeCommandReserve:
        // The count is relative to the nodes present when the record runs: 10 nodes and a count of
        // 5 ask for 15.
        NodeTree_ReserveCapacity(tree, tree->nodeCount + in.Int());
        break;
    case kNodeCommandAddNode: {
        const TreeNodeHandle parent = in.Handle();
        const TreeNodeHandle added = in.Handle();
        const auto tag = static_cast<uint32_t>(in.Int());
        if (in.ok) NodeTree_CreateNode(tree, parent, added, tag, &failure);
        break;
    }
    case kNodeCommandAddNodes: {
        const TreeNodeHandle parent = in.Handle();
        const int32_t count = in.Int();
        const auto tag = static_cast<uint32_t>(in.Int());
        // The handles are claimed as one block before the first node is created, so a record cut
        // short creates none of them. A negative count is kept from the unsigned cast, which would
        // make it huge.
        const uint8_t* handles = count >= 0 ? in.Slot(static_cast<uint64_t>(count)) : nullptr;
        if (handles == nullptr) in.ok = false;
        for (int32_t i = 0; in.ok && i < count; ++i) {
            TreeNodeHandle added;
            std::memcpy(&added, handles + i * kSlot, sizeof added);
            if (!NodeTree_CreateNode(tree, parent, added, tag, &failure)) break;
        }
        break;
    }
    case kNodeCommandRelease: {
        const TreeNodeHandle node = in.Handle();
        if (in.ok) NodeTree_ReleaseNode(tree, node, &failure);
        break;
    }
    case kNodeCommandClearChildren: {
        const TreeNodeHandle node = in.Handle();
        if (!in.ok || !NodeTree_CheckNode(tree, node, &failure)) break;
        // The child list is fetched again on each round because releasing the last child changes
        // it. The inner break leaves the loop on a refused release, which would otherwise repeat
        // on the same child.
        while (!NodeTree_Children(tree, node).empty())
            if (!NodeTree_ReleaseNode(tree, NodeTree_Children(tree, node).back(), &failure)) break;
        break;
    }
    case kNodeCommandSetParent:
    case kNodeCommandSetParentAt: {
        const TreeNodeHandle node = in.Handle();
        const TreeNodeHandle parent = in.Handle();
        // The plain form passes -1 for no position. NodeCommandList_SetParentAt refuses negative
        // values, so a position it recorded cannot be mistaken for that.
        const int32_t position = code == kNodeCommandSetParentAt ? in.Int() : -1;
        if (in.ok) NodeTree_SetParent(tree, node, parent, position, &failure);
        break;
    }
    case kNodeCommandSetUserValue: {
        const TreeNodeHandle node = in.Handle();
        const int32_t value = in.Int();
        if (in.ok && NodeTree_CheckNode(tree, node, &failure)) NodeTree_Find(tree, node)->userValue = value;
        break;
    }
    case kNodeCommandSetFlag:
    case kNodeCommandClearFlag: {
        const TreeNodeHandle node = in.Handle();
        if (in.ok) ApplyFlag(tree, node, code == kNodeCommandSetFlag, &failure);
        break;
    }
    case kNodeCommandRenumber: {
        const TreeNodeHandle node = in.Handle();
        if (!in.ok || !NodeTree_CheckNode(tree, node, &failure)) break;
        const std::span<const TreeNodeHandle> children = NodeTree_Children(tree, node);
        for (size_t i = 0; i < children.size(); ++i)
            NodeTree_SetChildPosition(tree, children[i], static_cast<int32_t>(i), &failure);
        break;
    }
    case kNodeCommandSetProperty:
    case kNodeCommandSetPropertyText:
    case kNodeCommandSetText: {
        // Node text is stored as a property under key 0. The recording calls refuse 0 as a
        // property key, so text and properties do not overwrite each other.
        const int32_t key = code != kNodeCommandSetText ? in.Int() : 0;
        const TreeNodeHandle node = in.Handle();
        const int32_t count = in.Int();
        const uint8_t* payload = in.Payload(count);
        if (in.ok && NodeTree_CheckNode(tree, node, &failure))
            NodeTree_SetProperty(tree, node, key, payload, static_cast<uint32_t>(count));
        break;
    }
    case kNodeCommandRemoveProperty: {
        const int32_t key = in.Int();
        const TreeNodeHandle node = in.Handle();
        if (in.ok && NodeTree_CheckNode(tree, node, &failure)) NodeTree_RemoveProperty(tree, node, key);
        break;
    }
    case kNodeCommandBumpVersion:
        tree->version = NodeVersion_Next(tree->version);
        break;
    default:
        in.ok = false;
        break;
    }
    if (!in.ok) {
        NodeError_Set(error, kNodeErrorDamagedRecord);
        // The start of the next record cannot be found after a damaged one, so everything still
        // queued is dropped, including records written through other lists of this tree.
        stream->position = stream->size;
        return false;
    }
    if (NodeError_IsSet(failure) && error != nullptr && !NodeError_IsSet(*error)) *error = failure;
    // A refused record still counts as done: position moves past it, and the result tells only
    // whether records remain. The failure shows in error alone.
    stream->position = in.offset;
    return NodeCommandStream_HasPending(stream);
}

NodeCommandList* NodeCommandList_Create(uint64_t owner, NodeTree* tree, uint32_t creatorTag,
                                        int32_t initialCapacity) {
    if (tree == nullptr) return nullptr;
    auto* list = static_cast<NodeCommandList*>(AllocLabeled(
        LabelledAllocator_Instance(), sizeof(NodeCommandList), 8, kNodeTreeLabel, 0, kFile, __LINE__));
    if (list == nullptr) return nullptr;
    list->owner = owner;
    // The stream lives inside the tree and the list only borrows it. A second list on the same
    // tree appends after the first one's records.
    list->stream = &tree->commands;
    list->creatorTag = creatorTag;
    list->nextOfTree = tree->commandLists;
    tree->commandLists = list;
    if (initialCapacity > 0) NodeCommandStream_EnsureCapacity(list->stream, static_cast<uint64_t>(initialCapacity));
    HeldObject_Enter(list);
    return list;
}

void NodeCommandList_Destroy(NodeCommandList* list) {
    if (list == nullptr) return;
    HeldObject_Leave(list);
    if (list->stream != nullptr) {
        // Walking the address of each link lets the first list and a later one be removed by the
        // same assignment. An unbound list has no chain to leave.
        NodeCommandList** link = &list->stream->tree->commandLists;
        while (*link != nullptr && *link != list) link = &(*link)->nextOfTree;
        if (*link == list) *link = list->nextOfTree;
    }
    // The owner is a script handle kept as an integer, with 0 for none. It has to be freed before
    // the list's memory, because it is read from there.
    if (list->owner != 0 && g_scriptRuntime.ScriptRuntime_FreeHandle != nullptr)
        ScriptRuntimeApi_FreeHandle(static_cast<ManagedHandle>(list->owner));
    MemoryLabel_Release(list, kNodeTreeLabel, kFile, __LINE__);
}

NodeCommandStream* NodeCommandList_Stream(NodeCommandList* list, NodeError* error) {
    if (list != nullptr && list->stream == nullptr) {
        NodeError_Set(error, kNodeErrorCommandListTreeGone);
        return nullptr;
    }
    if (list == nullptr || list->stream->tree == nullptr) {
        NodeError_Set(error, kNodeErrorNullCommandList);
        return nullptr;
    }
    return list->stream;
}

void NodeCommandLists_Unbind(NodeTree* tree) {
    for (NodeCommandList* list = tree->commandLists; list != nullptr;) {
        // The next list is saved before the link is cleared. The lists themselves stay allocated
        // until NodeCommandList_Destroy, which then sees the null stream.
        NodeCommandList* next = list->nextOfTree;
        list->stream = nullptr;
        list->nextOfTree = nullptr;
        list = next;
    }
    tree->commandLists = nullptr;
}

namespace {
// Must equal the slots WriteAddNode stores, since NodeRecordWriter makes room once and does not
// test each slot. Code, parent, handle and tag make 32 bytes.
constexpr uint32_t kAddNodeSlots = 4;

void WriteAddNode(NodeCommandStream* stream, TreeNodeHandle parent, TreeNodeHandle handle, uint32_t creatorTag) {
    NodeRecordWriter record(stream, kAddNodeSlots);
    record.Code(kNodeCommandAddNode);
    record.Handle(parent);
    record.Handle(handle);
    record.Int(creatorTag);
    // The stream's size moves only here; without this call the next record would overwrite this
    // one.
    record.Finish();
}

// Out of line and reached by a tail call, so that the common call keeps
// nothing across a call and saves no registers.
[[gnu::noinline]] bool WriteAddNodeAfterGrowing(NodeCommandStream* stream, TreeNodeHandle parent,
                                                TreeNodeHandle handle, uint32_t creatorTag) {
    NodeCommandStream_Grow(stream, stream->size + 8 * kAddNodeSlots);
    WriteAddNode(stream, parent, handle, creatorTag);
    return true;
}
}  // namespace

bool NodeCommandList_AddNode(NodeCommandList* list, TreeNodeHandle parent, TreeNodeHandle* added, NodeError* error) {
    NodeCommandStream* stream = StreamOf(list, error);
    if (stream == nullptr || !RequireNode(parent, error, kNodeErrorNullParent)) return false;
    TreeNodeHandle handle;
    // Reserving comes after the other checks, so a call refused by them uses up no handle.
    if (!NodeTree_ReserveHandle(stream->tree, &handle)) {
        NodeError_Set(error, kNodeErrorReservation);
        return false;
    }
    if (added != nullptr) *added = handle;
    if (stream->size + 8 * kAddNodeSlots > stream->capacity) [[unlikely]]
        return WriteAddNodeAfterGrowing(stream, parent, handle, list->creatorTag);
    WriteAddNode(stream, parent, handle, list->creatorTag);
    return true;
}

bool NodeCommandList_AddNodes(NodeCommandList* list, TreeNodeHandle parent, std::span<TreeNodeHandle> handles,
                              NodeError* error) {
    NodeCommandStream* stream = StreamOf(list, error);
    if (stream == nullptr || !RequireNode(parent, error, kNodeErrorNullParent)) return false;
    if (handles.empty()) return true;
    // All or nothing: a refused reservation records nothing and takes no handle.
    if (!NodeTree_CanReserve(stream->tree, static_cast<int64_t>(handles.size()))) {
        NodeError_Set(error, kNodeErrorReservation);
        return false;
    }
    for (TreeNodeHandle& handle : handles) NodeTree_ReserveHandle(stream->tree, &handle);
    NodeCommandStream_WriteCode(stream, kNodeCommandAddNodes);
    NodeCommandStream_WriteHandle(stream, parent);
    // The count goes before the handles so that the reader knows how many follow. Three handles
    // make 4 + 3 = 7 slots, or 56 bytes.
    NodeCommandStream_WriteInt(stream, static_cast<uint32_t>(handles.size()));
    NodeCommandStream_WriteInt(stream, list->creatorTag);
    for (const TreeNodeHandle handle : handles) NodeCommandStream_WriteHandle(stream, handle);
    return true;
}

namespace {
// The null test on node runs before the comparison with parent, so a null parent gets its own
// error and not the self-parent one. The root may be named as parent but cannot be moved.
bool CheckMove(NodeCommandStream* stream, TreeNodeHandle node, TreeNodeHandle parent, NodeError* error) {
    if (!RequireNode(node, error) || !RequireNotRoot(stream, node, error)) return false;
    if (node == parent) {
        NodeError_Set(error, kNodeErrorSelfParent);
        return false;
    }
    return RequireNode(parent, error, kNodeErrorNullParent);
}
}  // namespace

bool NodeCommandList_SetParent(NodeCommandList* list, TreeNodeHandle node, TreeNodeHandle parent, NodeError* error) {
    NodeCommandStream* stream = StreamOf(list, error);
    if (stream == nullptr || !CheckMove(stream, node, parent, error)) return false;
    NodeCommandStream_WriteCode(stream, kNodeCommandSetParent);
    NodeCommandStream_WriteHandle(stream, node);
    NodeCommandStream_WriteHandle(stream, parent);
    return true;
}

bool NodeCommandList_SetParentAt(NodeCommandList* list, TreeNodeHandle node, TreeNodeHandle parent,
                                 int32_t position, NodeError* error) {
    NodeCommandStream* stream = StreamOf(list, error);
    if (stream == nullptr || !CheckMove(stream, node, parent, error)) return false;
    // Arguments are checked before the first slot is written. A refusal after the code slot would
    // leave a partial record, and the reader would take its missing fields from the next one.
    if (position < 0) {
        NodeError_SetWithValue(error, kNodeErrorPosition, position);
        return false;
    }
    NodeCommandStream_WriteCode(stream, kNodeCommandSetParentAt);
    NodeCommandStream_WriteHandle(stream, node);
    NodeCommandStream_WriteHandle(stream, parent);
    NodeCommandStream_WriteInt(stream, static_cast<uint32_t>(position));
    return true;
}

bool NodeCommandList_SetPropertyBytes(NodeCommandList* list, int32_t key, TreeNodeHandle node, const void* data,
                                      int32_t count, NodeError* error) {
    NodeCommandStream* stream = StreamOf(list, error);
    if (stream == nullptr) return false;
    if (key == 0) {
        NodeError_Set(error, kNodeErrorKey);
        return false;
    }
    if (!RequireNode(node, error) || !RequireNotRoot(stream, node, error)) return false;
    if (data == nullptr) {
        NodeError_Set(error, kNodeErrorNullData);
        return false;
    }
    if (count < 1) {
        NodeError_SetWithValue(error, kNodeErrorCount, count);
        return false;
    }
    WriteKeyedPayload(stream, kNodeCommandSetProperty, key, node, data, static_cast<uint32_t>(count));
    return true;
}

bool NodeCommandList_PropertyCommand(NodeCommandList* list, int32_t key, TreeNodeHandle node, NodeError* error) {
    NodeCommandStream* stream = StreamOf(list, error);
    if (stream == nullptr) return false;
    if (key == 0) {
        NodeError_Set(error, kNodeErrorKey);
        return false;
    }
    if (!RequireNode(node, error) || !RequireNotRoot(stream, node, error)) return false;
    NodeCommandStream_WriteCode(stream, kNodeCommandRemoveProperty);
    NodeCommandStream_WriteInt(stream, static_cast<uint32_t>(key));
    NodeCommandStream_WriteHandle(stream, node);
    return true;
}

// Appends a one-slot record that names no node, so only the stream is checked. When it runs, the
// tree's version advances.
bool NodeCommandList_RecordCode16(NodeCommandList* list, NodeError* error) {
    NodeCommandStream* stream = StreamOf(list, error);
    if (stream == nullptr) return false;
    NodeCommandStream_WriteCode(stream, kNodeCommandBumpVersion);
    return true;
}

bool NodeCommandList_RecordCount(NodeCommandList* list, int32_t count, NodeError* error) {
    NodeCommandStream* stream = StreamOf(list, error);
    if (stream == nullptr) return false;
    if (count == 0) return true;
    if (count < 0) {
        NodeError_SetWithValue(error, kNodeErrorCount, count);
        return false;
    }
    NodeCommandStream_WriteCode(stream, kNodeCommandReserve);
    NodeCommandStream_WriteInt(stream, static_cast<uint32_t>(count));
    return true;
}

// The code is written as given, so it must be one whose record holds just a node, such as release
// or clear children. A code with more fields would make the reader consume slots of the following
// record.
bool NodeCommandList_RecordNode(NodeCommandList* list, uint8_t code, TreeNodeHandle node, NodeError* error) {
    NodeCommandStream* stream = StreamOf(list, error);
    if (stream == nullptr || !RequireNode(node, error)) return false;
    if (code == kNodeCommandRelease && !RequireNotRoot(stream, node, error)) return false;
    NodeCommandStream_WriteCode(stream, code);
    NodeCommandStream_WriteHandle(stream, node);
    return true;
}

bool NodeCommandList_RecordNodeValue(NodeCommandList* list, TreeNodeHandle node, int32_t value, NodeError* error) {
    NodeCommandStream* stream = StreamOf(list, error);
    if (stream == nullptr || !RequireNode(node, error) || !RequireNotRoot(stream, node, error)) return false;
    NodeCommandStream_WriteCode(stream, kNodeCommandSetUserValue);
    NodeCommandStream_WriteHandle(stream, node);
    NodeCommandStream_WriteInt(stream, static_cast<uint32_t>(value));
    return true;
}

bool NodeCommandList_RecordText(NodeCommandList* list, int32_t key, TreeNodeHandle node, const char* text,
                                uint32_t length, NodeError* error) {
    NodeCommandStream* stream = StreamOf(list, error);
    if (stream == nullptr) return false;
    if (key == 0) {
        NodeError_Set(error, kNodeErrorKey);
        return false;
    }
    if (!RequireNode(node, error) || !RequireNotRoot(stream, node, error)) return false;
    // The text goes by its length, so no terminator is added and zero bytes inside it are kept.
    WriteKeyedPayload(stream, kNodeCommandSetPropertyText, key, node, text, length);
    return true;
}

bool NodeCommandList_RecordNodeText(NodeCommandList* list, TreeNodeHandle node, const char* text, uint32_t length,
                                    NodeError* error) {
    NodeCommandStream* stream = StreamOf(list, error);
    if (stream == nullptr || !RequireNode(node, error) || !RequireNotRoot(stream, node, error)) return false;
    NodeCommandStream_WriteCode(stream, kNodeCommandSetText);
    NodeCommandStream_WriteHandle(stream, node);
    NodeCommandStream_WriteInt(stream, length);
    NodeCommandStream_WritePayload(stream, text, length);
    return true;
}

void NodeCommandList_Execute(NodeCommandList* list, NodeError* error) {
    NodeCommandStream* stream = StreamOf(list, error);
    if (stream == nullptr) return;
    // A refused record does not stop the loop, but a damaged one ends it. Position and size stay
    // where they finished; NodeCommandList_Clear sets them back to 0.
    while (NodeCommandStream_ExecuteStep(stream, error)) {
    }
}

bool NodeCommandList_ExecuteStep(NodeCommandList* list, NodeError* error) {
    NodeCommandStream* stream = StreamOf(list, error);
    return stream != nullptr && NodeCommandStream_ExecuteStep(stream, error);
}

bool NodeCommandList_ExecuteFor(NodeCommandList* list, double budget, NodeError* error) {
    NodeCommandStream* stream = StreamOf(list, error);
    if (stream == nullptr) return false;
    // The step's result tells the timed loop whether records remain. The stream is resolved once,
    // before the loop starts.
    return TimedLoop_Run(budget, [&] { return NodeCommandStream_ExecuteStep(stream, error); });
}

int32_t NodeCommandList_GetPendingBytes(const NodeCommandList* list) {
    if (list == nullptr || list->stream == nullptr) return 0;
    const NodeCommandStream* stream = list->stream;
    // Counts bytes, not records: size 96 with position 32 gives 64, whichever list wrote them.
    return static_cast<int32_t>(std::min(stream->size, stream->capacity) - stream->position);
}

int32_t NodeCommandList_GetCapacity(const NodeCommandList* list) {
    return list != nullptr && list->stream != nullptr ? static_cast<int32_t>(list->stream->capacity) : 0;
}

bool NodeCommandList_IsDone(const NodeCommandList* list) {
    return list == nullptr || list->stream == nullptr || !NodeCommandStream_HasPending(list->stream);
}

bool NodeCommandList_IsExecuting(const NodeCommandList* list) {
    // True only between the first executed record and the last. In a 48-byte stream, position 0
    // gives false, 32 gives true and 48 gives false. The done test runs first and rules out a null
    // list or stream.
    return !NodeCommandList_IsDone(list) && static_cast<int32_t>(list->stream->position) > 0;
}

void NodeCommandList_Clear(NodeCommandList* list) {
    if (list == nullptr || list->stream == nullptr) return;
    // Drops the pending records of every list on this tree, while the capacity stays for reuse.
    // Handles already reserved by dropped add records are not given back here.
    list->stream->position = 0;
    list->stream->size = 0;
}

// Scans the tree's properties in order and returns the first match, so the cost grows with their
// number. Key 0 gives a node's text. The span points at the stored bytes without copying them, and
// its size is 0 both for a missing property and for an empty value.
std::span<const uint8_t> NodeTree_GetProperty(const NodeTree* tree, TreeNodeHandle node, int32_t key) {
    if (tree == nullptr) return {};
    for (const NodeProperty& property : tree->properties)
        if (property.node == node && property.key == key) return {property.bytes, property.size};
    return {};
}

}  // namespace orrery
