/*
 * Gives scripts access to a node container: its link handles, its tree, its tags and the words
 * stored for each node. Calls turn script pointers into handles with Read, then either pass them
 * to the engine operation or check them here and touch the per-node stores directly. Trouble found
 * by the engine comes back as a NodeFault, which FromFault turns into a ScriptError to be raised
 * once the work is over. The entry points defined here answer a null container quietly, with a
 * default value or no action.
 */
#include "bindings/nodes/node_bindings.h"

#include <cstdint>
#include <cstring>

#include "nodes/node_container.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/script_errors.h"
#include "scripting/utf16_text.h"

namespace orrery {
namespace script {
namespace {

using nodes::ContainerNodeHandle;
using nodes::kNullContainerNodeHandle;
using nodes::kNullLinkHandle;
using nodes::LinkEntry;
using nodes::LinkHandle;
using nodes::NodeContainer;
using nodes::NodeFault;
using nodes::NodeFaultKind;
using nodes::NodeLink;
using nodes::NodePair;
using nodes::NodeState;
using nodes::NodeStorage_Record;
using nodes::NodeTagSet;
using nodes::NodeTagTable;

// Where an error was found: the entry point's name goes into its message.
struct NodeErrorSite {
    // Kept as a bare pointer. The callers pass string literals, so the text outlives the error
    // built from it.
    const char* entryPoint;
};

// The builders, one per condition.
void NodeError_NullLink(ScriptError* error, const NodeErrorSite& site) {
    Script_MakeArgumentNullError(error, site.entryPoint);
}
// The index and version are printed so the script can see which handle was stale: a release of {3,
// 2} gives "LinkHandle_Release: link handle {3, 2} is not valid" and the likely cause.
void NodeError_InvalidLink(ScriptError* error, const NodeErrorSite& site, int32_t index, int32_t version) {
    Script_MakeArgumentError(error, "%s: link handle {%d, %d} is not valid (the link was likely released)",
                             site.entryPoint, index, version);
}
void NodeError_NullNode(ScriptError* error, const NodeErrorSite& site) {
    Script_MakeArgumentNullError(error, site.entryPoint);
}
void NodeError_InvalidNode(ScriptError* error, const NodeErrorSite& site, int32_t index, int32_t version) {
    Script_MakeArgumentError(error, "%s: node handle {%d, %d} is not valid (the node was likely destroyed)",
                             site.entryPoint, index, version);
}
void NodeError_Root(ScriptError* error, const NodeErrorSite& site) {
    Script_MakeArgumentError(error, "%s: the root node is not allowed here", site.entryPoint);
}
void NodeError_SameNode(ScriptError* error, const NodeErrorSite& site) {
    Script_MakeArgumentError(error, "%s: the two nodes must differ", site.entryPoint);
}
// The error names the index through the descriptor, so the entry point's name does not appear in
// this message.
void NodeError_Range(ScriptError* error, const NodeErrorSite& site, int32_t index, int32_t highest) {
    static const ScriptArgDescriptor kIndex = {"storage", nullptr, nullptr, nullptr};
    (void)site;
    Script_MakeIndexRangeError(error, &kIndex, index, highest);
}

// What the engine side reported, as the script error of its condition.
void FromFault(ScriptError* error, const NodeErrorSite& site, const NodeFault& fault) {
    // The first error wins. A check made here may already have set one, and a later fault must not
    // replace it.
    if (ScriptError_IsPending(*error)) return;
    switch (fault.kind) {
        // No fault leaves the error unset, so callers can run this after each engine call without
        // testing first.
        case NodeFaultKind::kNone: return;
        case NodeFaultKind::kNullLink: return NodeError_NullLink(error, site);
        case NodeFaultKind::kInvalidLink: return NodeError_InvalidLink(error, site, fault.index, fault.version);
        case NodeFaultKind::kNullNode: return NodeError_NullNode(error, site);
        case NodeFaultKind::kInvalidNode: return NodeError_InvalidNode(error, site, fault.index, fault.version);
        case NodeFaultKind::kRootNode: return NodeError_Root(error, site);
        case NodeFaultKind::kSameNode: return NodeError_SameNode(error, site);
        // A range fault has no version to report, so its version field carries the highest allowed
        // index instead.
        case NodeFaultKind::kRange: return NodeError_Range(error, site, fault.index, fault.version);
    }
}

// A null pointer from the script becomes the null handle, so a missing node is reported by the
// null-node test and is not dereferenced.
ContainerNodeHandle Read(const ContainerNodeHandle* node) {
    return node != nullptr ? *node : kNullContainerNodeHandle;
}
// The same rule for links: a null pointer reads as the null link handle.
LinkHandle Read(const LinkHandle* link) { return link != nullptr ? *link : kNullLinkHandle; }

// The registry check: null and invalid fail, the root has its own case.
enum class RegistryCheck { kValid, kRoot, kFailed };
RegistryCheck CheckInRegistry(const NodeContainer* c, ContainerNodeHandle node, ScriptError* error,
                              const NodeErrorSite& site) {
    if (node == kNullContainerNodeHandle) {
        NodeError_NullNode(error, site);
        return RegistryCheck::kFailed;
    }
    // The root is reported apart and without an error, so each caller decides what it means:
    // Node_SetName carries on with it, while Node_GetName answers with an empty name and
    // Node_GetParent with the null handle.
    if (node == c->registry.root) return RegistryCheck::kRoot;
    if (nodes::NodeRegistry_IsValid(&c->registry, node)) return RegistryCheck::kValid;
    NodeError_InvalidNode(error, site, node.index, node.version);
    return RegistryCheck::kFailed;
}

// An index the per-node stores do not hold is refused before any store is
// read (the version is not tested here).
bool CheckStoreIndex(const NodeContainer* c, ContainerNodeHandle node, ScriptError* error,
                     const NodeErrorSite& site) {
    // Node indices start at 1: with 8 records, 1 to 8 pass while 0 and 9 are refused. The lower
    // bound is tested before the cast, which would turn a negative index into a huge unsigned
    // number. The flags store's count stands for the other stores too, so they all have to hold
    // the same number of records.
    if (node.index >= 1 && static_cast<uint64_t>(node.index) <= c->storages.flags->recordCount) return true;
    NodeError_InvalidNode(error, site, node.index, node.version);
    return false;
}

// The container check: null, then the root, then the stores' range.
bool CheckInContainer(const NodeContainer* c, ContainerNodeHandle node, ScriptError* error,
                      const NodeErrorSite& site) {
    if (node == kNullContainerNodeHandle) {
        NodeError_NullNode(error, site);
        return false;
    }
    // The comparison is with the container's own root field, while CheckInRegistry uses the one in
    // the registry.
    if (node == c->root) {
        NodeError_Root(error, site);
        return false;
    }
    return CheckStoreIndex(c, node, error, site);
}
// Like CheckInContainer but without the root test. The first and second value calls use it, so
// they also accept the root when its index is within the stores.
bool CheckNullOnly(const NodeContainer* c, ContainerNodeHandle node, ScriptError* error,
                   const NodeErrorSite& site) {
    if (node == kNullContainerNodeHandle) {
        NodeError_NullNode(error, site);
        return false;
    }
    return CheckStoreIndex(c, node, error, site);
}

// A node without a record counts as having no link, so NotifyChange can ask about a handle the
// stores do not hold.
bool HasLink(const NodeContainer* c, ContainerNodeHandle node) {
    const NodeLink* link = NodeStorage_Record<NodeLink>(c->storages.links, node.index);
    return link != nullptr && !(link->link == kNullLinkHandle);
}
// The callback runs only for nodes that have a link set; a change to any other node passes without
// notice. The mask tells the callback what kind of change it was.
void NotifyChange(NodeContainer* c, const ContainerNodeHandle* node, uint32_t mask) {
    if (c->changeCallback != nullptr && HasLink(c, *node)) c->changeCallback(c, node, mask);
}

// Makes a temporary copy of the UTF-8 bytes and converts it to UTF-16 in the script's view. The
// temporary is destroyed before returning, so nothing raised later can leak it.
void SetText(ScriptStringView* out, const char* data, size_t length) {
    ShortString text;
    ShortString_ConstructFromBuffer(text, data, length, 75);
    Utf16Buffer_FromUtf8(out, ShortString_CStr(text), ShortString_Size(text));
    ShortString_Destroy(text);
}

// ---- The container and its link handles ----------------------------------------------

void NodeContainer_GetRootNode(const NodeContainer* c, ContainerNodeHandle* out) {
    *out = c != nullptr ? c->root : kNullContainerNodeHandle;
}
// The member pointer is a template parameter, so each callback slot gets its own function to bind.
// Storing null in changeCallback switches notification off, because NotifyChange tests for it.
template <class F, F NodeContainer::*Slot>
void SetCallback(NodeContainer* c, F function) {
    if (c != nullptr) c->*Slot = function;
}
int64_t NodeContainer_InvokeStorage(NodeContainer* c, int32_t index, int64_t a, int64_t b) {
    if (c == nullptr) return 0;
    return Script_CallWithErrorPair([&](ScriptError* error) {
        // The fault lives for this one call and is converted once the engine function has
        // returned, so the script error is set before the lambda hands back its result.
        NodeFault fault{};
        const int64_t result = nodes::NodeContainer_InvokeStorage(c, index, a, b, &fault);
        FromFault(error, {"NodeContainer_InvokeStorage"}, fault);
        return result;
    });
}
// The null handle is written when there is no container, so out is set on both paths.
void LinkHandle_Allocate(NodeContainer* c, LinkHandle* out) {
    *out = c != nullptr ? nodes::LinkHandle_Allocate(c) : kNullLinkHandle;
}
// The link is not checked here; a null or stale one comes back as a fault and is reported from
// that.
void LinkHandle_Release(NodeContainer* c, LinkHandle link) {
    if (c == nullptr) return;
    Script_CallWithErrorPair([&](ScriptError* error) {
        NodeFault fault{};
        nodes::LinkHandle_Release(c, link, &fault);
        FromFault(error, {"LinkHandle_Release"}, fault);
    });
}
uint8_t LinkHandle_IsValid(NodeContainer* c, const LinkHandle* link) {
    if (c == nullptr) return 0;
    return Script_CallWithErrorPair([&](ScriptError* error) -> uint8_t {
        const LinkHandle handle = Read(link);
        // A null link raises an error, while a stale one is an ordinary answer of 0. Node_IsValid
        // keeps the same rule for nodes.
        if (handle == kNullLinkHandle) {
            NodeError_NullLink(error, {"LinkHandle_IsValid"});
            return 0;
        }
        return nodes::LinkHandle_IsValidIn(c, handle) ? 1 : 0;
    });
}
void LinkHandleTable_Reset(NodeContainer* c) {
    if (c != nullptr) nodes::LinkHandleTable_Reset(c);
}
// The result points into the table's entry, so it is good only as long as that entry is. Use
// LinkHandle_GetValue when a copy is enough.
ContainerNodeHandle* LinkHandle_GetValuePointer(NodeContainer* c, const LinkHandle* link) {
    if (c == nullptr) return nullptr;
    return Script_CallWithErrorPair([&](ScriptError* error) -> ContainerNodeHandle* {
        NodeFault fault{};
        LinkEntry* entry = nodes::LinkHandle_Entry(c, Read(link), &fault);
        FromFault(error, {"LinkHandle_GetValuePointer"}, fault);
        return entry != nullptr ? &entry->value : nullptr;
    });
}
void LinkHandle_GetValue(NodeContainer* c, const LinkHandle* link, ContainerNodeHandle* out) {
    if (c == nullptr) return;
    Script_CallWithErrorPair([&](ScriptError* error) {
        NodeFault fault{};
        LinkEntry* entry = nodes::LinkHandle_Entry(c, Read(link), &fault);
        *out = entry != nullptr ? entry->value : kNullContainerNodeHandle;
        // Converted after out has been written, so the script's result holds the null node when
        // the link is bad.
        FromFault(error, {"LinkHandle_GetValue"}, fault);
    });
}
uint8_t LinkHandle_SetValue(NodeContainer* c, const LinkHandle* link, const ContainerNodeHandle* value) {
    if (c == nullptr) return 0;
    return Script_CallWithErrorPair([&](ScriptError* error) -> uint8_t {
        NodeFault fault{};
        LinkEntry* entry = nodes::LinkHandle_Entry(c, Read(link), &fault);
        FromFault(error, {"LinkHandle_SetValue"}, fault);
        // The fault has been turned into an error already, so this return just keeps the missing
        // entry from being written.
        if (entry == nullptr) return 0;
        // Node handles are stored as given, and a null pointer stores the null handle, which
        // empties the link's value.
        entry->value = Read(value);
        return 1;
    });
}

// ---- Nodes -------------------------------------------------------------------------------

// The engine operation's fault raised after the call.
template <class Body>
auto WithFault(const char* site, Body&& body) {
    // The result is kept in a local because the fault can be read only after body has run. Body
    // has to return a value, which is why LinkHandle_Release, whose operation returns nothing
    // here, spells out the same steps itself.
    return Script_CallWithErrorPair([&](ScriptError* error) {
        NodeFault fault{};
        auto result = body(&fault);
        FromFault(error, {site}, fault);
        return result;
    });
}

// With no container the script receives the null handle, which the checks above report as a null
// node if it is used later.
void NodeContainer_NewNode(NodeContainer* c, ContainerNodeHandle* out) {
    *out = c != nullptr ? nodes::NodeContainer_CreateNode(c) : kNullContainerNodeHandle;
}
uint8_t Node_Destroy(NodeContainer* c, const ContainerNodeHandle* node) {
    if (c == nullptr) return 0;
    return WithFault("Node_Destroy",
                     [&](NodeFault* f) -> uint8_t { return nodes::NodeContainer_DestroyNode(c, Read(node), f) ? 1 : 0; });
}
uint8_t Node_IsValid(NodeContainer* c, const ContainerNodeHandle* node) {
    if (c == nullptr) return 0;
    return Script_CallWithErrorPair([&](ScriptError* error) -> uint8_t {
        const ContainerNodeHandle handle = Read(node);
        if (handle == kNullContainerNodeHandle) {
            NodeError_NullNode(error, {"Node_IsValid"});
            return 0;
        }
        return nodes::NodeRegistry_IsValid(&c->registry, handle) ? 1 : 0;
    });
}
void Node_SetName(NodeContainer* c, const ContainerNodeHandle* node, const ScriptStringView* text) {
    if (c == nullptr) return;
    ScriptError error{};
    {
        ScriptTextArg name(text);
        const ContainerNodeHandle handle = Read(node);
        const RegistryCheck check = CheckInRegistry(c, handle, &error, {"Node_SetName"});
        if (check != RegistryCheck::kFailed) {
            // The root counts as having an empty name. Giving it an empty name is therefore no
            // change, while any other text goes on to the registry, which can report its own
            // fault.
            const ShortStringView current =
                check == RegistryCheck::kRoot ? ShortStringView{"", 0} : nodes::NodeRegistry_GetName(&c->registry, handle);
            // An equal name ends here, with no callback and no store. The lengths are compared
            // first, so memcmp reads only bytes that both names have.
            if (current.length != name.size() || std::memcmp(current.data, name.c_str(), name.size()) != 0) {
                // The callback runs before the new name is stored, so it still finds the old one
                // in the registry. Node_ClearTags does it the other way round.
                NotifyChange(c, &handle, nodes::kNodeChangeName);
                NodeFault fault{};
                nodes::NodeRegistry_SetName(&c->registry, handle, name.c_str(), name.size(), &fault);
                FromFault(&error, {"Node_SetName"}, fault);
            }
        }
    }  // the name is freed before any raise
    Script_RaiseIfPending(error);
}
void Node_GetName(NodeContainer* c, const ContainerNodeHandle* node, ScriptStringView* out) {
    if (c == nullptr) return;
    ScriptError error{};
    const ContainerNodeHandle handle = Read(node);
    const RegistryCheck check = CheckInRegistry(c, handle, &error, {"Node_GetName"});
    // Only a valid node's name is looked up. The root gets an empty name without an error, and a
    // failed check raises before out is written.
    const ShortStringView name =
        check == RegistryCheck::kValid ? nodes::NodeRegistry_GetName(&c->registry, handle) : ShortStringView{"", 0};
    Script_RaiseIfPending(error);  // nothing was made for the script yet
    SetText(out, name.data, name.length);
}
// No check is made on the handle here; problems come back through the fault, which WithFault turns
// into the script error.
int32_t Node_GetChildCount(NodeContainer* c, const ContainerNodeHandle* node) {
    if (c == nullptr) return 0;
    return WithFault("Node_GetChildCount",
                     [&](NodeFault* f) { return nodes::NodeRegistry_GetChildCount(&c->registry, Read(node), f); });
}
int32_t Node_Query(NodeContainer* c, const ContainerNodeHandle* node) {
    if (c == nullptr) return 0;
    return WithFault("Node_Query", [&](NodeFault* f) { return nodes::NodeRegistry_QueryNode(&c->registry, Read(node), f); });
}
int32_t NodeContainer_SingleOperation(NodeContainer* c, const ContainerNodeHandle* node) {
    if (c == nullptr) return 0;
    return WithFault("NodeContainer_SingleOperation",
                     [&](NodeFault* f) { return nodes::NodeContainer_NodeOperation(c, Read(node), f); });
}
// This call reports no fault, so it needs no error wrapper.
int32_t NodeContainer_RegistryCall(NodeContainer* c) {
    return c != nullptr ? nodes::NodeRegistry_DirectCall(&c->registry) : 0;
}
int32_t Node_GetSiblingIndex(NodeContainer* c, const ContainerNodeHandle* a, const ContainerNodeHandle* b) {
    if (c == nullptr) return -1;
    return Script_CallWithErrorPair([&](ScriptError* error) -> int32_t {
        const NodeErrorSite site{"Node_GetSiblingIndex"};
        const ContainerNodeHandle first = Read(a), second = Read(b);
        if (!CheckInContainer(c, first, error, site) || !CheckInContainer(c, second, error, site)) return -1;
        if (first == second) {
            NodeError_SameNode(error, site);
            return -1;
        }
        NodeFault fault{};
        const ContainerNodeHandle parent = nodes::NodeRegistry_GetParent(&c->registry, second, &fault);
        // The parent means nothing when a fault is set, so this is tested before it is used. Past
        // this point the fault is still clear and can serve the next call.
        if (fault.kind != NodeFaultKind::kNone) {
            FromFault(error, site, fault);
            return -1;
        }
        // A node directly under the registry's root has no sibling index to give, so the answer is
        // -1 with no error.
        if (parent == c->registry.root) return -1;
        const int32_t index = nodes::NodeRegistry_GetSiblingIndex(&c->registry, second, &fault);
        FromFault(error, site, fault);
        return index;
    });
}
uint8_t Node_AppendChild(NodeContainer* c, const ContainerNodeHandle* parent,
                         const ContainerNodeHandle* child) {
    if (c == nullptr) return 0;
    return Script_CallWithErrorPair([&](ScriptError* error) -> uint8_t {
        const NodeErrorSite site{"Node_AppendChild"};
        const ContainerNodeHandle p = Read(parent), q = Read(child);
        if (!CheckInContainer(c, p, error, site) || !CheckInContainer(c, q, error, site)) return 0;
        NodeFault fault{};
        // Appending is an insertion at the current child count: with three children at 0 to 2, the
        // new one goes to position 3. A fault from the count stops the call before anything is
        // inserted.
        const int32_t count = nodes::NodeRegistry_GetChildCount(&c->registry, p, &fault);
        if (fault.kind != NodeFaultKind::kNone) {
            FromFault(error, site, fault);
            return 0;
        }
        const bool done = nodes::NodeContainer_InsertChild(c, p, count, q, &fault);
        FromFault(error, site, fault);
        return done ? 1 : 0;
    });
}
uint8_t Node_RemoveChild(NodeContainer* c, const ContainerNodeHandle* parent,
                         const ContainerNodeHandle* child) {
    if (c == nullptr) return 0;
    return WithFault("Node_RemoveChild", [&](NodeFault* f) -> uint8_t {
        return nodes::NodeContainer_RemoveChild(c, Read(parent), Read(child), f) ? 1 : 0;
    });
}
// The position is passed on unchanged, so NodeContainer_InsertChild alone decides which values are
// in range.
uint8_t Node_InsertChild(NodeContainer* c, const ContainerNodeHandle* parent, int32_t position,
                         const ContainerNodeHandle* child) {
    if (c == nullptr) return 0;
    return WithFault("Node_InsertChild", [&](NodeFault* f) -> uint8_t {
        return nodes::NodeContainer_InsertChild(c, Read(parent), position, Read(child), f) ? 1 : 0;
    });
}
uint8_t NodeContainer_PairOperation(NodeContainer* c, const ContainerNodeHandle* a,
                                    const ContainerNodeHandle* b) {
    if (c == nullptr) return 0;
    return WithFault("NodeContainer_PairOperation", [&](NodeFault* f) -> uint8_t {
        return nodes::NodeContainer_NodePairOperation(c, Read(a), Read(b), f) ? 1 : 0;
    });
}
void Node_GetParent(NodeContainer* c, const ContainerNodeHandle* node, ContainerNodeHandle* out) {
    if (c == nullptr) return;
    Script_CallWithErrorPair([&](ScriptError* error) {
        const ContainerNodeHandle handle = Read(node);
        // Registry entries are stored from 0 while node indices start at 1, so node 5 is read at
        // entry 4. The full validity check has to come first because the entry is then read with
        // no range test. The root yields the null handle and no error.
        const RegistryCheck check = CheckInRegistry(c, handle, error, {"Node_GetParent"});
        *out = check == RegistryCheck::kValid ? c->registry.entries.data[handle.index - 1].parent
                                              : kNullContainerNodeHandle;
    });
}
uint8_t Node_Detach(NodeContainer* c, const ContainerNodeHandle* node) {
    if (c == nullptr) return 0;
    return Script_CallWithErrorPair([&](ScriptError* error) -> uint8_t {
        const NodeErrorSite site{"Node_Detach"};
        const ContainerNodeHandle handle = Read(node);
        if (!CheckInContainer(c, handle, error, site)) return 0;
        NodeFault fault{};
        const ContainerNodeHandle parent = nodes::NodeRegistry_GetParent(&c->registry, handle, &fault);
        if (fault.kind != NodeFaultKind::kNone) {
            FromFault(error, site, fault);
            return 0;
        }
        // A node directly under the registry's root counts as detached already, so the call
        // succeeds and removes nothing.
        if (parent == c->registry.root) return 1;
        const bool done = nodes::NodeContainer_RemoveChild(c, parent, handle, &fault);
        FromFault(error, site, fault);
        return done ? 1 : 0;
    });
}
// A registry count of 5 gives 4. A null container gives -1, the same as a count of 0 would.
int32_t NodeContainer_GetCountMinusOne(const NodeContainer* c) { return c != nullptr ? c->registry.count - 1 : -1; }

// ---- Tags -------------------------------------------------------------------------------

template <bool (*Operation)(NodeContainer*, ContainerNodeHandle, const char*, size_t, NodeFault*)>
uint8_t TagCall(NodeContainer* c, const ContainerNodeHandle* node, const ScriptStringView* text) {
    // One body serves Node_AddTag and Node_RemoveTag, which differ only in Operation. Both use the
    // name Node_Tag in their error messages.
    if (c == nullptr) return 0;
    ScriptError error{};
    uint8_t result = 0;
    {
        ScriptTextArg name(text);
        NodeFault fault{};
        result = Operation(c, Read(node), name.c_str(), name.size(), &fault) ? 1 : 0;
        FromFault(&error, {"Node_Tag"}, fault);
    }
    // Raised outside the scope above, once the converted text has been destroyed; a raise that
    // does not return would otherwise skip its destructor.
    Script_RaiseIfPending(error);
    return result;
}
uint8_t Node_HasTag(NodeContainer* c, const ContainerNodeHandle* node, const ScriptStringView* text) {
    if (c == nullptr) return 0;
    ScriptError error{};
    uint8_t result = 0;
    {
        ScriptTextArg name(text);
        const ContainerNodeHandle handle = Read(node);
        if (CheckInContainer(c, handle, &error, {"Node_HasTag"})) {
            // The name is looked up and not interned, so asking about an unknown tag does not add
            // it to the table.
            const int32_t id = nodes::NodeTagTable_Find(&c->tags, name.c_str(), name.size());
            const NodeTagSet* set = NodeStorage_Record<NodeTagSet>(c->storages.tags, handle.index);
            // An id of 0 or below means the name is not a known tag, and a node with no tag record
            // has no tags. Both answer 0 without an error.
            result = id > 0 && set != nullptr && nodes::NodeTagSet_Contains(*set, id) ? 1 : 0;
        }
    }
    Script_RaiseIfPending(error);
    return result;
}
uint8_t Node_ClearTags(NodeContainer* c, const ContainerNodeHandle* node) {
    if (c == nullptr) return 0;
    return Script_CallWithErrorPair([&](ScriptError* error) -> uint8_t {
        const ContainerNodeHandle handle = Read(node);
        if (!CheckInContainer(c, handle, error, {"Node_ClearTags"})) return 0;
        nodes::NodeTagSet_Clear(NodeStorage_Record<NodeTagSet>(c->storages.tags, handle.index));
        // Tag changes are announced with the name mask. This happens after the clearing, and also
        // when the set was empty to begin with.
        NotifyChange(c, &handle, nodes::kNodeChangeName);
        return 1;
    });
}
// The pointer leads into the container, so it must not be used after the container is gone.
// NodeTagTable_Destroy refuses such a table.
NodeTagTable* NodeContainer_GetTagTable(NodeContainer* c) { return c != nullptr ? &c->tags : nullptr; }

// ---- Per-node words and links -----------------------------------------------------------

uint8_t Node_GetLinkFlag(NodeContainer* c, const ContainerNodeHandle* node) {
    if (c == nullptr) return 0;
    const ContainerNodeHandle handle = Read(node);
    if (handle == c->root) return 1;
    // No error is raised on this path: the root has answered 1 above, and a node without a record
    // answers 0.
    const NodeLink* link = NodeStorage_Record<NodeLink>(c->storages.links, handle.index);
    return link != nullptr ? link->flag : 0;
}
void Node_SetLinkFlag(NodeContainer* c, const ContainerNodeHandle* node, uint8_t value) {
    if (c == nullptr) return;
    Script_CallWithErrorPair([&](ScriptError* error) {
        const ContainerNodeHandle handle = Read(node);
        if (!CheckInContainer(c, handle, error, {"Node_SetLinkFlag"})) return;
        NodeLink* link = NodeStorage_Record<NodeLink>(c->storages.links, handle.index);
        // Reduced to 0 or 1 before the comparison, so a script passing 5 where 1 is stored changes
        // nothing and triggers no call below.
        const uint8_t stored = value != 0 ? 1 : 0;
        if (link->flag == stored) return;
        link->flag = stored;
        // Runs after the store, so the engine sees the new flag when it reacts.
        nodes::NodeContainer_OnLinkFlagChanged(c, handle);
    });
}
uint8_t Node_IsStateBit5Clear(NodeContainer* c, const ContainerNodeHandle* node) {
    if (c == nullptr) return 1;
    const ContainerNodeHandle handle = Read(node);
    if (handle == c->root) return 1;
    const NodeState* state = NodeStorage_Record<NodeState>(c->storages.states, handle.index);
    // Bit 5 is 0x20, so a word of 0x1F answers 1 and 0x3F answers 0. The root, a missing record
    // and a null container all count as clear.
    return state == nullptr || (state->word & 0x20u) == 0 ? 1 : 0;
}
void Node_GetLink(NodeContainer* c, const ContainerNodeHandle* node, LinkHandle* out) {
    if (c == nullptr) return;
    Script_CallWithErrorPair([&](ScriptError* error) {
        const ContainerNodeHandle handle = Read(node);
        *out = kNullLinkHandle;
        // The result already holds the null link at this point, so a failed check leaves it
        // defined.
        if (!CheckInContainer(c, handle, error, {"Node_GetLink"})) return;
        *out = NodeStorage_Record<NodeLink>(c->storages.links, handle.index)->link;
    });
}
void Node_SetLink(NodeContainer* c, const ContainerNodeHandle* node, const LinkHandle* link) {
    if (c == nullptr) return;
    Script_CallWithErrorPair([&](ScriptError* error) {
        const ContainerNodeHandle handle = Read(node);
        if (!CheckInContainer(c, handle, error, {"Node_SetLink"})) return;
        // A null pointer stores the null link, after which NotifyChange no longer calls back for
        // this node. Setting the link itself sends no notification.
        NodeStorage_Record<NodeLink>(c->storages.links, handle.index)->link = Read(link);
    });
}
int32_t Node_GetStateWord(NodeContainer* c, const ContainerNodeHandle* node) {
    if (c == nullptr) return 0;
    return Script_CallWithErrorPair([&](ScriptError* error) -> int32_t {
        const ContainerNodeHandle handle = Read(node);
        if (!CheckInContainer(c, handle, error, {"Node_GetStateWord"})) return 0;
        // The record is used without a null test because CheckInContainer has confirmed the index
        // against the stores. The accessors below that run a check first rely on the same thing.
        return static_cast<int32_t>(NodeStorage_Record<NodeState>(c->storages.states, handle.index)->word);
    });
}
int32_t Node_StateOperation(NodeContainer* c, const ContainerNodeHandle* node, int32_t a) {
    if (c == nullptr) return 0;
    return WithFault("Node_StateOperation",
                     [&](NodeFault* f) { return nodes::NodeContainer_StateOperation(c, Read(node), a, f); });
}
int32_t Node_GetFlagWord(NodeContainer* c, const ContainerNodeHandle* node) {
    if (c == nullptr) return 0;
    return Script_CallWithErrorPair([&](ScriptError* error) -> int32_t {
        const ContainerNodeHandle handle = Read(node);
        if (!CheckInContainer(c, handle, error, {"Node_GetFlagWord"})) return 0;
        return static_cast<int32_t>(*NodeStorage_Record<uint32_t>(c->storages.flags, handle.index));
    });
}
// Bits 5 to 8 record which of bits 0 to 3 changed; every other bit takes the
// new value, and its change is marked five places above it.
void Node_SetFlagWord(NodeContainer* c, const ContainerNodeHandle* node, int32_t value) {
    if (c == nullptr) return;
    Script_CallWithErrorPair([&](ScriptError* error) {
        const ContainerNodeHandle handle = Read(node);
        if (!CheckInContainer(c, handle, error, {"Node_SetFlagWord"})) return;
        // The mask leaves out bits 5 to 8 (0x1E0), so a script cannot write those marks directly.
        // From a word of 0, setting 3 gives 0x63: the value 3 plus marks 0x60. Setting 1 after
        // that changes bit 1 alone and gives 0x61, with the earlier marks kept.
        constexpr uint32_t kMask = 0xFFFFFE1Fu;
        uint32_t* word = NodeStorage_Record<uint32_t>(c->storages.flags, handle.index);
        const uint32_t old = *word, v = static_cast<uint32_t>(value);
        const uint32_t changed = (old ^ v) & kMask;
        // Differences in the mark bits alone do not count: with 0x63 stored, a value of 3 changes
        // nothing, keeps the marks and calls nobody.
        if (changed == 0) return;
        *word = (old & 0x1E0u) | (v & kMask) | (changed << 5);
        NotifyChange(c, &handle, nodes::kNodeChangeFlags);
    });
}
int32_t Node_GetFirstValue(NodeContainer* c, const ContainerNodeHandle* node) {
    if (c == nullptr) return 0;
    return Script_CallWithErrorPair([&](ScriptError* error) -> int32_t {
        const ContainerNodeHandle handle = Read(node);
        // Unlike the state and flag words, this value can be read for the root too, since the
        // check used here does not refuse it.
        if (!CheckNullOnly(c, handle, error, {"Node_GetFirstValue"})) return 0;
        return NodeStorage_Record<NodePair>(c->storages.pairs, handle.index)->first;
    });
}
void Node_SetFirstValue(NodeContainer* c, const ContainerNodeHandle* node, int32_t value) {
    if (c == nullptr) return;
    Script_CallWithErrorPair([&](ScriptError* error) {
        const ContainerNodeHandle handle = Read(node);
        if (!CheckNullOnly(c, handle, error, {"Node_SetFirstValue"})) return;
        NodePair* pair = NodeStorage_Record<NodePair>(c->storages.pairs, handle.index);
        // An equal value stops here, so setting the same number twice applies it once.
        if (pair->first == value) return;
        pair->first = value;
        // The value is stored in the pair before it is applied. No fault is collected in this
        // call; Node_ApplyFirstValue is the entry that reports one.
        nodes::NodeContainer_ApplyFirstValue(c, handle, value, nullptr);
    });
}
// The second half of the pair has only a getter among these bindings.
int32_t Node_GetSecondValue(NodeContainer* c, const ContainerNodeHandle* node) {
    if (c == nullptr) return 0;
    return Script_CallWithErrorPair([&](ScriptError* error) -> int32_t {
        const ContainerNodeHandle handle = Read(node);
        if (!CheckNullOnly(c, handle, error, {"Node_GetSecondValue"})) return 0;
        return NodeStorage_Record<NodePair>(c->storages.pairs, handle.index)->second;
    });
}
// Applies the value through the engine without comparing it with the stored one or writing the
// pair here, so unlike Node_SetFirstValue it also runs for an equal value.
int32_t Node_ApplyFirstValue(NodeContainer* c, const ContainerNodeHandle* node, int32_t value) {
    if (c == nullptr) return 0;
    return WithFault("Node_ApplyFirstValue",
                     [&](NodeFault* f) { return nodes::NodeContainer_ApplyFirstValue(c, Read(node), value, f); });
}

// ---- Standalone tag tables ----------------------------------------------------------------

int32_t NodeTagTable_InternName(NodeTagTable* table, const ScriptStringView* text) {
    ScriptTextArg name(text);
    // Without a table the answer is -1. The text has been converted by then and is freed by its
    // destructor on return.
    return table != nullptr ? nodes::NodeTagTable_Intern(table, name.c_str(), name.size()) : -1;
}
// The table is const, so unlike NodeTagTable_InternName this can only look a name up and not add
// it.
int32_t NodeTagTable_FindName(const NodeTagTable* table, const ScriptStringView* text) {
    ScriptTextArg name(text);
    return table != nullptr ? nodes::NodeTagTable_Find(table, name.c_str(), name.size()) : -1;
}
void NodeTagTable_GetNameOf(const NodeTagTable* table, int32_t id, ScriptStringView* out) {
    if (table == nullptr) return;
    ScriptError error{};
    {
        ShortString name;
        ShortString_InitWithLabel(name, 1);
        // The script's view is written only when the id is known. An unknown id sets the error and
        // leaves the view untouched.
        if (nodes::NodeTagTable_GetName(table, &name, id))
            Utf16Buffer_FromUtf8(out, ShortString_CStr(name), ShortString_Size(name));
        else
            Script_MakeArgumentError(&error, "NodeTagTable_GetNameOf: no tag has id %d", id);
        // This string has no destructor call to rely on here, so it is destroyed by hand on both
        // paths before the raise below.
        ShortString_Destroy(name);
    }
    Script_RaiseIfPending(error);
}

// A container's own table lives inside the container: freeing it would free
// part of a live container, so only a table the script made is destroyed.
void NodeTagTable_Destroy(NodeTagTable* table) {
    // FatalError does not return, so the engine's destroy is reached only with a table that is its
    // own block, or with null.
    if (table != nullptr && !nodes::NodeTagTable_IsOwnBlock(table)) [[unlikely]] {
        ScriptError error{};
        Script_MakeInvalidOperationError(&error, "NodeTagTable_Destroy: the table belongs to a node container");
        FatalError(&error);
    }
    nodes::NodeTagTable_Destroy(table);
}

}  // namespace
}  // namespace script

namespace {

using namespace script;
using nodes::NodeContainer;

// The Create and Destroy entries bound through ScriptForwarder lead to engine functions with no
// wrapper of their own here. Template instantiations are named by hand with Binding. A managed
// name must appear once, or one of its functions could not be reached.
const BindingEntry kBindings[] = {
    Binding("NodeContainer_Create", &ScriptForwarder<&nodes::NodeContainer_Create>::Call),
    Binding("NodeContainer_Destroy", &ScriptForwarder<&nodes::NodeContainer_Destroy>::Call),
    ORRERY_SCRIPT_ENTRY(NodeContainer_GetRootNode),
    Binding("NodeContainer_SetCallback1", &SetCallback<nodes::NodeCallback, &NodeContainer::callback1>),
    Binding("NodeContainer_SetCallback2",
            &SetCallback<nodes::NodeChangeCallback, &NodeContainer::changeCallback>),
    Binding("NodeContainer_SetCallback3", &SetCallback<nodes::NodeCallback, &NodeContainer::callback3>),
    Binding("NodeContainer_SetCallback4", &SetCallback<nodes::NodeCallback, &NodeContainer::callback4>),
    Binding("NodeContainer_SetCallback5", &SetCallback<nodes::NodeCallback, &NodeContainer::callback5>),
    ORRERY_SCRIPT_ENTRY(NodeContainer_InvokeStorage),
    ORRERY_SCRIPT_ENTRY(LinkHandle_Allocate),
    ORRERY_SCRIPT_ENTRY(LinkHandle_Release),
    ORRERY_SCRIPT_ENTRY(LinkHandle_IsValid),
    ORRERY_SCRIPT_ENTRY(LinkHandleTable_Reset),
    ORRERY_SCRIPT_ENTRY(LinkHandle_GetValuePointer),
    ORRERY_SCRIPT_ENTRY(LinkHandle_GetValue),
    ORRERY_SCRIPT_ENTRY(LinkHandle_SetValue),
    ORRERY_SCRIPT_ENTRY(NodeContainer_NewNode),
    ORRERY_SCRIPT_ENTRY(Node_Destroy),
    ORRERY_SCRIPT_ENTRY(Node_IsValid),
    ORRERY_SCRIPT_ENTRY(Node_SetName),
    ORRERY_SCRIPT_ENTRY(Node_GetName),
    ORRERY_SCRIPT_ENTRY(Node_GetChildCount),
    ORRERY_SCRIPT_ENTRY(Node_Query),
    ORRERY_SCRIPT_ENTRY(NodeContainer_SingleOperation),
    ORRERY_SCRIPT_ENTRY(NodeContainer_RegistryCall),
    ORRERY_SCRIPT_ENTRY(Node_GetSiblingIndex),
    ORRERY_SCRIPT_ENTRY(Node_AppendChild),
    ORRERY_SCRIPT_ENTRY(Node_RemoveChild),
    ORRERY_SCRIPT_ENTRY(Node_InsertChild),
    ORRERY_SCRIPT_ENTRY(NodeContainer_PairOperation),
    ORRERY_SCRIPT_ENTRY(Node_GetParent),
    ORRERY_SCRIPT_ENTRY(Node_Detach),
    ORRERY_SCRIPT_ENTRY(NodeContainer_GetCountMinusOne),
    Binding("Node_AddTag", &TagCall<&nodes::NodeContainer_AddTag>),
    Binding("Node_RemoveTag", &TagCall<&nodes::NodeContainer_RemoveTag>),
    ORRERY_SCRIPT_ENTRY(Node_HasTag),
    ORRERY_SCRIPT_ENTRY(Node_ClearTags),
    ORRERY_SCRIPT_ENTRY(NodeContainer_GetTagTable),
    ORRERY_SCRIPT_ENTRY(Node_GetLinkFlag),
    ORRERY_SCRIPT_ENTRY(Node_SetLinkFlag),
    ORRERY_SCRIPT_ENTRY(Node_IsStateBit5Clear),
    ORRERY_SCRIPT_ENTRY(Node_GetLink),
    ORRERY_SCRIPT_ENTRY(Node_SetLink),
    ORRERY_SCRIPT_ENTRY(Node_GetStateWord),
    ORRERY_SCRIPT_ENTRY(Node_StateOperation),
    ORRERY_SCRIPT_ENTRY(Node_GetFlagWord),
    ORRERY_SCRIPT_ENTRY(Node_SetFlagWord),
    ORRERY_SCRIPT_ENTRY(Node_GetFirstValue),
    ORRERY_SCRIPT_ENTRY(Node_SetFirstValue),
    ORRERY_SCRIPT_ENTRY(Node_GetSecondValue),
    ORRERY_SCRIPT_ENTRY(Node_ApplyFirstValue),
    Binding("NodeTagTable_Create", &ScriptForwarder<&nodes::NodeTagTable_Create>::Call),
    ORRERY_SCRIPT_ENTRY(NodeTagTable_Destroy),
    ORRERY_SCRIPT_ENTRY(NodeTagTable_InternName),
    ORRERY_SCRIPT_ENTRY(NodeTagTable_FindName),
    ORRERY_SCRIPT_ENTRY(NodeTagTable_GetNameOf),
};

}  // namespace

// The table refers to the static array above, which lasts for the whole run.
BindingTable NodeBindings_Table() { return kBindings; }

// Registers that same array, so an entry added to kBindings needs no second step.
void NodeBindings_Register() { BindingTable_Register(kBindings); }

}  // namespace orrery
