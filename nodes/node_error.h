// What a node-tree operation reports when it refuses: the kind of error, the
// descriptor naming the check that failed and up to two values. The script
// entry points turn it into the script error; nodes/ itself never raises.
#pragma once

#include <cstdint>

namespace orrery {

enum class NodeErrorKind : uint8_t {
    None,
    NullObject,     // the tree or command list pointer is null
    NullHandle,     // a node argument equals TreeNodeHandle_Null
    InvalidHandle,  // stale or out of range: values are index and generation
    OutOfRange,     // an argument outside its range: the value
    Root,           // the operation may not touch the root
    Argument,       // any other refused argument
    Operation,      // the tree cannot do it (handle space exhausted, cycle)
};

struct NodeErrorDescriptor {
    NodeErrorKind kind;
    const char* message;  // printf form taking the error's values as ints
};

struct NodeError {
    NodeErrorKind kind = NodeErrorKind::None;
    const NodeErrorDescriptor* descriptor = nullptr;
    int32_t valueCount = 0;
    int32_t values[2] = {0, 0};
};

inline bool NodeError_IsSet(const NodeError& error) { return error.kind != NodeErrorKind::None; }

// Each fills the error unless one is already set: the first failure is the
// one reported.
void NodeError_Set(NodeError* error, const NodeErrorDescriptor& descriptor);
void NodeError_SetWithValue(NodeError* error, const NodeErrorDescriptor& descriptor, int32_t value);
void NodeError_SetWithValues(NodeError* error, const NodeErrorDescriptor& descriptor, int32_t a, int32_t b);
// Files the failure as a value warning instead of reporting it: the range
// error of a call that has no error pair.
void NodeError_Warn(const NodeErrorDescriptor& descriptor, int32_t a, int32_t b);
// The message with its values filled in.
int NodeError_Format(const NodeError& error, char* buffer, uint64_t size);

// The module's descriptors, one row each: name, kind, message.
#define ORRERY_NODE_ERROR(name, kind, message) \
    inline constexpr NodeErrorDescriptor name{NodeErrorKind::kind, message};
ORRERY_NODE_ERROR(kNodeErrorNullTree, NullObject, "The node tree is null")
ORRERY_NODE_ERROR(kNodeErrorNullCommandList, NullObject, "The node command list is null")
ORRERY_NODE_ERROR(kNodeErrorCommandListTreeGone, Operation, "The node tree of the command list was destroyed")
ORRERY_NODE_ERROR(kNodeErrorNullView, NullObject, "The node view is null")
ORRERY_NODE_ERROR(kNodeErrorNullViewModel, NullObject, "The node view model is null")
ORRERY_NODE_ERROR(kNodeErrorNullNode, NullHandle, "The node handle is null")
ORRERY_NODE_ERROR(kNodeErrorNullParent, NullHandle, "The parent node handle is null")
ORRERY_NODE_ERROR(kNodeErrorInvalidHandle, InvalidHandle, "Invalid node handle (index %d, generation %d)")
ORRERY_NODE_ERROR(kNodeErrorCount, OutOfRange, "Node count %d is out of range")
ORRERY_NODE_ERROR(kNodeErrorBranching, OutOfRange, "Branching %d is out of range")
ORRERY_NODE_ERROR(kNodeErrorDepth, OutOfRange, "Depth %d is out of range")
ORRERY_NODE_ERROR(kNodeErrorDepthLimit, OutOfRange, "Depth %d exceeds the limit of 10000")
ORRERY_NODE_ERROR(kNodeErrorCap, OutOfRange, "Maximum node count %d is out of range")
ORRERY_NODE_ERROR(kNodeErrorCapacity, OutOfRange, "Node capacity %d is out of range")
ORRERY_NODE_ERROR(kNodeErrorRoot, Root, "The root node cannot be moved or given properties")
ORRERY_NODE_ERROR(kNodeErrorSelfParent, Argument, "A node cannot be its own parent")
ORRERY_NODE_ERROR(kNodeErrorPosition, OutOfRange, "Child position %d is out of range")
ORRERY_NODE_ERROR(kNodeErrorKey, Argument, "The property key is 0")
ORRERY_NODE_ERROR(kNodeErrorNullData, Argument, "The property data is null")
ORRERY_NODE_ERROR(kNodeErrorNullSpan, Argument, "A span of %d elements has no data")
ORRERY_NODE_ERROR(kNodeErrorReservation, Operation, "The node tree cannot reserve another node handle")
ORRERY_NODE_ERROR(kNodeErrorCycle, Operation, "A node cannot be moved below its own descendant")
ORRERY_NODE_ERROR(kNodeErrorRowRange, OutOfRange, "Row index %d is out of range of %d rows")
#undef ORRERY_NODE_ERROR

}  // namespace orrery
