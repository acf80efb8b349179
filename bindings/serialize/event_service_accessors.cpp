#include "bindings/serialize/event_service_accessors.h"

#include <new>
#include <optional>

#include "core/memory/memory_label.h"
#include "scripting/script_errors.h"
#include "scripting/utf16_text.h"
#include "scripting/entry_point_shapes.h"
#include "serialize/json/transfer_request.h"

namespace orrery {
namespace {

constexpr uint32_t kLockSpinCount = 200;
constexpr int kListenerAllocLine = 71;
constexpr int kListenerFreeLine = 81;

uint8_t Normalise(uint8_t value) { return value != 0 ? 1 : 0; }

bool TableOwnerReady(EventService* service) {
    LiveEntriesOwner* owner = service->liveEntries.owner;
    return owner == nullptr || owner->IsReady();
}

// The fixed routine through which the service calls a listener.
void ListenerRoutine(EventListener* listener, const ShortString*) { listener->word1 += 1; }

void TextResult(ScriptStringView* out, const ShortString* text) {
    if (text == nullptr) {
        *out = {EmptyUtf16Text, 0};
        return;
    }
    Utf16Buffer_FromUtf8(out, ShortString_CStr(*text), ShortString_Size(*text));
}

void SetTextSetting(ShortString EventService::*setting, const ScriptStringView* text) {
    ScriptTextArg value(text);
    EventService* service = g_eventService->service;
    if (service == nullptr) return;
    ShortString_CopyFrom(service->*setting, value.text());
    service->OnOverrideChanged();
}

void GetTextSetting(ShortString EventService::*setting, ScriptStringView* out) {
    TextResult(out, g_eventService->service != nullptr ? &(g_eventService->service->*setting) : nullptr);
}

}  // namespace

int32_t EventService_EntryObjectRequest(const ScriptStringView* name, const ScriptStringView* qualifier,
                                        ScriptObject* object) {
    ScriptObject* slot;
    ScriptText_HoldReference(&slot, object);
    ScriptTextArg n(name), q(qualifier);
    EventService* service = g_eventService->service;
    if (service == nullptr) return EventResult_Unavailable;
    return LiveEntries_ObjectRequest(&service->liveEntries, n.get(), q.get(), slot);
}

int32_t EventService_EntryExtendedObjectRequest(const ScriptStringView* name,
                                                const ScriptStringView* qualifier, int32_t numberA,
                                                ScriptObject* object, int32_t numberB,
                                                const ScriptStringView* text) {
    ScriptObject* slot;
    ScriptText_HoldReference(&slot, object);
    ScriptTextArg n(name), q(qualifier), t(text);
    EventService* service = g_eventService->service;
    if (service == nullptr) return EventResult_Unavailable;
    return LiveEntries_ExtendedObjectRequest(&service->liveEntries, n.get(), q.get(), numberA, slot, numberB,
                                             t.get());
}

int32_t EventService_EntryCheckedObjectRequest(const ScriptStringView* name,
                                               const ScriptStringView* qualifier, int32_t number,
                                               ScriptObject* object) {
    ScriptObject* slot;
    ScriptText_HoldReference(&slot, object);
    ScriptTextArg n(name), q(qualifier);
    EventService* service = g_eventService->service;
    if (service == nullptr || !TableOwnerReady(service)) return EventResult_Unavailable;
    return LiveEntries_CheckedObjectRequest(&service->liveEntries, n.get(), q.get(), number, slot);
}

int32_t EventService_EntryValueRequest(const ScriptStringView* name, const ScriptStringView* qualifier,
                                       float valueA, float valueB, uint8_t flag) {
    ScriptTextArg n(name), q(qualifier);
    EventService* service = g_eventService->service;
    if (service == nullptr || !TableOwnerReady(service)) return EventResult_Unavailable;
    LiveEntries_ValueRequest(&service->liveEntries, n.get(), q.get(), valueA, valueB, Normalise(flag) != 0,
                             true);
    return EventResult_Ok;
}

int32_t EventService_EntryExtendedValueRequest(const ScriptStringView* name,
                                               const ScriptStringView* qualifier, float valueA, float valueB,
                                               uint8_t flag, int32_t number, const ScriptStringView* text) {
    ScriptTextArg n(name), q(qualifier), t(text);
    EventService* service = g_eventService->service;
    if (service == nullptr) return EventResult_Unavailable;
    return LiveEntries_ExtendedValueRequest(&service->liveEntries, n.get(), q.get(), valueA, valueB,
                                            Normalise(flag) != 0, number, t.get());
}

EventListener* EventListener_Create(ScriptObject* callback, const ScriptStringView* name) {
    ScriptObject* slot;
    ScriptText_HoldReference(&slot, callback);
    ScriptTextArg text(name);
    void* block = AllocLabeled(LabelledAllocator_Instance(), sizeof(EventListener), 8, kEventListenerLabel,
                               kAllocFlagMayRefuse, __FILE__, kListenerAllocLine);
    if (block == nullptr) return nullptr;
    auto* listener = static_cast<EventListener*>(block);
    listener->word0 = 0;
    ShortString_CopyConstructWithLabel(listener->name, text.text(), kEventListenerLabel);
    listener->routine = &ListenerRoutine;
    listener->callback = nullptr;
    ScriptSlot_Store(&listener->callback, slot);
    listener->word1 = 0;
    listener->flags = 0;
    listener->word2 = 0;
    listener->byte0 = 0;
    if (g_eventService->service != nullptr)
        g_eventService->service->RegisterListener(listener, g_eventService->service->listenerDispatcher);
    return listener;
}

void EventListener_Destroy(EventListener* listener) {
    if (listener == nullptr) return;
    if (g_eventService->service != nullptr) g_eventService->service->UnregisterListener(listener);
    ShortString_Destroy(listener->name);
    LabelledAllocator* hub = LabelledAllocator_Instance();
    if (!FreeLabeled(hub, listener, kEventListenerLabel, __FILE__, kListenerFreeLine) &&
        LabelledAllocator_Ready(hub))
        CrtFree(listener);
}

uint8_t EventListener_GetFlag(const EventListener* listener) {
    return static_cast<uint8_t>(listener->flags & 0xFF);
}

void EventService_ResumeIfPending() {
    EventService* service = g_eventService->service;
    if (service == nullptr || service->serviceRunning == 0 || service->resumePending == 0) return;
    service->resumePending = 0;
    service->Resume();
}

uint8_t EventService_GetOptionByte() { return g_eventService->service != nullptr ? g_eventService->service->optionByte : 0; }

void EventService_GetTextSettingA(ScriptStringView* out) { GetTextSetting(&EventService::textSettingA, out); }
void EventService_GetTextSettingB(ScriptStringView* out) { GetTextSetting(&EventService::textSettingB, out); }
void EventService_GetTextSettingC(ScriptStringView* out) { GetTextSetting(&EventService::textSettingC, out); }
void EventService_SetTextSettingA(const ScriptStringView* text) {
    SetTextSetting(&EventService::textSettingA, text);
}
void EventService_SetTextSettingB(const ScriptStringView* text) {
    SetTextSetting(&EventService::textSettingB, text);
}

bool EventService_EnsureSetup() {
    EventService* service = g_eventService->service;
    if (service == nullptr) return false;
    if (service->setupDone == 1) return true;
    ShortString record;  // the set-up record: the module's identifying text
    ShortString_InitWithLabel(record, kMemoryLabelTemp);
    ShortString_Assign(record, "events", 6);
    const bool done = service->Setup(record) == 0;
    if (done) service->setupDone = 1;
    ShortString_Destroy(record);
    return done;
}

int32_t EventService_NamedObjectRequest(const ScriptStringView* text1, ScriptObject* object, int32_t number,
                                        const ScriptStringView* text2) {
    ScriptObject* slot;
    ScriptText_HoldReference(&slot, object);
    ScriptTextArg a(text1), b(text2);
    EventService* service = g_eventService->service;
    if (service == nullptr) return 1;
    return service->NamedObjectRequest(a.get(), slot, number, b.get());
}

void EventService_NamedNotice(const ScriptStringView* text) {
    ScriptTextArg a(text);
    if (g_eventService->service != nullptr) g_eventService->service->NamedNotice(a.get());
}

int64_t EventService_ForwardedOp(void*, void*, void*, void*) { return 0; }

int64_t EventService_ForwardedEntry(void* a, void* b, void* c, void* d) {
    return EventService_ForwardedOp(a, b, c, d);
}

void EventService_LockObject() {
    if (g_eventService->service != nullptr && g_eventService->service->lockedObject != nullptr)
        RecursiveMutex_Lock(&g_eventService->service->lockedObject->mutex, kLockSpinCount);
}

void EventService_UnlockObject() {
    if (g_eventService->service != nullptr && g_eventService->service->lockedObject != nullptr)
        RecursiveMutex_Unlock(&g_eventService->service->lockedObject->mutex);
}

void TransferOperation_LockOwner(TransferOperation* operation) {
    if (operation->owner != nullptr) RecursiveMutex_Lock(&operation->owner->mutex, kLockSpinCount);
}

void TransferOperation_UnlockOwner(TransferOperation* operation) {
    if (operation->owner != nullptr) RecursiveMutex_Unlock(&operation->owner->mutex);
}

void ServiceObject_SetOptionFlag(ServiceObject* object, uint8_t value) {
    object->optionFlag = Normalise(value);
}

void ServiceModule_SetTextPair(const ScriptStringView* first, const ScriptStringView* second) {
    std::optional<ScriptTextArg> a, b;
    if (ScriptText_HasData(first)) a.emplace(first);
    if (ScriptText_HasData(second)) b.emplace(second);
    ServiceModule_SetTextPairImpl(&g_moduleTextTarget, a ? a->get() : nullptr, b ? b->get() : nullptr);
}

void* ModuleObject_GetFirstWord(void* object) { return *static_cast<void**>(object); }

int64_t ServiceModule_GuardedCall() {
    if (g_moduleModeRecord.mode == 1) return ServiceModule_GuardedCallImpl(0);
    Script_RaiseException("This operation is not available in the current mode.");
}

int32_t ServiceContext_GetWord() { return g_serviceContext != nullptr ? g_serviceContext->word : 0; }
int64_t ServiceContext_GetValueA() { return g_serviceContext != nullptr ? g_serviceContext->valueA : 0; }
int64_t ServiceContext_GetValueB() { return g_serviceContext != nullptr ? g_serviceContext->valueB : 0; }
uint8_t ServiceContext_GetFlag() { return g_serviceContext != nullptr ? g_serviceContext->flag : 0; }

void ServiceContext_GetText(ScriptStringView* out) {
    TextResult(out, g_serviceContext != nullptr ? ServiceContext_GetTextImpl(g_serviceContext) : nullptr);
}

void AuxService_GetText(ScriptStringView* out) {
    AuxService* aux = g_auxService;
    if (aux == nullptr || aux->enabled == 0) {
        *out = {EmptyUtf16Text, 0};
        return;
    }
    TextResult(out, &aux->text);
}

BindingTable EventServiceAccessors_Bindings() {
    static const BindingEntry kTable[] = {
        ORRERY_ENTRY_POINT(EventService_EntryObjectRequest),
        ORRERY_ENTRY_POINT(EventService_EntryExtendedObjectRequest),
        ORRERY_ENTRY_POINT(EventService_EntryCheckedObjectRequest),
        ORRERY_ENTRY_POINT(EventService_EntryValueRequest),
        ORRERY_ENTRY_POINT(EventService_EntryExtendedValueRequest),
        ORRERY_ENTRY_POINT(EventListener_Create),
        ORRERY_ENTRY_POINT(EventListener_Destroy),
        ORRERY_ENTRY_POINT(EventListener_GetFlag),
        ORRERY_ENTRY_POINT(EventService_ResumeIfPending),
        ORRERY_ENTRY_POINT(EventService_GetOptionByte),
        ORRERY_ENTRY_POINT(EventService_GetTextSettingA),
        ORRERY_ENTRY_POINT(EventService_GetTextSettingB),
        ORRERY_ENTRY_POINT(EventService_GetTextSettingC),
        ORRERY_ENTRY_POINT(EventService_SetTextSettingA),
        ORRERY_ENTRY_POINT(EventService_SetTextSettingB),
        ORRERY_ENTRY_POINT(EventService_EnsureSetup),
        ORRERY_ENTRY_POINT(EventService_NamedObjectRequest),
        ORRERY_ENTRY_POINT(EventService_NamedNotice),
        ORRERY_ENTRY_POINT(EventService_ForwardedEntry),
        ORRERY_ENTRY_POINT(EventService_LockObject),
        ORRERY_ENTRY_POINT(EventService_UnlockObject),
        ORRERY_ENTRY_POINT(TransferOperation_LockOwner),
        ORRERY_ENTRY_POINT(TransferOperation_UnlockOwner),
        ORRERY_ENTRY_POINT(ServiceObject_SetOptionFlag),
        ORRERY_ENTRY_POINT(ServiceModule_SetTextPair),
        ORRERY_ENTRY_POINT(ModuleObject_GetFirstWord),
        ORRERY_ENTRY_POINT(ServiceModule_GuardedCall),
        ORRERY_ENTRY_POINT(ServiceContext_GetWord),
        ORRERY_ENTRY_POINT(ServiceContext_GetValueA),
        ORRERY_ENTRY_POINT(ServiceContext_GetValueB),
        ORRERY_ENTRY_POINT(ServiceContext_GetFlag),
        ORRERY_ENTRY_POINT(ServiceContext_GetText),
        ORRERY_ENTRY_POINT(AuxService_GetText),
    };
    return kTable;
}

}  // namespace orrery
