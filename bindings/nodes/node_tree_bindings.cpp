/*
 * Carries script calls on a node tree to the engine and brings results and errors back. A typical
 * entry point reads its by-reference handles through Read, lets FindChecked or the engine collect
 * a problem in a local NodeError, and raises it last, after out values are stored and temporaries
 * freed. Calls on the tree as a whole mostly test it with Script_RequireObject instead. Many entry
 * points share their name with an engine function, which is then called with the orrery:: prefix.
 * The table at the end lists what scripts can bind.
 */
#include "bindings/nodes/node_tree_bindings.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <span>

#include "bindings/nodes/node_errors.h"
#include "nodes/node_command_list.h"
#include "nodes/node_tree.h"
#include "nodes/node_tree_build.h"
#include "nodes/node_tree_extension.h"
#include "scripting/entry_point_shapes.h"
#include "nodes/timed_loop.h"
#include "scripting/binding_array.h"
#include "scripting/managed_strings.h"
#include "scripting/script_errors.h"
#include "scripting/utf16_text.h"
#include "services/hashing/seeded_hash.h"

namespace orrery {
namespace script {
namespace {

constexpr const char kFile[] = "bindings/nodes/node_tree_bindings.cpp";

// A by-reference handle the script did not pass reads as the null handle.
TreeNodeHandle Read(const TreeNodeHandle* handle) { return handle != nullptr ? *handle : TreeNodeHandle_Null; }

// The owner is checked first, so a refused word leaves nothing allocated. root and version receive
// addresses of fields inside the tree, not copies, so they hold only until NodeTree_Destroy. When
// the allocation fails the answer is null and neither is written.
NodeTree* NodeTree_Create(uint64_t owner, TreeNodeHandle** root, int32_t** version) {
    NodeOwner_Require(owner);
    void* memory =
        AllocLabeled(LabelledAllocator_Instance(), kNodeTreeObjectSize, 8, kNodeTreeLabel, 0, kFile, __LINE__);
    if (memory == nullptr) return nullptr;
    auto* tree = static_cast<NodeTree*>(memory);
    // The allocation is raw memory; the tree has to be constructed in it before owner is set or
    // field addresses are given out.
    NodeTree_Construct(tree);
    tree->owner = owner;
    if (root != nullptr) *root = &tree->root;
    if (version != nullptr) *version = &tree->version;
    return tree;
}

// Undoes NodeTree_Create in reverse: destruct first, then release the memory under the same label
// it was allocated with. Null is accepted and does nothing.
void NodeTree_Destroy(NodeTree* tree) {
    if (tree == nullptr) return;
    NodeTree_Destruct(tree);
    MemoryLabel_Release(tree, kNodeTreeLabel, kFile, __LINE__);
}

int32_t NodeTree_BuildTree(NodeTree* tree, const TreeNodeHandle* root, int32_t branching, int32_t depth,
                           int32_t maxCount) {
    NodeError failure;
    // The orrery:: prefix names the engine function rather than this entry point. The count it
    // returns reaches the script only when no failure was set.
    const int32_t created = orrery::NodeTree_BuildTree(tree, Read(root), branching, depth, maxCount, &failure);
    NodeError_RaiseIfSet(failure);
    return created;
}

void NodeTree_BuildNodes(NodeTree* tree, const TreeNodeHandle* root, int32_t count, int32_t branching,
                         int32_t depth) {
    NodeError failure;
    orrery::NodeTree_BuildNodes(tree, Read(root), count, branching, depth, &failure);
    NodeError_RaiseIfSet(failure);
}

void NodeTree_RenumberChildren(NodeTree* tree, const TreeNodeHandle* root, int32_t reverse) {
    NodeError failure;
    orrery::NodeTree_RenumberChildren(tree, Read(root), reverse, &failure);
    NodeError_RaiseIfSet(failure);
}

// This query and NodeTree_GetUserValue pass no NodeError, so they raise no script error of their
// own; the engine's answer goes back unchanged.
int32_t NodeTree_GetChildCapacity(NodeTree* tree, const TreeNodeHandle* node) {
    return orrery::NodeTree_GetChildCapacity(tree, Read(node));
}

int32_t NodeTree_GetUserValue(NodeTree* tree, const TreeNodeHandle* node) {
    return orrery::NodeTree_GetUserValue(tree, Read(node));
}

// The checks every per-node query makes before it reads the record.
const TreeNodeRecord* FindChecked(NodeTree* tree, TreeNodeHandle node, NodeError* failure) {
    if (tree == nullptr) {
        NodeError_Set(failure, kNodeErrorNullTree);
        return nullptr;
    }
    // The record is looked up only after the handle passed the check. A refused handle gives null,
    // and the reason stays in failure for the caller to raise once its own cleanup is done.
    return NodeTree_CheckNode(tree, node, failure) ? NodeTree_Find(tree, node) : nullptr;
}

// A query that answers 0 for the root without looking at it.
template <int32_t TreeNodeRecord::*Field>
int32_t RootZeroField(NodeTree* tree, TreeNodeHandle node) {
    NodeError failure;
    int32_t value = 0;
    // The null handle is kept out of the comparison with the root, so it goes on to FindChecked
    // instead of being answered with 0.
    if (tree != nullptr && !TreeNodeHandle_IsNull(node) && node == tree->root) return 0;
    if (const TreeNodeRecord* record = FindChecked(tree, node, &failure)) value = record->*Field;
    NodeError_RaiseIfSet(failure);
    return value;
}

// Follows the root rule of RootZeroField but cannot use it: that one raises before it returns, so
// the 0 for a failed query would not reach value.
void NodeTree_GetSiblingValue(NodeTree* tree, const TreeNodeHandle* node, int32_t* value) {
    // The result is stored before any error is raised.
    int32_t result = 0;
    NodeError failure;
    if (tree != nullptr && !TreeNodeHandle_IsNull(Read(node)) && Read(node) == tree->root) {
        result = 0;
    } else if (const TreeNodeRecord* record = FindChecked(tree, Read(node), &failure)) {
        result = record->siblingValue;
    }
    if (value != nullptr) *value = result;
    NodeError_RaiseIfSet(failure);
}

int32_t NodeTree_GetNodeValueC(NodeTree* tree, const TreeNodeHandle* node) {
    return RootZeroField<&TreeNodeRecord::nodeValueC>(tree, Read(node));
}

// Only bit 0 of nodeFlags counts: 6 answers false, 7 answers true. The root gets no special answer
// here and is looked up like any other node.
bool NodeTree_GetNodeFlag(NodeTree* tree, const TreeNodeHandle* node) {
    NodeError failure;
    bool flag = false;
    if (const TreeNodeRecord* record = FindChecked(tree, Read(node), &failure)) flag = (record->nodeFlags & 1u) != 0;
    NodeError_RaiseIfSet(failure);
    return flag;
}

// A null tree or a null handle is an error rather than a false answer. For any other handle the
// validity test decides between true and false.
bool NodeTree_Exists(NodeTree* tree, const TreeNodeHandle* node) {
    NodeError failure;
    if (tree == nullptr) NodeError_Set(&failure, kNodeErrorNullTree);
    if (TreeNodeHandle_IsNull(Read(node))) NodeError_Set(&failure, kNodeErrorNullNode);
    NodeError_RaiseIfSet(failure);
    return NodeTree_IsValid(tree, Read(node));
}

// A negative count is an error and 0 does nothing, so the engine is only asked for a positive
// capacity.
void NodeTree_ReserveNodes(NodeTree* tree, int32_t count) {
    NodeError failure;
    if (tree == nullptr) NodeError_Set(&failure, kNodeErrorNullTree);
    else if (count < 0) NodeError_SetWithValue(&failure, kNodeErrorCount, count);
    else if (count > 0) NodeTree_ReserveCapacity(tree, count);
    NodeError_RaiseIfSet(failure);
}

void NodeTree_ReserveChildren(NodeTree* tree, const TreeNodeHandle* node, int32_t count) {
    NodeError failure;
    // The node is checked before the count, so a bad node with a negative count reports the node.
    if (FindChecked(tree, Read(node), &failure) != nullptr) {
        if (count < 0)
            NodeError_SetWithValue(&failure, kNodeErrorCount, count);
        else if (count > 0)
            ChildList_Reserve(NodeTree_Find(tree, Read(node))->children, count);
    }
    NodeError_RaiseIfSet(failure);
}

// nodeCount includes the root: a tree with the root and four more nodes holds 5 and answers 4.
int32_t NodeTree_GetCountExcludingRoot(NodeTree* tree) {
    Script_RequireObject(tree, "tree");
    return tree->nodeCount - 1;
}

void NodeTree_BumpVersion(NodeTree* tree) {
    Script_RequireObject(tree, "tree");
    // Writes the same field whose address NodeTree_Create gave out, so a script holding that
    // pointer sees the new version without another call.
    tree->version = NodeVersion_Next(tree->version);
}

bool NodeTree_HasPendingCommands(NodeTree* tree) {
    Script_RequireObject(tree, "tree");
    return NodeCommandStream_HasPending(&tree->commands);
}

bool NodeTree_IsExecutingCommands(NodeTree* tree) {
    Script_RequireObject(tree, "tree");
    // Pending commands alone do not count as executing: the stream must also have moved past
    // position 0. A stream recorded but not yet started answers false.
    return NodeCommandStream_HasPending(&tree->commands) && static_cast<int32_t>(tree->commands.position) > 0;
}

// Extensions hear of the applied commands only when a step ran out of
// work, not when there was nothing pending to begin with.
void NodeTree_ExecuteCommands(NodeTree* tree) {
    Script_RequireObject(tree, "tree");
    // Each turn runs one step, which returns false once no work is left. The steps get no
    // NodeError, so unlike NodeTree_ExecuteStep this call raises none for them.
    while (NodeCommandStream_HasPending(&tree->commands)) {
        if (!NodeCommandStream_ExecuteStep(&tree->commands, nullptr)) {
            NodeTree_NotifyCommandsApplied(tree);
            return;
        }
    }
}

// Runs a single step and answers whether more remain, so a script can spread the work over several
// calls. Extensions are not notified from here, even when the last step finishes the work.
bool NodeTree_ExecuteStep(NodeTree* tree) {
    Script_RequireObject(tree, "tree");
    NodeError failure;
    const bool more = NodeCommandStream_ExecuteStep(&tree->commands, &failure);
    NodeError_RaiseIfSet(failure);
    return more;
}

// Repeats steps under the time budget. All steps of one run share one failure, which is raised
// only after the loop has ended.
bool NodeTree_ExecuteFor(NodeTree* tree, double budget) {
    Script_RequireObject(tree, "tree");
    NodeError failure;
    const bool more =
        TimedLoop_Run(budget, [&] { return NodeCommandStream_ExecuteStep(&tree->commands, &failure); });
    NodeError_RaiseIfSet(failure);
    return more;
}

// A node's text is kept under property key 0.
constexpr int32_t kNodeTextKey = 0;
// The seed is fixed, so equal texts hash alike in different trees. Changing it changes the hash of
// nodes that are hashed by their text.
constexpr uint32_t kNodeHashSeed = 0x8F37154Bu;

// An empty span can mean a refused node or a node without text; only failure tells them apart. The
// span is a view and owns no bytes, so callers convert, copy or hash it at once.
std::span<const uint8_t> NodeText(NodeTree* tree, TreeNodeHandle node, NodeError* failure) {
    if (FindChecked(tree, node, failure) == nullptr) return {};
    return NodeTree_GetProperty(tree, node, kNodeTextKey);
}

// The out buffer is written only when no error was set.
void NodeTree_GetNodeText(NodeTree* tree, const TreeNodeHandle* node, ScriptStringView* out) {
    NodeError failure;
    const std::span<const uint8_t> text = NodeText(tree, Read(node), &failure);
    // Missing text is no failure: it still goes through the conversion, with size 0.
    if (!NodeError_IsSet(failure) && out != nullptr)
        Utf16Buffer_FromUtf8(out, reinterpret_cast<const char*>(text.data()), text.size());
    NodeError_RaiseIfSet(failure);
}

// The same, from a copy the engine hands over and that is destroyed after
// the conversion.
void NodeTree_GetNodeTextCopy(NodeTree* tree, const TreeNodeHandle* node, ScriptStringView* out) {
    NodeError failure;
    const std::span<const uint8_t> text = NodeText(tree, Read(node), &failure);
    ShortString copy;
    // After a failed check the span is empty, so this makes an empty copy, and the destroy below
    // is right on both paths.
    ShortString_ConstructFromBuffer(copy, reinterpret_cast<const char*>(text.data()), text.size(), kNodeTreeLabel);
    if (!NodeError_IsSet(failure) && out != nullptr)
        Utf16Buffer_FromUtf8(out, ShortString_CStr(copy), ShortString_Size(copy));
    // Has to come before the raise, which does not come back to free the copy.
    ShortString_Destroy(copy);
    NodeError_RaiseIfSet(failure);
}

// Marshals the script's string for operation and destroys it before any
// error is raised.
template <class Operation>
void WithMarshalledText(ScriptStringView* text, Operation&& operation) {
    ScriptStringArg arg;
    ScriptStringArg_Init(&arg, text);
    ScriptStringArg_Marshal(&arg);
    NodeError failure;
    // The bytes belong to arg.text and last only for this call. operation reports through failure
    // and must not raise by itself, or the string would not be destroyed.
    operation(ShortString_CStr(arg.text), ShortString_Size(arg.text), &failure);
    ShortString_Destroy(arg.text);
    NodeError_RaiseIfSet(failure);
}

void NodeTree_SetNodeText(NodeTree* tree, const TreeNodeHandle* node, ScriptStringView* text) {
    // The string is marshalled before the node is checked, so a bad node costs the conversion but
    // leaves the stored text untouched.
    WithMarshalledText(text, [&](const char* bytes, size_t length, NodeError* failure) {
        if (FindChecked(tree, Read(node), failure) != nullptr)
            NodeTree_SetProperty(tree, Read(node), kNodeTextKey, bytes, static_cast<uint32_t>(length));
    });
}

ScriptStringView NodeTree_GetName(NodeTree* tree) {
    Script_RequireObject(tree, "tree");
    ShortString name;
    ShortString_InitWithLabel(name, kNodeTreeLabel);
    NodeTree_CopyName(tree, &name);
    ScriptStringView result{nullptr, 0};
    // The conversion reads the bytes of name, so it has to finish before name is destroyed.
    Utf16Buffer_FromUtf8(&result, ShortString_CStr(name), ShortString_Size(name));
    ShortString_Destroy(name);
    return result;
}

// The tree-level text setter: the name NodeTree_GetName reads back.
void NodeTree_SetName(NodeTree* tree, ScriptStringView* text) {
    // Checked before the marshalling, so a null tree is refused while there is no temporary to
    // free. The operation ignores its NodeError, so the setter reports no failure.
    Script_RequireObject(tree, "tree");
    WithMarshalledText(text, [&](const char* bytes, size_t length, NodeError*) {
        orrery::NodeTree_SetName(tree, bytes, length);
    });
}

// The root hashes to 0 without a lookup; a node with an extension by the
// extension; one without text to 0; else the seeded hash of its text.
uint32_t NodeTree_GetNodeHash(NodeTree* tree, const TreeNodeHandle* node) {
    if (tree != nullptr && !TreeNodeHandle_IsNull(Read(node)) && Read(node) == tree->root) return 0;
    // The extension is asked first, so a node that has one never has its text hashed.
    if (NodeTreeExtension* extension = orrery::NodeTree_GetNodeExtension(tree, Read(node)))
        return extension->NodeHash(Read(node), 0);
    NodeError failure;
    const std::span<const uint8_t> text = NodeText(tree, Read(node), &failure);
    // An empty text is not hashed but answered with 0, the same as the root, so 0 does not
    // identify either. A failed check also gives an empty text and is raised just below.
    const uint32_t hash = text.empty() ? 0u : SeededBytesHash(text.data(), text.size(), kNodeHashSeed);
    NodeError_RaiseIfSet(failure);
    return NodeError_IsSet(failure) ? 0u : hash;
}

// Written back as 8-byte elements: 4 empty, 1 length changed, copied when
// they fit, else handed over in a blob.
void NodeTree_GetChildHandles(NodeTree* tree, const TreeNodeHandle* node, ManagedArrayOut* out) {
    Script_RequireObject(out, "result");
    NodeError failure;
    // The handles are gathered in a temporary array, and a failed check leaves out unwritten. The
    // array is freed before the raise on both paths.
    LabeledArray<TreeNodeHandle> children;
    LabeledArray_Init(children, kMemoryLabelTemp);
    if (FindChecked(tree, Read(node), &failure) != nullptr)
        for (const TreeNodeHandle child : NodeTree_Children(tree, Read(node))) LabeledArray_PushBack(children, child);
    if (!NodeError_IsSet(failure)) BindingArray_EndWrite(&children, out, 0);
    LabeledArray_FreeAndReset(children);
    NodeError_RaiseIfSet(failure);
}

// ---- Node operations at once -------------------------------------------------
// Each forwards to the engine with a zeroed error, a null tree being the
// null-tree error; results are stored before the error is raised. A span
// {pointer, i32 count} reaches the engine with its count widened; a
// negative count is the count error.

template <class Operation>
auto Forward(NodeTree* tree, Operation&& operation) {
    NodeError failure;
    if (tree == nullptr) {
        NodeError_Set(&failure, kNodeErrorNullTree);
        // This raise ends the call, which is what keeps operation from running on a null tree.
        NodeError_RaiseIfSet(failure);
    }
    // The result is returned only past the raise, so a failure loses it. Calls that must fill an
    // out pointer even on failure, such as NodeTree_GetParent, are written out by hand instead.
    auto result = operation(&failure);
    NodeError_RaiseIfSet(failure);
    return result;
}

// The span's elements, or false with the count error (a negative count) or
// the null-span error (no data under a positive count).
template <class T>
bool SpanOf(NodeSpan<T> span, std::span<T>* out, NodeError* failure) {
    // Null data is fine with count 0 and gives an empty span. With count 3 it is the null-span
    // error, while a count of -1 is the count error whatever the data.
    if (span.count < 0) {
        NodeError_SetWithValue(failure, kNodeErrorCount, span.count);
        return false;
    }
    if (span.count > 0 && span.data == nullptr) {
        NodeError_SetWithValue(failure, kNodeErrorNullSpan, span.count);
        return false;
    }
    *out = std::span<T>(span.data, static_cast<size_t>(static_cast<int64_t>(span.count)));
    return true;
}

void NodeTree_AddNode(NodeTree* tree, const TreeNodeHandle* parent, uint32_t creatorTag, TreeNodeHandle* out) {
    // Starts as the null handle, so with a null tree out is overwritten with that before the error
    // is raised and keeps no earlier handle.
    TreeNodeHandle made = TreeNodeHandle_Null;
    NodeError failure;
    if (tree == nullptr) NodeError_Set(&failure, kNodeErrorNullTree);
    else orrery::NodeTree_AddNode(tree, Read(parent), creatorTag, &made, &failure);
    if (out != nullptr) *out = made;
    NodeError_RaiseIfSet(failure);
}
bool NodeTree_AddChildren(NodeTree* tree, const TreeNodeHandle* parent, NodeSpan<TreeNodeHandle> handles) {
    return Forward(tree, [&](NodeError* failure) {
        std::span<TreeNodeHandle> out;
        // The span's length is the number of children asked for. A bad span stops at the first
        // operand, so the engine is not called. The cast back to 32 bits loses nothing, since the
        // size came from an int32_t count.
        return SpanOf(handles, &out, failure) &&
               orrery::NodeTree_AddChildren(tree, Read(parent), static_cast<int32_t>(out.size()), out.data(), failure);
    });
}
bool NodeTree_ReleaseNode(NodeTree* tree, const TreeNodeHandle* node) {
    return Forward(tree, [&](NodeError* failure) { return orrery::NodeTree_ReleaseNode(tree, Read(node), failure); });
}
bool NodeTree_SetParent(NodeTree* tree, const TreeNodeHandle* node, const TreeNodeHandle* parent, int32_t position) {
    return Forward(tree, [&](NodeError* failure) {
        return orrery::NodeTree_SetParent(tree, Read(node), Read(parent), position, failure);
    });
}
bool NodeTree_SetChildPosition(NodeTree* tree, const TreeNodeHandle* node, int32_t position) {
    return Forward(tree, [&](NodeError* failure) {
        return orrery::NodeTree_SetChildPosition(tree, Read(node), position, failure);
    });
}
void NodeTree_GetParent(NodeTree* tree, const TreeNodeHandle* node, TreeNodeHandle* out) {
    // As in NodeTree_AddNode, the null handle is what out receives when the tree is null.
    TreeNodeHandle parent = TreeNodeHandle_Null;
    NodeError failure;
    if (tree == nullptr) NodeError_Set(&failure, kNodeErrorNullTree);
    else parent = orrery::NodeTree_GetParent(tree, Read(node), &failure);
    if (out != nullptr) *out = parent;
    NodeError_RaiseIfSet(failure);
}
int32_t NodeTree_GetDepth(NodeTree* tree, const TreeNodeHandle* node) {
    return Forward(tree, [&](NodeError* failure) {
        // NodeTree_Depth takes no NodeError, so the handle is checked first. The -1 only fills the
        // result, as a failure set by the check is raised in Forward.
        return NodeTree_CheckNode(tree, Read(node), failure) ? NodeTree_Depth(tree, Read(node)) : -1;
    });
}
int32_t NodeTree_GetChildCount(NodeTree* tree, const TreeNodeHandle* node) {
    return Forward(tree, [&](NodeError* failure) { return orrery::NodeTree_GetChildCount(tree, Read(node), failure); });
}
void NodeTree_GetChild(NodeTree* tree, const TreeNodeHandle* node, int32_t index, TreeNodeHandle* out) {
    TreeNodeHandle child = TreeNodeHandle_Null;
    NodeError failure;
    // Only the tree is tested here; the node and the index go to the engine as given, together
    // with failure.
    if (tree == nullptr) NodeError_Set(&failure, kNodeErrorNullTree);
    else child = orrery::NodeTree_GetChildAt(tree, Read(node), index, &failure);
    if (out != nullptr) *out = child;
    NodeError_RaiseIfSet(failure);
}
bool NodeTree_SetUserValue(NodeTree* tree, const TreeNodeHandle* node, int32_t value) {
    return Forward(tree,
                   [&](NodeError* failure) { return orrery::NodeTree_SetUserValue(tree, Read(node), value, failure); });
}
bool NodeTree_IsAncestor(NodeTree* tree, const TreeNodeHandle* ancestor, const TreeNodeHandle* node) {
    return Forward(tree, [&](NodeError* failure) {
        return orrery::NodeTree_IsAncestor(tree, Read(ancestor), Read(node), failure);
    });
}
uint32_t NodeTree_GetCreatorTag(NodeTree* tree, const TreeNodeHandle* node) {
    return Forward(tree, [&](NodeError* failure) { return orrery::NodeTree_GetCreatorTag(tree, Read(node), failure); });
}

// Properties: bytes a node carries under a non-zero key (key 0 is its text).
bool CheckedKey(NodeTree* tree, TreeNodeHandle node, int32_t key, NodeError* failure) {
    // The node is checked before the key, so a bad node is reported even when the key is bad too.
    // Refusing key 0 keeps the property calls from reading, replacing or removing the text that
    // NodeTree_SetNodeText stores.
    if (FindChecked(tree, node, failure) == nullptr) return false;
    if (key == kNodeTextKey) {
        NodeError_Set(failure, kNodeErrorKey);
        return false;
    }
    return true;
}
bool NodeTree_SetNodeProperty(NodeTree* tree, const TreeNodeHandle* node, int32_t key, NodeSpan<const uint8_t> bytes) {
    return Forward(tree, [&](NodeError* failure) {
        std::span<const uint8_t> data;
        // Node, key and span must all pass before anything is stored. An empty span passes, so the
        // property is then set with 0 bytes rather than removed.
        if (!CheckedKey(tree, Read(node), key, failure) || !SpanOf(bytes, &data, failure)) return false;
        NodeTree_SetProperty(tree, Read(node), key, data.data(), static_cast<uint32_t>(data.size()));
        return true;
    });
}
bool NodeTree_RemoveNodeProperty(NodeTree* tree, const TreeNodeHandle* node, int32_t key) {
    return Forward(tree, [&](NodeError* failure) {
        if (!CheckedKey(tree, Read(node), key, failure)) return false;
        // The engine's removal is not asked whether the key was present, so true means the
        // arguments were accepted, not that something was removed.
        NodeTree_RemoveProperty(tree, Read(node), key);
        return true;
    });
}
int32_t NodeTree_GetNodePropertySize(NodeTree* tree, const TreeNodeHandle* node, int32_t key) {
    return Forward(tree, [&](NodeError* failure) {
        if (!CheckedKey(tree, Read(node), key, failure)) return 0;
        // A missing property and an empty one both answer 0.
        return static_cast<int32_t>(NodeTree_GetProperty(tree, Read(node), key).size());
    });
}
// Copies as many of the bytes as the span holds; answers how many.
int32_t NodeTree_CopyNodeProperty(NodeTree* tree, const TreeNodeHandle* node, int32_t key, NodeSpan<uint8_t> out) {
    return Forward(tree, [&](NodeError* failure) {
        std::span<uint8_t> target;
        if (!CheckedKey(tree, Read(node), key, failure) || !SpanOf(out, &target, failure)) return 0;
        const std::span<const uint8_t> bytes = NodeTree_GetProperty(tree, Read(node), key);
        // With a 10-byte property and a span of 4, the first 4 bytes are copied and the answer is
        // 4. NodeTree_GetNodePropertySize gives the full size to allocate for.
        const size_t copied = std::min(bytes.size(), target.size());
        // An empty span may have null data, which memcpy does not allow even for a length of 0.
        if (copied > 0) std::memcpy(target.data(), bytes.data(), copied);
        return static_cast<int32_t>(copied);
    });
}

// The native counterpart the registry keys a managed type by.
const void* TypeKey(ScriptObject* type) {
    if (type == nullptr) return nullptr;
    // The conversion hook may be absent from the runtime table. Then, or when it yields null, the
    // managed object itself serves as the key.
    void* native = g_scriptRuntime.ScriptRuntime_ObjectToNative != nullptr
                       ? g_scriptRuntime.ScriptRuntime_ObjectToNative(type)
                       : nullptr;
    return native != nullptr ? native : type;
}

// Registration and the lookups below all take their key from TypeKey; a key made any other way
// would not match the registered one.
void ExtensionType_Register(ScriptObject* type) { ExtensionTypeRegistry_Register(TypeKey(type)); }

// The first argument is accepted but not read.
void ExtensionType_GetId(const void*, ScriptObject* type, int32_t* id) {
    if (id != nullptr) *id = ExtensionTypeRegistry_Find(TypeKey(type));
}

void NodeTree_AddExtension(NodeTree* tree, ScriptObject* type) {
    Script_RequireObject(tree, "tree");
    // Only looks up the type's id and does not register the type; that is left to
    // ExtensionType_Register.
    orrery::NodeTree_AddExtension(tree, ExtensionTypeRegistry_Find(TypeKey(type)));
}

ScriptObject* NodeTree_GetExtension(NodeTree* tree, ScriptObject* type) {
    Script_RequireObject(tree, "tree");
    return ObjectResult(orrery::NodeTree_GetExtension(tree, ExtensionTypeRegistry_Find(TypeKey(type))));
}

// The script's span {managed object slots, capacity}.
struct ExtensionSlots {
    ScriptObject** slots;
    int32_t capacity;
};

int32_t NodeTree_GetExtensions(NodeTree* tree, ExtensionSlots span) {
    Script_RequireObject(tree, "tree");
    int32_t written = 0;
    for (const NodeTreeExtensionEntry& entry : tree->extensions) {
        // The list is cut off silently when the span is full: three extensions with capacity 2
        // answer 2. A zero or negative capacity, or null slots, writes nothing and answers 0.
        if (written >= span.capacity || span.slots == nullptr) break;
        if (entry.extension == nullptr) continue;
        // written advances only for entries that have an extension, so the slots fill without
        // gaps: entries A, null, B land in slots 0 and 1.
        ScriptSlot_Store(&span.slots[written++], ObjectResult(entry.extension));
    }
    return written;
}

ScriptObject* NodeTree_GetNodeExtension(NodeTree* tree, const TreeNodeHandle* node) {
    Script_RequireObject(tree, "tree");
    // The handle is not run through FindChecked, so this call raises no node error of its own.
    return ObjectResult(orrery::NodeTree_GetNodeExtension(tree, Read(node)));
}

}  // namespace
}  // namespace script

namespace {

using namespace script;

// Both functions below work from this array, so a new entry point has to be listed here to be in
// the table or be registered. ExtensionType_GetId uses a different macro from the rest.
const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY(NodeTree_Create),
    ORRERY_SCRIPT_ENTRY(NodeTree_Destroy),
    ORRERY_SCRIPT_ENTRY(NodeTree_BuildTree),
    ORRERY_SCRIPT_ENTRY(NodeTree_BuildNodes),
    ORRERY_SCRIPT_ENTRY(NodeTree_RenumberChildren),
    ORRERY_SCRIPT_ENTRY(NodeTree_GetChildCapacity),
    ORRERY_SCRIPT_ENTRY(NodeTree_GetUserValue),
    ORRERY_SCRIPT_ENTRY(NodeTree_GetSiblingValue),
    ORRERY_SCRIPT_ENTRY(NodeTree_GetNodeValueC),
    ORRERY_SCRIPT_ENTRY(NodeTree_GetNodeFlag),
    ORRERY_SCRIPT_ENTRY(NodeTree_Exists),
    ORRERY_SCRIPT_ENTRY(NodeTree_ReserveNodes),
    ORRERY_SCRIPT_ENTRY(NodeTree_ReserveChildren),
    ORRERY_SCRIPT_ENTRY(NodeTree_GetCountExcludingRoot),
    ORRERY_SCRIPT_ENTRY(NodeTree_BumpVersion),
    ORRERY_SCRIPT_ENTRY(NodeTree_HasPendingCommands),
    ORRERY_SCRIPT_ENTRY(NodeTree_IsExecutingCommands),
    ORRERY_SCRIPT_ENTRY(NodeTree_ExecuteCommands),
    ORRERY_SCRIPT_ENTRY(NodeTree_ExecuteStep),
    ORRERY_SCRIPT_ENTRY(NodeTree_ExecuteFor),
    ORRERY_SCRIPT_ENTRY(NodeTree_GetNodeText),
    ORRERY_SCRIPT_ENTRY(NodeTree_GetNodeTextCopy),
    ORRERY_SCRIPT_ENTRY(NodeTree_SetNodeText),
    ORRERY_SCRIPT_ENTRY(NodeTree_GetName),
    ORRERY_SCRIPT_ENTRY(NodeTree_SetName),
    ORRERY_SCRIPT_ENTRY(NodeTree_GetNodeHash),
    ORRERY_SCRIPT_ENTRY(NodeTree_GetChildHandles),
    ORRERY_SCRIPT_ENTRY(ExtensionType_Register),
    ORRERY_SCRIPT_ENTRY_NULL_ADDRESS(ExtensionType_GetId, 0),
    ORRERY_SCRIPT_ENTRY(NodeTree_AddExtension),
    ORRERY_SCRIPT_ENTRY(NodeTree_GetExtension),
    ORRERY_SCRIPT_ENTRY(NodeTree_GetExtensions),
    ORRERY_SCRIPT_ENTRY(NodeTree_GetNodeExtension),
    ORRERY_SCRIPT_ENTRY(NodeTree_AddNode),
    ORRERY_SCRIPT_ENTRY(NodeTree_AddChildren),
    ORRERY_SCRIPT_ENTRY(NodeTree_ReleaseNode),
    ORRERY_SCRIPT_ENTRY(NodeTree_SetParent),
    ORRERY_SCRIPT_ENTRY(NodeTree_SetChildPosition),
    ORRERY_SCRIPT_ENTRY(NodeTree_GetParent),
    ORRERY_SCRIPT_ENTRY(NodeTree_GetDepth),
    ORRERY_SCRIPT_ENTRY(NodeTree_GetChildCount),
    ORRERY_SCRIPT_ENTRY(NodeTree_GetChild),
    ORRERY_SCRIPT_ENTRY(NodeTree_SetUserValue),
    ORRERY_SCRIPT_ENTRY(NodeTree_IsAncestor),
    ORRERY_SCRIPT_ENTRY(NodeTree_GetCreatorTag),
    ORRERY_SCRIPT_ENTRY(NodeTree_SetNodeProperty),
    ORRERY_SCRIPT_ENTRY(NodeTree_RemoveNodeProperty),
    ORRERY_SCRIPT_ENTRY(NodeTree_GetNodePropertySize),
    ORRERY_SCRIPT_ENTRY(NodeTree_CopyNodeProperty),
};

}  // namespace

BindingTable NodeTreeBindings_Table() { return kBindings; }

void NodeTreeBindings_Register() { BindingTable_Register(kBindings); }

}  // namespace orrery
