/*
 * Fills, logs and formats the errors of node-tree operations. The setters go through Fill, which
 * stores a descriptor and up to two values, and NodeError_Format later turns these into text.
 * NodeError_Warn does both at once for a log record.
 */
#include "nodes/node_error.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>

#include "services/logging/log_report.h"

namespace orrery {
namespace {

// The first failure is the one reported: a set error is left as it is.
void Fill(NodeError* error, const NodeErrorDescriptor& descriptor, std::initializer_list<int32_t> values) {
    if (error == nullptr || NodeError_IsSet(*error)) return;
    error->kind = descriptor.kind;
    // The address is kept, not a copy, so the descriptor must outlive the error, as the header's
    // constants do.
    error->descriptor = &descriptor;
    error->valueCount = static_cast<int32_t>(values.size());
    std::copy(values.begin(), values.end(), error->values);
}

}  // namespace

void NodeError_Set(NodeError* error, const NodeErrorDescriptor& descriptor) { Fill(error, descriptor, {}); }

void NodeError_SetWithValue(NodeError* error, const NodeErrorDescriptor& descriptor, int32_t value) {
    Fill(error, descriptor, {value});
}

void NodeError_SetWithValues(NodeError* error, const NodeErrorDescriptor& descriptor, int32_t a, int32_t b) {
    Fill(error, descriptor, {a, b});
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

// Both values are passed whatever valueCount says, since snprintf ignores arguments the text does
// not read: 7 and 5 with kNodeErrorRowRange give "Row index 7 is out of range of 5 rows". The
// result is the full length, which is size or more when the text was cut.
int NodeError_Format(const NodeError& error, char* buffer, uint64_t size) {
    const char* message = error.descriptor != nullptr ? error.descriptor->message : "Node tree error";
    // The descriptors are the module's own texts, each reading exactly the
    // values its builder stores.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    return std::snprintf(buffer, size, message, error.values[0], error.values[1]);
#pragma GCC diagnostic pop
}

}  // namespace orrery
