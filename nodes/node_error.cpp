#include "nodes/node_error.h"

#include <cstdio>

#include "services/logging/log_report.h"

namespace orrery {

void NodeError_Set(NodeError* error, const NodeErrorDescriptor& descriptor) {
    if (error == nullptr || NodeError_IsSet(*error)) return;
    error->kind = descriptor.kind;
    error->descriptor = &descriptor;
    error->valueCount = 0;
}

void NodeError_SetWithValue(NodeError* error, const NodeErrorDescriptor& descriptor, int32_t value) {
    if (error == nullptr || NodeError_IsSet(*error)) return;
    NodeError_Set(error, descriptor);
    error->valueCount = 1;
    error->values[0] = value;
}

void NodeError_SetWithValues(NodeError* error, const NodeErrorDescriptor& descriptor, int32_t a, int32_t b) {
    if (error == nullptr || NodeError_IsSet(*error)) return;
    NodeError_Set(error, descriptor);
    error->valueCount = 2;
    error->values[0] = a;
    error->values[1] = b;
}

void NodeError_Warn(const NodeErrorDescriptor& descriptor, int32_t a, int32_t b) {
    NodeError failure;
    NodeError_SetWithValues(&failure, descriptor, a, b);
    char message[256];
    NodeError_Format(failure, message, sizeof message);
    LogRecord record;
    record.message = message;
    record.file = __FILE__;
    record.line = __LINE__;
    record.kind = kLogKindValueWarning;
    LogReport(record);
}

int NodeError_Format(const NodeError& error, char* buffer, uint64_t size) {
    const char* message = error.descriptor != nullptr ? error.descriptor->message : "Node tree error";
    // The descriptors are this file's own texts, each reading exactly the
    // values its builder stores.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    return std::snprintf(buffer, size, message, error.values[0], error.values[1]);
#pragma GCC diagnostic pop
}

const NodeErrorDescriptor kNodeErrorNullTree{NodeErrorKind::NullObject, "The node tree is null"};
const NodeErrorDescriptor kNodeErrorNullCommandList{NodeErrorKind::NullObject, "The node command list is null"};
const NodeErrorDescriptor kNodeErrorNullView{NodeErrorKind::NullObject, "The node view is null"};
const NodeErrorDescriptor kNodeErrorNullViewModel{NodeErrorKind::NullObject, "The node view model is null"};
const NodeErrorDescriptor kNodeErrorNullNode{NodeErrorKind::NullHandle, "The node handle is null"};
const NodeErrorDescriptor kNodeErrorNullParent{NodeErrorKind::NullHandle, "The parent node handle is null"};
const NodeErrorDescriptor kNodeErrorInvalidHandle{NodeErrorKind::InvalidHandle,
                                                  "Invalid node handle (index %d, generation %d)"};
const NodeErrorDescriptor kNodeErrorCount{NodeErrorKind::OutOfRange, "Node count %d is out of range"};
const NodeErrorDescriptor kNodeErrorBranching{NodeErrorKind::OutOfRange, "Branching %d is out of range"};
const NodeErrorDescriptor kNodeErrorDepth{NodeErrorKind::OutOfRange, "Depth %d is out of range"};
const NodeErrorDescriptor kNodeErrorDepthLimit{NodeErrorKind::OutOfRange, "Depth %d exceeds the limit of 10000"};
const NodeErrorDescriptor kNodeErrorCap{NodeErrorKind::OutOfRange, "Maximum node count %d is out of range"};
const NodeErrorDescriptor kNodeErrorCapacity{NodeErrorKind::OutOfRange, "Node capacity %d is out of range"};
const NodeErrorDescriptor kNodeErrorRoot{NodeErrorKind::Root, "The root node cannot be moved or given properties"};
const NodeErrorDescriptor kNodeErrorSelfParent{NodeErrorKind::Argument, "A node cannot be its own parent"};
const NodeErrorDescriptor kNodeErrorPosition{NodeErrorKind::OutOfRange, "Child position %d is out of range"};
const NodeErrorDescriptor kNodeErrorKey{NodeErrorKind::Argument, "The property key is 0"};
const NodeErrorDescriptor kNodeErrorNullData{NodeErrorKind::Argument, "The property data is null"};
const NodeErrorDescriptor kNodeErrorNullSpan{NodeErrorKind::Argument, "A span of %d elements has no data"};
const NodeErrorDescriptor kNodeErrorReservation{NodeErrorKind::Operation,
                                                "The node tree cannot reserve another node handle"};
const NodeErrorDescriptor kNodeErrorRowRange{NodeErrorKind::OutOfRange, "Row index %d is out of range of %d rows"};
const NodeErrorDescriptor kNodeErrorCycle{NodeErrorKind::Operation,
                                          "A node cannot be moved below its own descendant"};

}  // namespace orrery
