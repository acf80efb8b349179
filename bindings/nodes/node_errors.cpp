/*
 * Turns a NodeError into the script error of its kind. The NodeError_Make functions build the
 * failure from a descriptor through Failure, while NodeError_ToScript and NodeError_RaiseIfSet
 * take a finished one; both routes end in MakeOfKind, which alone chooses the error type.
 */
#include "bindings/nodes/node_errors.h"

#include "scripting/entry_point_shapes.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/script_errors.h"

namespace orrery {
namespace {

// A null error skips even the formatting. Kind None leaves error as the caller passed it.
void MakeOfKind(ScriptError* error, const NodeError& failure) {
    if (error == nullptr) return;
    char message[256];
    NodeError_Format(failure, message, sizeof message);
    switch (failure.kind) {
    case NodeErrorKind::None:
        return;
    case NodeErrorKind::NullObject:
    case NodeErrorKind::NullHandle:
        Script_MakeNullReferenceError(error, static_cast<const char*>(message));
        return;
    case NodeErrorKind::OutOfRange:
        // The value is already in the text; the template form keeps it as is.
        Script_MakeOutOfRangeError(error, failure.descriptor->message, failure.values[0]);
        return;
    case NodeErrorKind::InvalidHandle:
    case NodeErrorKind::Root:
    case NodeErrorKind::Argument:
        // The formatted text goes in as an argument, so a percent sign inside it is not read as a
        // format directive.
        Script_MakeArgumentError(error, "%s", message);
        return;
    case NodeErrorKind::Operation:
        Script_MakeExceptionFromMessage(error, message);
        return;
    }
}

// count picks the setter and so how many of a and b are used: 0 ignores both, 1 takes only a.
NodeError Failure(const NodeErrorDescriptor* descriptor, int32_t count, int32_t a, int32_t b) {
    NodeError failure;
    if (count == 0) NodeError_Set(&failure, *descriptor);
    if (count == 1) NodeError_SetWithValue(&failure, *descriptor, a);
    if (count == 2) NodeError_SetWithValues(&failure, *descriptor, a, b);
    return failure;
}

}  // namespace

void NodeError_Make(ScriptError* error, const NodeErrorDescriptor* descriptor) {
    MakeOfKind(error, Failure(descriptor, 0, 0, 0));
}
void NodeError_MakeWithValue(ScriptError* error, const NodeErrorDescriptor* descriptor, int32_t value) {
    MakeOfKind(error, Failure(descriptor, 1, value, 0));
}
void NodeError_MakeWithValues(ScriptError* error, const NodeErrorDescriptor* descriptor, int32_t a, int32_t b) {
    MakeOfKind(error, Failure(descriptor, 2, a, b));
}
// Builds the same failure as NodeError_MakeWithValue; the error type still follows the kind held
// in the failure, not this function.
void NodeError_MakeRange(ScriptError* error, const NodeErrorDescriptor* descriptor, int32_t value) {
    MakeOfKind(error, Failure(descriptor, 1, value, 0));
}
void NodeError_MakeRoot(ScriptError* error, const NodeErrorDescriptor* descriptor) {
    MakeOfKind(error, Failure(descriptor, 0, 0, 0));
}

void NodeError_ToScript(const NodeError& failure, ScriptError* error) {
    if (NodeError_IsSet(failure)) MakeOfKind(error, failure);
}

// Callers free their temporaries and store their results before this call, because a set failure
// ends the entry point here.
void NodeError_RaiseIfSet(const NodeError& failure) {
    if (!NodeError_IsSet(failure)) return;
    ScriptError error{};
    MakeOfKind(&error, failure);
    FatalError(&error);
}

// The owner word 0 means no owner and passes without asking the runtime.
void NodeOwner_Require(uint64_t owner) {
    if (owner == 0) return;
    if (ManagedHandle_Target(static_cast<ManagedHandle>(owner)) == nullptr) [[unlikely]]
        Script_RaiseArgumentError("The owner word %llu is no reference the runtime holds",
                                  static_cast<unsigned long long>(owner));
}

}  // namespace orrery
