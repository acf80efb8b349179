/*
 * Gives scripts access to the service held in g_gatedService. Most entry points first pass a gate
 * that raises when the service is not available; PassThrough, Request and Submit need only that
 * the object exists. Setters then check their argument, store it in the service and, where the
 * setting calls for it, apply the settings or queue a render command. The two settings lists share
 * one setter and one getter, told apart by a flag. Raising does not return, so owned temporaries
 * are released before it.
 */
#include "bindings/script7/gated_service_bindings.h"

#include <cstring>

#include "render/gated_service.h"
#include "scripting/binding_array.h"
#include "scripting/managed_arrays.h"
#include "scripting/script_errors.h"
#include "scripting/utf16_text.h"

namespace orrery {
namespace {

// Neither this function nor RaiseArgument returns, so callers write their checks as plain ifs and
// rely on the condition being met afterwards.
[[noreturn]] void RaiseException(const char* message) {
    ScriptError error{};
    Script_MakeExceptionFromMessage(&error, message);
    FatalError(&error);
}
[[noreturn]] void RaiseArgument(const char* message) {
    ScriptError error{};
    // The message goes in as an argument of "%s", so a percent sign inside it is not taken for a
    // format.
    Script_MakeArgumentError(&error, "%s", message);
    FatalError(&error);
}

// The gate every configured entry point passes first.
GatedService* GatedServiceOrRaise() {
    if (!GatedService_IsAvailable()) RaiseException(kGatedServiceNotAvailableMessage);
    return g_gatedService;
}
// The ungated calls still need a service object to call.
GatedService* ServiceObjectOrRaise() {
    // Tests the pointer alone and raises the same message as the full gate, so a script cannot
    // tell from the text which of the two stopped it.
    if (g_gatedService == nullptr) RaiseException(kGatedServiceNotAvailableMessage);
    return g_gatedService;
}

// A 16-byte identifier as a borrowed view; any other length (or no bytes)
// is refused.
LabeledArray<uint8_t> IdentifierView(const ScriptArraySpan* span) {
    if (span->count != 16 || span->data == nullptr) RaiseException("An identifier holds exactly 16 bytes");
    LabeledArray<uint8_t> view;
    LabeledArray_Init(view, kBindingTempLabel);
    auto* bytes = static_cast<uint8_t*>(span->data);
    LabeledArray_AssignView(view, bytes, bytes + 16);
    return view;
}

// Checks the span, the gate, the elements and, for the second list, whether the service may be
// configured, in that order; the first failure decides which error the script sees. Nothing in the
// service's lists is assigned before these checks are over.
void SetList(const ScriptArraySpan* span, bool second) {
    // A count of 0 is valid even without a data pointer; the view then stays as initialised and
    // the element loop does nothing.
    if (span->count < 0 || (span->count > 0 && span->data == nullptr))
        RaiseArgument("A settings list needs its elements");
    LabeledArray<GatedServiceListElement> view;
    LabeledArray_Init(view, kBindingTempLabel);
    auto* elements = static_cast<GatedServiceListElement*>(span->data);
    if (span->count > 0) LabeledArray_AssignView(view, elements, elements + span->count);
    GatedService* service = GatedServiceOrRaise();
    for (const GatedServiceListElement& element : view) {
        if (element.second == 0)
            RaiseArgument(second ? "Every element of the second settings list needs a nonzero second value"
                                 : "Every element of the first settings list needs a nonzero second value");
    }
    LabeledArray<GatedServiceListElement> prepared;
    LabeledArray_Init(prepared, kBindingTempLabel);
    // The list to store is the one the returned pointer names, which need not be the local one, so
    // the code below reads through result.
    const LabeledArray<GatedServiceListElement>* result = GatedService_PrepareList(&prepared, &view);
    ScriptError pending{};
    // Only the second list is refused on a service that is not configurable. The error is recorded
    // rather than raised here, because raising now would skip the release of the prepared list.
    if (second && !GatedService_IsConfigurable(service)) {
        Script_MakeExceptionFromMessage(&pending, "The second settings list cannot be changed on this service");
    } else {
        LabeledArray<GatedServiceListElement>& list = second ? service->list2 : service->list1;
        // When the result already is the service's own list, the assignment is skipped, since it
        // would copy the list onto itself.
        if (result != &list) LabeledArray_AssignRange(list, result->begin(), result->end());
        GatedService_ApplySettings(service);
    }
    LabeledArray_FreeAndReset(prepared);
    if (ScriptError_IsPending(pending)) FatalError(&pending);
}

// A failing gate still marks the script's buffer empty before it raises.
void GetList(BindingArrayOut* buffer, bool second) {
    // Read once, so that one answer decides both whether g_gatedService is touched and whether the
    // call raises at the end.
    const bool open = GatedService_IsAvailable();
    LabeledArray<GatedServiceListElement> copy;
    LabeledArray_Init(copy, 77);
    if (open) {
        const LabeledArray<GatedServiceListElement>& list = second ? g_gatedService->list2 : g_gatedService->list1;
        // The copy takes the label of the list it is made from, and gets room for all elements
        // before they are assigned.
        LabeledArray_Init(copy, list.label);
        LabeledArray_Realloc8A4(copy, list.count);
        LabeledArray_AssignRange(copy, list.begin(), list.end());
    }
    ScriptObject* word = nullptr;
    BindingArray_EndWriteResult(&word, &copy, buffer);  // the 8-byte write-back
    LabeledArray_FreeAndReset(copy);
    if (!open) RaiseException(kGatedServiceNotAvailableMessage);
}

}  // namespace

namespace script {

// The leading :: selects the engine function; without it the name would find this wrapper, which
// would call itself without end.
bool GatedService_IsAvailable() { return ::orrery::GatedService_IsAvailable(); }
void GatedService_RunAction() { GatedServiceOrRaise()->RunAction(); }

void GatedService_SetIdentifierValue(const ScriptArraySpan* identifier, uint64_t value) {
    // The gate comes before the identifier check, so an unavailable service is reported even when
    // the identifier is wrong too.
    GatedService* service = GatedServiceOrRaise();
    const LabeledArray<uint8_t> view = IdentifierView(identifier);
    service->SetIdentifierValue(view, value);
}
void GatedService_SetIdentifierFloat(const ScriptArraySpan* identifier, float value) {
    GatedService* service = GatedServiceOrRaise();
    const LabeledArray<uint8_t> view = IdentifierView(identifier);
    service->SetIdentifierFloat(view, value);
}

// Answers one less than the number of stored entries: 5 entries give 4.
int32_t GatedService_GetEntryCount() { return static_cast<int32_t>(GatedServiceOrRaise()->entries.count - 1); }

// The text is converted and the temporary string destroyed before the gate's result is acted on.
// The script's output is written only on success.
void GatedService_GetName(ScriptStringView* out) {
    const bool open = GatedService_IsAvailable();
    ShortString text;
    ShortString_InitWithLabel(text, 75);
    // The two arguments select the engine function, found through the namespace of its argument,
    // and not this one-argument entry point.
    if (open) GatedService_GetName(g_gatedService, &text);
    ScriptStringView result{nullptr, 0};
    Utf16Buffer_FromUtf8(&result, ShortString_CStr(text), ShortString_Size(text));
    ShortString_Destroy(text);
    if (!open) RaiseException(kGatedServiceNotAvailableMessage);  // the empty text owns no buffer
    *out = result;
}

bool GatedService_GetFlag1() { return GatedServiceOrRaise()->flag1 != 0; }
// Goes through an engine function, whereas flags 2 and 3 are written straight into the service.
void GatedService_SetFlag1(uint8_t flag) { ::orrery::GatedService_SetFlag1(GatedServiceOrRaise(), flag != 0); }
bool GatedService_GetFlag2() { return GatedServiceOrRaise()->flag2 != 0; }
// Any nonzero byte is stored as 1, so a 2 from the script does not end up in the field.
void GatedService_SetFlag2(uint8_t flag) { GatedServiceOrRaise()->flag2 = flag != 0 ? 1 : 0; }
bool GatedService_GetFlag3() { return GatedServiceOrRaise()->flag3 != 0; }
void GatedService_SetFlag3(uint8_t flag) { GatedServiceOrRaise()->flag3 = flag != 0 ? 1 : 0; }
int32_t GatedService_GetValue3() { return GatedServiceOrRaise()->value3; }

void GatedService_SetSizeSetting1(int32_t value) {
    GatedService* service = GatedServiceOrRaise();
    if (value <= 0) RaiseArgument("The first size setting must be greater than 0");
    service->sizeSetting1 = value;
    // The last argument is the setting's index, 0 for the first and 1 for the second. The getters
    // pass the same index to a read function instead of reading the field directly.
    GatedService_QueueRenderCommand(service, value, 0);
}
int32_t GatedService_GetSizeSetting1() { return GatedService_ReadSizeSetting(GatedServiceOrRaise(), 0); }

void GatedService_SetSizeSetting2(int32_t value) {
    GatedService* service = GatedServiceOrRaise();
    // The value is checked before the service, so 0 gives the argument error even where the
    // setting cannot be changed at all.
    if (value <= 0) RaiseArgument("The second size setting must be greater than 0");
    if (!GatedService_IsConfigurable(service)) RaiseException("The second size setting cannot be changed on this service");
    service->sizeSetting2 = value;
    GatedService_QueueRenderCommand(service, value, 1);
}
int32_t GatedService_GetSizeSetting2() { return GatedService_ReadSizeSetting(GatedServiceOrRaise(), 1); }

void GatedService_Configure(uint32_t a, int32_t b) {
    GatedService* service = GatedServiceOrRaise();
    // The first value is unsigned, so a -1 from the script arrives as 4294967295 and fails the
    // upper limit. 0 is accepted for it, but not for the second value.
    if (a > 1024 || b < 1 || b > 9)
        RaiseException("Configure takes a first value of at most 1024 and a second value from 1 to 9");
    service->Configure(a, b);
}

void GatedService_SetCapacity(int32_t value) {
    GatedService* service = GatedServiceOrRaise();
    // Setting the current capacity again does nothing and raises nothing, even on a service that
    // cannot be configured. This test must therefore stay ahead of the other two.
    if (value == service->capacity) return;
    if (!GatedService_IsConfigurable(service)) RaiseException("The capacity cannot be changed on this service");
    if (value < 1 || value > 128) RaiseArgument("The capacity must lie from 1 to 128");
    service->capacity = value;
    GatedService_ApplySettings(service);
}
int32_t GatedService_GetCapacity() { return GatedServiceOrRaise()->capacity; }

void GatedService_SetList1(const ScriptArraySpan* elements) { SetList(elements, false); }
void GatedService_SetList2(const ScriptArraySpan* elements) { SetList(elements, true); }
void GatedService_GetList1(BindingArrayOut* buffer) { GetList(buffer, false); }
void GatedService_GetList2(BindingArrayOut* buffer) { GetList(buffer, true); }

uint64_t GatedService_PassThrough(uint64_t argument) { return ServiceObjectOrRaise()->PassThrough(argument); }

void GatedService_Request(uint64_t a, uint64_t b, int32_t c) {
    GatedService* service = ServiceObjectOrRaise();
    // A false answer from the engine function becomes an argument error that quotes c.
    if (!::orrery::GatedService_Request(service, a, b, c)) {
        ScriptError error{};
        Script_MakeArgumentError(&error, "A request needs a count of 0 or more, not %d", c);
        FatalError(&error);
    }
}

// Builds a native record from the script's one: the lead and trail blocks are copied byte for
// byte, and the managed array is bound to the native values between them.
uint64_t GatedService_Submit(const GatedRequestRecord* request) {
    GatedService* service = ServiceObjectOrRaise();
    GatedServiceSubmitRecord record;
    std::memcpy(record.lead, request->lead, sizeof record.lead);
    LabeledArray_Init(record.values, 77);
    ManagedArray_BindNative(&record.values, &request->values);
    std::memcpy(record.trail, request->trail, sizeof record.trail);
    // The result is kept in a local so that the values can be released after the submit and before
    // the return.
    const uint64_t result = ::orrery::GatedService_Submit(service, &record);
    LabeledArray_FreeAndReset(record.values);
    return result;
}

}  // namespace script

namespace {

const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY(GatedService_IsAvailable),
    ORRERY_SCRIPT_ENTRY(GatedService_RunAction),
    ORRERY_SCRIPT_ENTRY(GatedService_SetIdentifierValue),
    ORRERY_SCRIPT_ENTRY(GatedService_SetIdentifierFloat),
    ORRERY_SCRIPT_ENTRY(GatedService_GetEntryCount),
    ORRERY_SCRIPT_ENTRY(GatedService_GetName),
    ORRERY_SCRIPT_ENTRY(GatedService_GetFlag1),
    ORRERY_SCRIPT_ENTRY(GatedService_SetFlag1),
    ORRERY_SCRIPT_ENTRY(GatedService_GetFlag2),
    ORRERY_SCRIPT_ENTRY(GatedService_SetFlag2),
    ORRERY_SCRIPT_ENTRY(GatedService_GetFlag3),
    ORRERY_SCRIPT_ENTRY(GatedService_SetFlag3),
    ORRERY_SCRIPT_ENTRY(GatedService_GetValue3),
    ORRERY_SCRIPT_ENTRY(GatedService_SetSizeSetting1),
    ORRERY_SCRIPT_ENTRY(GatedService_GetSizeSetting1),
    ORRERY_SCRIPT_ENTRY(GatedService_SetSizeSetting2),
    ORRERY_SCRIPT_ENTRY(GatedService_GetSizeSetting2),
    ORRERY_SCRIPT_ENTRY(GatedService_Configure),
    ORRERY_SCRIPT_ENTRY(GatedService_SetCapacity),
    ORRERY_SCRIPT_ENTRY(GatedService_GetCapacity),
    ORRERY_SCRIPT_ENTRY(GatedService_SetList1),
    ORRERY_SCRIPT_ENTRY(GatedService_SetList2),
    ORRERY_SCRIPT_ENTRY(GatedService_GetList1),
    ORRERY_SCRIPT_ENTRY(GatedService_GetList2),
    ORRERY_SCRIPT_ENTRY(GatedService_PassThrough),
    ORRERY_SCRIPT_ENTRY(GatedService_Request),
    ORRERY_SCRIPT_ENTRY(GatedService_Submit),
};

}  // namespace

BindingTable GatedServiceBindings_Bindings() { return kBindings; }
void GatedServiceBindings_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
