/*
 * Gives scripts the managed wrappers of simulation source objects and of objects named by instance
 * id, and sends three simulation messages to a component's entity. Lookups end in WrapperOf, and
 * the message functions differ only in the GameMessage they pass to Send.
 */
#include "bindings/script7/sim_lookups_script.h"

#include "objects/instance_id_map.h"
#include "scripting/native_object_wrapper.h"
#include "services/main_thread.h"
#include "simulation/sim_source_shape.h"

namespace orrery {

const GameMessage kSimMessageOne{0x5301, "OnSimulationMessageOne"};
const GameMessage kSimMessageTwo{0x5302, "OnSimulationMessageTwo"};
const GameMessage kSimMessageThree{0x5303, "OnSimulationMessageThree"};

namespace {

constexpr uint32_t kSimMessageTypeTag = 0x53494d31;

ScriptObject* WrapperOf(EngineObject* object) {
  ScriptObject* wrapper = nullptr;
  NativeToManagedObject(&wrapper, object);
  return wrapper;
}

void Send(Component* component, const GameMessage& message, ScriptObject* object) {
  // The record lives on this stack frame and its address is what the message carries, so a
  // receiver must not keep the pointer after the call returns.
  SimMessageRecord record{kSimMessageTypeTag, nullptr, 0};
  GcWriteBarrier(nullptr, &record.object, object);
  // A null component, or one without an owner, drops the message silently.
  if (component != nullptr && component->owner != nullptr) GameEntity_SendMessage(component->owner, message, &record);
}

}  // namespace

ScriptObject* SimSourceShape_GetSourceObject(SimSourceShape* shape) {
  return WrapperOf(SimSourceShape_SourceObject(shape));
}

ScriptObject* SimLookup_WrapperOfId(const int32_t* id) {
  // Off the main thread, or for id 0, the answer is null without touching the instance id map, so
  // a null result does not prove that the object is gone.
  if (!MainThread_IsCurrent() || *id == 0) return nullptr;
  return WrapperOf(ResolveInstanceId(id));
}

// Takes the same path as the function above, thread test included.
ScriptObject* SimLookup_WrapperOfIdResolved(const int32_t* id) { return SimLookup_WrapperOfId(id); }

void SimMessage_SendOne(Component* c, ScriptObject* o) { Send(c, kSimMessageOne, o); }
void SimMessage_SendTwo(Component* c, ScriptObject* o) { Send(c, kSimMessageTwo, o); }
void SimMessage_SendThree(Component* c, ScriptObject* o) { Send(c, kSimMessageThree, o); }

}  // namespace orrery
