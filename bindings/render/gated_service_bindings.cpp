/*
 * Lets scripts configure a gated service, inspect and operate on its entries, and publish an
 * entry's values as global properties. Configuring calls must pass the availability gate, a few
 * others only need a service object, and publishing quietly does nothing without one. After that,
 * arguments are checked and the work is done on the shared g_gatedService. Where a call holds
 * native copies of lists or texts, it records a failure, releases them and only then raises the
 * script error.
 */
#include "bindings/render/gated_service_bindings.h"

#include <cstring>
#include <string>

#include "gfx/material.h"
#include "render/gated_service.h"
#include "render/material_slot_lookup.h"
#include "render/property_id_set.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/managed_strings.h"
#include "scripting/native_object_wrapper.h"
#include "services/logging/format_string.h"
#include "services/names/property_names.h"
#include "scripting/binding_array.h"
#include "scripting/managed_arrays.h"
#include "scripting/script_errors.h"
#include "scripting/utf16_text.h"

namespace orrery {
namespace {

// FatalError does not come back, so the lines after a failed check run only when the check passed.
// Whatever a caller must release has to be released before it calls this, as GetList does with its
// copy.
[[noreturn]] void RaiseException(const char* message) {
    ScriptError error{};
    Script_MakeExceptionFromMessage(&error, message);
    FatalError(&error);
}
// The message goes through "%s" so that a percent sign in it is printed and not read as a format
// directive.
[[noreturn]] void RaiseArgument(const char* message) {
    ScriptError error{};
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
    if (g_gatedService == nullptr) RaiseException(kGatedServiceNotAvailableMessage);
    return g_gatedService;
}

// A 16-byte identifier as a borrowed view; any other length (or no bytes)
// is refused.
LabeledArray<uint8_t> IdentifierView(const ScriptArraySpan* span) {
    // The count is checked along with the pointer because the end of the view is computed as bytes
    // + 16, without looking at the count again.
    if (span->count != 16 || span->data == nullptr) RaiseException("An identifier holds exactly 16 bytes");
    LabeledArray<uint8_t> view;
    LabeledArray_Init(view, kBindingTempLabel);
    auto* bytes = static_cast<uint8_t*>(span->data);
    LabeledArray_AssignView(view, bytes, bytes + 16);
    return view;
}

void SetList(const ScriptArraySpan* span, bool second) {
    // A zero count with a null pointer is a valid empty list and leaves the view empty. A
    // malformed span is refused before the gate is tried, so that error wins even while the
    // service is unavailable.
    if (span->count < 0 || (span->count > 0 && span->data == nullptr))
        RaiseArgument("A settings list needs its elements");
    LabeledArray<GatedServiceListElement> view;
    LabeledArray_Init(view, kBindingTempLabel);
    auto* elements = static_cast<GatedServiceListElement*>(span->data);
    if (span->count > 0) LabeledArray_AssignView(view, elements, elements + span->count);
    GatedService* service = GatedServiceOrRaise();
    // All elements are checked before anything is stored, so a single zero second value refuses
    // the whole list and leaves the service's list as it was.
    for (const GatedServiceListElement& element : view) {
        if (element.second == 0)
            RaiseArgument(second ? "Every element of the second settings list needs a nonzero second value"
                                 : "Every element of the first settings list needs a nonzero second value");
    }
    LabeledArray<GatedServiceListElement> prepared;
    LabeledArray_Init(prepared, kBindingTempLabel);
    // The list to store is the one returned, which need not be prepared; the code below therefore
    // reads through result, and prepared is kept until the copy is done.
    const LabeledArray<GatedServiceListElement>* result = GatedService_PrepareList(&prepared, &view);
    ScriptError pending{};
    // Only the second list needs a configurable service. The refusal is held in pending and not
    // raised here, so that prepared is freed on both paths.
    if (second && !GatedService_IsConfigurable(service)) {
        Script_MakeExceptionFromMessage(&pending, "The second settings list cannot be changed on this service");
    } else {
        LabeledArray<GatedServiceListElement>& list = second ? service->list2 : service->list1;
        // When result is already the service's own list, copying it onto itself is skipped; the
        // settings are applied either way.
        if (result != &list) LabeledArray_AssignRange(list, result->begin(), result->end());
        GatedService_ApplySettings(service);
    }
    LabeledArray_FreeAndReset(prepared);
    if (ScriptError_IsPending(pending)) FatalError(&pending);
}

// A failing gate still marks the script's buffer empty before it raises.
void GetList(BindingArrayOut* buffer, bool second) {
    // The gate is asked once, and its answer decides both the copy and the raise at the end, so
    // the two cannot disagree.
    const bool open = GatedService_IsAvailable();
    LabeledArray<GatedServiceListElement> copy;
    LabeledArray_Init(copy, 77);
    if (open) {
        const LabeledArray<GatedServiceListElement>& list = second ? g_gatedService->list2 : g_gatedService->list1;
        // The copy is set up again with the source list's own label and gets room for its count
        // before the elements are copied. The write-back is given this copy, not the service's
        // list.
        LabeledArray_Init(copy, list.label);
        LabeledArray_Realloc8A4(copy, list.count);
        LabeledArray_AssignRange(copy, list.begin(), list.end());
    }
    ScriptObject* word = nullptr;
    BindingArray_EndWriteResult(&word, &copy, buffer);  // the 8-byte write-back
    LabeledArray_FreeAndReset(copy);
    if (!open) RaiseException(kGatedServiceNotAvailableMessage);
}

inline constexpr MemoryLabel kDescriptorTextLabel = 75;

// Writes the native record back into the script's (when it was read from
// one) and releases its texts.
void GatedServiceDescriptor_Finish(ScriptGatedServiceDescriptor* record, GatedServiceDescriptor* native) {
    if (record != nullptr && native->filled != 0) {
        record->id = native->id;
        record->value = native->value;
        ShortString_ToScriptString(&record->text1, &native->text1);
        ShortString_ToScriptString(&record->text2, &native->text2);
        ScriptObject* wrapper = nullptr;
        NativeToManagedObject(&wrapper, native->object);
        ScriptSlot_Store(&record->object, wrapper);
    }
    // These run even for a null record, because GatedService_DescribeEntry initializes both texts
    // before it looks at the record.
    ShortString_Destroy(native->text1);
    ShortString_Destroy(native->text2);
}

void RaiseApplyRefusal(const char* refusal) {
    // Null is how GatedService_ApplyToEntry reports success; any other pointer is the text of the
    // exception to raise.
    if (refusal == nullptr) return;
    ScriptError error{};
    Script_MakeExceptionFromMessage(&error, refusal);
    FatalError(&error);
}

// The gate, then the material's named slot; null (after no effect) when the
// material's data block is not ready yet.
MaterialSlotValue* MaterialSlotOrRaise(Material* material, int32_t nameId, GatedService** service) {
    *service = GatedServiceOrRaise();
    const char* slotName = NameId_GetText(&nameId);
    MaterialSlotValue* slot = nullptr;
    ScriptError error{};
    // Three failures are raised as argument errors; an empty slot in the block raises an exception
    // built from a message. Each case that breaks has filled error and goes on to FatalError, so a
    // new failing case has to fill it too.
    switch (MaterialSlot_Find(material, nameId, &slot)) {
    case MaterialSlotLookup::kFound:
        return slot;
    // Callers treat this null as nothing to do yet and return without an error; *service has been
    // set by then.
    case MaterialSlotLookup::kBlockNotReady:
        return nullptr;
    case MaterialSlotLookup::kNoMaterial:
        Script_MakeArgumentError(&error, "There is no material to look up the slot '%s' in", slotName);
        break;
    case MaterialSlotLookup::kNoDefinition:
        Script_MakeArgumentError(&error, "The material '%s' has no definition to look up the slot '%s' in",
                                 material->GetName(), slotName);
        break;
    case MaterialSlotLookup::kNotInDefinition:
        Script_MakeArgumentError(&error, "The definition of the material '%s' has no slot '%s'",
                                 material->GetName(), slotName);
        break;
    // The braces end the string's life at the break, before FatalError, which does not return
    // control here.
    case MaterialSlotLookup::kNotInBlock: {
        std::string message;
        FormatString(message, "The material '%s' holds nothing in its slot '%s'", material->GetName(), slotName);
        Script_MakeExceptionFromMessage(&error, message.c_str());
        break;
    }
    }
    FatalError(&error);
}

}  // namespace

namespace script {

// Reads the script's record into a native one, fills that from the entry table and writes it back.
// Failures wait in pending until GatedServiceDescriptor_Finish has run, so the texts are released
// first and a refused call writes back the values it read.
void GatedService_DescribeEntry(ScriptGatedServiceDescriptor* record, int32_t index) {
    GatedServiceDescriptor native{};
    ShortString_InitWithLabel(native.text1, kDescriptorTextLabel);
    ShortString_InitWithLabel(native.text2, kDescriptorTextLabel);
    ScriptObject* object = nullptr;
    if (record != nullptr) {
        native.id = record->id;
        if (record->text1 != nullptr) ShortString_AssignFromScriptString(&native.text1, &record->text1);
        if (record->text2 != nullptr) ShortString_AssignFromScriptString(&native.text2, &record->text2);
        native.value = record->value;
        ScriptSlot_Store(&object, record->object);
        native.object = object != nullptr ? ManagedToNativeObject(object) : nullptr;
        // Marks that there is a record to write back to. With a null record it stays 0, and the
        // lookup below still runs and can still raise.
        native.filled = 1;
    }
    ScriptError pending{};
    if (!::orrery::GatedService_IsAvailable()) {
        Script_MakeExceptionFromMessage(&pending, kGatedServiceNotAvailableMessage);
    } else {
        GatedService* service = g_gatedService;
        // A handle is one above the script's index: index 3 means handle 4. Widening first keeps
        // the largest index, 2147483647, from overflowing when 1 is added. An index of -2 gives
        // handle -1, which the range check refuses.
        const int64_t handle = int64_t{index} + 1;
        // Only handles inside the table name an entry; a script's index may
        // point anywhere.
        if (handle < 0 || static_cast<uint64_t>(handle) >= service->entries.count) {
            Script_MakeArgumentError(&pending, "There is no entry %d to describe", index);
        } else if (service->entries.data[handle].inUse == 0) {
            // An entry not in use is an answer, not an error. The id is the handle and not the
            // index, so index 3 comes back as id 4.
            native.id = handle;
            ShortString_AssignCString(native.text1, kGatedEntryDefaultText1);
            native.value = 1;
            ShortString_AssignCString(native.text2, kGatedEntryDefaultText2);
        } else {
            ::orrery::GatedService_DescribeEntry(service, &native, static_cast<uint64_t>(handle));
        }
    }
    GatedServiceDescriptor_Finish(record, &native);
    Script_RaiseIfPending(pending);
}

// The three operations on an entry by handle.
void GatedService_ApplyToEntryA(uint64_t handle, uint64_t value, int32_t y, int32_t z) {
    // The last argument tells the three operations apart: 0 here, 2 for B and 1 for C, so the
    // numbers do not follow the letters.
    RaiseApplyRefusal(::orrery::GatedService_ApplyToEntry(GatedServiceOrRaise(), handle, value, y, z, 0));
}
void GatedService_ApplyToEntryB(uint64_t handle, uint64_t value, int32_t y, int32_t z) {
    RaiseApplyRefusal(::orrery::GatedService_ApplyToEntry(GatedServiceOrRaise(), handle, value, y, z, 2));
}
void GatedService_ApplyToEntryC(uint64_t handle, uint64_t value, int32_t y, int32_t z) {
    RaiseApplyRefusal(::orrery::GatedService_ApplyToEntry(GatedServiceOrRaise(), handle, value, y, z, 1));
}

// Passes the same last argument, 0, as GatedService_ApplyToEntryA, but takes the handle from the
// material's slot.
void GatedService_ApplyToMaterialSlot(Material* material, int32_t nameId, uint64_t value, int32_t y, int32_t z) {
    GatedService* service = nullptr;
    const MaterialSlotValue* slot = MaterialSlotOrRaise(material, nameId, &service);
    if (slot == nullptr) return;
    RaiseApplyRefusal(::orrery::GatedService_ApplyToEntry(service, slot->entryHandle, value, y, z, 0));
}

void GatedService_GetMaterialSlotDimensions(Material* material, int32_t nameId, int32_t* width, int32_t* height) {
    GatedService* service = nullptr;
    const MaterialSlotValue* slot = MaterialSlotOrRaise(material, nameId, &service);
    // With the block not ready, width and height keep whatever the caller had in them.
    if (slot == nullptr) return;
    const GatedServiceEntry* entry = GatedService_EntryInUse(service, slot->entryHandle);
    // A slot can hold a handle whose entry is not in use; this stops the call before the entry's
    // object is read.
    if (entry == nullptr) RaiseArgument("The slot names no entry in use");
    *width = entry->object->Width();
    *height = entry->object->Height();
}

// Ungated; without a service object there is nothing to publish.
void GatedService_PublishEntry(uint64_t handle, const ScriptStringView* baseName) {
    ScriptTextArg name(baseName);
    GatedService* service = g_gatedService;
    if (service == nullptr) return;
    GatedEntryDescription description;
    // The description is cleared first, so a field that DescribeForGlobals leaves alone is
    // published as 0 and not as stack contents.
    const float vectors[2][4] = {};
    std::memcpy(description.vectors, vectors, sizeof vectors);
    description.value = 0;
    std::memset(description.layerValues, 0, sizeof description.layerValues);
    description.layerCount = 0;
    if (!service->DescribeForGlobals(handle, &description)) return;
    // The description names its layer count; the request holds four layers.
    const int32_t layers = description.layerCount < 0 ? 0 : description.layerCount > 4 ? 4 : description.layerCount;
    // The ids start at -1 and are read only after PropertyIdSet_Resolve has been given the request
    // and the base name. The count passed in is the clamped one: 6 layers become 4 and -2 become
    // 0.
    PropertyIdRequest request{-1, layers, {-1, -1, -1, -1}, {-1, -1, -1, -1}, -1, -1, -1};
    const TextView view{name.c_str(), name.size()};
    PropertyIdSet_Resolve(&request, &view);
    PropertySheet* sheet = PropertySheet_Global();
    for (int32_t k = 0; k < layers; ++k)
        PropertySheet_SetValue(sheet, request.layerIds[k], description.layerValues[k], kPublishedIntegerKind, 0);
    PropertySheet_SetValue(sheet, request.valueId, description.value, kPublishedVectorKind, 0);
    // The count is in vectors, not floats: two rows of four.
    PropertySheet_SetArray(sheet, request.vectorArrayId, kPropertyKindVector, description.vectors, 2);
}


// The qualifier is needed: without it the name would find this very function, which would call
// itself without end.
bool GatedService_IsAvailable() { return ::orrery::GatedService_IsAvailable(); }
void GatedService_RunAction() { GatedServiceOrRaise()->RunAction(); }

void GatedService_SetIdentifierValue(const ScriptArraySpan* identifier, uint64_t value) {
    GatedService* service = GatedServiceOrRaise();
    const LabeledArray<uint8_t> view = IdentifierView(identifier);
    service->SetIdentifierValue(view, value);
}
void GatedService_SetIdentifierFloat(const ScriptArraySpan* identifier, float value) {
    GatedService* service = GatedServiceOrRaise();
    const LabeledArray<uint8_t> view = IdentifierView(identifier);
    service->SetIdentifierFloat(view, value);
}

// One row of the table is left out of the count. With 5 rows scripts see 4 entries, and indexes 0
// to 3 reach handles 1 to 4 in GatedService_DescribeEntry.
int32_t GatedService_GetEntryCount() { return static_cast<int32_t>(GatedServiceOrRaise()->entries.count - 1); }

void GatedService_GetName(ScriptStringView* out) {
    const bool open = GatedService_IsAvailable();
    ShortString text;
    ShortString_InitWithLabel(text, 75);
    // This is not recursion: the two-argument overload is found in the namespace of its argument
    // types, although the function being defined hides the name in ordinary lookup.
    if (open) GatedService_GetName(g_gatedService, &text);
    ScriptStringView result{nullptr, 0};
    Utf16Buffer_FromUtf8(&result, ShortString_CStr(text), ShortString_Size(text));
    ShortString_Destroy(text);
    if (!open) RaiseException(kGatedServiceNotAvailableMessage);  // the empty text owns no buffer
    *out = result;
}

bool GatedService_GetFlag1() { return GatedServiceOrRaise()->flag1 != 0; }
// Goes through a service function, while flags 2 and 3 are written straight into their fields as 0
// or 1.
void GatedService_SetFlag1(uint8_t flag) { ::orrery::GatedService_SetFlag1(GatedServiceOrRaise(), flag != 0); }
bool GatedService_GetFlag2() { return GatedServiceOrRaise()->flag2 != 0; }
void GatedService_SetFlag2(uint8_t flag) { GatedServiceOrRaise()->flag2 = flag != 0 ? 1 : 0; }
bool GatedService_GetFlag3() { return GatedServiceOrRaise()->flag3 != 0; }
void GatedService_SetFlag3(uint8_t flag) { GatedServiceOrRaise()->flag3 = flag != 0 ? 1 : 0; }
int32_t GatedService_GetValue3() { return GatedServiceOrRaise()->value3; }

// The value is stored on the service and then queued for the render side with index 0. The second
// setting uses index 1, and the getters read with the same indexes, so each pair must stay in
// step.
void GatedService_SetSizeSetting1(int32_t value) {
    GatedService* service = GatedServiceOrRaise();
    if (value <= 0) RaiseArgument("The first size setting must be greater than 0");
    service->sizeSetting1 = value;
    GatedService_QueueRenderCommand(service, value, 0);
}
int32_t GatedService_GetSizeSetting1() { return GatedService_ReadSizeSetting(GatedServiceOrRaise(), 0); }

void GatedService_SetSizeSetting2(int32_t value) {
    GatedService* service = GatedServiceOrRaise();
    // The range is tested before the service is asked whether it can be configured, so 0 raises
    // the argument error in either case.
    if (value <= 0) RaiseArgument("The second size setting must be greater than 0");
    if (!GatedService_IsConfigurable(service)) RaiseException("The second size setting cannot be changed on this service");
    service->sizeSetting2 = value;
    GatedService_QueueRenderCommand(service, value, 1);
}
int32_t GatedService_GetSizeSetting2() { return GatedService_ReadSizeSetting(GatedServiceOrRaise(), 1); }

void GatedService_Configure(uint32_t a, int32_t b) {
    GatedService* service = GatedServiceOrRaise();
    // The first value is unsigned, so a script's -1 arrives as 4294967295 and the upper bound
    // refuses it, while 0 passes.
    if (a > 1024 || b < 1 || b > 9)
        RaiseException("Configure takes a first value of at most 1024 and a second value from 1 to 9");
    service->Configure(a, b);
}

void GatedService_SetCapacity(int32_t value) {
    GatedService* service = GatedServiceOrRaise();
    // Setting the current capacity returns before the other checks, so it succeeds even on a
    // service that cannot be configured, and the settings are not applied again.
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
    // The service's false answer is reported as a bad count, with c in the message.
    if (!::orrery::GatedService_Request(service, a, b, c)) {
        ScriptError error{};
        Script_MakeArgumentError(&error, "A request needs a count of 0 or more, not %d", c);
        FatalError(&error);
    }
}

uint64_t GatedService_Submit(const GatedRequestRecord* request) {
    GatedService* service = ServiceObjectOrRaise();
    GatedServiceSubmitRecord record;
    std::memcpy(record.lead, request->lead, sizeof record.lead);
    LabeledArray_Init(record.values, 77);
    // The array reference is the script's word: one that names no live
    // managed object is no array (an empty list).
    ScriptObject* values = nullptr;
    ManagedRecordField_Load(&values, &request->values);
    ManagedArray_BindNative(&record.values, &values);
    std::memcpy(record.trail, request->trail, sizeof record.trail);
    // The result is kept in a local so that the bound array can be freed after the service has
    // used it and before returning.
    const uint64_t result = ::orrery::GatedService_Submit(service, &record);
    LabeledArray_FreeAndReset(record.values);
    return result;
}

}  // namespace script

namespace {

// The unnamed namespace is opened again down here because the rows refer to functions in script,
// which must be declared first. A new entry point also needs a row here, since both functions
// below work from this table.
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
    ORRERY_SCRIPT_ENTRY(GatedService_DescribeEntry),
    ORRERY_SCRIPT_ENTRY(GatedService_ApplyToEntryA),
    ORRERY_SCRIPT_ENTRY(GatedService_ApplyToEntryB),
    ORRERY_SCRIPT_ENTRY(GatedService_ApplyToEntryC),
    ORRERY_SCRIPT_ENTRY(GatedService_ApplyToMaterialSlot),
    ORRERY_SCRIPT_ENTRY(GatedService_GetMaterialSlotDimensions),
    ORRERY_SCRIPT_ENTRY(GatedService_PublishEntry),
};

}  // namespace

BindingTable GatedServiceBindings_Bindings() { return kBindings; }
void GatedServiceBindings_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
