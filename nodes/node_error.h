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

// The module's descriptors.
extern const NodeErrorDescriptor kNodeErrorNullTree;
extern const NodeErrorDescriptor kNodeErrorNullCommandList;
extern const NodeErrorDescriptor kNodeErrorNullView;
extern const NodeErrorDescriptor kNodeErrorNullViewModel;
extern const NodeErrorDescriptor kNodeErrorNullNode;
extern const NodeErrorDescriptor kNodeErrorNullParent;
extern const NodeErrorDescriptor kNodeErrorInvalidHandle;
extern const NodeErrorDescriptor kNodeErrorCount;
extern const NodeErrorDescriptor kNodeErrorBranching;
extern const NodeErrorDescriptor kNodeErrorDepth;
extern const NodeErrorDescriptor kNodeErrorDepthLimit;
extern const NodeErrorDescriptor kNodeErrorCap;
extern const NodeErrorDescriptor kNodeErrorCapacity;
extern const NodeErrorDescriptor kNodeErrorRoot;
extern const NodeErrorDescriptor kNodeErrorSelfParent;
extern const NodeErrorDescriptor kNodeErrorPosition;
extern const NodeErrorDescriptor kNodeErrorKey;
extern const NodeErrorDescriptor kNodeErrorNullData;
extern const NodeErrorDescriptor kNodeErrorNullSpan;
extern const NodeErrorDescriptor kNodeErrorReservation;
extern const NodeErrorDescriptor kNodeErrorCycle;
extern const NodeErrorDescriptor kNodeErrorRowRange;

}  // namespace orrery
