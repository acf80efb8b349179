// The remaining script entry points of the event-service module: requests on
// the live entry table, listeners, text settings, set-up, the module's other
// globals and the lock pairs of its locked objects. A missing service or
// context answers 2, false, 0 or the empty text instead of being touched.
#pragma once

#include <cstdint>

#include "core/strings/short_string.h"
#include "scripting/binding_table.h"
#include "scripting/script_runtime_api.h"
#include "serialize/json/event_service.h"

namespace orrery {

struct TransferOperation;

// The native side of a managed event listener.
struct EventListener {
    uint64_t word0;
    ShortString name;
    void (*routine)(EventListener* listener, const ShortString* event);
    ScriptObject* callback;
    uint64_t word1;
    uint16_t flags;
    uint32_t word2;
    uint8_t byte0;
};
static_assert(sizeof(EventListener) == 88);
static_assert(offsetof(EventListener, routine) == 48);
static_assert(offsetof(EventListener, callback) == 56);
static_assert(offsetof(EventListener, flags) == 72);

inline constexpr MemoryLabel kEventListenerLabel = 9;

int32_t EventService_EntryObjectRequest(const ScriptStringView* name, const ScriptStringView* qualifier,
                                        ScriptObject* object);
int32_t EventService_EntryExtendedObjectRequest(const ScriptStringView* name,
                                                const ScriptStringView* qualifier, int32_t numberA,
                                                ScriptObject* object, int32_t numberB,
                                                const ScriptStringView* text);
int32_t EventService_EntryCheckedObjectRequest(const ScriptStringView* name,
                                               const ScriptStringView* qualifier, int32_t number,
                                               ScriptObject* object);
int32_t EventService_EntryValueRequest(const ScriptStringView* name, const ScriptStringView* qualifier,
                                       float valueA, float valueB, uint8_t flag);
int32_t EventService_EntryExtendedValueRequest(const ScriptStringView* name,
                                               const ScriptStringView* qualifier, float valueA, float valueB,
                                               uint8_t flag, int32_t number, const ScriptStringView* text);

EventListener* EventListener_Create(ScriptObject* callback, const ScriptStringView* name);
void EventListener_Destroy(EventListener* listener);
uint8_t EventListener_GetFlag(const EventListener* listener);

void EventService_ResumeIfPending();
uint8_t EventService_GetOptionByte();
void EventService_GetTextSettingA(ScriptStringView* out);
void EventService_GetTextSettingB(ScriptStringView* out);
void EventService_GetTextSettingC(ScriptStringView* out);
void EventService_SetTextSettingA(const ScriptStringView* text);
void EventService_SetTextSettingB(const ScriptStringView* text);
bool EventService_EnsureSetup();
int32_t EventService_NamedObjectRequest(const ScriptStringView* text1, ScriptObject* object, int32_t number,
                                        const ScriptStringView* text2);
void EventService_NamedNotice(const ScriptStringView* text);
int64_t EventService_ForwardedEntry(void* a, void* b, void* c, void* d);
int64_t EventService_ForwardedOp(void* a, void* b, void* c, void* d);
void EventService_LockObject();
void EventService_UnlockObject();
void TransferOperation_LockOwner(TransferOperation* operation);
void TransferOperation_UnlockOwner(TransferOperation* operation);
void ServiceObject_SetOptionFlag(ServiceObject* object, uint8_t value);
void ServiceModule_SetTextPair(const ScriptStringView* first, const ScriptStringView* second);
void* ModuleObject_GetFirstWord(void* object);
int64_t ServiceModule_GuardedCall();

int32_t ServiceContext_GetWord();
int64_t ServiceContext_GetValueA();
int64_t ServiceContext_GetValueB();
uint8_t ServiceContext_GetFlag();
void ServiceContext_GetText(ScriptStringView* out);
void AuxService_GetText(ScriptStringView* out);

// The registration table, under the entry points' own names.
BindingTable EventServiceAccessors_Bindings();

}  // namespace orrery
