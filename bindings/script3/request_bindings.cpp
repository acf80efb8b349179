/*
 * Lets scripts start an engine request, set its option, wait for it and read its outcome, and adds
 * a few settings, manager and scheduler calls. Calls on a request first require it to be non-null,
 * then use its fields directly or pass the work to g_engineRequestHooks, which must be set before
 * any call that relies on it. The started field links two of them: it refuses a second start and
 * leaves the name list empty.
 */
#include "bindings/script3/request_bindings.h"

#include "animation/engine_requests.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/managed_strings.h"
#include "scripting/native_object_wrapper.h"

namespace orrery {
namespace script {
namespace {

// Blocks until the request is done, driving the scheduler; then the result
// object's wrapper, or null.
ScriptObject* EngineRequest_GetResult(EngineRequest* request) {
    Script_RequireObject(request, "self");
    EngineRequest_Wait(request);
    // The result id is read only after the wait, once the request is done.
    return InstanceId_ToManagedWrapper(request->resultInstanceId);
}
bool EngineRequest_Succeeded(const EngineRequest* request) {
    Script_RequireObject(request, "self");
    // Without the qualifier the name would also match this wrapper, which takes the same
    // parameter.
    return orrery::EngineRequest_Succeeded(request);
}
int32_t EngineRequest_GetResultCode(const EngineRequest* request) {
    Script_RequireObject(request, "self");
    // Read without waiting, so a request still in progress gives whatever the field holds at that
    // moment.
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
        // Marked before the hook runs, so a start made from inside the hook already counts as the
        // second one.
        request->started = 1;
        g_engineRequestHooks->start(request, Script_BoolArgument(flag));
    });
}
// The names the engine lists (a label-77 temporary), none once started.
ScriptObject* EngineRequest_GetNames(EngineRequest* request) {
    Script_RequireObject(request, "self");
    LabeledArray<ShortString> names;
    LabeledArray_Init(names, kRequestNamesLabel);
    // The list is initialised either way, so a started request converts an empty list.
    if (request->started == 0) g_engineRequestHooks->names(request, &names);
    ScriptObject* array = nullptr;
    StringArrayToManaged(&array, &names);
    // The conversion is finished by now, so the native strings can go.
    ShortStringArray_Destroy(names);
    return array;
}
void EngineRequest_SetOption(EngineRequest* request, uint8_t value) {
    Script_RequireObject(request, "self");
    // Stored as exactly 0 or 1, whatever form the script's byte had.
    request->option = Script_BoolArgument(value) ? 1 : 0;
}
uint8_t EngineRequest_GetStatusByte(const EngineRequest* request) {
    Script_RequireObject(request, "self");
    return request->status;
}

// The first setting has no default: without a record it reads 0.
int32_t Settings_GetFirst() { return g_requestSettings != nullptr ? g_requestSettings->first : 0; }
// The getter copes with a missing record, but a write needs one, so it asks the hook for it and
// dereferences the result.
void Settings_SetFirst(int32_t value) { g_engineRequestHooks->ensureSettings()->first = value; }

ScriptObject* RequestManager_GetCurrent() { return ObjectResult(g_engineRequestHooks->current()); }
void Scheduler_Step() { g_engineRequestHooks->schedulerStep(); }
void RequestManager_SetFlag(uint8_t flag) { g_engineRequestHooks->setManagerFlag(Script_BoolArgument(flag)); }

void WordArray_Resize(LabeledArray<Word8>* array, int32_t count) {
    Script_RequireObject(array, "array");
    // Negative counts are turned away before the cast, which would make -1 a request for
    // 18446744073709551615 elements.
    if (count < 0) Script_RaiseArgumentError("The new count %d is negative", count);
    orrery::WordArray_Resize(array, static_cast<uint64_t>(count));
}

constexpr ScriptArgDescriptor kCheckedObject = {"object", nullptr, nullptr, nullptr};
void Checked_CallWithArray(ScriptObject* object, const int32_t* values, int32_t count) {
    ScriptObject* held = nullptr;
    ScriptSlot_Store(&held, object);
    // A null object ends in FatalError here, unlike the request calls, which go through
    // Script_RequireObject.
    if (held == nullptr) {
        ScriptError error{};
        Script_MakeNullReferenceError(&error, &kCheckedObject);
        FatalError(&error);
    }
    g_engineRequestHooks->callWithArray(ManagedToNativeObject(held), values, count);
}

}  // namespace
}  // namespace script

namespace {

// Wrappers from namespace script use ORRERY_SCRIPT_ENTRY; the three plain entries name functions
// outside it.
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
};

}  // namespace

BindingTable RequestBindings_Table() { return kBindings; }

void RequestBindings_Register() { BindingTable_Register(kBindings); }

}  // namespace orrery
