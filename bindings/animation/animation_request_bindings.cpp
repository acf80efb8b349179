/*
 * Lets scripts start, wait for and query engine requests, and read or replace the request
 * manager's named entries. Request calls check their object first, then touch its fields or go
 * through g_engineRequestHooks. Entries travel from a managed array into a temporary native array,
 * through g_requestEntryHooks and into g_requestEntries, and come back by the same route. The
 * entry hooks must be installed before scripts use that route, and RequestEntries_Reset drops the
 * list afterwards.
 */
#include "bindings/animation/animation_request_bindings.h"

#include <cstring>

#include "animation/engine_requests.h"
#include "bindings/animation/controller_bindings.h"
#include "scripting/binding_array.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/managed_strings.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/script_counts.h"

namespace orrery {

ORRERY_HOOK_SLOT(RequestEntryHooks, g_requestEntryHooks, RequestEntries,
                 ORRERY_HOOK_FIELD(RequestEntryHooks, entries), ORRERY_HOOK_FIELD(RequestEntryHooks, setEntries))

namespace {

// The engine's entry list, under the script-created label.
constexpr MemoryLabel kRequestEntriesLabel = 58;
// The list that outlives a call. EngineSetEntries replaces its contents, EngineEntries copies from
// it and RequestEntries_Reset empties it.
LabeledArray<NamedEntry128> g_requestEntries{nullptr, kRequestEntriesLabel, 0, 1};

// Appends behind what the caller already holds: with 2 entries in out and 3 in the list, slots 2
// to 4 are built and the count becomes 5. Capacity is set first so the storage is there for the
// copies, and the count is raised once they are all constructed. The copies use the caller's
// label, since the caller's array will own them.
void EngineEntries(LabeledArray<NamedEntry128>* out) {
    const uint64_t first = out->count;
    LabeledArray_SetCapacity128(*out, first + g_requestEntries.count);
    for (uint64_t i = 0; i < g_requestEntries.count; ++i)
        LabeledArrayElement_ConstructCopy(&out->data[first + i], g_requestEntries.data[i], out->label);
    out->count = first + g_requestEntries.count;
}
// The source is passed as a begin and end pointer, so an array with a count of 0 is an empty range
// and leaves the list without entries.
void EngineSetEntries(const LabeledArray<NamedEntry128>* entries) {
    NamedEntryArray_Assign128(g_requestEntries, entries->data, entries->data + entries->count);
}

}  // namespace

RequestEntryHooks RequestEntries_EngineHooks() { return {&EngineEntries, &EngineSetEntries}; }

// Initialising again after the destroy leaves a valid empty list under the same label, ready for a
// later install.
void RequestEntries_Reset() {
    NamedEntryArray_Destroy128(g_requestEntries);
    LabeledArray_Init(g_requestEntries, kRequestEntriesLabel);
}

// Earlier contents are cleared only after the array's length has been checked. The managed array
// is held in a local slot for the whole loop, because the string conversions run while it is still
// being read.
void NamedEntries_FromManaged(LabeledArray<NamedEntry128>* out, ScriptObject* const* slot) {
    ScriptObject* array = nullptr;
    ScriptSlot_Store(&array, *slot);
    const uint32_t length = ManagedArray_CheckedLength(array, sizeof(ManagedNamedEntry));
    NamedEntryArray_Clear128(*out);
    LabeledArray_SetCapacity128(*out, length);
    for (uint32_t i = 0; i < length; ++i) {
        // The element address is worked out from the array in each pass and not carried over from
        // the one before.
        const auto* element = reinterpret_cast<const ManagedNamedEntry*>(ScriptArray_Data(array)) + i;
        NamedEntry128* entry = &out->data[i];
        // Setting the capacity only provides storage, so both strings must be initialised with the
        // array's label before text can be assigned to them.
        ShortString_InitWithLabel(entry->first, out->label);
        ShortString_InitWithLabel(entry->second, out->label);
        ShortString_AssignFromScriptString(&entry->first, &element->first);
        ShortString_AssignFromScriptString(&entry->second, &element->second);
        std::memcpy(entry->plain, element->plain, sizeof entry->plain);
        // Raised one entry at a time, after the entry is whole, so the count never covers a slot
        // whose strings are not yet built.
        out->count = i + 1;
    }
}

ScriptObject** NamedEntries_ToManaged(ScriptObject** outSlot, ScriptClass* klass,
                                      const LabeledArray<NamedEntry128>* entries) {
    // Has to come before the cast to uint32_t below, which would turn 4294967297 entries into an
    // array of length 1.
    if (entries->count > static_cast<uint64_t>(INT32_MAX))
        ManagedArray_RaiseBadLength("Named entry array", static_cast<int64_t>(entries->count), INT32_MAX);
    ScriptObject* array = nullptr;
    ScriptSlot_Store(&array, ScriptRuntimeApi_NewArray(ScriptRuntimeApi_CurrentContext(), klass,
                                                       static_cast<uint32_t>(entries->count)));
    const uint32_t length = ManagedArray_CheckedLength(array, sizeof(ManagedNamedEntry));
    // Bounded by both lengths, so neither the managed array nor the native one is passed.
    for (uint32_t i = 0; i < length && i < entries->count; ++i) {
        const NamedEntry128& entry = entries->data[i];
        auto* element = reinterpret_cast<ManagedNamedEntry*>(ScriptArray_Data(array)) + i;
        // Holds each new string until it is stored in the element; the second conversion reuses
        // the slot once the first text has been stored.
        ScriptObject* text = nullptr;
        ShortString_ToScriptString(&text, &entry.first);
        ScriptSlot_Store(&element->first, text);
        ShortString_ToScriptString(&text, &entry.second);
        ScriptSlot_Store(&element->second, text);
        // A raw copy will do for these bytes because they hold no script references. The two texts
        // are references and go through ScriptSlot_Store.
        std::memcpy(element->plain, entry.plain, sizeof element->plain);
    }
    ScriptSlot_Store(outSlot, array);
    return outSlot;
}

namespace script {
namespace {

// Blocks until the request is done, driving the scheduler; then the result
// object's wrapper, or null.
ScriptObject* EngineRequest_GetResult(EngineRequest* request) {
    Script_RequireObject(request, "self");
    // The wait must come before the result id is read, as the request may still be running until
    // it returns.
    EngineRequest_Wait(request);
    return InstanceId_ToManagedWrapper(request->resultInstanceId);
}
bool EngineRequest_Succeeded(const EngineRequest* request) {
    Script_RequireObject(request, "self");
    // The qualified name selects the engine's function. This wrapper has the same name and
    // parameter, so an unqualified call would find it too.
    return orrery::EngineRequest_Succeeded(request);
}
int32_t EngineRequest_GetResultCode(const EngineRequest* request) {
    Script_RequireObject(request, "self");
    return request->resultCode;
}
// A second start is the script's error; the request stays as it was.
void EngineRequest_Start(EngineRequest* request, uint8_t flag) {
    Script_RequireObject(request, "self");
    Script_CallWithErrorPair([&](ScriptError* error) {
        if (request->started != 0) {
            Script_MakeExceptionFromMessage(error, kRequestStartedTwiceMessage);
            return;
        }
        // Marked as started before the hook runs, so a second start made from within the hook is
        // already refused.
        request->started = 1;
        g_engineRequestHooks->start(request, Script_BoolArgument(flag));
    });
}
// The names the engine lists (a label-77 temporary), none once started.
ScriptObject* EngineRequest_GetNames(EngineRequest* request) {
    Script_RequireObject(request, "self");
    LabeledArray<ShortString> names;
    LabeledArray_Init(names, kRequestNamesLabel);
    // Once started, the hook is skipped and the conversion below works on an empty array.
    if (request->started == 0) g_engineRequestHooks->names(request, &names);
    ScriptObject* array = nullptr;
    StringArrayToManaged(&array, &names);
    ShortStringArray_Destroy(names);
    return array;
}
void EngineRequest_SetOption(EngineRequest* request, uint8_t value) {
    Script_RequireObject(request, "self");
    // Stored as exactly 0 or 1, whatever non-zero byte the script passed.
    request->option = Script_BoolArgument(value) ? 1 : 0;
}
uint8_t EngineRequest_GetStatusByte(const EngineRequest* request) {
    Script_RequireObject(request, "self");
    return request->status;
}

// The first setting has no default: without a record it reads 0.
int32_t Settings_GetFirst() { return g_requestSettings != nullptr ? g_requestSettings->first : 0; }
// Writing asks the hook for a record to write into, whereas the getter above only looks at
// g_requestSettings and does not ask for one.
void Settings_SetFirst(int32_t value) { g_engineRequestHooks->ensureSettings()->first = value; }

ScriptObject* RequestManager_GetCurrent() { return ObjectResult(g_engineRequestHooks->current()); }
void Scheduler_Step() { g_engineRequestHooks->schedulerStep(); }
void RequestManager_SetFlag(uint8_t flag) { g_engineRequestHooks->setManagerFlag(Script_BoolArgument(flag)); }

void WordArray_Resize(LabeledArray<Word8>* array, int32_t count) {
    Script_RequireObject(array, "array");
    // Refused before the cast to uint64_t, where -1 would become 18446744073709551615.
    if (count < 0) Script_RaiseArgumentError("The new count %d is negative", count);
    // Room is reserved before the resize, so a count that cannot be met is raised to the script,
    // with the message given here, before the array's length changes.
    Script_ReserveOrRaise(*array, count, "a word array of %d words");
    orrery::WordArray_Resize(array, static_cast<uint64_t>(count));
}

constexpr ScriptArgDescriptor kCheckedObject = {"object", nullptr, nullptr, nullptr};
// The object is checked in its local slot before it is unwrapped, so a null is reported as a null
// reference naming "object" and does not reach ManagedToNativeObject.
void Checked_CallWithArray(ScriptObject* object, const int32_t* values, int32_t count) {
    ScriptObject* held = nullptr;
    ScriptSlot_Store(&held, object);
    if (held == nullptr) {
        ScriptError error{};
        Script_MakeNullReferenceError(&error, &kCheckedObject);
        FatalError(&error);
    }
    g_engineRequestHooks->callWithArray(ManagedToNativeObject(held), values, count);
}

// The manager's entry list as the script's 64-byte records, and replaced
// from them; the native arrays are the call's temporaries.
ScriptObject* RequestManager_GetEntries() {
    // Looked up before the native array exists, so a failure here leaves no temporary behind.
    ScriptClass* klass = ManagedClass_Require(kAnimationClassImage, kAnimationClassNamespace, kRequestEntryClassName);
    LabeledArray<NamedEntry128> entries;
    LabeledArray_Init(entries, kBindingTempLabel);
    // The hook appends, so the array must be initialised and empty for the script to get just the
    // manager's entries.
    g_requestEntryHooks->entries(&entries);
    ScriptObject* array = nullptr;
    NamedEntries_ToManaged(&array, klass, &entries);
    NamedEntryArray_Destroy128(entries);
    return array;
}
// The whole managed array is converted before the hook is called, so the manager's list is
// untouched until the new entries are complete.
void RequestManager_SetEntries(ScriptObject* managed) {
    LabeledArray<NamedEntry128> entries;
    LabeledArray_Init(entries, kBindingTempLabel);
    NamedEntries_FromManaged(&entries, &managed);
    // An implementation of this hook has to copy what it wants to keep, because the array is
    // destroyed right after the call.
    g_requestEntryHooks->setEntries(&entries);
    NamedEntryArray_Destroy128(entries);
}

}  // namespace
}  // namespace script

namespace {

// Functions defined in the script namespace above are listed with ORRERY_SCRIPT_ENTRY; those that
// need no wrapper use ORRERY_ENTRY_POINT. A new wrapper is not part of the group until it is added
// here.
const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY(EngineRequest_GetResult),
    ORRERY_SCRIPT_ENTRY(EngineRequest_Succeeded),
    ORRERY_SCRIPT_ENTRY(EngineRequest_GetResultCode),
    ORRERY_SCRIPT_ENTRY(EngineRequest_Start),
    ORRERY_SCRIPT_ENTRY(EngineRequest_GetNames),
    ORRERY_SCRIPT_ENTRY(EngineRequest_SetOption),
    ORRERY_SCRIPT_ENTRY(EngineRequest_GetStatusByte),
    ORRERY_SCRIPT_ENTRY(Settings_GetFirst),
    ORRERY_SCRIPT_ENTRY(Settings_SetFirst),
    ORRERY_ENTRY_POINT(Settings_GetSecond),
    ORRERY_ENTRY_POINT(Settings_GetThird),
    ORRERY_ENTRY_POINT(Settings_SetSecond),
    ORRERY_SCRIPT_ENTRY(RequestManager_GetCurrent),
    ORRERY_SCRIPT_ENTRY(Scheduler_Step),
    ORRERY_SCRIPT_ENTRY(RequestManager_SetFlag),
    ORRERY_SCRIPT_ENTRY(WordArray_Resize),
    ORRERY_SCRIPT_ENTRY(Checked_CallWithArray),
    ORRERY_SCRIPT_ENTRY(RequestManager_GetEntries),
    ORRERY_SCRIPT_ENTRY(RequestManager_SetEntries),
};

}  // namespace

BindingTable RequestBindings_Table() { return kBindings; }

void RequestBindings_Register() { BindingTable_Register(kBindings); }

}  // namespace orrery
