// Building script errors and raising them into the calling script. Marshalling
// code fills the entry point's ScriptError with one of the builders, writes
// by-reference results back, and then raises with FatalError, which unwinds to
// the managed caller and never returns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/memory/memory_label.h"
#include "core/strings/short_string.h"
#include "scripting/script_runtime_api.h"

namespace orrery {

// Fixed description of an argument: its name and, when the value must be of a
// managed class, that class's names.
struct ScriptArgDescriptor {
    const char* name;
    const char* image;
    const char* nameSpace;
    const char* className;
};

// Stores the named managed class (or null) into the slot; returns the slot.
ScriptClass** Script_FindClass(ScriptClass** slot, const char* image, const char* nameSpace,
                               const char* name);
// The name the marshalling code uses for the same lookup.
inline ScriptClass** ManagedClass_FindByName(ScriptClass** slot, const char* image, const char* nameSpace,
                                             const char* name) {
    return Script_FindClass(slot, image, nameSpace, name);
}
// The named managed class; raises "Managed class <namespace>.<name> is not
// loaded" (an argument error) when the runtime does not know it, so no
// caller makes objects of a null class.
ScriptClass* ManagedClass_Require(const char* image, const char* nameSpace, const char* name);

// The standard text of the null-reference error.
inline constexpr char kNullReferenceMessage[] = "Object reference not set to an instance of an object";
// The null-reference error (System.NullReferenceException) of a required
// object argument that is null or whose object is destroyed: the standard
// text naming the argument.
ScriptError* Script_MakeNullReferenceError(ScriptError* out, const ScriptArgDescriptor* argument);
ScriptError* Script_MakeArgumentError(ScriptError* out, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
ScriptError* Script_MakeExceptionFromMessage(ScriptError* out, const char* message);
// The error of a script changing an object the engine protects.
inline constexpr char kProtectedObjectMessage[] = "The object is protected and cannot be changed";
ScriptError* Script_MakeProtectedObjectError(ScriptError* out);
// An error whose exception is made from the zero-terminated text.
ScriptError* Script_MakeErrorFromText(ScriptError* out, const char* text);

// Error kinds built from a message template supplied at run time. The
// template is expanded safely: the first "%s" (text forms) or "%d" (integer
// form) takes the one argument, "%%" is a percent sign, and every other
// directive stays as written; no further argument is ever read.
ScriptError* Script_MakeNullReferenceError(ScriptError* out, const char* messageTemplate,
                                           const char* argument);
ScriptError* Script_MakeArgumentErrorFromTemplate(ScriptError* out, const char* messageTemplate,
                                                  const char* argument);
ScriptError* Script_MakeExceptionFromTemplate(ScriptError* out, const char* messageTemplate,
                                              const char* argument);
ScriptError* Script_MakeOutOfRangeError(ScriptError* out, const char* messageTemplate, int32_t argument);
// The index error of an index outside the count elements, both in its message.
inline constexpr const char kIndexRangeMessage[] = "Index %lld is out of range of %lld elements";
ScriptError* Script_MakeIndexRangeError(ScriptError* out, int64_t index, int64_t count);
void Script_ExpandTemplate(std::string& out, const char* messageTemplate, const char* textArgument,
                           const int32_t* intArgument);

// What an error carries on a thread that may not create managed objects
// (bit 30 of its ThreadJobWord): the error's detail word points at this
// record and its exception word stays null. FatalError makes the managed
// exception from the error-kind name ("System.ArgumentNullException") where
// it raises, and frees the record. Every builder below takes this form on
// such a thread.
struct NativeErrorRecord {
    ShortString message;
    ShortString errorKind;
};
static_assert(sizeof(NativeErrorRecord) == 80);
static_assert(alignof(NativeErrorRecord) == 8);
inline constexpr MemoryLabel kNativeErrorRecordLabel = 75;

// Fills out with a new record (label 75) of the kind and message; reference
// word null.
ScriptError* Script_MakeNativeError(ScriptError* out, const char* errorKind, const char* message);
// The record an error's detail word holds, or null.
const NativeErrorRecord* ScriptError_NativeRecord(const ScriptError& error);
// Frees the record a pending error holds and clears the detail word; for an
// error that is dropped instead of raised.
void ScriptError_ReleaseNative(ScriptError* error);

// The argument-null error whose message is prefix, parameter name, suffix.
ScriptError* Script_MakeNativeArgumentNullError(ScriptError* out, const char* prefix, const char* suffix,
                                                const char* parameterName);

// The further error kinds an entry point reports; each builds the managed
// exception at once, or the native record on a thread without managed
// objects. The message is a constant text of the engine.
ScriptError* Script_MakeArgumentNullError(ScriptError* out, const char* message);
ScriptError* Script_MakeNullReferenceError(ScriptError* out, const char* message);
// The index and bound are appended to the message.
ScriptError* Script_MakeIndexOutOfRangeError(ScriptError* out, const char* message, int32_t index,
                                             int32_t bound);
// The index error of a list (highest valid index count − 1, −1 when empty)
// or a fixed table (its last index), naming the argument; both names are
// the one builder.
ScriptError* Script_MakeIndexRangeError(ScriptError* out, const ScriptArgDescriptor* argument, int32_t index,
                                        int64_t highestValid);
inline ScriptError* Script_MakeIndexOutOfRangeError(ScriptError* out, const ScriptArgDescriptor* argument,
                                                    int32_t index, int64_t highestValid) {
    return Script_MakeIndexRangeError(out, argument, index, highestValid);
}
// For entry points whose operation this build does not provide.
ScriptError* Script_MakeUnavailableError(ScriptError* out, const char* message);
// The out-of-memory error (System.OutOfMemoryException) of a size a script
// asked for and the allocator refused; the message says what was asked.
ScriptError* Script_MakeOutOfMemoryError(ScriptError* out, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
// The invalid-operation error (System.InvalidOperationException) of an
// operation the object's current state does not allow.
ScriptError* Script_MakeInvalidOperationError(ScriptError* out, const char* message);

// True after writing an error into *error when the managed value at address
// cannot be used as the argument: null, or not of the argument's class.
bool Script_CheckElement(ScriptObject* const* address, ScriptError* error,
                         const ScriptArgDescriptor* argument);

// True when the managed reference at address cannot be used as the
// described value; a reference of another class than the descriptor's fills
// *error. A null reference may be used (it stands for no object).
bool ScriptValue_Validate(ScriptObject* const* address, ScriptError* error, const ScriptArgDescriptor* expected);

// Copies an error record, the exception through the barrier.
ScriptError* ScriptRefPair_Assign(ScriptError* target, const ScriptError* source);

[[noreturn]] void FatalError(const ScriptError* error);

// Raises the null-reference error for the named argument.
[[noreturn]] void Script_RaiseNullObject(const char* name);

[[noreturn]] void Script_RaiseInvalidOperation(const char* message);
// Raises the invalid-operation error when a part a record the engine made
// always holds is null: the record is not one the engine made (a zeroed
// one), and nothing behind it may be read.
inline void Script_RequireMadePart(const void* part, const char* message) {
    if (part == nullptr) [[unlikely]]
        Script_RaiseInvalidOperation(message);
}

// Raises the null-reference error for the named argument when the native
// object an entry point received is null (a null or destroyed wrapper).
// Inline: nearly every entry point checks its object on every call.
inline void Script_RequireObject(const void* object, const char* name) {
    if (object == nullptr) [[unlikely]]
        Script_RaiseNullObject(name);
}

}  // namespace orrery
