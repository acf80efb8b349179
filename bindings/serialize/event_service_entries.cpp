#include "bindings/serialize/event_service_entries.h"

#include <new>

#include "scripting/utf16_text.h"
#include "serialize/json/event_service.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/managed_arrays.h"

namespace orrery {
namespace {

uint8_t Normalise(uint8_t value) { return value != 0 ? 1 : 0; }

// State guard, then readiness guard: 0 lets the request through.
int32_t CheckState(EventService* service) {
    return service == nullptr ? EventResult_Unavailable : service->CheckState();
}

int32_t CheckReady(EventService* service) {
    const int32_t state = CheckState(service);
    if (state != EventResult_Ok) return state;
    if (service->serviceEnabled == 0 || !service->IsReady()) return EventResult_Unavailable;
    return EventResult_Ok;
}

bool CombinedOverride(EventService* service) {
    return service->scriptOverride != 0 || service->serviceOverride != 0 || service->IsOverriddenByHost();
}

std::string Key(const ShortString& text) {
    return std::string(ShortString_CStr(text), ShortString_Size(text));
}

// The names of a managed string array (count at 24, references from 32). A
// null array or a negative count is an empty list; the count never reaches
// past the array's own storage.
void CollectNames(ScriptObject* array, LabeledArray<ShortString>& names) {
    LabeledArray_Init(names, kMemoryLabelTemp);
    if (array == nullptr) return;
    ManagedArray_RequireArray(array);
    if (g_scriptRuntime.ScriptRuntime_ArrayElementSize(array) != kScriptReferenceSize)
        Script_RaiseArgumentError("The names are an array of %u-byte elements, not of strings",
                                  g_scriptRuntime.ScriptRuntime_ArrayElementSize(array));
    int32_t count =
        *reinterpret_cast<const int32_t*>(reinterpret_cast<const char*>(array) + kScriptArrayLengthOffset);
    if (count < 0) count = 0;
    if (g_scriptRuntime.ScriptRuntime_ArrayCapacity != nullptr) {
        const uint32_t capacity = g_scriptRuntime.ScriptRuntime_ArrayCapacity(array);
        if (static_cast<uint32_t>(count) > capacity) count = static_cast<int32_t>(capacity);
    }
    if (count > 0) LabeledArray_SetCapacity(names, static_cast<uint64_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        if (names.count + 1 > names.Capacity()) LabeledArray_Grow(names);
        ShortString* name = names.data + names.count++;
        ShortString_InitWithLabel(*name, names.label);
        ScriptObject* element = *ScriptArray_ReferenceSlot(array, static_cast<size_t>(i));
        if (element == nullptr) continue;
        ShortString temporary;
        ScriptString_ToShortString(&temporary, element);
        ShortString_CopyFrom(*name, temporary);
        ShortString_Destroy(temporary);
    }
}

}  // namespace

int32_t EventService_TextNumberRequest(const ScriptStringView* text1, double number,
                                       const ScriptStringView* text2, const ScriptStringView* text3,
                                       const ScriptStringView* text4, uint8_t flag) {
    ScriptTextArg a(text1), b(text2), c(text3), d(text4);
    EventService* service = g_eventService->service;
    if (service == nullptr) return EventResult_Unavailable;
    return service->TextNumberRequest(a.get(), number, b.get(), c.get(), d.get(), Normalise(flag) != 0);
}

int32_t EventService_SubmitNamed(const ScriptStringView* name) {
    ScriptTextArg text(name);
    EventService* service = g_eventService->service;
    int32_t code = CheckState(service);
    if (code != EventResult_Ok) return code;
    alignas(EventRecord) unsigned char storage[sizeof(EventRecord)];
    EventRecord* record = EventRecord_Construct(storage, text.text(), kEventRecordTransientMemberLabel);
    code = service->CheckState();
    if (code == EventResult_Ok) {
        int64_t prepared = 0;
        code = service->PrepareRecord(record, &prepared);
        if (code == EventResult_Ok)
            code = service->SubmitPrepared(record, service->headerValue, 1, false, prepared);
    }
    record->~EventRecord();
    return code;
}

int32_t EventService_SubmitRecord(EventRecord* record) {
    if (record == nullptr) return EventResult_InvalidArgument;
    EventService* service = g_eventService->service;
    if (service == nullptr) return EventResult_Unavailable;
    return service->SubmitRecord(record);
}

int32_t EventService_IsNameEnabled(const ScriptStringView* name) {
    ScriptTextArg text(name);
    EventService* service = g_eventService->service;
    const int32_t code = CheckState(service);
    if (code != EventResult_Ok) return code;
    if (!service->IsNameKnown(text.text())) return EventResult_Unavailable;
    const auto found = service->nameStates.find(Key(text.text()));
    const uint8_t state = found != service->nameStates.end() ? found->second : service->defaultNameState;
    return state != 0 ? EventResult_Ok : EventResult_Unavailable;
}

int32_t EventService_SetNameEnabled(const ScriptStringView* name, uint8_t enabled) {
    ScriptTextArg text(name);
    const uint8_t value = Normalise(enabled);
    EventService* service = g_eventService->service;
    const int32_t code = CheckState(service);
    if (code != EventResult_Ok) return code;
    const std::string key = Key(text.text());
    service->nameOverrides[key] = value != 0;
    const auto live = service->liveEntries.entries.find(key);
    if (live != service->liveEntries.entries.end()) live->second.enabled = value;
    return EventResult_Ok;
}

int32_t EventService_KeyedRequest(const ScriptStringView* name, int32_t number,
                                  const ScriptStringView* qualifier) {
    ScriptTextArg n(name), q(qualifier);
    EventService* service = g_eventService->service;
    const int32_t code = CheckReady(service);
    if (code != EventResult_Ok) return code;
    return service->KeyedRequest(n.get(), number, q.get());
}

int32_t EventService_KeyedFlagRequest(const ScriptStringView* name, uint8_t flag, int32_t number,
                                      const ScriptStringView* qualifier) {
    ScriptTextArg n(name), q(qualifier);
    EventService* service = g_eventService->service;
    const int32_t code = CheckReady(service);
    if (code != EventResult_Ok) return code;
    return service->KeyedFlagRequest(n.get(), Normalise(flag) != 0, number, q.get());
}

int32_t EventService_KeyedExtendedRequest(const ScriptStringView* name, int32_t valueA, int32_t number,
                                          const ScriptStringView* qualifier, int32_t valueB,
                                          const ScriptStringView* textA, const ScriptStringView* textB) {
    ScriptTextArg n(name), q(qualifier), a(textA), b(textB);
    EventService* service = g_eventService->service;
    const int32_t code = CheckState(service);
    if (code != EventResult_Ok) return code;
    return service->KeyedExtendedRequest(n.get(), valueA, number, q.get(), valueB, a.get(), b.get());
}

int32_t EventService_KeyedExtendedRequestForEach(ScriptObject* names, int32_t valueA, int32_t number,
                                                 const ScriptStringView* qualifier, int32_t valueB,
                                                 const ScriptStringView* textA,
                                                 const ScriptStringView* textB) {
    ScriptObject* arraySlot;
    ScriptText_HoldReference(&arraySlot, names);
    LabeledArray<ShortString> collected;
    CollectNames(arraySlot, collected);
    ScriptTextArg q(qualifier), a(textA), b(textB);
    LabeledArray<ShortString> list;
    LabeledArray_Init(list, kMemoryLabelTemp);
    OwningArray_MoveAssign(list, collected);
    EventService* service = g_eventService->service;
    int32_t code = CheckState(service);
    if (code == EventResult_Ok) {
        for (ShortString& name : list)
            service->KeyedExtendedRequest(&name, valueA, number, q.get(), valueB, a.get(), b.get());
    }
    OwningArray_Destroy(list);
    OwningArray_Destroy(collected);
    return code;
}

int32_t EventService_KeyedObjectRequest(const ScriptStringView* name, ScriptObject* object, int32_t number,
                                        const ScriptStringView* qualifier) {
    ScriptObject* objectSlot;
    ScriptText_HoldReference(&objectSlot, object);
    ScriptTextArg n(name), q(qualifier);
    EventService* service = g_eventService->service;
    const int32_t code = CheckReady(service);
    if (code != EventResult_Ok) return code;
    return service->KeyedObjectRequest(n.get(), objectSlot, number, q.get());
}

int32_t EventService_KeyedObjectRequestDirect(const ScriptStringView* name, ScriptObject* object,
                                              int32_t number, const ScriptStringView* qualifier) {
    ScriptObject* objectSlot;
    ScriptText_HoldReference(&objectSlot, object);
    ScriptTextArg n(name), q(qualifier);
    EventService* service = g_eventService->service;
    if (service == nullptr) return EventResult_Unavailable;
    return service->KeyedObjectRequestDirect(n.get(), objectSlot, number, q.get());
}

int32_t EventService_SetEntryText(const ScriptStringView* name, const ScriptStringView* value, int32_t number,
                                  const ScriptStringView* qualifier) {
    ScriptTextArg n(name), v(value), q(qualifier);
    EventService* service = g_eventService->service;
    const int32_t code = CheckReady(service);
    if (code != EventResult_Ok) return code;
    EventEntry* entry = service->LookupEntry(n.get(), number, q.get());
    if (entry == nullptr) return EventResult_Unavailable;
    ShortString_CopyFrom(entry->textValue, v.text());
    return EventResult_Ok;
}

int32_t EventService_SetEntryInt(const ScriptStringView* name, int32_t value, int32_t number,
                                 const ScriptStringView* qualifier) {
    ScriptTextArg n(name), q(qualifier);
    EventService* service = g_eventService->service;
    const int32_t code = CheckReady(service);
    if (code != EventResult_Ok) return code;
    EventEntry* entry = service->LookupEntry(n.get(), number, q.get());
    if (entry == nullptr) return EventResult_Unavailable;
    entry->hasIntValue = 1;
    entry->intValue = value;
    return EventResult_Ok;
}

bool EventService_Exists() { return g_eventService->service != nullptr; }

int32_t EventService_Activate() {
    EventService* service = g_eventService->service;
    const int32_t code = CheckState(service);
    if (code != EventResult_Ok) return code;
    if (service->activated == 0 && ShortString_IsEmpty(service->pendingText) &&
        service->activationBlocked == 0) {
        service->activated = 1;
        if (service->serviceState == 2) service->Resume();
    }
    return EventResult_Ok;
}

bool EventService_GetActivated() { return g_eventService->service != nullptr && g_eventService->service->activated != 0; }

void EventService_SetActivated(uint8_t value) {
    if (g_eventService->service != nullptr) g_eventService->service->activated = Normalise(value);
}

bool EventService_IsOverridden() { return g_eventService->service != nullptr && CombinedOverride(g_eventService->service); }

void EventService_SetScriptOverride(uint8_t value) {
    EventService* service = g_eventService->service;
    if (service == nullptr) return;
    const bool before = CombinedOverride(service);
    service->scriptOverride = Normalise(value);
    const bool after =
        service->scriptOverride != 0 || service->serviceOverride != 0 || service->IsOverriddenByHost();
    if (before != after) service->OnOverrideChanged();
}

bool EventService_IsConfigOverridden() {
    EventService* service = g_eventService->service;
    return service != nullptr && (service->configOverride != 0 || service->IsOverriddenByHost());
}

void EventService_SetPrimaryOption(uint8_t value) {
    EventService* service = g_eventService->service;
    if (service == nullptr) return;
    const uint8_t v = Normalise(value);
    if (service->primaryOptionRequested == v) return;
    service->primaryOptionRequested = v;
    service->ApplyPrimaryOption();
}

bool EventService_IsPrimaryOptionActive() {
    EventService* service = g_eventService->service;
    return service != nullptr && service->primaryOptionRequested != 0 &&
           service->primaryOptionAvailable != 0 && g_connectionSettings != nullptr &&
           g_connectionSettings->transportCapability != nullptr &&
           g_connectionSettings->transportCapability->IsAvailable();
}

void EventService_SetSecondaryOption(uint8_t value) {
    EventService* service = g_eventService->service;
    if (service == nullptr) return;
    const uint8_t v = Normalise(value);
    if (service->secondaryOptionRequested == v) return;
    service->secondaryOptionRequested = v;
    service->ApplySecondaryOption();
}

bool EventService_IsSecondaryOptionActive() {
    EventService* service = g_eventService->service;
    return service != nullptr && service->secondaryOptionRequested != 0 && service->serviceEnabled != 0 &&
           g_connectionSettings != nullptr && g_connectionSettings->transportFlag != 0;
}

bool EventService_PostPending() {
    EventService* service = g_eventService->service;
    if (service == nullptr || service->serviceRunning == 0 || service->pendingBlock.mark == 0) return false;
    service->PostCallback(service->dispatcher, &EventService_PendingRoutine, &service->pendingBlock);
    return true;
}

void EventService_GetSharedSettingText(ScriptStringView* out) {
    if (g_connectionSettings == nullptr) {
        *out = {EmptyUtf16Text, 0};
        return;
    }
    const ShortString& text = g_connectionSettings->sharedText;
    Utf16Buffer_FromUtf8(out, ShortString_CStr(text), ShortString_Size(text));
}

BindingTable EventService_Bindings() {
    static const BindingEntry kTable[] = {
        ORRERY_ENTRY_POINT(EventService_TextNumberRequest),
        ORRERY_ENTRY_POINT(EventService_SubmitNamed),
        ORRERY_ENTRY_POINT_NULL_TARGET(EventService_SubmitRecord),
        ORRERY_ENTRY_POINT(EventService_IsNameEnabled),
        ORRERY_ENTRY_POINT(EventService_SetNameEnabled),
        ORRERY_ENTRY_POINT(EventService_KeyedRequest),
        ORRERY_ENTRY_POINT(EventService_KeyedFlagRequest),
        ORRERY_ENTRY_POINT(EventService_KeyedExtendedRequest),
        ORRERY_ENTRY_POINT(EventService_KeyedExtendedRequestForEach),
        ORRERY_ENTRY_POINT(EventService_KeyedObjectRequest),
        ORRERY_ENTRY_POINT(EventService_KeyedObjectRequestDirect),
        ORRERY_ENTRY_POINT(EventService_SetEntryText),
        ORRERY_ENTRY_POINT(EventService_SetEntryInt),
        ORRERY_ENTRY_POINT(EventService_Exists),
        ORRERY_ENTRY_POINT(EventService_Activate),
        ORRERY_ENTRY_POINT(EventService_GetActivated),
        ORRERY_ENTRY_POINT(EventService_SetActivated),
        ORRERY_ENTRY_POINT(EventService_IsOverridden),
        ORRERY_ENTRY_POINT(EventService_SetScriptOverride),
        ORRERY_ENTRY_POINT(EventService_IsConfigOverridden),
        ORRERY_ENTRY_POINT(EventService_SetPrimaryOption),
        ORRERY_ENTRY_POINT(EventService_IsPrimaryOptionActive),
        ORRERY_ENTRY_POINT(EventService_SetSecondaryOption),
        ORRERY_ENTRY_POINT(EventService_IsSecondaryOptionActive),
        ORRERY_ENTRY_POINT(EventService_PostPending),
        ORRERY_ENTRY_POINT(EventService_GetSharedSettingText),
    };
    return kTable;
}

}  // namespace orrery
