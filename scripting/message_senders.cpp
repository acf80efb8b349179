/*
 * Packs an object pointer, with or without a new handle to a managed target, into a local payload
 * and sends it through g_messageDispatcher. The payload can live on the stack because Send copies
 * it before returning.
 */
#include "scripting/message_senders.h"

#include "scripting/native_object_wrapper.h"
#include "scripting/script_errors.h"

namespace orrery {
namespace {

void SendObject(const MessageId128& id, void* object) {
    // The pointer itself is the payload, so its address is passed, not the object's.
    void* payload = object;
    MessageDispatcher_Send(g_messageDispatcher, &id, &payload, sizeof payload);
}

}  // namespace

void Message_SendWithTarget(const MessageId128& id, void* object, ManagedHandle targetWord) {
    ScriptObject* target = nullptr;
    ScriptSlot_Store(&target, ManagedHandle_Target(targetWord));
    TargetEventPayload payload{object, 0};
    if (target != nullptr) payload.handle = ScriptRuntimeApi_NewHandle(target, 0);
    MessageDispatcher_Send(g_messageDispatcher, &id, &payload, sizeof payload);
}

void EngineEvent_SendC(void* object) { SendObject(kEngineEventC, object); }
void EngineEvent_SendD(void* object) { SendObject(kEngineEventD, object); }

}  // namespace orrery
