// The event service of the script-facing event module: accepts event records,
// keeps an enabled state per event name, entries addressed by {name, number,
// qualifier} and a handful of switches, and the module's other globals
// (connection settings, service context, auxiliary service, mode record).
// This is the service as far as its entry points use it: every operation
// behind an entry point is a virtual member with a plain default, so a host
// (or a test) can put its own service in place. Main thread.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <tuple>

#include "core/threading/recursive_mutex.h"
#include "core/strings/short_string.h"
#include "serialize/json/event_record.h"
#include "serialize/json/typed_value.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

// Managed objects pass through here opaquely; only the bindings look inside.
struct ScriptObject;
class EngineObject;

enum EventServiceResult : int32_t {
    EventResult_Ok = 0,
    EventResult_Unavailable = 2,
    EventResult_InvalidArgument = 6,
};

// An entry found by {name, number, qualifier}.
struct EventEntry {
    uint8_t hasIntValue = 0;
    int32_t intValue = 0;
    ShortString textValue;
};

struct LiveEntry {
    uint8_t enabled = 1;
};

// Owner of the live entry table; checked requests wait for it.
class LiveEntriesOwner {
public:
    virtual ~LiveEntriesOwner() = default;
    virtual bool IsReady() { return true; }
};

struct LiveEntries {
    std::map<std::string, LiveEntry> entries;
    LiveEntriesOwner* owner = nullptr;
};

struct EventPendingBlock {
    int32_t mark = 0;
};

// An object of the module whose mutex scripts may take.
struct ServiceLockable {
    RecursiveMutex mutex;
};

struct EventListener;
using EventPendingRoutine = void (*)(void* block);

class EventService {
public:
    EventService();
    virtual ~EventService();
    EventService(const EventService&) = delete;
    EventService& operator=(const EventService&) = delete;

    // Operations named by the entry points.
    virtual int32_t SubmitPrepared(EventRecord* record, uint64_t header, int32_t one, bool flag,
                                   int64_t prepared);
    virtual bool IsReady() { return true; }
    virtual void Resume() {}
    virtual bool IsOverriddenByHost() { return false; }

    // The service's own work behind the entry points; defaults do the least.
    virtual int32_t CheckState() { return EventResult_Ok; }
    virtual bool IsNameKnown(const ShortString&) { return true; }
    virtual int32_t PrepareRecord(EventRecord* record, int64_t* prepared);
    virtual void OnOverrideChanged() {}
    virtual void ApplyPrimaryOption() {}
    virtual void ApplySecondaryOption() {}
    virtual int32_t TextNumberRequest(const ShortString* text1, double number, const ShortString* text2,
                                      const ShortString* text3, const ShortString* text4, bool flag);
    virtual int32_t SubmitRecord(EventRecord* record);
    virtual int32_t KeyedRequest(const ShortString* name, int32_t number, const ShortString* qualifier);
    virtual int32_t KeyedFlagRequest(const ShortString* name, bool flag, int32_t number,
                                     const ShortString* qualifier);
    virtual int32_t KeyedExtendedRequest(const ShortString* name, int32_t valueA, int32_t number,
                                         const ShortString* qualifier, int32_t valueB,
                                         const ShortString* textA, const ShortString* textB);
    virtual int32_t KeyedObjectRequest(const ShortString* name, ScriptObject* object, int32_t number,
                                       const ShortString* qualifier);
    virtual int32_t KeyedObjectRequestDirect(const ShortString* name, ScriptObject* object, int32_t number,
                                             const ShortString* qualifier);
    virtual EventEntry* LookupEntry(const ShortString* name, int32_t number, const ShortString* qualifier);
    virtual void PostCallback(void* dispatcherObject, EventPendingRoutine routine, void* block);
    virtual void RegisterListener(EventListener* listener, void* dispatcherObject);
    virtual void UnregisterListener(EventListener* listener);
    virtual int32_t Setup(const ShortString& record);
    virtual int32_t NamedObjectRequest(const ShortString* text1, ScriptObject* object, int32_t number,
                                       const ShortString* text2);
    virtual void NamedNotice(const ShortString* text);

    int32_t serviceState = 1;
    uint64_t headerValue = 0;
    uint8_t activated = 0;
    uint8_t activationBlocked = 0;
    uint8_t serviceEnabled = 1;
    ShortString pendingText;
    EventPendingBlock pendingBlock;
    void* dispatcher = nullptr;
    int32_t serviceRunning = 0;
    uint8_t configOverride = 0;
    LiveEntries liveEntries;
    uint8_t scriptOverride = 0;
    uint8_t serviceOverride = 0;
    uint8_t secondaryOptionRequested = 0;
    uint8_t primaryOptionRequested = 0;
    uint8_t primaryOptionAvailable = 0;
    uint8_t defaultNameState = 1;
    std::map<std::string, uint8_t> nameStates;
    std::map<std::string, bool> nameOverrides;
    uint8_t resumePending = 0;
    void* listenerDispatcher = nullptr;
    ShortString textSettingA;
    ShortString textSettingB;
    ShortString textSettingC;
    int32_t setupDone = 0;
    SettingsStore settingsStore;
    ServiceLockable* lockedObject = nullptr;
    uint8_t optionByte = 0;

    // Entries the service holds for LookupEntry, by {name, number, qualifier}.
    std::map<std::tuple<std::string, int32_t, std::string>, EventEntry> keyedEntries;
};

// Requests against the live entry table: 0 for an enabled entry of the name,
// 2 otherwise.
int32_t LiveEntries_ObjectRequest(LiveEntries* table, const ShortString* name, const ShortString* qualifier,
                                  ScriptObject* object);
int32_t LiveEntries_ExtendedObjectRequest(LiveEntries* table, const ShortString* name,
                                          const ShortString* qualifier, int32_t numberA, ScriptObject* object,
                                          int32_t numberB, const ShortString* text);
int32_t LiveEntries_CheckedObjectRequest(LiveEntries* table, const ShortString* name,
                                         const ShortString* qualifier, int32_t number, ScriptObject* object);
int32_t LiveEntries_ValueRequest(LiveEntries* table, const ShortString* name, const ShortString* qualifier,
                                 float valueA, float valueB, bool flag, bool always);
int32_t LiveEntries_ExtendedValueRequest(LiveEntries* table, const ShortString* name,
                                         const ShortString* qualifier, float valueA, float valueB, bool flag,
                                         int32_t number, const ShortString* text);

// The service the entry points reach. The shipped library starts with a
// service of the plain defaults above (every request handed on answers 0,
// every name is known and enabled); a host may put its own in its place.
// Null before start-up and after shutdown.
struct EventServiceHooks {
    EventService* service = nullptr;
};
extern HookSlot<EventServiceHooks> g_eventService;
void EventService_InstallHooks(const EventServiceHooks& hooks);
void EventService_UninstallHooks();
// Start-up's: makes the shipped service and installs it; shutdown's: takes it back.
void EventService_InstallStandIn();
void EventService_UninstallStandIn();

// The entry of the key, made when new (service side).
EventEntry& EventService_AddEntry(EventService& service, const char* name, int32_t number,
                                  const char* qualifier);
void EventService_PendingRoutine(void* block);

// Settings of the connection module (the net module's ModuleSettings), read
// by the event entry points and set by scripts. The capability is the
// module's engine sub-object: it hears about the switch bytes beside it.
struct ConnectionSettings;
class TransportCapability {
public:
    virtual ~TransportCapability() = default;
    virtual bool IsAvailable() { return false; }
    // After a switch byte was stored.
    virtual void ApplySwitches(const ConnectionSettings& /*settings*/) {}
    virtual void Refresh() {}
    virtual void SetSuspended(bool /*suspended*/) {}
};
struct ConnectionSettings {
    TransportCapability* transportCapability = nullptr;
    uint8_t transportFlag = 0;  // the first switch byte
    uint8_t transportSwitchB = 0;
    uint8_t optionA = 0;
    uint8_t optionB = 0;
    int32_t retryLimit = 0;
    ShortString sharedText;
    ShortString displayName;
    // The object whose change listeners hear the tracked settings; may be null.
    EngineObject* changeTarget = nullptr;
};
extern ConnectionSettings* g_connectionSettings;

// Second global of the module: values scripts read.
class ServiceContext {
public:
    virtual ~ServiceContext() = default;
    virtual const ShortString* GetText() { return &text; }
    int32_t word = 0;
    int64_t valueA = 0;
    int64_t valueB = 0;
    uint8_t flag = 0;
    ShortString text;
};
extern ServiceContext* g_serviceContext;
const ShortString* ServiceContext_GetTextImpl(ServiceContext* context);

// Third global, may be null.
struct AuxService {
    uint8_t enabled = 0;
    ShortString text;
};
extern AuxService* g_auxService;

struct ModuleModeRecord {
    uint32_t mode = 0;
};
extern ModuleModeRecord g_moduleModeRecord;

// Receives the text pair of ServiceModule_SetTextPair.
struct ModuleTextTarget {
    ShortString first;
    ShortString second;
    uint8_t hasFirst = 0;
    uint8_t hasSecond = 0;
};
extern ModuleTextTarget g_moduleTextTarget;
void ServiceModule_SetTextPairImpl(ModuleTextTarget* target, const ShortString* first,
                                   const ShortString* second);
int64_t ServiceModule_GuardedCallImpl(int32_t argument);

// A module object with an option flag byte.
struct ServiceObject {
    uint8_t optionFlag = 0;
};

}  // namespace orrery
