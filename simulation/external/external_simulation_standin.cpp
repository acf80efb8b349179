#include "simulation/external/external_simulation_standin.h"

#include <algorithm>
#include <bit>
#include <utility>

#include "simulation/sim_global_settings.h"
#include "simulation/sim_body.h"
#include "simulation/sim_joint.h"
#include "simulation/sim_rigid.h"
#include "simulation/sim_source_shape.h"
#include "simulation/sim_scene_queries.h"
#include "simulation/sim_shape.h"

namespace orrery {
namespace {
ExternalSimStandIn* g_installed = nullptr;
}  // namespace

// The service tables as they were before the stand-in answered them.
struct ExternalSimStandIn::SavedServices {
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
    void (*prepare)();
    void (*finish)();
};

ExternalSimStandIn::ExternalSimStandIn()
    : previous_(ExternalDispatchFn), previousInstance_(g_installed), saved_(new SavedServices) {
    g_installed = this;
    ExternalDispatchFn = &ExternalSimStandIn::Dispatch;
    InstallServices();
}

ExternalSimStandIn::~ExternalSimStandIn() {
    RestoreServices();
    delete saved_;
    ExternalDispatchFn = previous_;
    g_installed = previousInstance_;
}

uint64_t ExternalSimStandIn::Word(float value) { return std::bit_cast<uint32_t>(value); }

void ExternalSimStandIn::RecordService(const char* service, std::initializer_list<uint64_t> words) {
    if (g_installed == nullptr) return;
    g_installed->serviceCalls_.push_back({service, std::vector<uint64_t>(words)});
}

void ExternalSimStandIn::SetServiceAnswerBytes(const std::string& service, const void* bytes, size_t size) {
    const auto* first = static_cast<const uint8_t*>(bytes);
    serviceAnswers_[service].assign(first, first + size);
}

const std::vector<uint8_t>* ExternalSimStandIn::ServiceAnswerBytes(const char* service) {
    if (g_installed == nullptr) return nullptr;
    auto answer = g_installed->serviceAnswers_.find(service);
    return answer == g_installed->serviceAnswers_.end() ? nullptr : &answer->second;
}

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
void RecordLimit(const char* name, SimJointComponent* joint, const Vector3f* v) {
    using S = ExternalSimStandIn;
    S::RecordService(name, {S::Word(joint), S::Word(v->x), S::Word(v->y), S::Word(v->z)});
}
// The rigid component's numbered services, one recorder per number.
constexpr const char* kRigidOperationNames[10] = {
    "rigid.operation0", "rigid.operation1", "rigid.operation2", "rigid.operation3", "rigid.operation4",
    "rigid.operation5", "rigid.operation6", "rigid.operation7", "rigid.operation8", "rigid.operation9"};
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
template <int... I>
void InstallRigidOperations(std::integer_sequence<int, I...>) {
    ((SimRigid_ServiceAccessors.operations[I] = &RigidOperation<I>), ...);
}

}  // namespace

// Only the entries that the stand-in answers are replaced; the others keep
// what a test installed.
void ExternalSimStandIn::InstallServices() {
    saved_->settingSetters = SimSettings_ServiceSetters;
    saved_->settingObjects = SimSettings_ObjectServices;
    saved_->scene = SimScene_Services;
    saved_->shape = g_simShapeServices;
    saved_->every = g_simQueryEveryServices;
    saved_->links = g_simBodyLinkServices;
    saved_->bodyQueries = g_simBodyQueryServices;
    saved_->joint = g_simJointServices;
    saved_->rigid = SimRigid_ServiceAccessors;
    saved_->lookups = g_simLookupServices;
    saved_->prepare = SimQuery_Prepare;
    saved_->finish = g_simQueryFinish;
    using S = ExternalSimStandIn;
    SimSettings_ServiceSetters.setPairWithFlag = [](SimGlobalSettings* g, int32_t a, int32_t b, bool flag) {
        S::RecordService("settings.setPairWithFlag", {S::Word(g), S::Word(a), S::Word(b), S::Word(flag)});
    };
    SimSettings_ServiceSetters.setPair = [](SimGlobalSettings* g, int32_t a, int32_t b) {
        S::RecordService("settings.setPair", {S::Word(g), S::Word(a), S::Word(b)});
    };
    SimSettings_ObjectServices.first = [](SimGlobalSettings* g, int32_t object) {
        S::RecordService("settings.objectFirst", {S::Word(g), S::Word(object)});
    };
    SimSettings_ObjectServices.second = [](SimGlobalSettings* g, int32_t object) {
        S::RecordService("settings.objectSecond", {S::Word(g), S::Word(object)});
    };
    SimSettings_ObjectServices.scaled = [](SimGlobalSettings* g, int32_t object, float value, float constant,
                                           uint16_t a, uint16_t b) {
        S::RecordService("settings.objectScaled", {S::Word(g), S::Word(object), S::Word(value),
                                                   S::Word(constant), S::Word(a), S::Word(b)});
    };
    SimScene_Services.withSettings = [](SimGlobalSettings* g, int32_t a, int32_t b) {
        S::RecordService("scene.withSettings", {S::Word(g), S::Word(a), S::Word(b)});
    };
    SimScene_Services.withScene = [](const int32_t* scene, int32_t id, bool flag, int32_t c) {
        S::RecordService("scene.withScene", {S::Word(scene), S::Word(id), S::Word(flag), S::Word(c)});
    };
    SimScene_Services.byId = [](int32_t id) { S::RecordService("scene.byId", {S::Word(id)}); };
    SimScene_Services.byId64 = [](int64_t id) { S::RecordService("scene.byId64", {S::Word(id)}); };
    g_simShapeServices.worldFrame = [](SimShapeComponent* shape, SimShapeFrame* out) {
        S::RecordService("shape.worldFrame", {S::Word(shape)});
        S::AnswerService("shape.worldFrame", out, sizeof(*out));
    };
    g_simShapeServices.worldPoint = [](Vector3f* out, SimShapeComponent* shape, const Vector3f* position,
                                       const SimShapeFrame* frame, const Vector3f* argument) {
        // Answers the frame's position + rotated argument + the world position.
        S::RecordService("shape.worldPoint", {S::Word(shape), S::Word(position->x),
                                              S::Word(frame->position.x), S::Word(argument)});
        Vector3f rotated{};
        Quaternion_RotateVector(&rotated, &frame->rotation, argument);
        *out = {position->x + frame->position.x + rotated.x, position->y + frame->position.y + rotated.y,
                position->z + frame->position.z + rotated.z};
    };
    g_simShapeServices.query = [](SimShapeComponent* shape, const void* a, const void* b, int32_t zero,
                                  SimHit* out) {
        S::RecordService("shape.query", {S::Word(shape), S::Word(a), S::Word(b), S::Word(zero)});
        return S::AnswerService("shape.query", out, sizeof(*out));
    };
    g_simShapeServices.setVectorFirst = [](SimTwoVectorShape* shape, const Vector3f* v) {
        S::RecordService("shape.setVectorFirst", {S::Word(shape), S::Word(v)});
    };
    g_simShapeServices.setVectorSecond = [](SimTwoVectorShape* shape, const Vector3f* v) {
        S::RecordService("shape.setVectorSecond", {S::Word(shape), S::Word(v)});
    };
    g_simShapeServices.setScalarFirst = [](SimScalarVectorShape* shape, float v) {
        S::RecordService("shape.setScalarFirst", {S::Word(shape), S::Word(v)});
    };
    g_simShapeServices.setScalarSecond = [](SimScalarVectorShape* shape, float v) {
        S::RecordService("shape.setScalarSecond", {S::Word(shape), S::Word(v)});
    };
    g_simShapeServices.setScalarThird = [](SimScalarVectorShape* shape, float v) {
        S::RecordService("shape.setScalarThird", {S::Word(shape), S::Word(v)});
    };
    g_simShapeServices.setVectorLast = [](SimScalarVectorShape* shape, const Vector3f* v) {
        S::RecordService("shape.setVectorLast", {S::Word(shape), S::Word(v)});
    };
    // The every-hit queries answer the records a test set for them.
    g_simQueryEveryServices.capsuleSweepEvery = [](LabeledArray<SimHit>* out, int32_t scene,
                                                   const Vector3f* a, const Vector3f* b, float radius,
                                                   const Vector3f* direction, float distance, uint32_t mask,
                                                   int32_t mode) {
        S::RecordService("query.capsuleSweepEvery",
                         {S::Word(scene), S::Word(a), S::Word(b), S::Word(radius), S::Word(direction),
                          S::Word(distance), mask, S::Word(mode)});
        S::AnswerServiceRecords("query.capsuleSweepEvery", out);
    };
    g_simQueryEveryServices.boxSweepEvery = [](LabeledArray<SimHit>* out, int32_t scene,
                                               const Vector3f* centre, const Vector3f* halfExtents,
                                               const Quaternionf* rotation, const Vector3f* direction,
                                               float distance, uint32_t mask, int32_t mode) {
        S::RecordService("query.boxSweepEvery",
                         {S::Word(scene), S::Word(centre), S::Word(halfExtents), S::Word(rotation),
                          S::Word(direction), S::Word(distance), mask, S::Word(mode)});
        S::AnswerServiceRecords("query.boxSweepEvery", out);
    };
    g_simQueryEveryServices.capsuleOverlapEvery = [](LabeledArray<EngineObject*>* out, int32_t scene,
                                                     const Vector3f* a, const Vector3f* b, float radius,
                                                     uint32_t mask, int32_t mode) {
        S::RecordService("query.capsuleOverlapEvery",
                         {S::Word(scene), S::Word(a), S::Word(b), S::Word(radius), mask, S::Word(mode)});
        S::AnswerServiceRecords("query.capsuleOverlapEvery", out);
    };
    g_simQueryEveryServices.boxOverlapEvery = [](LabeledArray<EngineObject*>* out, int32_t scene,
                                                 const Vector3f* centre, const Vector3f* halfExtents,
                                                 const Quaternionf* rotation, uint32_t mask, int32_t mode) {
        S::RecordService("query.boxOverlapEvery", {S::Word(scene), S::Word(centre), S::Word(halfExtents),
                                                   S::Word(rotation), mask, S::Word(mode)});
        S::AnswerServiceRecords("query.boxOverlapEvery", out);
    };
    g_simBodyLinkServices.getLinkArray = [](const uint64_t* sceneObject, int32_t kind,
                                            LabeledArray<int32_t>* out) {
        S::RecordService("body.getLinkArray", {sceneObject[0], sceneObject[1], S::Word(kind)});
        S::AnswerServiceRecords("body.getLinkArray", out);
        return static_cast<int32_t>(out->count);
    };
    g_simBodyLinkServices.setLinkArray = [](const uint64_t* sceneObject, int32_t kind,
                                            const LabeledArray<int32_t>* in) {
        std::vector<uint64_t> words{sceneObject[0], sceneObject[1], S::Word(kind)};
        for (int32_t element : *in) words.push_back(S::Word(element));
        g_installed->serviceCalls_.push_back({"body.setLinkArray", std::move(words)});
    };
    g_simBodyQueryServices.computeVector = [](SimBodyComponent* body, Vector3f* scratch) -> const Vector3f* {
        S::RecordService("body.computeVector", {S::Word(body)});
        S::AnswerService("body.computeVector", scratch, sizeof(*scratch));
        return scratch;
    };
    g_simBodyQueryServices.queryRecord = [](SimBodyComponent* body, SimBodyRecordQuery* record) {
        S::RecordService("body.queryRecord", {S::Word(body), S::Word(record->first), S::Word(record->second),
                                              S::Word(record->object), record->filled});
        return S::AnswerService("body.queryRecord", record, sizeof(*record));
    };
    g_simBodyQueryServices.findAttachment = [](SimBodyComponent* body, const void* argument) -> const void* {
        S::RecordService("body.findAttachment", {S::Word(body), S::Word(argument)});
        uint64_t found = 0;
        S::AnswerService("body.findAttachment", &found, sizeof found);
        return reinterpret_cast<const void*>(found);
    };
    g_simJointServices.setFlag = [](SimJointComponent* joint, bool value) {
        S::RecordService("joint.setFlag", {S::Word(joint), S::Word(value)});
    };
    g_simJointServices.operations[0] = [](SimJointComponent* joint, const void* argument) {
        S::RecordService("joint.operation0", {S::Word(joint), S::Word(argument)});
    };
    g_simJointServices.operations[1] = [](SimJointComponent* joint, const void* argument) {
        S::RecordService("joint.operation1", {S::Word(joint), S::Word(argument)});
    };
    g_simJointServices.operations[2] = [](SimJointComponent* joint, const void* argument) {
        S::RecordService("joint.operation2", {S::Word(joint), S::Word(argument)});
    };
    // A limit vector's service is recorded with its number and the lanes.
    static constexpr const char* kLimitNames[4] = {"joint.limitVector0", "joint.limitVector1",
                                                   "joint.limitVector2", "joint.limitVector3"};
    static constexpr const char* kSixAxisNames[5] = {"joint.sixAxisLimitVector0", "joint.sixAxisLimitVector1",
                                                     "joint.sixAxisLimitVector2", "joint.sixAxisLimitVector3",
                                                     "joint.sixAxisLimitVector4"};
    g_simJointServices.setLimitVector[0] = [](SimJointComponent* j, const Vector3f* v) {
        RecordLimit(kLimitNames[0], j, v);
    };
    g_simJointServices.setLimitVector[1] = [](SimJointComponent* j, const Vector3f* v) {
        RecordLimit(kLimitNames[1], j, v);
    };
    g_simJointServices.setLimitVector[2] = [](SimJointComponent* j, const Vector3f* v) {
        RecordLimit(kLimitNames[2], j, v);
    };
    g_simJointServices.setLimitVector[3] = [](SimJointComponent* j, const Vector3f* v) {
        RecordLimit(kLimitNames[3], j, v);
    };
    g_simJointServices.setSixAxisLimitVector[0] = [](SimJointComponent* j, const Vector3f* v) {
        RecordLimit(kSixAxisNames[0], j, v);
    };
    g_simJointServices.setSixAxisLimitVector[1] = [](SimJointComponent* j, const Vector3f* v) {
        RecordLimit(kSixAxisNames[1], j, v);
    };
    g_simJointServices.setSixAxisLimitVector[2] = [](SimJointComponent* j, const Vector3f* v) {
        RecordLimit(kSixAxisNames[2], j, v);
    };
    g_simJointServices.setSixAxisLimitVector[3] = [](SimJointComponent* j, const Vector3f* v) {
        RecordLimit(kSixAxisNames[3], j, v);
    };
    g_simJointServices.setSixAxisLimitVector[4] = [](SimJointComponent* j, const Vector3f* v) {
        RecordLimit(kSixAxisNames[4], j, v);
    };
    SimRigid_ServiceAccessors.setDirectFlag = [](SimRigidComponent* rigid, bool value) {
        S::RecordService("rigid.setDirectFlag", {S::Word(rigid), S::Word(value)});
    };
    SimRigid_ServiceAccessors.getVector[0] = &RigidGetVector<0>;
    SimRigid_ServiceAccessors.getVector[1] = &RigidGetVector<1>;
    SimRigid_ServiceAccessors.getQuad = [](SimRigidComponent* rigid,
                                           Quaternionf* scratch) -> const Quaternionf* {
        S::RecordService("rigid.getQuad", {S::Word(rigid)});
        S::AnswerService("rigid.getQuad", scratch, sizeof(*scratch));
        return scratch;
    };
    SimRigid_ServiceAccessors.setVector[0] = &RigidSetVector<0>;
    SimRigid_ServiceAccessors.setVector[1] = &RigidSetVector<1>;
    SimRigid_ServiceAccessors.setVector[2] = &RigidSetVector<2>;
    SimRigid_ServiceAccessors.setRotation = [](SimRigidComponent* rigid, const Quaternionf* q) {
        S::RecordService("rigid.setRotation",
                         {S::Word(rigid), S::Word(q->x), S::Word(q->y), S::Word(q->z), S::Word(q->w)});
    };
    SimRigid_ServiceAccessors.setAnsweredVector = [](SimRigidComponent* rigid, const Vector3f* v) {
        S::RecordService("rigid.setAnsweredVector",
                         {S::Word(rigid), S::Word(v->x), S::Word(v->y), S::Word(v->z)});
    };
    SimRigid_ServiceAccessors.setAnsweredQuad = [](SimRigidComponent* rigid, const Quaternionf* q) {
        S::RecordService("rigid.setAnsweredQuad", {S::Word(rigid), S::Word(q->x), S::Word(q->w)});
    };
    InstallRigidOperations(std::make_integer_sequence<int, 10>{});
    g_simBodyQueryServices.accessors[0] = &BodyAccessor<0>;
    g_simBodyQueryServices.accessors[1] = &BodyAccessor<1>;
    g_simBodyQueryServices.accessors[2] = &BodyAccessor<2>;
    g_simBodyQueryServices.accessors[3] = &BodyAccessor<3>;
    g_simLookupServices.namedOperation = [](void* object, const char* text) {
        S::RecordService("lookup.namedOperation", {S::Word(object), S::Word(static_cast<const void*>(text))});
        g_installed->lastNamedText_ = text != nullptr ? text : "(null)";
    };
    g_simLookupServices.valueQuery = [](uint64_t* out, int32_t id, uint64_t a, uint64_t b, uint64_t c,
                                        uint64_t d) -> const uint64_t* {
        S::RecordService("lookup.valueQuery", {S::Word(id), a, b, c, d});
        S::AnswerService("lookup.valueQuery", out, sizeof(*out));
        return out;
    };
    SimQuery_Prepare = [] { S::RecordService("query.prepare", {}); };
    g_simQueryFinish = [] { S::RecordService("query.finish", {}); };
}

void ExternalSimStandIn::RestoreServices() {
    SimSettings_ServiceSetters.setPairWithFlag = saved_->settingSetters.setPairWithFlag;
    SimSettings_ServiceSetters.setPair = saved_->settingSetters.setPair;
    SimSettings_ObjectServices = saved_->settingObjects;
    SimScene_Services = saved_->scene;
    g_simShapeServices.worldFrame = saved_->shape.worldFrame;
    g_simShapeServices.worldPoint = saved_->shape.worldPoint;
    g_simShapeServices.query = saved_->shape.query;
    g_simShapeServices.setVectorFirst = saved_->shape.setVectorFirst;
    g_simShapeServices.setVectorSecond = saved_->shape.setVectorSecond;
    g_simShapeServices.setScalarFirst = saved_->shape.setScalarFirst;
    g_simShapeServices.setScalarSecond = saved_->shape.setScalarSecond;
    g_simShapeServices.setScalarThird = saved_->shape.setScalarThird;
    g_simShapeServices.setVectorLast = saved_->shape.setVectorLast;
    g_simQueryEveryServices.capsuleSweepEvery = saved_->every.capsuleSweepEvery;
    g_simQueryEveryServices.boxSweepEvery = saved_->every.boxSweepEvery;
    g_simQueryEveryServices.capsuleOverlapEvery = saved_->every.capsuleOverlapEvery;
    g_simQueryEveryServices.boxOverlapEvery = saved_->every.boxOverlapEvery;
    g_simBodyLinkServices.getLinkArray = saved_->links.getLinkArray;
    g_simBodyLinkServices.setLinkArray = saved_->links.setLinkArray;
    g_simBodyQueryServices = saved_->bodyQueries;
    g_simJointServices.setFlag = saved_->joint.setFlag;
    for (int i = 0; i < 3; ++i) g_simJointServices.operations[i] = saved_->joint.operations[i];
    for (int i = 0; i < 4; ++i) g_simJointServices.setLimitVector[i] = saved_->joint.setLimitVector[i];
    for (int i = 0; i < 5; ++i)
        g_simJointServices.setSixAxisLimitVector[i] = saved_->joint.setSixAxisLimitVector[i];
    SimRigid_ServiceAccessors = saved_->rigid;
    g_simLookupServices = saved_->lookups;
    SimQuery_Prepare = saved_->prepare;
    g_simQueryFinish = saved_->finish;
}

void ExternalSimStandIn::SetAnswerBytes(DispatchCommandId command, const void* bytes, size_t size) {
    const auto* first = static_cast<const uint8_t*>(bytes);
    answers_[command].assign(first, first + size);
}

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

void ExternalSimStandIn::Dispatch(uint64_t target, const SimAddress* address, DispatchCommandId command,
                                  void* payload) {
    ExternalSimStandIn& self = *g_installed;
    ExternalSimCall call{target, *address, command, {}};
    const uint32_t size = DispatchCommand_PayloadSize(command);
    if (payload != nullptr && size != 0) {
        const auto* bytes = static_cast<const uint8_t*>(payload);
        call.payload.assign(bytes, bytes + size);
    }
    self.calls_.push_back(std::move(call));
    if (auto handler = self.handlers_.find(command); handler != self.handlers_.end()) {
        handler->second(target, address, payload);
        return;
    }
    if (auto answer = self.answers_.find(command); answer != self.answers_.end() && payload != nullptr) {
        std::memcpy(payload, answer->second.data(), answer->second.size());
    }
}

}  // namespace orrery
