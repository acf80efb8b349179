#include "serialize/json/event_service.h"

#include <cstring>

namespace orrery {
namespace {

std::string Key(const ShortString* text) {
    return std::string(ShortString_CStr(*text), ShortString_Size(*text));
}

int32_t LiveRequest(const LiveEntries* table, const ShortString* name) {
    const auto found = table->entries.find(Key(name));
    return found != table->entries.end() && found->second.enabled != 0 ? EventResult_Ok
                                                                       : EventResult_Unavailable;
}

}  // namespace

ORRERY_HOOK_SLOT(EventServiceHooks, g_eventService, EventService,
                 ORRERY_STANDIN_HOOK_FIELD(EventServiceHooks, service))
ConnectionSettings* g_connectionSettings = nullptr;
ServiceContext* g_serviceContext = nullptr;
AuxService* g_auxService = nullptr;
ModuleModeRecord g_moduleModeRecord;
ModuleTextTarget g_moduleTextTarget;

namespace {
EventService* g_standInService = nullptr;
}  // namespace

void EventService_InstallStandIn() {
    if (g_standInService == nullptr) g_standInService = new EventService();
    EventService_InstallHooks({g_standInService});
}

void EventService_UninstallStandIn() {
    EventService_UninstallHooks();
    delete g_standInService;
    g_standInService = nullptr;
}

EventService::EventService() = default;

EventService::~EventService() {
    for (auto& [key, entry] : keyedEntries) ShortString_Destroy(entry.textValue);
    TypedValueMap_Destroy(settingsStore.values);
    ShortString_Destroy(textSettingC);
    ShortString_Destroy(textSettingB);
    ShortString_Destroy(textSettingA);
    ShortString_Destroy(pendingText);
}

int32_t EventService::SubmitPrepared(EventRecord*, uint64_t, int32_t, bool, int64_t) {
    return EventResult_Ok;
}

int32_t EventService::PrepareRecord(EventRecord* record, int64_t* prepared) {
    *prepared = static_cast<int64_t>(record->byteCount);
    return EventResult_Ok;
}

int32_t EventService::TextNumberRequest(const ShortString*, double, const ShortString*, const ShortString*,
                                        const ShortString*, bool) {
    return EventResult_Ok;
}

int32_t EventService::SubmitRecord(EventRecord*) { return EventResult_Ok; }

int32_t EventService::KeyedRequest(const ShortString* name, int32_t, const ShortString*) {
    return LiveRequest(&liveEntries, name);
}

int32_t EventService::KeyedFlagRequest(const ShortString* name, bool, int32_t, const ShortString*) {
    return LiveRequest(&liveEntries, name);
}

int32_t EventService::KeyedExtendedRequest(const ShortString* name, int32_t, int32_t, const ShortString*,
                                           int32_t, const ShortString*, const ShortString*) {
    return LiveRequest(&liveEntries, name);
}

int32_t EventService::KeyedObjectRequest(const ShortString* name, ScriptObject*, int32_t,
                                         const ShortString*) {
    return LiveRequest(&liveEntries, name);
}

int32_t EventService::KeyedObjectRequestDirect(const ShortString* name, ScriptObject*, int32_t,
                                               const ShortString*) {
    return LiveRequest(&liveEntries, name);
}

EventEntry* EventService::LookupEntry(const ShortString* name, int32_t number, const ShortString* qualifier) {
    const auto found = keyedEntries.find({Key(name), number, Key(qualifier)});
    return found != keyedEntries.end() ? &found->second : nullptr;
}

void EventService::PostCallback(void*, EventPendingRoutine routine, void* block) { routine(block); }

void EventService::RegisterListener(EventListener*, void*) {}
void EventService::UnregisterListener(EventListener*) {}
int32_t EventService::Setup(const ShortString&) { return EventResult_Ok; }

int32_t EventService::NamedObjectRequest(const ShortString*, ScriptObject*, int32_t, const ShortString*) {
    return EventResult_Ok;
}

void EventService::NamedNotice(const ShortString*) {}

EventEntry& EventService_AddEntry(EventService& service, const char* name, int32_t number,
                                  const char* qualifier) {
    return service.keyedEntries[{name, number, qualifier}];
}

void EventService_PendingRoutine(void* block) { static_cast<EventPendingBlock*>(block)->mark = 0; }

int32_t LiveEntries_ObjectRequest(LiveEntries* table, const ShortString* name, const ShortString*,
                                  ScriptObject*) {
    return LiveRequest(table, name);
}

int32_t LiveEntries_ExtendedObjectRequest(LiveEntries* table, const ShortString* name, const ShortString*,
                                          int32_t, ScriptObject*, int32_t, const ShortString*) {
    return LiveRequest(table, name);
}

int32_t LiveEntries_CheckedObjectRequest(LiveEntries* table, const ShortString* name, const ShortString*,
                                         int32_t, ScriptObject*) {
    return LiveRequest(table, name);
}

int32_t LiveEntries_ValueRequest(LiveEntries* table, const ShortString* name, const ShortString*, float,
                                 float, bool, bool) {
    return LiveRequest(table, name);
}

int32_t LiveEntries_ExtendedValueRequest(LiveEntries* table, const ShortString* name, const ShortString*,
                                         float, float, bool, int32_t, const ShortString*) {
    return LiveRequest(table, name);
}

const ShortString* ServiceContext_GetTextImpl(ServiceContext* context) { return context->GetText(); }

void ServiceModule_SetTextPairImpl(ModuleTextTarget* target, const ShortString* first,
                                   const ShortString* second) {
    target->hasFirst = first != nullptr;
    target->hasSecond = second != nullptr;
    ShortString_Assign(target->first, first ? ShortString_CStr(*first) : "",
                       first ? ShortString_Size(*first) : 0);
    ShortString_Assign(target->second, second ? ShortString_CStr(*second) : "",
                       second ? ShortString_Size(*second) : 0);
}

int64_t ServiceModule_GuardedCallImpl(int32_t) { return 1; }

}  // namespace orrery
