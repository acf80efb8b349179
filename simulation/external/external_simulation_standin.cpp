#include "simulation/external/external_simulation_standin.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <tuple>
#include <utility>

#include "math/transform_component.h"
#include "math/transform_ops.h"
#include "services/jobs/job_queue.h"
#include "simulation/sim_global_settings.h"
#include "simulation/sim_mover.h"
#include "simulation/sim_query_jobs.h"
#include "simulation/sim_body.h"
#include "simulation/external_sim_element.h"
#include "simulation/sim_joint.h"
#include "simulation/sim_kind_range_joints.h"
#include "simulation/sim_rigid.h"
#include "simulation/sim_source_shape.h"
#include "simulation/sim_scene_queries.h"
#include "simulation/sim_shape.h"

namespace orrery {
namespace {
ExternalSimStandIn* g_installed = nullptr;
std::atomic<uint64_t> g_queryBatchesRun{0};

// Moves the owner by the full displacement, with no collision test, and derives the velocity from
// it: 0.5 units over a 0.02 s frame gives 25 units per second. The result bit is set whether or
// not the mover has an owner to move.
void MoveMover(SimMoverComponent* mover, const Vector3f* displacement) {
    const float dt = static_cast<float>(RationalTime_Seconds(SimMover_FrameDelta()));
    // With a zero or negative frame time the division is skipped and the mover keeps its earlier
    // velocity.
    if (dt > 0.0f) mover->velocity = {displacement->x / dt, displacement->y / dt, displacement->z / dt};
    mover->moveResultFlags |= kSimMoverResultBit;
    if (mover->owner == nullptr) return;
    if (TransformComponent* transform = GameEntity_TransformComponent(mover->owner))
        TransformOps_PositionOpA(transform, displacement);
}

SimMoverServices MoverServices() {
    SimMoverServices services;
    services.move = &MoveMover;
    // The stand-in's objects are always live: switching one changes nothing
    // it answers.
    services.setActive = [](SimShapeComponent*, bool) {};
    services.toWorld = &SimMover_OffsetToWorld;
    services.frameDelta = &SimMover_FrameDelta;
    services.setUpperScalar = [](SimMoverComponent* mover, float value) { mover->upperScalar = value; };
    services.setScalarG = [](SimMoverComponent* mover, float value) { mover->scalarG = value; };
    return services;
}

// One scheduled batch: the kind's function and what the script passed.
struct QueryBatch {
    SimQueryJobFunction function;
    uint64_t a1, a2, a4;
    int32_t a3, a6, a7;
};

// Runs as the job and owns the record: it deletes it after the function returns, so the function
// must neither free the pointer nor keep it.
void RunQueryBatch(void* record) {
    auto* batch = static_cast<QueryBatch*>(record);
    batch->function(batch);
    delete batch;
}

// Ignores the record, since a batch has no results to produce here. Relaxed order is enough
// because the count is a bare total that guards no other data. A test has to let the batch's job
// finish before it reads the total.
void CountQueryBatch(void*) { g_queryBatchesRun.fetch_add(1, std::memory_order_relaxed); }

SimQueryJobServices QueryJobServices() {
    SimQueryJobServices services;
    // Binding by reference fills the table itself; every kind of query job gets the same counter,
    // so the total does not tell the kinds apart.
    for (SimQueryJobFunction& function : services.functions) function = &CountQueryBatch;
    services.scheduleJob = [](JobFence* out, uint64_t a1, uint64_t a2, int32_t a3, uint64_t a4, int32_t a6,
                              int32_t a7, const SimQueryJobDescriptor* descriptor) {
        // The initialiser follows the struct's member order, not the parameter order, which is why
        // a4 comes before a3. Ownership passes to the job, and RunQueryBatch frees the record.
        auto* batch = new QueryBatch{descriptor->function, a1, a2, a4, a3, a6, a7};
        Job_Schedule(out, &RunQueryBatch, batch);
    };
    return services;
}
}  // namespace

uint64_t ExternalSimStandIn_QueryBatchesRun() { return g_queryBatchesRun.load(std::memory_order_relaxed); }

// Every table the stand-in answers, as one set.
struct StandInHooks {
    ExternalDispatchHooks dispatch;
    SimSettingsServiceSetters settingSetters;
    SimSettingsObjectServices settingObjects;
    SimSceneServices scene;
    SimShapeServices shape;
    SimQueryEveryServices every;
    SimBodyLinkServices links;
    SimBodyQueryServices bodyQueries;
    SimJointServices joint;
    SimRigidServiceAccessors rigid;
    SimLookupServices lookups;
    SimQueryHooks query;
};

// The tables in place before a stand-in answered them, given back when it
// goes; what the stand-in does not answer stays as it was.
struct ExternalSimStandIn::SavedServices {
    // An instance takes over the twelve tables listed here. SimBodyServices, SimMoverServices and
    // SimQueryJobServices, for example, are not among them; ExternalSimStandIn_InstallHooks fills
    // those.
    ScopedHooks<ExternalDispatchHooks> dispatch{ExternalDispatchFn};
    ScopedHooks<SimSettingsServiceSetters> settingSetters{SimSettings_ServiceSetters};
    ScopedHooks<SimSettingsObjectServices> settingObjects{SimSettings_ObjectServices};
    ScopedHooks<SimSceneServices> scene{SimScene_Services};
    ScopedHooks<SimShapeServices> shape{g_simShapeServices};
    ScopedHooks<SimQueryEveryServices> every{g_simQueryEveryServices};
    ScopedHooks<SimBodyLinkServices> links{g_simBodyLinkServices};
    ScopedHooks<SimBodyQueryServices> bodyQueries{g_simBodyQueryServices};
    ScopedHooks<SimJointServices> joint{g_simJointServices};
    ScopedHooks<SimRigidServiceAccessors> rigid{SimRigid_ServiceAccessors};
    ScopedHooks<SimLookupServices> lookups{g_simLookupServices};
    ScopedHooks<SimQueryHooks> query{SimQuery_Prepare};

    // Ties references to the live tables, so assigning to the result writes all of them at once.
    // The order has to match Tables below, as the two tuples are copied position by position.
    auto Slots() {
        return std::tie(dispatch.Edit(), settingSetters.Edit(), settingObjects.Edit(), scene.Edit(),
                        shape.Edit(), every.Edit(), links.Edit(), bodyQueries.Edit(), joint.Edit(),
                        rigid.Edit(), lookups.Edit(), query.Edit());
    }
    static auto Tables(StandInHooks& h) {
        return std::tie(h.dispatch, h.settingSetters, h.settingObjects, h.scene, h.shape, h.every, h.links,
                        h.bodyQueries, h.joint, h.rigid, h.lookups, h.query);
    }
    // The stand-in's answers over what the slots hold.
    void AnswerAll() {
        StandInHooks h;
        // Copying the live tables first is what keeps the entries Answer does not set; starting
        // from a blank set, the write back would wipe them.
        Tables(h) = Slots();
        ExternalSimStandIn::Answer(h);
        Slots() = Tables(h);
    }
};

// The global is set before the tables change, so a hook called as soon as it is in place finds
// this instance.
ExternalSimStandIn::ExternalSimStandIn() : previousInstance_(g_installed), saved_(new SavedServices) {
    g_installed = this;
    saved_->AnswerAll();
}

ExternalSimStandIn::~ExternalSimStandIn() {
    delete saved_;
    g_installed = previousInstance_;
}

// Starts from default tables, so an entry Answer does not set is installed as its default rather
// than kept from before, unlike on the constructor's path. No copy of the old tables is saved, and
// the hooks begin to record once an instance exists.
void ExternalSimStandIn_InstallHooks() {
    StandInHooks h{};
    ExternalSimStandIn::Answer(h);
    ExternalDispatch_InstallHooks(h.dispatch);
    SimSettingsServiceSetters_InstallHooks(h.settingSetters);
    SimSettingsObjectServices_InstallHooks(h.settingObjects);
    SimSceneServices_InstallHooks(h.scene);
    SimShapeServices_InstallHooks(h.shape);
    SimQueryEveryServices_InstallHooks(h.every);
    SimBodyLinkServices_InstallHooks(h.links);
    SimBodyQueryServices_InstallHooks(h.bodyQueries);
    SimJointServices_InstallHooks(h.joint);
    SimRigidServiceAccessors_InstallHooks(h.rigid);
    SimLookupServices_InstallHooks(h.lookups);
    SimQuery_InstallHooks(h.query);
    SimBodyServices_InstallHooks(ExternalSimStandIn_BodyServices());
    SimRigidServices_InstallHooks(ExternalSimStandIn_RigidServices());
    SimKindJointServices_InstallHooks(ExternalSimStandIn_KindJointServices());
    SimKindJointServiceSetters_InstallHooks(ExternalSimStandIn_KindJointSetters());
    ExternalSimServiceHooks_InstallHooks(ExternalSimStandIn_ElementServices());
    const ExternalSimOtherServices other = ExternalSimStandIn_OtherServices();
    SimSettingsServices_InstallHooks(other.settings);
    SimModuleServices_InstallHooks(other.module);
    SimSourceShapeHooks_InstallHooks(other.sourceShape);
    SimShapePose_InstallHooks(other.pose);
    SimOwner_InstallHooks(other.owner);
    SimObjectRegistry_InstallHooks(other.objects);
    SimBodyStamp_InstallHooks(other.stamp);
    SimMoverServices_InstallHooks(MoverServices());
    SimQueryJobServices_InstallHooks(QueryJobServices());
}

// Keeps the bit pattern rather than converting to an integer, so 1.0f is recorded as 0x3F800000
// and the upper half of the word is zero. 0.0f and -0.0f give different words.
uint64_t ExternalSimStandIn::Word(float value) { return std::bit_cast<uint32_t>(value); }

void ExternalSimStandIn::RecordService(const char* service, std::initializer_list<uint64_t> words) {
    if (g_installed == nullptr) return;
    Keep(g_installed->serviceCalls_, ExternalSimServiceCall{service, std::vector<uint64_t>(words)});
}

// Copies the bytes, replacing an earlier answer for the name; AnswerService serves them again on
// each later call. A size of zero still counts as an answer: AnswerService then returns true and
// writes nothing.
void ExternalSimStandIn::SetServiceAnswerBytes(const std::string& service, const void* bytes, size_t size) {
    const auto* first = static_cast<const uint8_t*>(bytes);
    serviceAnswers_[service].assign(first, first + size);
}

const std::vector<uint8_t>* ExternalSimStandIn::ServiceAnswerBytes(const char* service) {
    if (g_installed == nullptr) return nullptr;
    auto answer = g_installed->serviceAnswers_.find(service);
    return answer == g_installed->serviceAnswers_.end() ? nullptr : &answer->second;
}

// False means that nothing was written, so several hooks preset the output to the value they want
// by default. A shorter answer fills the front and leaves the rest: 4 bytes into an 8-byte word
// change its first 4 bytes.
bool ExternalSimStandIn::AnswerService(const char* service, void* out, size_t size) {
    const std::vector<uint8_t>* answer = ServiceAnswerBytes(service);
    if (answer == nullptr) return false;
    // Never more than the caller's storage, however long the answer.
    std::memcpy(out, answer->data(), std::min(size, answer->size()));
    return true;
}

std::vector<ExternalSimServiceCall> ExternalSimStandIn::ServiceCallsOf(const std::string& service) const {
    std::vector<ExternalSimServiceCall> result;
    for (const ExternalSimServiceCall& call : serviceCalls_) {
        if (call.service == service) result.push_back(call);
    }
    return result;
}

namespace {
// Shared by the limit hooks: four words, the joint and then the x, y and z bits, with the service
// name telling which limit was set.
void RecordLimit(const char* name, SimJointComponent* joint, const Vector3f* v) {
    using S = ExternalSimStandIn;
    S::RecordService(name, {S::Word(joint), S::Word(v->x), S::Word(v->y), S::Word(v->z)});
}
// The rigid component's numbered services, one recorder per number.
constexpr const char* kRigidOperationNames[10] = {
    "rigid.operation0", "rigid.operation1", "rigid.operation2", "rigid.operation3", "rigid.operation4",
    "rigid.operation5", "rigid.operation6", "rigid.operation7", "rigid.operation8", "rigid.operation9"};
// The number is a template argument because a plain function cannot carry a captured index; each
// instantiation is a separate function that records under its own name.
template <int I>
void RigidOperation(SimRigidComponent* rigid, const void* argument) {
    ExternalSimStandIn::RecordService(kRigidOperationNames[I],
                                      {ExternalSimStandIn::Word(rigid), ExternalSimStandIn::Word(argument)});
}
constexpr const char* kRigidVectorNames[3] = {"rigid.setVector0", "rigid.setVector1", "rigid.setVector2"};
template <int I>
void RigidSetVector(SimRigidComponent* rigid, const Vector3f* v) {
    using S = ExternalSimStandIn;
    S::RecordService(kRigidVectorNames[I], {S::Word(rigid), S::Word(v->x), S::Word(v->y), S::Word(v->z)});
}
constexpr const char* kRigidGetVectorNames[2] = {"rigid.getVector0", "rigid.getVector1"};
// Returns the caller's scratch. With no answer set, its contents come back as the caller left
// them, so the default is whatever scratch held before.
template <int I>
const Vector3f* RigidGetVector(SimRigidComponent* rigid, Vector3f* scratch) {
    ExternalSimStandIn::RecordService(kRigidGetVectorNames[I], {ExternalSimStandIn::Word(rigid)});
    ExternalSimStandIn::AnswerService(kRigidGetVectorNames[I], scratch, sizeof(*scratch));
    return scratch;
}
constexpr const char* kBodyAccessorNames[4] = {"body.accessor0", "body.accessor1", "body.accessor2",
                                               "body.accessor3"};
template <int I>
void BodyAccessor(SimBodyComponent* body, void* argument) {
    ExternalSimStandIn::RecordService(kBodyAccessorNames[I],
                                      {ExternalSimStandIn::Word(body), ExternalSimStandIn::Word(argument)});
}
// Expands to one assignment per number, so operations[3] gets the recorder named rigid.operation3.
// The sequence must not run past the ten names in kRigidOperationNames.
template <int... I>
void InstallRigidOperations(SimRigidServiceAccessors& rigid, std::integer_sequence<int, I...>) {
    ((rigid.operations[I] = &RigidOperation<I>), ...);
}

}  // namespace

void ExternalSimStandIn::Answer(StandInHooks& h) {
    h.dispatch.dispatch = &ExternalSimStandIn::Dispatch;
    using S = ExternalSimStandIn;
    h.settingSetters.setPairWithFlag = [](SimGlobalSettings* g, int32_t a, int32_t b, bool flag) {
        S::RecordService("settings.setPairWithFlag", {S::Word(g), S::Word(a), S::Word(b), S::Word(flag)});
    };
    h.settingSetters.setPair = [](SimGlobalSettings* g, int32_t a, int32_t b) {
        S::RecordService("settings.setPair", {S::Word(g), S::Word(a), S::Word(b)});
    };
    h.settingObjects.first = [](SimGlobalSettings* g, int32_t object) {
        S::RecordService("settings.objectFirst", {S::Word(g), S::Word(object)});
    };
    h.settingObjects.second = [](SimGlobalSettings* g, int32_t object) {
        S::RecordService("settings.objectSecond", {S::Word(g), S::Word(object)});
    };
    h.settingObjects.scaled = [](SimGlobalSettings* g, int32_t object, float value, float constant,
                                 uint16_t a, uint16_t b) {
        S::RecordService("settings.objectScaled", {S::Word(g), S::Word(object), S::Word(value),
                                                   S::Word(constant), S::Word(a), S::Word(b)});
    };
    h.scene.withSettings = [](SimGlobalSettings* g, int32_t a, int32_t b) {
        S::RecordService("scene.withSettings", {S::Word(g), S::Word(a), S::Word(b)});
    };
    h.scene.withScene = [](const int32_t* scene, int32_t id, bool flag, int32_t c) {
        S::RecordService("scene.withScene", {S::Word(scene), S::Word(id), S::Word(flag), S::Word(c)});
    };
    h.scene.byId = [](int32_t id) { S::RecordService("scene.byId", {S::Word(id)}); };
    h.scene.byId64 = [](int64_t id) { S::RecordService("scene.byId64", {S::Word(id)}); };
    h.shape.worldFrame = [](SimShapeComponent* shape, SimShapeFrame* out) {
        S::RecordService("shape.worldFrame", {S::Word(shape)});
        S::AnswerService("shape.worldFrame", out, sizeof(*out));
    };
    // The list gets just the x lanes of the two positions, and the argument as a pointer; the y
    // and z lanes show up in the answer alone.
    h.shape.worldPoint = [](Vector3f* out, SimShapeComponent* shape, const Vector3f* position,
                            const SimShapeFrame* frame, const Vector3f* argument) {
        // Answers the frame's position + rotated argument + the world position.
        S::RecordService("shape.worldPoint", {S::Word(shape), S::Word(position->x),
                                              S::Word(frame->position.x), S::Word(argument)});
        Vector3f rotated{};
        // The argument is rotated into a temporary before the sums. With position (1, 0, 0), frame
        // position (0, 2, 0), no rotation and argument (0, 0, 3), the answer is (1, 2, 3).
        Quaternion_RotateVector(&rotated, &frame->rotation, argument);
        *out = {position->x + frame->position.x + rotated.x, position->y + frame->position.y + rotated.y,
                position->z + frame->position.z + rotated.z};
    };
    h.shape.query = [](SimShapeComponent* shape, const void* a, const void* b, int32_t zero, SimHit* out) {
        S::RecordService("shape.query", {S::Word(shape), S::Word(a), S::Word(b), S::Word(zero)});
        // The return value tells hit from miss: true when a test set an answer for this service,
        // even an empty one.
        return S::AnswerService("shape.query", out, sizeof(*out));
    };
    h.shape.setVectorFirst = [](SimTwoVectorShape* shape, const Vector3f* v) {
        S::RecordService("shape.setVectorFirst", {S::Word(shape), S::Word(v)});
    };
    h.shape.setVectorSecond = [](SimTwoVectorShape* shape, const Vector3f* v) {
        S::RecordService("shape.setVectorSecond", {S::Word(shape), S::Word(v)});
    };
    h.shape.setScalarFirst = [](SimScalarVectorShape* shape, float v) {
        S::RecordService("shape.setScalarFirst", {S::Word(shape), S::Word(v)});
    };
    h.shape.setScalarSecond = [](SimScalarVectorShape* shape, float v) {
        S::RecordService("shape.setScalarSecond", {S::Word(shape), S::Word(v)});
    };
    h.shape.setScalarThird = [](SimScalarVectorShape* shape, float v) {
        S::RecordService("shape.setScalarThird", {S::Word(shape), S::Word(v)});
    };
    h.shape.setVectorLast = [](SimScalarVectorShape* shape, const Vector3f* v) {
        S::RecordService("shape.setVectorLast", {S::Word(shape), S::Word(v)});
    };
    // The every-hit queries answer the records a test set for them.
    h.every.capsuleSweepEvery = [](LabeledArray<SimHit>* out, int32_t scene, const Vector3f* a,
                                   const Vector3f* b, float radius, const Vector3f* direction, float distance,
                                   uint32_t mask, int32_t mode) {
        S::RecordService("query.capsuleSweepEvery",
                         {S::Word(scene), S::Word(a), S::Word(b), S::Word(radius), S::Word(direction),
                          S::Word(distance), mask, S::Word(mode)});
        S::AnswerServiceRecords("query.capsuleSweepEvery", out);
    };
    h.every.boxSweepEvery = [](LabeledArray<SimHit>* out, int32_t scene, const Vector3f* centre,
                               const Vector3f* halfExtents, const Quaternionf* rotation,
                               const Vector3f* direction, float distance, uint32_t mask, int32_t mode) {
        S::RecordService("query.boxSweepEvery",
                         {S::Word(scene), S::Word(centre), S::Word(halfExtents), S::Word(rotation),
                          S::Word(direction), S::Word(distance), mask, S::Word(mode)});
        S::AnswerServiceRecords("query.boxSweepEvery", out);
    };
    h.every.capsuleOverlapEvery = [](LabeledArray<EngineObject*>* out, int32_t scene, const Vector3f* a,
                                     const Vector3f* b, float radius, uint32_t mask, int32_t mode) {
        S::RecordService("query.capsuleOverlapEvery",
                         {S::Word(scene), S::Word(a), S::Word(b), S::Word(radius), mask, S::Word(mode)});
        S::AnswerServiceRecords("query.capsuleOverlapEvery", out);
    };
    h.every.boxOverlapEvery = [](LabeledArray<EngineObject*>* out, int32_t scene, const Vector3f* centre,
                                 const Vector3f* halfExtents, const Quaternionf* rotation, uint32_t mask,
                                 int32_t mode) {
        S::RecordService("query.boxOverlapEvery", {S::Word(scene), S::Word(centre), S::Word(halfExtents),
                                                   S::Word(rotation), mask, S::Word(mode)});
        S::AnswerServiceRecords("query.boxOverlapEvery", out);
    };
    h.links.getLinkArray = [](const uint64_t* sceneObject, int32_t kind, LabeledArray<int32_t>* out) {
        S::RecordService("body.getLinkArray", {sceneObject[0], sceneObject[1], S::Word(kind)});
        S::AnswerServiceRecords("body.getLinkArray", out);
        // The count is read after the answer is filled in, so the return value agrees with the
        // array.
        return static_cast<int32_t>(out->count);
    };
    h.links.setLinkArray = [](const uint64_t* sceneObject, int32_t kind, const LabeledArray<int32_t>* in) {
        // Built by hand because RecordService takes an initializer list, whose length is fixed
        // where it is written, and here one word per link follows the first three. Two links give
        // five words.
        std::vector<uint64_t> words{sceneObject[0], sceneObject[1], S::Word(kind)};
        for (int32_t element : *in) words.push_back(S::Word(element));
        if (g_installed != nullptr)
            Keep(g_installed->serviceCalls_, ExternalSimServiceCall{"body.setLinkArray", std::move(words)});
    };
    h.bodyQueries.computeVector = [](SimBodyComponent* body, Vector3f* scratch) -> const Vector3f* {
        S::RecordService("body.computeVector", {S::Word(body)});
        S::AnswerService("body.computeVector", scratch, sizeof(*scratch));
        return scratch;
    };
    h.bodyQueries.queryRecord = [](SimBodyComponent* body, SimBodyRecordQuery* record) {
        // The incoming fields are recorded before AnswerService writes over the record, so the
        // list shows what was asked, not what was answered.
        S::RecordService("body.queryRecord", {S::Word(body), S::Word(record->first), S::Word(record->second),
                                              S::Word(record->object), record->filled});
        return S::AnswerService("body.queryRecord", record, sizeof(*record));
    };
    h.bodyQueries.findAttachment = [](SimBodyComponent* body, const void* argument) -> const void* {
        S::RecordService("body.findAttachment", {S::Word(body), S::Word(argument)});
        uint64_t found = 0;
        S::AnswerService("body.findAttachment", &found, sizeof found);
        return reinterpret_cast<const void*>(found);
    };
    h.joint.setFlag = [](SimJointComponent* joint, bool value) {
        S::RecordService("joint.setFlag", {S::Word(joint), S::Word(value)});
    };
    h.joint.operations[0] = [](SimJointComponent* joint, const void* argument) {
        S::RecordService("joint.operation0", {S::Word(joint), S::Word(argument)});
    };
    h.joint.operations[1] = [](SimJointComponent* joint, const void* argument) {
        S::RecordService("joint.operation1", {S::Word(joint), S::Word(argument)});
    };
    h.joint.operations[2] = [](SimJointComponent* joint, const void* argument) {
        S::RecordService("joint.operation2", {S::Word(joint), S::Word(argument)});
    };
    // A limit vector's service is recorded with its number and the lanes.
    static constexpr const char* kLimitNames[4] = {"joint.limitVector0", "joint.limitVector1",
                                                   "joint.limitVector2", "joint.limitVector3"};
    static constexpr const char* kSixAxisNames[5] = {"joint.sixAxisLimitVector0", "joint.sixAxisLimitVector1",
                                                     "joint.sixAxisLimitVector2", "joint.sixAxisLimitVector3",
                                                     "joint.sixAxisLimitVector4"};
    h.joint.setLimitVector[0] = [](SimJointComponent* j, const Vector3f* v) {
        RecordLimit(kLimitNames[0], j, v);
    };
    h.joint.setLimitVector[1] = [](SimJointComponent* j, const Vector3f* v) {
        RecordLimit(kLimitNames[1], j, v);
    };
    h.joint.setLimitVector[2] = [](SimJointComponent* j, const Vector3f* v) {
        RecordLimit(kLimitNames[2], j, v);
    };
    h.joint.setLimitVector[3] = [](SimJointComponent* j, const Vector3f* v) {
        RecordLimit(kLimitNames[3], j, v);
    };
    h.joint.setSixAxisLimitVector[0] = [](SimJointComponent* j, const Vector3f* v) {
        RecordLimit(kSixAxisNames[0], j, v);
    };
    h.joint.setSixAxisLimitVector[1] = [](SimJointComponent* j, const Vector3f* v) {
        RecordLimit(kSixAxisNames[1], j, v);
    };
    h.joint.setSixAxisLimitVector[2] = [](SimJointComponent* j, const Vector3f* v) {
        RecordLimit(kSixAxisNames[2], j, v);
    };
    h.joint.setSixAxisLimitVector[3] = [](SimJointComponent* j, const Vector3f* v) {
        RecordLimit(kSixAxisNames[3], j, v);
    };
    h.joint.setSixAxisLimitVector[4] = [](SimJointComponent* j, const Vector3f* v) {
        RecordLimit(kSixAxisNames[4], j, v);
    };
    h.rigid.setDirectFlag = [](SimRigidComponent* rigid, bool value) {
        S::RecordService("rigid.setDirectFlag", {S::Word(rigid), S::Word(value)});
    };
    h.rigid.getVector[0] = &RigidGetVector<0>;
    h.rigid.getVector[1] = &RigidGetVector<1>;
    h.rigid.getQuad = [](SimRigidComponent* rigid, Quaternionf* scratch) -> const Quaternionf* {
        S::RecordService("rigid.getQuad", {S::Word(rigid)});
        S::AnswerService("rigid.getQuad", scratch, sizeof(*scratch));
        return scratch;
    };
    h.rigid.setVector[0] = &RigidSetVector<0>;
    h.rigid.setVector[1] = &RigidSetVector<1>;
    h.rigid.setVector[2] = &RigidSetVector<2>;
    h.rigid.setRotation = [](SimRigidComponent* rigid, const Quaternionf* q) {
        S::RecordService("rigid.setRotation",
                         {S::Word(rigid), S::Word(q->x), S::Word(q->y), S::Word(q->z), S::Word(q->w)});
    };
    h.rigid.setAnsweredVector = [](SimRigidComponent* rigid, const Vector3f* v) {
        S::RecordService("rigid.setAnsweredVector",
                         {S::Word(rigid), S::Word(v->x), S::Word(v->y), S::Word(v->z)});
    };
    h.rigid.setAnsweredQuad = [](SimRigidComponent* rigid, const Quaternionf* q) {
        // Only x and w are recorded, so y and z cannot be checked through this service.
        S::RecordService("rigid.setAnsweredQuad", {S::Word(rigid), S::Word(q->x), S::Word(q->w)});
    };
    InstallRigidOperations(h.rigid, std::make_integer_sequence<int, 10>{});
    h.bodyQueries.accessors[0] = &BodyAccessor<0>;
    h.bodyQueries.accessors[1] = &BodyAccessor<1>;
    h.bodyQueries.accessors[2] = &BodyAccessor<2>;
    h.bodyQueries.accessors[3] = &BodyAccessor<3>;
    h.lookups.namedOperation = [](void* object, const char* text) {
        S::RecordService("lookup.namedOperation", {S::Word(object), S::Word(static_cast<const void*>(text))});
        // The text is copied because the recorded word is just its pointer, and the caller's
        // string may be gone by the time a test looks. A null text is kept as "(null)", and a
        // later call replaces the earlier text.
        if (g_installed != nullptr) g_installed->lastNamedText_ = text != nullptr ? text : "(null)";
    };
    h.lookups.valueQuery = [](uint64_t* out, int32_t id, uint64_t a, uint64_t b, uint64_t c,
                              uint64_t d) -> const uint64_t* {
        S::RecordService("lookup.valueQuery", {S::Word(id), a, b, c, d});
        S::AnswerService("lookup.valueQuery", out, sizeof(*out));
        return out;
    };
    h.query.prepare = [] { S::RecordService("query.prepare", {}); };
    h.query.finish = [] { S::RecordService("query.finish", {}); };
    // Fills further entries in five of the same tables. It assigns none of the entries set above,
    // so the order of the two halves does not matter.
    ExternalSimStandIn_AnswerComponentTables({&h.shape, &h.every, &h.links, &h.joint, &h.settingSetters});
}

// Replaces the command's fixed answer with a copy of the bytes. A handler for the same command
// goes first, and the fixed answer is then not used.
void ExternalSimStandIn::SetAnswerBytes(DispatchCommandId command, const void* bytes, size_t size) {
    const auto* first = static_cast<const uint8_t*>(bytes);
    answers_[command].assign(first, first + size);
}

// The handler gets the live payload, so it can both read the request and write the reply. It
// serves each later dispatch of the command until replaced.
void ExternalSimStandIn::SetHandler(DispatchCommandId command,
                                    std::function<void(uint64_t, const SimAddress*, void*)> handler) {
    handlers_[command] = std::move(handler);
}

std::vector<ExternalSimCall> ExternalSimStandIn::CallsOf(DispatchCommandId command) const {
    std::vector<ExternalSimCall> result;
    for (const ExternalSimCall& call : calls_) {
        if (call.command == command) result.push_back(call);
    }
    return result;
}

// Records first, then replies through the handler or the fixed answer, or leaves the payload alone
// when there is neither. The address is copied and must not be null; the payload may be.
void ExternalSimStandIn::Dispatch(uint64_t target, const SimAddress* address, DispatchCommandId command,
                                  void* payload) {
    // Hooks installed without a live stand-in answer nothing.
    if (g_installed == nullptr) return;
    ExternalSimStandIn& self = *g_installed;
    ExternalSimCall call{target, *address, command, {}};
    const uint32_t size = DispatchCommand_PayloadSize(command);
    // The copy is taken before a handler or answer can overwrite the payload, so the list holds
    // the request as it was sent. A null payload, or a command of size zero, is recorded as empty.
    if (payload != nullptr && size != 0) {
        const auto* bytes = static_cast<const uint8_t*>(payload);
        call.payload.assign(bytes, bytes + size);
    }
    // Kept before the handler runs, so a handler that dispatches again does so with this call
    // already recorded.
    Keep(self.calls_, std::move(call));
    if (auto handler = self.handlers_.find(command); handler != self.handlers_.end()) {
        handler->second(target, address, payload);
        return;
    }
    if (auto answer = self.answers_.find(command); answer != self.answers_.end() && payload != nullptr) {
        std::memcpy(payload, answer->second.data(), answer->second.size());
    }
}

}  // namespace orrery
