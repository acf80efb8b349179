#include "bindings/simulation/sim_lookups_script.h"

#include "objects/identity/instance_id_map.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/utf16_text.h"
#include "services/jobs/main_thread.h"
#include "simulation/sim_joint.h"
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
    SimMessageRecord record{kSimMessageTypeTag, nullptr, 0};
    GcWriteBarrier(nullptr, &record.object, object);
    if (component != nullptr && component->owner != nullptr)
        GameEntity_SendMessage(component->owner, message, &record);
}

}  // namespace

ScriptObject* SimSourceShape_GetSourceObject(SimSourceShape* shape) {
    return WrapperOf(SimSourceShape_SourceObject(shape));
}

ScriptObject* SimLookup_WrapperOfId(const int32_t* id) {
    if (!MainThread_IsCurrent() || *id == 0) return nullptr;
    return WrapperOf(ResolveInstanceId(id));
}

ScriptObject* SimLookup_WrapperOfIdResolved(const int32_t* id) { return SimLookup_WrapperOfId(id); }

ScriptObject* SimJoint_GetLinkedObjectA(SimJointComponent* j) { return WrapperOf(SimJoint_LinkedObjectA(j)); }
ScriptObject* SimJoint_GetLinkedObjectB(SimJointComponent* j) { return WrapperOf(SimJoint_LinkedObjectB(j)); }
void SimJoint_SetLinkedObjectAScript(SimJointComponent* j, ScriptObject* o) {
    SimJoint_SetLinkedObjectA(j, ManagedToNativeObject(o));
}
void SimJoint_SetLinkedObjectBScript(SimJointComponent* j, ScriptObject* o) {
    SimJoint_SetLinkedObjectB(j, ManagedToNativeObject(o));
}
ScriptObject* SimShape_GetAssociatedObject(SimShapeComponent* s) { return WrapperOf(s->AssociatedObject()); }
ScriptObject* SimShape_GetUserObject(SimShapeComponent* s) { return WrapperOf(SimShape_UserObject(s)); }
ScriptObject* SimShape_GetReferencedObject(SimShapeComponent* s) {
    return WrapperOf(SimShape_ReferencedObject(s));
}
void SimShape_SetReferencedObjectScript(SimShapeComponent* s, ScriptObject* o) {
    SimShape_SetReferencedObject(s, ManagedToNativeObject(o));
}

void SimMessage_SendOne(Component* c, ScriptObject* o) { Send(c, kSimMessageOne, o); }
void SimMessage_SendTwo(Component* c, ScriptObject* o) { Send(c, kSimMessageTwo, o); }
void SimMessage_SendThree(Component* c, ScriptObject* o) { Send(c, kSimMessageThree, o); }

void SimService_NamedOperationScript(ScriptObject* object, ScriptObject* name) {
    if (g_simLookupServices->namedOperation == nullptr) return;
    if (name == nullptr) return SimService_NamedOperation(object, nullptr);
    ShortString text;
    ScriptString_ToShortString(&text, name);
    SimService_NamedOperation(object, ShortString_CStr(text));
    ShortString_Destroy(text);
}

}  // namespace orrery
