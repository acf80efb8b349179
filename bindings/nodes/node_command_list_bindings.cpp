/*
 * Puts the recording and running of node command lists within reach of script code through a table
 * of named functions. Each wrapper turns by-reference script arguments into plain values, calls
 * the recorder function of the same or a similar name in orrery, and raises whatever that call
 * left in a local NodeError. Record and RecordWithText hold this sequence for the calls that
 * report a bool; the others spell it out or have no error to raise. A list comes from Create, is
 * passed back by pointer to every later call, and ends with Destroy.
 */
#include "bindings/nodes/node_command_list_bindings.h"

#include "bindings/nodes/node_errors.h"
#include "nodes/node_command_list.h"
#include "nodes/node_tree_build.h"
#include "scripting/managed_strings.h"

namespace orrery {
namespace script {
namespace {

// A null pointer becomes TreeNodeHandle_Null, so recorder functions that take a handle by value
// can be called without a null test in each wrapper.
TreeNodeHandle Read(const TreeNodeHandle* handle) { return handle != nullptr ? *handle : TreeNodeHandle_Null; }
// A null key reads as 0, so past this point it cannot be told apart from a key whose value is 0.
int32_t ReadKey(const int32_t* key) { return key != nullptr ? *key : 0; }

// Runs one recording operation and raises what it reported.
template <class Operation>
bool Record(Operation&& operation) {
    // Lives only for this call and is written through the pointer given to the operation. The
    // raise comes after the operation has returned, so the recorder's own work is finished by
    // then.
    NodeError failure;
    const bool recorded = operation(&failure);
    NodeError_RaiseIfSet(failure);
    return recorded;
}

NodeCommandList* NodeCommandList_Create(uint64_t owner, NodeTree* commandBuffer, const uint32_t* tag,
                                        int32_t initialCapacity) {
    // The owner is checked before the list is created, so this check comes while there is no list
    // yet to clean up.
    NodeOwner_Require(owner);
    // The orrery:: qualifier selects the recorder's function; the bare name would also find this
    // wrapper. A null tag is passed on as 0.
    return orrery::NodeCommandList_Create(owner, commandBuffer, tag != nullptr ? *tag : 0u, initialCapacity);
}

void NodeCommandList_Destroy(NodeCommandList* list) { orrery::NodeCommandList_Destroy(list); }

// The parent is read into a value, but added goes through as the caller's own pointer, since it is
// the output.
bool NodeCommandList_AddNode(NodeCommandList* list, const TreeNodeHandle* parent, TreeNodeHandle* added) {
    return Record([&](NodeError* failure) { return orrery::NodeCommandList_AddNode(list, Read(parent), added, failure); });
}

void NodeCommandList_AddNodes(NodeCommandList* list, const TreeNodeHandle* parent, TreeNodeHandleSpan span) {
    Record([&](NodeError* failure) {
        // Checked before the cast to size_t, where a negative count would turn into a huge one: -1
        // becomes 18446744073709551615 with a 64-bit size_t. A null pointer with count 0 passes as
        // an empty span.
        if (span.count < 0 || (span.count > 0 && span.data == nullptr)) {
            // The error carries the count in both cases, so null data with a count of 3 reports 3.
            // The false returned next is dropped by the wrapper, which leaves the raise as the
            // caller's only sign of failure.
            NodeError_SetWithValue(failure, kNodeErrorCount, span.count);
            return false;
        }
        return orrery::NodeCommandList_AddNodes(list, Read(parent), {span.data, static_cast<size_t>(span.count)},
                                                failure);
    });
}

bool NodeCommandList_SetParent(NodeCommandList* list, const TreeNodeHandle* node, const TreeNodeHandle* parent) {
    return Record([&](NodeError* failure) {
        return orrery::NodeCommandList_SetParent(list, Read(node), Read(parent), failure);
    });
}

bool NodeCommandList_SetParentAt(NodeCommandList* list, const TreeNodeHandle* node, const TreeNodeHandle* parent,
                                 int32_t position) {
    return Record([&](NodeError* failure) {
        return orrery::NodeCommandList_SetParentAt(list, Read(node), Read(parent), position, failure);
    });
}

bool NodeCommandList_SetPropertyBytes(NodeCommandList* list, const int32_t* key, const TreeNodeHandle* node,
                                      const void* data, int32_t count) {
    return Record([&](NodeError* failure) {
        return orrery::NodeCommandList_SetPropertyBytes(list, ReadKey(key), Read(node), data, count, failure);
    });
}

bool NodeCommandList_PropertyCommand(NodeCommandList* list, const int32_t* key, const TreeNodeHandle* node) {
    return Record([&](NodeError* failure) {
        return orrery::NodeCommandList_PropertyCommand(list, ReadKey(key), Read(node), failure);
    });
}

bool NodeCommandList_RecordCode16(NodeCommandList* list) {
    return Record([&](NodeError* failure) { return orrery::NodeCommandList_RecordCode16(list, failure); });
}

bool NodeCommandList_RecordCount(NodeCommandList* list, int32_t count) {
    return Record([&](NodeError* failure) { return orrery::NodeCommandList_RecordCount(list, count, failure); });
}

// The command code is a template argument, so each code yields a separate function with the same
// two parameters. The table can then bind each one by address, and script callers cannot pass a
// code of their own.
template <uint8_t Code>
bool RecordNodeCode(NodeCommandList* list, const TreeNodeHandle* node) {
    return Record([&](NodeError* failure) { return orrery::NodeCommandList_RecordNode(list, Code, Read(node), failure); });
}

bool NodeCommandList_RecordNodeValue(NodeCommandList* list, const TreeNodeHandle* node, int32_t value) {
    return Record([&](NodeError* failure) {
        return orrery::NodeCommandList_RecordNodeValue(list, Read(node), value, failure);
    });
}

// The text is marshalled first and destroyed before any error is raised.
template <class Operation>
bool RecordWithText(ScriptStringView* text, Operation&& operation) {
    ScriptStringArg arg;
    ScriptStringArg_Init(&arg, text);
    ScriptStringArg_Marshal(&arg);
    NodeError failure;
    // The bytes belong to arg.text and last only until the destroy below, so an operation must
    // copy whatever it needs to keep. The length is passed along with the pointer.
    const bool recorded =
        operation(ShortString_CStr(arg.text), static_cast<uint32_t>(ShortString_Size(arg.text)), &failure);
    ShortString_Destroy(arg.text);
    NodeError_RaiseIfSet(failure);
    return recorded;
}

bool NodeCommandList_RecordNodeText(NodeCommandList* list, const TreeNodeHandle* node, ScriptStringView* text) {
    return RecordWithText(text, [&](const char* bytes, uint32_t length, NodeError* failure) {
        return orrery::NodeCommandList_RecordNodeText(list, Read(node), bytes, length, failure);
    });
}

// The two by-reference arguments reach the recorder as they came: the
// property key and the node, as for property bytes.
bool NodeCommandList_RecordText(NodeCommandList* list, const int32_t* key, const TreeNodeHandle* node,
                                ScriptStringView* text) {
    return RecordWithText(text, [&](const char* bytes, uint32_t length, NodeError* failure) {
        return orrery::NodeCommandList_RecordText(list, ReadKey(key), Read(node), bytes, length, failure);
    });
}

// Written out instead of using Record, whose bool result would squash the count: 40 would come
// back as 1.
int32_t NodeCommandList_BuildTree(NodeCommandList* list, const TreeNodeHandle* root, int32_t branching,
                                  int32_t depth, int32_t maxCount) {
    NodeError failure;
    const int32_t recorded = orrery::NodeCommandList_BuildTree(list, Read(root), branching, depth, maxCount, &failure);
    NodeError_RaiseIfSet(failure);
    return recorded;
}

// Nothing but the error comes back here, so Record, which needs a result convertible to bool, is
// not used.
void NodeCommandList_BuildNodes(NodeCommandList* list, const TreeNodeHandle* root, int32_t count, int32_t branching,
                                int32_t depth) {
    NodeError failure;
    orrery::NodeCommandList_BuildNodes(list, Read(root), count, branching, depth, &failure);
    NodeError_RaiseIfSet(failure);
}

void NodeCommandList_Execute(NodeCommandList* list) {
    NodeError failure;
    orrery::NodeCommandList_Execute(list, &failure);
    NodeError_RaiseIfSet(failure);
}

// Unlike Execute, this hands the recorder's bool back to the caller, as does ExecuteFor.
bool NodeCommandList_ExecuteStep(NodeCommandList* list) {
    return Record([&](NodeError* failure) { return orrery::NodeCommandList_ExecuteStep(list, failure); });
}

bool NodeCommandList_ExecuteFor(NodeCommandList* list, double budget) {
    return Record([&](NodeError* failure) { return orrery::NodeCommandList_ExecuteFor(list, budget, failure); });
}

// This and the four functions below take no NodeError, so these wrappers raise nothing themselves.
int32_t NodeCommandList_GetPendingBytes(NodeCommandList* list) { return orrery::NodeCommandList_GetPendingBytes(list); }
int32_t NodeCommandList_GetCapacity(NodeCommandList* list) { return orrery::NodeCommandList_GetCapacity(list); }
bool NodeCommandList_IsDone(NodeCommandList* list) { return orrery::NodeCommandList_IsDone(list); }
bool NodeCommandList_IsExecuting(NodeCommandList* list) { return orrery::NodeCommandList_IsExecuting(list); }
void NodeCommandList_Clear(NodeCommandList* list) { orrery::NodeCommandList_Clear(list); }

}  // namespace
}  // namespace script

namespace {

using namespace script;

// The RecordNodeCode instantiations share one template name, so their entries are named by hand.
// The number in such a string and the template argument beside it are independent: changing one
// does not change the other, and both must be kept in step.
const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY(NodeCommandList_Create),
    ORRERY_SCRIPT_ENTRY(NodeCommandList_Destroy),
    ORRERY_SCRIPT_ENTRY(NodeCommandList_AddNode),
    ORRERY_SCRIPT_ENTRY(NodeCommandList_AddNodes),
    ORRERY_SCRIPT_ENTRY(NodeCommandList_SetParent),
    ORRERY_SCRIPT_ENTRY(NodeCommandList_SetParentAt),
    ORRERY_SCRIPT_ENTRY_NULL_ADDRESS(NodeCommandList_SetPropertyBytes, 3),
    ORRERY_SCRIPT_ENTRY(NodeCommandList_PropertyCommand),
    ORRERY_SCRIPT_ENTRY(NodeCommandList_RecordCode16),
    ORRERY_SCRIPT_ENTRY(NodeCommandList_RecordCount),
    Binding("NodeCommandList_RecordNodeCode4", &RecordNodeCode<kNodeCommandRelease>),
    Binding("NodeCommandList_RecordNodeCode5", &RecordNodeCode<kNodeCommandClearChildren>),
    ORRERY_SCRIPT_ENTRY(NodeCommandList_RecordNodeValue),
    Binding("NodeCommandList_RecordNodeCode9", &RecordNodeCode<kNodeCommandSetFlag>),
    Binding("NodeCommandList_RecordNodeCode10", &RecordNodeCode<kNodeCommandClearFlag>),
    Binding("NodeCommandList_RecordNodeCode11", &RecordNodeCode<kNodeCommandRenumber>),
    ORRERY_SCRIPT_ENTRY(NodeCommandList_RecordNodeText),
    ORRERY_SCRIPT_ENTRY(NodeCommandList_RecordText),
    ORRERY_SCRIPT_ENTRY(NodeCommandList_BuildTree),
    ORRERY_SCRIPT_ENTRY(NodeCommandList_BuildNodes),
    ORRERY_SCRIPT_ENTRY(NodeCommandList_Execute),
    ORRERY_SCRIPT_ENTRY(NodeCommandList_ExecuteStep),
    ORRERY_SCRIPT_ENTRY(NodeCommandList_ExecuteFor),
    ORRERY_SCRIPT_ENTRY(NodeCommandList_GetPendingBytes),
    ORRERY_SCRIPT_ENTRY(NodeCommandList_GetCapacity),
    ORRERY_SCRIPT_ENTRY(NodeCommandList_IsDone),
    ORRERY_SCRIPT_ENTRY(NodeCommandList_IsExecuting),
    ORRERY_SCRIPT_ENTRY(NodeCommandList_Clear),
};

}  // namespace

// The array has static storage, so its entries stay valid for the whole run. Register below passes
// the same array, so an entry added there reaches both.
BindingTable NodeCommandListBindings_Table() { return kBindings; }

void NodeCommandListBindings_Register() { BindingTable_Register(kBindings); }

}  // namespace orrery
