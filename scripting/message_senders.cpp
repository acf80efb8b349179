#include "scripting/message_senders.h"

#include "scripting/native_object_wrapper.h"
#include "scripting/platform_service_bindings.h"
#include "scripting/script_errors.h"

namespace orrery {
namespace {

void SendWithTarget(const MessageId128& id, void* object, ManagedHandle targetWord) {
  ScriptObject* target = nullptr;
  ScriptSlot_Store(&target, ManagedHandle_Target(targetWord));
  TargetEventPayload payload{object, 0};
  if (target != nullptr) payload.handle = ScriptRuntimeApi_NewHandle(target, 0);
  MessageDispatcher_Send(messageDispatcher, &id, &payload, sizeof payload);
}

void SendObject(const MessageId128& id, void* object) {
  void* payload = object;
  MessageDispatcher_Send(messageDispatcher, &id, &payload, sizeof payload);
}

}  // namespace

void PlatformChannel_SendEventA(PlatformChannel* channel) {
  Script_RequireObject(channel, "self");
  SendWithTarget(kPlatformChannelEventA, channel, channel->target);
}

void ExclusiveStream_SendEventB(ExclusiveStream* stream) {
  Script_RequireObject(stream, "self");
  SendWithTarget(kExclusiveStreamEventB, stream, stream->target);
}

void EngineEvent_SendC(void* object) { SendObject(kEngineEventC, object); }
void EngineEvent_SendD(void* object) { SendObject(kEngineEventD, object); }

}  // namespace orrery
