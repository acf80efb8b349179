#include "scripting/message_senders.h"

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

void RequireObject(const void* object) {
  if (object != nullptr) return;
  static const ScriptArgDescriptor kSelf = {"self", nullptr, nullptr, nullptr};
  ScriptError error{};
  Script_MakeNullReferenceError(&error, &kSelf);
  FatalError(&error);
}

}  // namespace

void PlatformChannel_SendEventA(PlatformChannel* channel) {
  RequireObject(channel);
  SendWithTarget(kPlatformChannelEventA, channel, channel->target);
}

void ExclusiveStream_SendEventB(ExclusiveStream* stream) {
  RequireObject(stream);
  SendWithTarget(kExclusiveStreamEventB, stream, stream->target);
}

void EngineEvent_SendC(void* object) { SendObject(kEngineEventC, object); }
void EngineEvent_SendD(void* object) { SendObject(kEngineEventD, object); }

}  // namespace orrery
