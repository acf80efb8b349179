/*
 * Connects scripts to named requests and to the one request manager. A request is created from a
 * name, polled through its pointer and released by the script. The manager's numbered operations
 * are gathered by Call into one record and handed over together. Limits and channels are kept per
 * entry; the entry is looked up by id each time, and an id with no entry changes nothing.
 */
#include "bindings/objects/named_request_bindings.h"

#include <algorithm>
#include <cstdio>

#include "objects/named_request.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/native_object_wrapper.h"
#include "services/logging/log_report.h"

namespace orrery {

namespace {

// The first managed object becomes its engine object; null stays null.
void* NativeOf(ScriptObject* object) { return object != nullptr ? ManagedToNativeObject(object) : nullptr; }

void Call(int32_t operation, int32_t first, ScriptObject* object, int32_t value, ScriptObject* a, ScriptObject* b,
          bool flagA, bool flagB) {
    // All three managed arguments go into local slots before anything is converted, and are read
    // back from there.
    ScriptObject* held[3] = {};
    ScriptSlot_Store(&held[0], object);
    ScriptSlot_Store(&held[1], a);
    ScriptSlot_Store(&held[2], b);
    RequestManagerCall call{};
    call.operation = operation;
    call.first = first;
    // Only this object is turned into its engine object; a and b are passed on as managed objects,
    // so the manager gets two kinds of pointer in one record.
    call.object = NativeOf(held[0]);
    call.value = value;
    call.objects[0] = held[1];
    call.objects[1] = held[2];
    call.flags[0] = flagA ? 1 : 0;
    call.flags[1] = flagB ? 1 : 0;
    RequestManager_Call(RequestManager_Get(), call);
}

}  // namespace

namespace script {

NamedRequest* NamedRequest_Create(const ScriptStringView* name) {
    ScriptTextArg text(name);
    return ::orrery::NamedRequest_Create(text.c_str(), text.size());
}
// The ::orrery:: prefix is needed in these wrappers because each bears the name of the engine
// function it calls.
uint8_t NamedRequest_IsDone(NamedRequest* request) { return ::orrery::NamedRequest_IsDone(request); }
int32_t NamedRequest_GetResult(NamedRequest* request) { return ::orrery::NamedRequest_GetResult(request); }
void NamedRequest_Release(NamedRequest* request) { ::orrery::NamedRequest_ReleaseByScript(request); }

void RequestManager_Update() { ::orrery::RequestManager_Update(RequestManager_Get()); }
void RequestManager_Submit(void* pointer) { ::orrery::RequestManager_Submit(RequestManager_Get(), pointer); }

}  // namespace script

// Takes no request: the text belongs to the service, not to one request.
void NamedRequest_GetText(ScriptStringView* out) { Utf16Result(out, NamedRequest_ServiceText()); }

// Marshalled and copied like any string argument; nothing is asked of the engine.
void NamedRequest_PassString(const ScriptStringView* text) {
    ScriptTextArg argument(text);
    ShortString copy;
    ShortString_ConstructFromBuffer(copy, argument.c_str(), argument.size(), kMemoryLabelTemp);
    ShortString_Destroy(copy);
}

// A missing entry reads as 0, a limit that SetLimit cannot store.
int32_t RequestManager_GetLimit(const int32_t* id) {
    const RequestManagerEntry* entry = RequestManager_Entry(RequestManager_Get(), *id);
    return entry != nullptr ? entry->limit : 0;
}

void RequestManager_SetLimit(const int32_t* id, int32_t value) {
    // The limit is kept at 1 or more: 8 is stored as 8, while 0 and -3 both become 1. A missing
    // entry is skipped.
    if (RequestManagerEntry* entry = RequestManager_Entry(RequestManager_Get(), *id); entry != nullptr)
        entry->limit = std::max(value, 1);
}

// This and the five calls below differ in which arguments they take. The number passed first to
// Call is the operation, and what an operation lacks goes in as 0, null or false.
void RequestManager_Call1(int32_t first, ScriptObject* object, int32_t value) {
    Call(1, first, object, value, nullptr, nullptr, false, false);
}
void RequestManager_Call2(int32_t first, ScriptObject* object) {
    Call(2, first, object, 0, nullptr, nullptr, false, false);
}
void RequestManager_Call3(int32_t first, ScriptObject* object, int32_t value) {
    Call(3, first, object, value, nullptr, nullptr, false, false);
}
void RequestManager_Call4(int32_t first, ScriptObject* object, ScriptObject* a, ScriptObject* b, bool flagA,
                          bool flagB) {
    Call(4, first, object, 0, a, b, flagA, flagB);
}
void RequestManager_Call5(int32_t first, ScriptObject* object, int32_t value, ScriptObject* a, ScriptObject* b) {
    Call(5, first, object, value, a, b, false, false);
}
// The single flag travels as the first of the two flags, and the second managed object is null.
void RequestManager_Call6(int32_t first, ScriptObject* object, int32_t value, ScriptObject* a, bool flag) {
    Call(6, first, object, value, a, nullptr, flag, false);
}

// A kind whose slot holds a channel already is left alone.
void RequestManager_AddChannel(const int32_t* id, ScriptObject* nameObject, int32_t kind) {
    ScriptObject* held = nullptr;
    ScriptSlot_Store(&held, nameObject);
    void* owner = NativeOf(held);
    RequestManager* manager = RequestManager_Get();
    // Looked up before anything is registered, so an unknown id registers no channel and logs
    // nothing, whatever its kind.
    RequestManagerEntry* entry = RequestManager_Entry(manager, *id);
    if (entry == nullptr) return;
    // Kinds 0, 1 and 2 take 7, 0x380 and 0x10 from the table; another kind keeps this 0 and is
    // logged.
    uint32_t code = 0;
    if (kind >= 0 && kind < 3) {
        code = kRequestChannelCodes[kind];
    } else {
        // The longest number, -2147483648, makes a text of 72 characters, so 96 bytes hold it with
        // its closing zero.
        char message[96];
        std::snprintf(message, sizeof(message), "unknown request channel kind %d; the channel gets format code 0",
                      kind);
        LogRecord record;
        record.message = message;
        record.file = __FILE__;
        record.line = kRequestChannelKindLogLine;
        record.kind = kLogKindValueWarning;
        record.instanceId = -1;
        LogReport(record);
    }
    // Kinds outside the table have no slot to keep a channel in.
    if (kind < 0 || kind >= kRequestChannelSlots) return;
    // Tested before registering, so a repeated call for the same kind neither makes a second
    // channel nor raises channelCount.
    if (entry->channels[kind] != kRequestChannelNone) return;
    entry->channels[kind] = RequestManager_RegisterChannel(manager, owner, code);
    ++entry->channelCount;
}

// The table is static so that it outlives the call that returns it. Functions in the script
// namespace use the SCRIPT macros, the others the plain one.
BindingTable NamedRequestBindings() {
    static const BindingEntry kTable[] = {
        ORRERY_SCRIPT_ENTRY_NULL_ADDRESS(NamedRequest_Create, 0),
        ORRERY_SCRIPT_ENTRY(NamedRequest_IsDone),
        ORRERY_SCRIPT_ENTRY(NamedRequest_GetResult),
        ORRERY_SCRIPT_ENTRY(NamedRequest_Release),
        ORRERY_ENTRY_POINT(NamedRequest_GetText),
        ORRERY_ENTRY_POINT(NamedRequest_PassString),
        ORRERY_SCRIPT_ENTRY(RequestManager_Update),
        ORRERY_SCRIPT_ENTRY(RequestManager_Submit),
        ORRERY_ENTRY_POINT(RequestManager_GetLimit),
        ORRERY_ENTRY_POINT(RequestManager_SetLimit),
        ORRERY_ENTRY_POINT(RequestManager_Call1),
        ORRERY_ENTRY_POINT(RequestManager_Call2),
        ORRERY_ENTRY_POINT(RequestManager_Call3),
        ORRERY_ENTRY_POINT(RequestManager_Call4),
        ORRERY_ENTRY_POINT(RequestManager_Call5),
        ORRERY_ENTRY_POINT(RequestManager_Call6),
        ORRERY_ENTRY_POINT(RequestManager_AddChannel),
    };
    return kTable;
}

}  // namespace orrery
