// Entry points that hand simulation-side objects to scripts: the source
// object of a source shape, instance-id lookups (main thread only) and the
// three simulation messages sent to a component's owner.
#pragma once

#include <cstdint>

#include "objects/entities/component.h"
#include "objects/entities/game_entity.h"
#include "scripting/script_runtime_api.h"

namespace orrery {

class SimJointComponent;
class SimShapeComponent;
class SimSourceShape;

// The record each message carries.
struct SimMessageRecord {
    uint32_t typeTag;
    ScriptObject* object;
    uint64_t zero;
};
extern const GameMessage kSimMessageOne;
extern const GameMessage kSimMessageTwo;
extern const GameMessage kSimMessageThree;

ScriptObject* SimSourceShape_GetSourceObject(SimSourceShape* shape);
// Null off the main thread, for id 0 and for ids that do not resolve.
ScriptObject* SimLookup_WrapperOfId(const int32_t* id);
ScriptObject* SimLookup_WrapperOfIdResolved(const int32_t* id);
ScriptObject* SimJoint_GetLinkedObjectA(SimJointComponent* joint);
ScriptObject* SimJoint_GetLinkedObjectB(SimJointComponent* joint);
void SimJoint_SetLinkedObjectAScript(SimJointComponent* joint, ScriptObject* object);
void SimJoint_SetLinkedObjectBScript(SimJointComponent* joint, ScriptObject* object);
ScriptObject* SimShape_GetAssociatedObject(SimShapeComponent* shape);
ScriptObject* SimShape_GetUserObject(SimShapeComponent* shape);
ScriptObject* SimShape_GetReferencedObject(SimShapeComponent* shape);
void SimShape_SetReferencedObjectScript(SimShapeComponent* shape, ScriptObject* object);
void SimMessage_SendOne(Component* component, ScriptObject* object);
void SimMessage_SendTwo(Component* component, ScriptObject* object);
void SimMessage_SendThree(Component* component, ScriptObject* object);
// The simulation side's named operation with the object and the string's
// text (null for a null string).
void SimService_NamedOperationScript(ScriptObject* object, ScriptObject* name);

}  // namespace orrery
