// The stand-in simulation's side of the components' own service tables:
// each call is recorded by the installed stand-in under the service's name,
// what a service sets is kept on the component it is given (the values a
// script reads back), and what it computes is what an empty scene answers:
// the owner's own position, the object it was given, the records a test set.
#include "simulation/external/external_simulation_standin.h"

#include "math/transform_component.h"
#include "math/transform_ops.h"
#include "simulation/external_sim_element.h"
#include "simulation/sim_body.h"
#include "simulation/sim_global_settings.h"
#include "simulation/sim_joint.h"
#include "simulation/sim_kind_range_joints.h"
#include "simulation/sim_rigid.h"
#include "simulation/sim_scene_queries.h"
#include "simulation/sim_module.h"
#include "simulation/sim_scene_registry.h"
#include "simulation/sim_shape.h"
#include "simulation/sim_source_shape.h"

namespace orrery {
namespace {

using S = ExternalSimStandIn;

// Records a call whose one word is the component's address; services that also report arguments
// call RecordService themselves.
void Record(const char* service, const void* component) { S::RecordService(service, {S::Word(component)}); }

}  // namespace

// The tables come in as pointers inside a struct passed by value, so what is assigned here lands
// in the caller's tables. Just the entries named below are written; the others keep what the
// caller put there.
void ExternalSimStandIn_AnswerComponentTables(ExternalSimComponentTables h) {
    // The global settings keep what the simulation is told.
    h.settingSetters->setAcceleration = [](SimGlobalSettings* g, const Vector3f* v) {
        // The call is recorded before the null test, so a call on a null settings object still
        // shows up in the list while nothing is stored. The vector is read either way and must not
        // be null.
        S::RecordService("settings.setAcceleration", {S::Word(g), S::Word(v->x), S::Word(v->y), S::Word(v->z)});
        if (g != nullptr) g->accelerationVector = *v;
    };
    // The member pointer picks which float is set. It is not among the recorded words, so a test
    // that wants to know which field changed has to read the settings object itself.
    h.settingSetters->setScalar = [](SimGlobalSettings* g, float SimGlobalSettings::*field, float value) {
        S::RecordService("settings.setScalar", {S::Word(g), S::Word(value)});
        if (g != nullptr) g->*field = value;
    };
    h.shape->applyGroupWord = [](SimShapeComponent* shape, uint32_t word) {
        S::RecordService("shape.applyGroupWord", {S::Word(shape), word});
    };
    // Goes from the shape to its owner, to the owner's transform, to the position. A shape with no
    // owner, or an owner with no transform, gets the zero vector; otherwise the first three lanes
    // are returned and the fourth is dropped.
    h.shape->ownerWorldPosition = [](SimShapeComponent* shape) {
        Record("shape.ownerWorldPosition", shape);
        TransformComponent* transform =
            shape->owner != nullptr ? GameEntity_TransformComponent(shape->owner) : nullptr;
        if (transform == nullptr) return Vector3f{};
        const Float4 p = TransformOps_GetPosition(transform);
        return Vector3f{p.x, p.y, p.z};
    };
    h.shape->setReferencedObject = [](SimShapeComponent* shape, const int32_t* id) {
        S::RecordService("shape.setReferencedObject", {S::Word(shape), S::Word(*id)});
        shape->referencedObjectId = *id;
    };
    // Hands back the referenced object as it came, null included, with no fallback to one derived
    // from the shape.
    h.shape->effectiveObject = [](EngineObject* referenced, SimShapeComponent* shape) {
        S::RecordService("shape.effectiveObject", {S::Word(referenced), S::Word(shape)});
        return referenced;
    };
    // Radius and distance are recorded by value, but the position and direction go in as pointers,
    // so the list tells which vectors were passed and not what they held. The hits come from the
    // records set under the same service name.
    h.every->sphereSweepEvery = [](LabeledArray<SimHit>* out, int32_t scene, const Vector3f* position, float radius,
                                  const Vector3f* direction, float distance, uint32_t mask, int32_t mode) {
        S::RecordService("query.sphereSweepEvery", {S::Word(scene), S::Word(position), S::Word(radius),
                                                    S::Word(direction), S::Word(distance), mask, S::Word(mode)});
        S::AnswerServiceRecords("query.sphereSweepEvery", out);
    };
    h.every->rayEvery = [](LabeledArray<SimHit>* out, int32_t scene, const SimRay* ray, float distance, uint32_t mask,
                          int32_t mode) {
        S::RecordService("query.rayEvery",
                         {S::Word(scene), S::Word(ray), S::Word(distance), mask, S::Word(mode)});
        S::AnswerServiceRecords("query.rayEvery", out);
    };
    h.every->sphereOverlapEvery = [](LabeledArray<EngineObject*>* out, int32_t scene, const Vector3f* position,
                                    float radius, uint32_t mask, int32_t mode) {
        S::RecordService("query.sphereOverlapEvery",
                         {S::Word(scene), S::Word(position), S::Word(radius), mask, S::Word(mode)});
        S::AnswerServiceRecords("query.sphereOverlapEvery", out);
    };
    // Reads two words from the handle, so the caller must pass at least two; both are recorded.
    h.links->collectLinks = [](const uint64_t* sceneObject, LabeledArray<SimBodyComponent*>* out) {
        S::RecordService("body.collectLinks", {sceneObject[0], sceneObject[1]});
        S::AnswerServiceRecords("body.collectLinks", out);
    };
    // A joint keeps the objects it is linked to; the frame and blocks it is
    // sent go to the simulation only.
    h.joint->apply = [](SimJointComponent* joint) { Record("joint.apply", joint); };
    // Just the first handle word is recorded, with the index and the block's pointer; the block's
    // contents are not copied.
    h.joint->sendParamBlock = [](const uint64_t* handles, int32_t index, const ParamBlock* block) {
        S::RecordService("joint.sendParamBlock", {handles[0], S::Word(index), S::Word(block)});
    };
    h.joint->prepareRotation = [](const Quaternionf* rotation) {
        S::RecordService("joint.prepareRotation",
                         {S::Word(rotation->x), S::Word(rotation->y), S::Word(rotation->z), S::Word(rotation->w)});
        return *rotation;
    };
    // The id arrives by pointer but is recorded and stored by value, so the caller's variable may
    // go away after the call.
    h.joint->setLinkedObjectA = [](SimJointComponent* joint, const int32_t* id) {
        S::RecordService("joint.setLinkedObjectA", {S::Word(joint), S::Word(*id)});
        joint->linkedObjectIdA = *id;
    };
    h.joint->setLinkedObjectB = [](SimJointComponent* joint, const int32_t* id) {
        S::RecordService("joint.setLinkedObjectB", {S::Word(joint), S::Word(*id)});
        joint->linkedObjectIdB = *id;
    };
}

SimBodyServices ExternalSimStandIn_BodyServices() {
    SimBodyServices s;
    s.refreshPlacement = [](SimBodyComponent* body) { Record("body.refreshPlacement", body); };
    // The flag is taken to match the table's signature and is not recorded, so calls with true and
    // false look the same in the list.
    s.refreshAxes = [](SimBodyComponent* body, bool) { Record("body.refreshAxes", body); };
    s.refreshAxis = [](SimBodyComponent* body, int32_t axis, bool) {
        S::RecordService("body.refreshAxis", {S::Word(body), S::Word(axis)});
    };
    s.recomputeDerived = [](SimBodyComponent* body) { Record("body.recomputeDerived", body); };
    s.collectShapes = [](const uint64_t* handle, LabeledArray<SimShapeComponent*>* out) {
        S::RecordService("body.collectShapes", {handle[0]});
        S::AnswerServiceRecords("body.collectShapes", out);
    };
    // The axis indexes axisBlocks directly, so it must be a valid index for that array. The block
    // is copied whole, while the list holds just the body and the axis.
    s.setAxisBlock = [](SimBodyComponent* body, int32_t axis, const AxisBlock* block, bool) {
        S::RecordService("body.setAxisBlock", {S::Word(body), S::Word(axis)});
        body->axisBlocks[axis] = *block;
    };
    // Writes through the pointer it is given; the list names the body and the value but not which
    // word was changed.
    s.setAxisField = [](SimBodyComponent* body, uint32_t* word, uint32_t value) {
        S::RecordService("body.setAxisField", {S::Word(body), value});
        *word = value;
    };
    return s;
}

SimRigidServices ExternalSimStandIn_RigidServices() {
    SimRigidServices s;
    s.rebuild = [](SimRigidComponent* rigid) { Record("rigid.rebuild", rigid); };
    s.pushVector = [](SimRigidComponent* rigid, const Vector3f* v) {
        S::RecordService("rigid.pushVector", {S::Word(rigid), S::Word(v->x), S::Word(v->y), S::Word(v->z)});
    };
    s.prepareMove = [](SimRigidComponent* rigid) { Record("rigid.prepareMove", rigid); };
    s.collectShapes = [](SimRigidComponent* rigid, LabeledArray<SimShapeComponent*>* out) {
        Record("rigid.collectShapes", rigid);
        S::AnswerServiceRecords("rigid.collectShapes", out);
    };
    s.modeEntry = [](SimRigidComponent* rigid) { Record("rigid.modeEntry", rigid); };
    s.sweepEvery = [](LabeledArray<SimHit>* out, const uint64_t* handles, const Vector3f* direction, float distance,
                      uint32_t mask, int32_t mode) {
        S::RecordService("rigid.sweepEvery", {handles[0], S::Word(direction), S::Word(distance), mask, S::Word(mode)});
        S::AnswerServiceRecords("rigid.sweepEvery", out);
    };
    return s;
}

SimKindJointServices ExternalSimStandIn_KindJointServices() {
    SimKindJointServices s;
    s.rebuild = [](SimKindJointComponent* joint) { Record("kindJoint.rebuild", joint); };
    s.applyKind2 = [](SimKindJointComponent* joint) { Record("kindJoint.applyKind2", joint); };
    s.applyKind6 = [](SimKindJointComponent* joint) { Record("kindJoint.applyKind6", joint); };
    s.applyBlock = [](SimKindJointComponent* joint) { Record("kindJoint.applyBlock", joint); };
    // The stand-in takes a drive block as it is given.
    s.normalizeBlock = [](const DriveBlock* block) {
        // The recorded address here is the block's, not a joint's, so these calls cannot be
        // matched to a joint.
        Record("kindJoint.normalizeBlock", block);
        return *block;
    };
    return s;
}

SimKindJointServiceSetters ExternalSimStandIn_KindJointSetters() {
    SimKindJointServiceSetters s;
    s.setJointKind = [](SimKindJointComponent* joint, int32_t kind) {
        S::RecordService("kindJoint.setJointKind", {S::Word(joint), S::Word(kind)});
        joint->jointKind = kind;
    };
    return s;
}

ExternalSimServiceHooks ExternalSimStandIn_ElementServices() {
    ExternalSimServiceHooks s;
    s.onElementReset = [](ExternalSimObject* owner) { Record("element.reset", owner); };
    return s;
}

// The stand-in's module object: what the simulation module holds while the
// simulation is loaded.
struct StandInModule {
    // Goes from 0 to 1 in module.initialize and back to 0 whenever a module is created.
    uint8_t initialised = 0;
};
// One static object stands for the module, so repeated creates return the same address and nobody
// has to free it.
StandInModule g_standInModule;

ExternalSimOtherServices ExternalSimStandIn_OtherServices() {
    ExternalSimOtherServices s;
    s.settings.listenerChanged = [](const Vector3f* field) {
        S::RecordService("settings.listenerChanged", {S::Word(field->x), S::Word(field->y), S::Word(field->z)});
    };
    s.settings.refresh = [](SimGlobalSettings* settings) { Record("settings.refresh", settings); };
    s.module.create = [](const void* descriptor, int32_t flags) -> void* {
        S::RecordService("module.create", {S::Word(descriptor), S::Word(flags)});
        // A second create resets the object that the first caller still holds, so it counts as not
        // initialised again.
        g_standInModule = StandInModule{};
        return &g_standInModule;
    };
    s.module.initialize = [](void* module) {
        Record("module.initialize", module);
        // The cast relies on the pointer being the one module.create returned.
        static_cast<StandInModule*>(module)->initialised = 1;
    };
    s.sourceShape.setSourceObject = [](SimSourceShape* shape, const int32_t* id) {
        S::RecordService("sourceShape.setSourceObject", {S::Word(shape), S::Word(*id)});
        shape->sourceObjectId = *id;
    };
    // The stand-in's shapes sit where they are asked about.
    s.pose.worldPose = [](SimPose* out, SimShapeComponent* shape, const Vector3f* position,
                          const Quaternionf* rotation) {
        // The pose is built from the position and rotation arguments alone; the shape is recorded
        // and not read.
        Record("shape.worldPose", shape);
        *out = SimPose_At(*position, *rotation);
    };
    // It keeps no simulation objects of its own: a lookup answers what a test
    // set, else none.
    s.owner.getSimObject = [](const SimShapeComponent* shape) -> SimObjectRecord* {
        Record("owner.getSimObject", shape);
        // Starts at zero so that, with no answer set, the lookup returns null. A test sets the
        // answer as the bytes of a pointer, which are copied over this word.
        uint64_t found = 0;
        S::AnswerService("owner.getSimObject", &found, sizeof found);
        return reinterpret_cast<SimObjectRecord*>(found);
    };
    s.objects.find = [](int32_t id) -> SimObjectRecord* {
        S::RecordService("objects.find", {S::Word(id)});
        uint64_t found = 0;
        S::AnswerService("objects.find", &found, sizeof found);
        return reinterpret_cast<SimObjectRecord*>(found);
    };
    s.stamp.recordStamp = [](SimBodyComponent* body) {
        Record("body.recordStamp", body);
        int32_t stamp = 0;
        S::AnswerService("body.recordStamp", &stamp, sizeof stamp);
        return stamp;
    };
    return s;
}

}  // namespace orrery
