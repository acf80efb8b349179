/*
 * Turns script calls into operations on native command streams and handle registries. The native
 * pointer lives in the first field of the script's wrapper object: the create calls fill that
 * slot, the release and destroy calls empty it, and the calls in between raise a null-object error
 * while it is empty. An entry point resolves the native object from the wrapper, converts its
 * arguments, runs the operation and raises an error the operation returned. Operations whose
 * arguments convert one by one share a template forwarder; the rest are written out by hand, and
 * CommandStreamBindings lists both kinds in one table.
 */
#include "bindings/gfx/command_stream_bindings.h"

#include <string>
#include <type_traits>

#include "gfx/commands/command_stream_forward.h"
#include "gfx/material.h"
#include "gfx/texture_base.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/managed_arrays.h"
#include "scripting/managed_strings.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/script_errors.h"

namespace orrery {

namespace {

// Returns the wrapper's first field by reference, so that the create and release entry points can
// write the pointer back into the managed object. It accepts an empty slot; code that needs a
// native object goes through Native instead. Null is ruled out first, since the layout test and
// the field access both need a real object.
template <class T>
T*& NativeSlot(ScriptObject* self) {
    Script_RequireObject(self, "self");
    // Only a live managed object with a first field (no string, no array, no
    // object too small) has a slot to read or write: any other is no wrapper
    // of a list or a registry.
    if (!ManagedObject_HasFirstField(self, sizeof(T*)))
        Script_RaiseArgumentError("The object passed as 'self' is not a wrapper of a native object");
    return *static_cast<T**>(ScriptObject_FirstField(self));
}
// Resolves the wrapper to a usable native object in three steps: the slot must exist, it must not
// be empty, and the pointer in it must name a live object. An emptied slot and a stale pointer
// both raise a null-object error for 'self'. The liveness test is picked at compile time, so a T
// that matches neither branch gets the null test alone.
template <class T>
T* Native(ScriptObject* self) {
    T* native = NativeSlot<T>(self);
    Script_RequireObject(native, "self");
    // A wrapper's first field is only read as the object it names while an
    // object of the kind lives there (any other managed object's first word
    // is no such object).
    if constexpr (HeldByScripts<T>) {
        if (!HeldObject_IsLive<T>(native)) Script_RaiseNullObject("self");
    } else if constexpr (std::is_same_v<T, CommandStream>) {
        // Command streams are looked up in their own set of held objects, kCommandStreamHeld,
        // because they are handled apart from the HeldByScripts types.
        if (!HeldObjects_IsLive(native, &kCommandStreamHeld)) Script_RaiseNullObject("self");
    }
    return native;
}
CommandStream* List(ScriptObject* self) { return Native<CommandStream>(self); }
HandleRegistry* Registry(ScriptObject* self) { return Native<HandleRegistry>(self); }

// The engine object of a wrapper argument; null for null. Only a managed
// object of a wrapper class has a native object in its first field, so any
// other object raises instead of being read.
EngineObject* ObjectArgument(ScriptObject* wrapper, const char* argument) {
    if (wrapper == nullptr) return nullptr;
    if (!ManagedObject_IsEngineWrapper(wrapper)) {
        ScriptError error{};
        Script_MakeArgumentError(&error, "The object passed as '%s' is not an engine object", argument);
        FatalError(&error);
    }
    // Reached just for engine wrappers, because the raise above does not come back. Callers that
    // cannot work with a null object test the result themselves, as RegisterSource and
    // RecordTextureRequestScript do.
    return ManagedToNativeObject(wrapper);
}

// '%' in a message is not a directive of the template.
std::string AsTemplate(const std::string& message) {
    std::string out;
    // Each '%' is written twice, so "50% used" becomes "50%% used" and formats back to the
    // original text.
    for (char c : message) {
        out += c;
        if (c == '%') out += '%';
    }
    return out;
}

// How one argument of a recording operation arrives from a script: engine
// objects as their wrappers, records passed by reference as pointers (null
// raises), fixed arrays as pointers to their elements (null raises);
// everything else as it is.
template <class T>
struct EntryArg {
    using type = T;
    // Passes the value through unchanged. This also covers pointer types without a specialization
    // below, such as const void* and const uint64_t*: those reach the operation as the script gave
    // them, null included. Array views take this path too, so their pointer and count are not
    // looked at here.
    static T Get(T value) { return value; }
};
template <>
struct EntryArg<const EngineObject*> {
    using type = ScriptObject*;
    // Null stays null, so an operation listed with a const EngineObject* parameter can receive a
    // null object. A managed object that is no engine wrapper raises.
    static const EngineObject* Get(ScriptObject* wrapper) { return ObjectArgument(wrapper, "object"); }
};
// Matches parameters taken by const reference, such as matrices, vectors, rectangles and target
// identifiers. The null test has to come before the dereference, since a reference cannot stand
// for "no value". The reference points at the script's own memory, so it is good for the duration
// of the call and no copy is made here.
template <class T>
struct EntryArg<const T&> {
    using type = const T*;
    static const T& Get(const T* value) {
        Script_RequireObject(value, "value");
        return *value;
    }
};
template <>
struct EntryArg<const uint32_t*> {
    using type = const uint32_t*;
    static const uint32_t* Get(const uint32_t* words) {
        Script_RequireObject(words, "words");
        return words;
    }
};
// Separate from the uint32_t form so that the raised error names the right argument: "actions"
// here, "words" there. The number of elements behind either pointer is not known here; the
// operation's contract fixes it.
template <>
struct EntryArg<const uint8_t*> {
    using type = const uint8_t*;
    static const uint8_t* Get(const uint8_t* bytes) {
        Script_RequireObject(bytes, "actions");
        return bytes;
    }
};

// The forwarder shape of a recording operation: the list from the wrapper,
// each argument converted, and a returned error raised.
template <auto Operation>
struct ListForwarder;
// Takes the operation's signature apart: R decides whether a result is checked, and A... gives
// both the script-side parameter types and the conversions. For void (*)(CommandStream*, const
// EngineObject*, uint32_t), Call becomes (ScriptObject* self, ScriptObject*, uint32_t). The first
// parameter must be CommandStream*, otherwise this specialization does not match and the table
// line fails to compile.
template <class R, class... A, R (*Operation)(CommandStream*, A...)>
struct ListForwarder<Operation> {
    static void Call(ScriptObject* self, typename EntryArg<A>::type... arguments) {
        // Resolved in a statement of its own, so a bad self raises before an argument is
        // converted. The conversions below are function arguments and C++ leaves their order open:
        // with two bad arguments, either one may be the one reported.
        CommandStream* list = List(self);
        if constexpr (std::is_same_v<R, RecordError>)
            CommandStreamScript_RaiseIfError(Operation(list, EntryArg<A>::Get(arguments)...));
        else
            Operation(list, EntryArg<A>::Get(arguments)...);
    }
};

// A table line for a recording operation under a name of its own, or under
// the operation's name with "Script" (one name per overload set).
#define ORRERY_LIST_ENTRY_NAMED(name, operation, ...) \
    ::orrery::Binding(name, &ListForwarder<static_cast<__VA_ARGS__>(&operation)>::Call)
// Builds the name by joining string literals: RecordWordA is listed as "RecordWordAScript". The
// type is passed as __VA_ARGS__ because its template arguments contain commas. Overloads of one
// operation would all get the same name here, so they use the NAMED form.
#define ORRERY_LIST_ENTRY(operation, ...) ORRERY_LIST_ENTRY_NAMED(#operation "Script", operation, __VA_ARGS__)
// The two aliases spell the exact type that the static_cast in the macro selects an overload by:
// ListOp for operations that return nothing, CheckedListOp for those that return a RecordError.
// Picking the wrong one does not compile, so a returned error cannot be dropped by a mistake in
// the table.
template <class... A>
using ListOp = void (*)(CommandStream*, A...);
template <class... A>
using CheckedListOp = RecordError (*)(CommandStream*, A...);

}  // namespace

// Maps the error's kind to a script exception: argument errors, range errors, and a general
// exception for the other kinds. It runs after the operation has returned, so it undoes nothing
// that was recorded. With a pending error it does not return to the caller, so whatever needs
// cleaning up must be released before the call.
void CommandStreamScript_RaiseIfError(const RecordError& error) {
    if (!error.IsPending()) return;
    ScriptError script{};
    switch (error.kind) {
        case RecordErrorKind::kArgument:
            // The message is passed as the value of "%s", so a '%' inside it needs no escaping.
            Script_MakeArgumentError(&script, "%s", error.message.c_str());
            break;
        case RecordErrorKind::kRange:
            // Here the message itself is the template, so it goes through AsTemplate first;
            // unescaped, a '%' in it would be read as a directive with no argument to match.
            Script_MakeOutOfRangeError(&script, AsTemplate(error.message).c_str(), 0);
            break;
        default:
            Script_MakeExceptionFromMessage(&script, error.message.c_str());
            break;
    }
    FatalError(&script);
}

// --- Command lists -------------------------------------------------------------

void CommandStream_CreateScript(ScriptObject* self) {
    // Uses the slot and not List, because List raises on the empty slot that a new wrapper has. A
    // second call on the same wrapper keeps the stream it already holds, so the pointer is not
    // overwritten and lost.
    CommandStream*& slot = NativeSlot<CommandStream>(self);
    if (slot == nullptr) slot = CommandStream_Create();
}

// Releases the stream and then empties the slot, so later calls through this wrapper stop at the
// null test in Native instead of working with a released pointer. It takes the slot directly, so
// releasing twice raises no null-object error here: the second call hands null to
// CommandStream_Release. After a release, CommandStream_CreateScript can fill the same wrapper
// again.
void CommandStream_ReleaseScript(ScriptObject* self) {
    CommandStream*& slot = NativeSlot<CommandStream>(self);
    CommandStream_Release(slot);
    slot = nullptr;
}

void CommandStream_ClearScript(ScriptObject* self) { CommandStream_Clear(List(self)); }

// List runs before the name is read, so a wrapper without a live stream raises and the result is
// left unwritten.
void CommandStream_GetNameScript(ScriptObject* self, ScriptStringView* out) {
    ScriptText_SetResult(out, List(self)->name);
}

void CommandStream_SetNameScript(ScriptObject* self, const ScriptStringView* name) {
    CommandStream* list = List(self);
    // The stream is resolved first, so the text is converted just for a live one. The converted
    // text belongs to this local and ends with the call; its length is passed along with the
    // pointer.
    ScriptTextArg text(name);
    CommandStream_SetName(list, text.c_str(), text.size());
}

int32_t CommandStream_GetSizeInBytesScript(ScriptObject* self) {
    return CommandStream_GetSizeInBytes(List(self));
}

// Setting the flags can fail: an error returned by CommandStream_SetExecutionFlags is raised into
// the script, in contrast to clearing or naming the stream.
void CommandStream_SetExecutionFlagsScript(ScriptObject* self, uint32_t flags) {
    CommandStreamScript_RaiseIfError(CommandStream_SetExecutionFlags(List(self), flags));
}

// Written by hand because the native operation takes one more pointer, which scripts cannot supply
// and which is passed as null here. The matrix must be present, while a null mesh or material goes
// on to the operation as null.
void RecordDrawWithMatrixScript(ScriptObject* self, ScriptObject* drawn, const RecordMatrix* matrix,
                                ScriptObject* material, uint16_t indexA, uint16_t indexB) {
    CommandStream* list = List(self);
    Script_RequireObject(matrix, "matrix");
    RecordDrawWithMatrix(list, ObjectArgument(drawn, "mesh"), *matrix, ObjectArgument(material, "material"),
                         indexA, indexB, nullptr);
}

// The value is an untyped pointer, which the forwarder would let through even when null; this
// entry point and the 24-byte one below add the null test. The caller must provide as many
// readable bytes as the name says.
void RecordRawValue16Script(ScriptObject* self, const void* value) {
    CommandStream* list = List(self);
    Script_RequireObject(value, "value");
    RecordRawValue16(list, value);
}

void RecordRawValue24Script(ScriptObject* self, const void* value) {
    CommandStream* list = List(self);
    Script_RequireObject(value, "value");
    RecordRawValue24(list, value);
}

// Puts pointer and count into one view for the operation. Neither is tested here; an error that
// RecordTwoMatrices returns for them is raised.
void RecordTwoMatricesScript(ScriptObject* self, const RecordMatrix* matrices, int32_t count) {
    CommandStreamScript_RaiseIfError(RecordTwoMatrices(List(self), {matrices, count}));
}

void RecordDispatchScript(ScriptObject* self, ScriptObject* object, int32_t kernel, uint32_t x, uint32_t y,
                          uint32_t z) {
    CommandStream* list = List(self);
    // The shader is converted before the operation runs, so an object that is no engine wrapper
    // raises with nothing recorded. A null shader is handed on, and an error returned by
    // RecordDispatch is raised afterwards.
    CommandStreamScript_RaiseIfError(RecordDispatch(list, ObjectArgument(object, "shader"), kernel, x, y, z));
}

void RecordNamedDispatchScript(ScriptObject* self, ScriptObject* object, const ScriptStringView* name,
                               uint32_t x, uint32_t y, uint32_t z, ScriptObject* second) {
    CommandStream* list = List(self);
    // Both objects are converted before the text is created, since either conversion can raise and
    // the text would then still be held.
    EngineObject* target = ObjectArgument(object, "shader");
    EngineObject* other = ObjectArgument(second, "second");
    // Declared outside the block so that the error outlives the text: the block ends, the text is
    // freed, and just then is the error raised.
    RecordError error;
    {
        ScriptTextArg text(name);  // freed before a raise unwinds
        error = RecordNamedDispatch(list, target, text.c_str(), x, y, z, other);
    }
    CommandStreamScript_RaiseIfError(error);
}

// The target is dereferenced for the call, so null has to raise first. The slot number is passed
// on unchecked, and its range error comes back from RecordSlotTarget.
void RecordSlotTargetScript(ScriptObject* self, int32_t slot, const TargetIdentifier* target) {
    CommandStream* list = List(self);
    Script_RequireObject(target, "target");
    CommandStreamScript_RaiseIfError(RecordSlotTarget(list, slot, *target));
}

void RecordObjectNameScript(ScriptObject* self, ScriptObject* object, const ScriptStringView* name) {
    CommandStream* list = List(self);
    // Converted before the text is created, for the same reason as in RecordNamedDispatchScript: a
    // wrong object then raises while no text is held.
    EngineObject* target = ObjectArgument(object, "object");
    ScriptTextArg text(name);
    RecordObjectName(list, target, text.c_str());
}

// Takes the keyword by name, while the table's "RecordGlobalKeywordValueScript" forwards the
// overload that takes a GlobalKeywordValue. The flag is a byte and any nonzero value enables: 1
// and 2 both give kEnable, 0 gives kDisable.
void RecordGlobalKeywordScript(ScriptObject* self, const ScriptStringView* name, uint8_t enable) {
    CommandStream* list = List(self);
    ScriptTextArg text(name);
    RecordGlobalKeyword(list, text.c_str(), enable != 0 ? KeywordAction::kEnable : KeywordAction::kDisable);
}

namespace {

using LocalKeywordOp = void (*)(CommandStream*, const EngineObject*, const LocalKeywordValue&, bool);
// Shared body of the three local keyword entry points, which differ just in the operation they
// pass. The stream, object and keyword checks come before the string is set up, so a raise from
// them leaves no string behind. A null object is passed on to the operation, a null keyword
// raises.
void RecordLocalKeyword(LocalKeywordOp operation, ScriptObject* self, ScriptObject* object,
                        const LocalKeywordScript* keyword, uint8_t enabled) {
    CommandStream* list = List(self);
    EngineObject* target = ObjectArgument(object, "object");
    Script_RequireObject(keyword, "keyword");
    // The native form holds its own copy of the name for the call.
    ShortString name;
    ShortString_InitWithLabel(name, kBindingTempLabel);
    ShortString_AssignFromScriptString(&name, &keyword->name);
    // The value handed over points into the local string, so the string must stay alive until the
    // operation returns. Destroying it earlier would leave the operation reading freed text.
    operation(list, target, LocalKeywordValue{keyword->word, ShortString_CStr(name), keyword->index},
              enabled != 0);
    ShortString_Destroy(name);
}

}  // namespace

void RecordObjectKeywordAScript(ScriptObject* self, ScriptObject* object, const LocalKeywordScript* keyword,
                                uint8_t enabled) {
    // The cast names the exact signature wanted, so the compiler picks that overload of the
    // operation.
    RecordLocalKeyword(static_cast<LocalKeywordOp>(&RecordObjectKeywordA), self, object, keyword, enabled);
}
void RecordObjectKeywordBScript(ScriptObject* self, ScriptObject* object, const LocalKeywordScript* keyword,
                                uint8_t enabled) {
    RecordLocalKeyword(static_cast<LocalKeywordOp>(&RecordObjectKeywordB), self, object, keyword, enabled);
}
void RecordObjectKeywordCScript(ScriptObject* self, ScriptObject* object, const LocalKeywordScript* keyword,
                                uint8_t enabled) {
    RecordLocalKeyword(&RecordForwardedObjectKeyword, self, object, keyword, enabled);
}

// Hands the bytes over as a view of pointer and count, both as given by the script. An error
// returned by RecordArrayUpload is raised.
void RecordArrayUploadScript(ScriptObject* self, uint32_t id, const uint8_t* data, int32_t count) {
    CommandStreamScript_RaiseIfError(RecordArrayUpload(List(self), id, {data, count}));
}

// Works in two phases: it first turns the whole managed list into instance ids and then records
// them with a single call, which is why a bad element leaves the stream as it was. An empty list
// passes the checks and is recorded with a count of 0.
void RecordMaterialListScript(ScriptObject* self, ScriptObject* list) {
    CommandStream* stream = List(self);
    ScriptObject* held = nullptr;
    ScriptSlot_Store(&held, list);
    Script_RequireObject(held, "materials");
    char* base = reinterpret_cast<char*>(held);
    // Reads the list's backing array and its size straight from their offsets in the managed
    // object. The array may be longer than the list: with 3 elements in an array of 4, size is 3
    // and the fourth slot is not read.
    ScriptObject* items = *reinterpret_cast<ScriptObject**>(base + kManagedListItemsOffset);
    const int32_t size = *reinterpret_cast<int32_t*>(base + kManagedListSizeOffset);
    // Never past the items the list really has.
    const uint32_t capacity = ManagedArray_CheckedLength(items, kScriptReferenceSize);
    // The sign is tested first, since a size of -1 cast to unsigned would be 4294967295. With a
    // capacity of 4, sizes 0 to 4 pass and 5 raises. This has to come before the reserve and the
    // loop, which both rely on size.
    if (size < 0 || static_cast<uint32_t>(size) > capacity)
        ManagedArray_RaiseBadLength("List size", size, capacity);
    std::vector<int32_t> ids;
    ids.reserve(static_cast<size_t>(size));
    for (int32_t i = 0; i < size; ++i) {
        ScriptObject* element = *ScriptArray_ReferenceSlot(items, static_cast<size_t>(i));
        EngineObject* native = element != nullptr ? ObjectArgument(element, "materials") : nullptr;
        // A dynamic_cast of null gives null, so a null element and an engine object of another
        // kind end in the same branch, and the message tells them apart. An element that is no
        // engine wrapper at all has already raised in ObjectArgument.
        const auto* material = dynamic_cast<const Material*>(native);
        if (material == nullptr) {
            ScriptError error{};
            Script_MakeArgumentError(&error, "Element %d of the material list is %s", i,
                                     element == nullptr ? "null" : "not a material");
            FatalError(&error);
        }
        // The id is stored, not the pointer, so the recorded data does not depend on this
        // Material's address.
        ids.push_back(material->instanceId);
    }
    RecordMaterialList(stream, {ids.data(), static_cast<int32_t>(ids.size())});
}

void RecordTextureRequestScript(ScriptObject* self, ScriptObject* texture, int32_t mip,
                                ScriptObject* callback, uint64_t userValue) {
    CommandStream* list = List(self);
    // The cast gives null for a null texture and also for an engine object that is not a texture,
    // so the test below raises the same error for both. Without it the operation would be handed a
    // null texture. The callback is passed on as the managed object it is, and null is not ruled
    // out for it.
    const auto* native = dynamic_cast<const TextureBase*>(ObjectArgument(texture, "texture"));
    Script_RequireObject(native, "texture");
    RecordTextureRequest(list, native, mip, callback, userValue);
}

// Hands the operation's own int32_t result back to the script. The text is freed on return, after
// that result has been computed.
int32_t RecordNameOnlyScript(ScriptObject* self, const ScriptStringView* name) {
    CommandStream* list = List(self);
    ScriptTextArg text(name);
    return RecordNameOnly(list, text.c_str());
}

// --- Handle registries ---------------------------------------------------------

void HandleRegistry_CreateScript(ScriptObject* self, uint64_t userValue) {
    HandleRegistry*& slot = NativeSlot<HandleRegistry>(self);
    // The registry is given its own wrapper as well as the user value. If the slot is already
    // filled, the existing registry stays and the new userValue is ignored.
    if (slot == nullptr) slot = HandleRegistry_Create(self, userValue);
}

// Follows CommandStream_ReleaseScript: it works on the slot so that an empty one does not raise
// here, and it clears the slot so that later calls through Registry raise.
void HandleRegistry_DestroyScript(ScriptObject* self) {
    HandleRegistry*& slot = NativeSlot<HandleRegistry>(self);
    HandleRegistry_Destroy(slot);
    slot = nullptr;
}

namespace {
using RegisterFn = void (*)(HandleRegistry*, uint32_t*, EngineObject*);
// Shared by the resource and geometry registrations, which pass the native function to call. The
// registry is checked first, then the source. ObjectArgument lets null through, so the second test
// is what refuses a null source. The handle comes back through an out parameter that starts at 0,
// so 0 is returned if the function leaves it unwritten.
uint32_t RegisterSource(ScriptObject* self, ScriptObject* source, RegisterFn registerFn) {
    HandleRegistry* registry = Registry(self);
    EngineObject* object = ObjectArgument(source, "source");
    Script_RequireObject(object, "source");
    uint32_t handle = 0;
    registerFn(registry, &handle, object);
    return handle;
}
}  // namespace

uint32_t HandleRegistry_RegisterResourceScript(ScriptObject* self, ScriptObject* source) {
    return RegisterSource(self, source, &HandleRegistry_RegisterResource);
}

void HandleRegistry_ReleaseResourceScript(ScriptObject* self, uint32_t handle) {
    HandleRegistry_ReleaseResource(Registry(self), handle);
}

uint32_t HandleRegistry_RegisterGeometryScript(ScriptObject* self, ScriptObject* source) {
    return RegisterSource(self, source, &HandleRegistry_RegisterGeometry);
}

void HandleRegistry_ReleaseGeometryScript(ScriptObject* self, uint32_t handle) {
    HandleRegistry_ReleaseGeometry(Registry(self), handle);
}

ScriptObject* HandleRegistry_GetResourceSourceScript(ScriptObject* self, uint32_t handle) {
    // The entry keeps the source's instance id, so the wrapper is found from that id on each call.
    // A null entry must be caught before sourceId is read.
    const ResourceRefEntry* entry = HandleRegistry_LookupLive(Registry(self), handle);
    return entry != nullptr ? InstanceId_ToManagedWrapper(static_cast<int32_t>(entry->sourceId)) : nullptr;
}

// The pairs and their count go to the registry as given, without a check here. As with the
// registrations, the script receives 0 if HandleRegistry_AddBatch does not write a handle.
uint32_t HandleRegistry_AddBatchScript(ScriptObject* self, const BatchPair* pairs, int32_t count,
                                       uint32_t parameter, uint32_t bufferOffset, uint32_t windowSize) {
    uint32_t handle = 0;
    HandleRegistry_AddBatch(Registry(self), &handle, pairs, count, parameter, bufferOffset, windowSize);
    return handle;
}

void HandleRegistry_RemoveBatchScript(ScriptObject* self, uint32_t handle) {
    HandleRegistry_RemoveBatch(Registry(self), handle);
}

void HandleRegistry_QueueRequestScript(ScriptObject* self, uint32_t batch, uint32_t parameter) {
    HandleRegistry_QueueRequest(Registry(self), batch, parameter);
}

// Writes the field directly, replacing the whole mask: bits that are not in the new value are
// cleared, not kept.
void HandleRegistry_SetPassMaskScript(ScriptObject* self, uint32_t mask) { Registry(self)->passMask = mask; }

// Lists what scripts can call. Hand-written functions use ORRERY_ENTRY_POINT, forwarded operations
// one of the two list macros. When an operation gains or changes a parameter, its line here must
// change with it, because the cast accepts just the exact signature.
BindingTable CommandStreamBindings() {
    // Static, so the entries are built on the first call and stay in place after the function
    // returns. RecordObjectParameter and RecordObjectParameterB appear once per value type, each
    // under a name of its own such as "RecordObjectParameterFloatScript", because the plain macro
    // would give all eight overloads one name.
    static const BindingEntry kTable[] = {
        ORRERY_ENTRY_POINT(CommandStream_CreateScript),
        ORRERY_ENTRY_POINT(CommandStream_ReleaseScript),
        ORRERY_ENTRY_POINT(CommandStream_ClearScript),
        ORRERY_ENTRY_POINT(CommandStream_GetNameScript),
        ORRERY_ENTRY_POINT(CommandStream_SetNameScript),
        ORRERY_ENTRY_POINT(CommandStream_GetSizeInBytesScript),
        ORRERY_ENTRY_POINT(CommandStream_SetExecutionFlagsScript),
        ORRERY_ENTRY_POINT(RecordDrawWithMatrixScript),
        ORRERY_ENTRY_POINT(RecordRawValue16Script),
        ORRERY_ENTRY_POINT(RecordRawValue24Script),
        ORRERY_LIST_ENTRY_NAMED("RecordObjectParameterFloatScript", RecordObjectParameter,
                                CheckedListOp<const EngineObject*, uint32_t, float>),
        ORRERY_LIST_ENTRY_NAMED("RecordObjectParameterIntScript", RecordObjectParameter,
                                CheckedListOp<const EngineObject*, uint32_t, int32_t>),
        ORRERY_LIST_ENTRY_NAMED("RecordObjectParameterVectorScript", RecordObjectParameter,
                                CheckedListOp<const EngineObject*, uint32_t, const RecordVector&>),
        ORRERY_LIST_ENTRY_NAMED("RecordObjectParameterMatrixScript", RecordObjectParameter,
                                CheckedListOp<const EngineObject*, uint32_t, const RecordMatrix&>),
        ORRERY_LIST_ENTRY_NAMED("RecordObjectParameterFloatArrayScript", RecordObjectParameter,
                                CheckedListOp<const EngineObject*, uint32_t, RecordArrayView<float>>),
        ORRERY_LIST_ENTRY_NAMED("RecordObjectParameterIntArrayScript", RecordObjectParameter,
                                CheckedListOp<const EngineObject*, uint32_t, RecordArrayView<int32_t>>),
        ORRERY_LIST_ENTRY_NAMED("RecordObjectParameterVectorArrayScript", RecordObjectParameter,
                                CheckedListOp<const EngineObject*, uint32_t, RecordArrayView<RecordVector>>),
        ORRERY_LIST_ENTRY_NAMED("RecordObjectParameterMatrixArrayScript", RecordObjectParameter,
                                CheckedListOp<const EngineObject*, uint32_t, RecordArrayView<RecordMatrix>>),
        ORRERY_LIST_ENTRY_NAMED("RecordObjectParameterBFloatScript", RecordObjectParameterB,
                                CheckedListOp<const EngineObject*, uint32_t, float>),
        ORRERY_LIST_ENTRY_NAMED("RecordObjectParameterBIntScript", RecordObjectParameterB,
                                CheckedListOp<const EngineObject*, uint32_t, int32_t>),
        ORRERY_LIST_ENTRY_NAMED("RecordObjectParameterBVectorScript", RecordObjectParameterB,
                                CheckedListOp<const EngineObject*, uint32_t, const RecordVector&>),
        ORRERY_LIST_ENTRY_NAMED("RecordObjectParameterBMatrixScript", RecordObjectParameterB,
                                CheckedListOp<const EngineObject*, uint32_t, const RecordMatrix&>),
        ORRERY_LIST_ENTRY_NAMED("RecordObjectParameterBFloatArrayScript", RecordObjectParameterB,
                                CheckedListOp<const EngineObject*, uint32_t, RecordArrayView<float>>),
        ORRERY_LIST_ENTRY_NAMED("RecordObjectParameterBIntArrayScript", RecordObjectParameterB,
                                CheckedListOp<const EngineObject*, uint32_t, RecordArrayView<int32_t>>),
        ORRERY_LIST_ENTRY_NAMED("RecordObjectParameterBVectorArrayScript", RecordObjectParameterB,
                                CheckedListOp<const EngineObject*, uint32_t, RecordArrayView<RecordVector>>),
        ORRERY_LIST_ENTRY_NAMED("RecordObjectParameterBMatrixArrayScript", RecordObjectParameterB,
                                CheckedListOp<const EngineObject*, uint32_t, RecordArrayView<RecordMatrix>>),
        ORRERY_LIST_ENTRY(RecordWord64Arrays,
                          CheckedListOp<uint64_t, RecordArrayView<uint64_t>, RecordArrayView<uint64_t>>),
        ORRERY_LIST_ENTRY(RecordColorList, ListOp<uint32_t, RecordArrayView<RecordVector>, float, uint32_t>),
        ORRERY_LIST_ENTRY(RecordTargetSet,
                          CheckedListOp<RecordArrayView<TargetIdentifier>, const TargetIdentifier&>),
        ORRERY_LIST_ENTRY(RecordObjectWord3,
                          ListOp<const EngineObject*, uint32_t, uint32_t, RecordInt3, uint32_t, uint32_t>),
        ORRERY_LIST_ENTRY(RecordObjectBuffer, ListOp<const EngineObject*, uint32_t, uint32_t, uint32_t>),
        ORRERY_LIST_ENTRY(RecordObjectMaterial, ListOp<const EngineObject*, uint32_t, const EngineObject*>),
        ORRERY_LIST_ENTRY(RecordObjectScalars, ListOp<uint64_t, ScalarsArgument>),
        ORRERY_LIST_ENTRY(RecordObjectWord3B, ListOp<const EngineObject*, uint32_t, RecordInt3>),
        ORRERY_LIST_ENTRY(RecordObjectPointer, ListOp<const EngineObject*, uint32_t, uint64_t>),
        ORRERY_LIST_ENTRY(RecordObjectWordPointer, ListOp<const EngineObject*, uint32_t, uint32_t, uint64_t>),
        ORRERY_LIST_ENTRY(RecordObjectBufferB, ListOp<const EngineObject*, uint32_t, uint32_t>),
        ORRERY_LIST_ENTRY(RecordWord64A, ListOp<uint64_t>),
        ORRERY_LIST_ENTRY(RecordWord64B, ListOp<uint64_t>),
        ORRERY_LIST_ENTRY(RecordTargetBinding, ListOp<const TargetBindingRecord&, const uint8_t*>),
        ORRERY_LIST_ENTRY(RecordRenderTargetSetup,
                          ListOp<const TargetIdentifier&, const TargetIdentifier&, uint8_t, uint8_t, uint8_t,
                                 uint8_t, uint32_t, uint32_t, uint32_t>),
        ORRERY_LIST_ENTRY(RecordMarkerA, ListOp<>),
        ORRERY_LIST_ENTRY(RecordMarkerB, ListOp<>),
        ORRERY_LIST_ENTRY(RecordMarkerC, ListOp<>),
        ORRERY_LIST_ENTRY(RecordMarkerD, ListOp<>),
        ORRERY_LIST_ENTRY(RecordMarkerE, ListOp<>),
        ORRERY_LIST_ENTRY(RecordMarkerF, ListOp<>),
        ORRERY_LIST_ENTRY(RecordPixelRectA, ListOp<const RectF&>),
        ORRERY_LIST_ENTRY(RecordPixelRectB, ListOp<const RectF&>),
        ORRERY_LIST_ENTRY(RecordTextureRegionCopy,
                          ListOp<const TargetIdentifier&, uint32_t, uint32_t, const uint32_t*,
                                 const TargetIdentifier&, const uint32_t*>),
        ORRERY_LIST_ENTRY(RecordTextureCopy,
                          ListOp<const EngineObject*, uint32_t, const EngineObject*, uint32_t>),
        ORRERY_LIST_ENTRY(RecordIdWord, ListOp<uint32_t>),
        ORRERY_LIST_ENTRY(RecordWordA, ListOp<uint32_t>),
        ORRERY_LIST_ENTRY(RecordWordB, ListOp<uint32_t>),
        ORRERY_LIST_ENTRY(RecordWordC, ListOp<uint32_t>),
        ORRERY_LIST_ENTRY(RecordWordD, ListOp<uint32_t>),
        ORRERY_LIST_ENTRY(RecordWordE, ListOp<uint32_t>),
        ORRERY_LIST_ENTRY(RecordWordPairA, ListOp<uint32_t, uint32_t>),
        ORRERY_LIST_ENTRY(RecordWordPairB, ListOp<uint32_t, uint32_t>),
        ORRERY_LIST_ENTRY(RecordIdFloat, ListOp<uint32_t, float>),
        ORRERY_LIST_ENTRY(RecordIdVector, ListOp<uint32_t, const RecordVector&>),
        ORRERY_LIST_ENTRY(RecordIdMatrix, ListOp<uint32_t, const RecordMatrix&>),
        ORRERY_LIST_ENTRY(RecordIdTarget, ListOp<uint32_t, const TargetIdentifier&, uint32_t>),
        ORRERY_LIST_ENTRY(RecordWordAndPointer, ListOp<const uint64_t*, uint32_t>),
        ORRERY_LIST_ENTRY(RecordWordPairSwapped, ListOp<uint32_t, uint32_t>),
        ORRERY_LIST_ENTRY_NAMED("RecordGlobalKeywordValueScript", RecordGlobalKeyword,
                                ListOp<const GlobalKeywordValue&, bool>),
        ORRERY_LIST_ENTRY(RecordFloatPair, ListOp<float, float>),
        ORRERY_LIST_ENTRY(RecordTargetWord, ListOp<const TargetIdentifier&, uint32_t>),
        ORRERY_LIST_ENTRY(RecordPointerWord, ListOp<uint64_t, uint32_t>),
        ORRERY_LIST_ENTRY(RecordTargetRef, ListOp<const TargetIdentifier&>),
        ORRERY_LIST_ENTRY(RecordObjectPair, ListOp<const EngineObject*, const EngineObject*>),
        ORRERY_LIST_ENTRY(RecordPointerWordPointer, ListOp<uint64_t, uint32_t, uint64_t>),
        ORRERY_LIST_ENTRY(RecordPointerWordsPointer, ListOp<uint64_t, uint32_t, uint32_t, uint64_t>),
        ORRERY_LIST_ENTRY(
            RecordPointerTargets,
            ListOp<uint64_t, uint32_t, const TargetIdentifier&, const TargetIdentifier&, uint32_t, uint32_t>),
        ORRERY_LIST_ENTRY(RecordPointerRecordWord, ListOp<uint64_t, const void*, uint32_t, bool>),
        ORRERY_LIST_ENTRY(RecordBoolA, ListOp<bool>),
        ORRERY_LIST_ENTRY(RecordBoolB, ListOp<bool>),
        ORRERY_LIST_ENTRY(RecordStateMark, ListOp<>),
        ORRERY_LIST_ENTRY(RecordSourceRef, ListOp<const TargetIdentifier&>),
        ORRERY_LIST_ENTRY(RecordWord64, ListOp<uint64_t>),
        ORRERY_LIST_ENTRY(RecordTargetObjectWords,
                          ListOp<const TargetIdentifier&, const EngineObject*, uint32_t, uint32_t, uint32_t,
                                 uint32_t, uint32_t, uint32_t>),
        ORRERY_LIST_ENTRY(RecordTargetWordFloatBool, ListOp<const TargetIdentifier&, uint32_t, float, bool>),
        ORRERY_LIST_ENTRY(RecordTargetBool, ListOp<const TargetIdentifier&, bool>),
        ORRERY_LIST_ENTRY(RecordObjectRef, ListOp<const EngineObject*>),
        ORRERY_LIST_ENTRY(RecordTargetObject, CheckedListOp<const EngineObject*>),
        ORRERY_LIST_ENTRY(RecordFirstMatrix, ListOp<const RecordMatrix&>),
        ORRERY_LIST_ENTRY(RecordSecondMatrix, ListOp<const RecordMatrix&>),
        ORRERY_LIST_ENTRY(RecordMatrices, ListOp<const RecordMatrix&, const RecordMatrix&>),
        ORRERY_LIST_ENTRY(RecordTargetToTarget, ListOp<const TargetIdentifier&, const TargetIdentifier&,
                                                       uint32_t, Vector2f, Vector2f, uint32_t, uint32_t>),
        ORRERY_LIST_ENTRY(RecordTextureToTarget, ListOp<const EngineObject*, const TargetIdentifier&,
                                                        uint32_t, Vector2f, Vector2f, uint32_t, uint32_t>),
        ORRERY_ENTRY_POINT(RecordTwoMatricesScript),
        ORRERY_ENTRY_POINT(RecordDispatchScript),
        ORRERY_ENTRY_POINT(RecordNamedDispatchScript),
        ORRERY_ENTRY_POINT(RecordSlotTargetScript),
        ORRERY_ENTRY_POINT(RecordObjectNameScript),
        ORRERY_ENTRY_POINT(RecordGlobalKeywordScript),
        ORRERY_ENTRY_POINT(RecordObjectKeywordAScript),
        ORRERY_ENTRY_POINT(RecordObjectKeywordBScript),
        ORRERY_ENTRY_POINT(RecordObjectKeywordCScript),
        ORRERY_ENTRY_POINT(RecordArrayUploadScript),
        ORRERY_ENTRY_POINT(RecordMaterialListScript),
        ORRERY_ENTRY_POINT(RecordTextureRequestScript),
        ORRERY_ENTRY_POINT(RecordNameOnlyScript),
        ORRERY_ENTRY_POINT(HandleRegistry_CreateScript),
        ORRERY_ENTRY_POINT(HandleRegistry_DestroyScript),
        ORRERY_ENTRY_POINT(HandleRegistry_RegisterResourceScript),
        ORRERY_ENTRY_POINT(HandleRegistry_ReleaseResourceScript),
        ORRERY_ENTRY_POINT(HandleRegistry_RegisterGeometryScript),
        ORRERY_ENTRY_POINT(HandleRegistry_ReleaseGeometryScript),
        ORRERY_ENTRY_POINT(HandleRegistry_GetResourceSourceScript),
        ORRERY_ENTRY_POINT(HandleRegistry_AddBatchScript),
        ORRERY_ENTRY_POINT(HandleRegistry_RemoveBatchScript),
        ORRERY_ENTRY_POINT(HandleRegistry_QueueRequestScript),
        ORRERY_ENTRY_POINT(HandleRegistry_SetPassMaskScript),
    };
    return kTable;
}

}  // namespace orrery
