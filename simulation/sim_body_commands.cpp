/*
 * Turns calls on a body into commands for the simulation: a function fills a payload on the stack,
 * passes its address to Sim_Send, and the reply comes back in that same memory. A command goes to
 * one of three targets: the body's own handle, its object within a scene (which takes two
 * handles), or the link handle, which must first be asked for with a command of its own. Reads
 * preset the payload with a fallback value, so a command that writes nothing still gives a defined
 * result. Work that is not a command goes through tables of function pointers, whose entries may
 * be null. Nothing read from the simulation is cached here, so a repeated read sends a repeated
 * command.
 */
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "math/transform_component.h"
#include "services/logging/log_report.h"
#include "simulation/sim_body.h"

namespace orrery {
namespace {

// Given to the log report in place of __LINE__, so the reported number stays the same when code
// above it moves.
constexpr int32_t kScalarQueryLine = 402;

// Does not test the handle itself; a caller that needs a fallback for a body without one has to
// check simHandle first.
void Own(SimBodyComponent* body, DispatchCommandId command, void* payload) {
    Sim_Send(body->simHandle, {0, 0}, command, payload);
}
// Both handles are needed because SceneObject addresses the object by its own handle together with
// that of its scene.
bool HasSceneObject(const SimBodyComponent* body) {
    return body->sceneObjectHandle != 0 && body->sceneHandle != 0;
}
// Expects the caller to have checked HasSceneObject. The scene handle fills the first half of the
// pair that Own leaves at zero.
void SceneObject(SimBodyComponent* body, DispatchCommandId command, void* payload) {
    Sim_Send(body->sceneObjectHandle, {body->sceneHandle, 0}, command, payload);
}

// Compares magnitudes exactly, without a tolerance: the sign of a component is ignored, a tiny
// difference counts as a different vector, and a NaN component never matches.
bool IsDefaultVector(const Vector3f& v) {
    return std::fabs(v.x) == kSimDefaultVector.x && std::fabs(v.y) == kSimDefaultVector.y &&
           std::fabs(v.z) == kSimDefaultVector.z;
}

// A default vector is dropped here, before any command is sent, so callers can pass one on without
// a test of their own.
void Apply(SimBodyComponent* body, DispatchCommandId command, const Vector3f& vector, uint32_t mode) {
    if (body->simHandle == 0 || IsDefaultVector(vector)) return;
    ApplyVectorPayload payload{vector, mode, 1};
    Own(body, command, &payload);
}

// The payload starts as the default vector and is overwritten by the reply, so the default is
// returned both without a handle and when the command writes nothing.
Vector3f LiveVector(SimBodyComponent* body, DispatchCommandId command) {
    if (body->simHandle == 0) return kSimDefaultVector;
    VectorPayload payload{kSimDefaultVector};
    Own(body, command, &payload);
    return payload.value;
}

// The handle is tested before the argument, so a body without one stays silent even for t == 0.
// Only an exact zero (of either sign) is refused and logged; negative and very small values go
// through.
Vector3f ScalarQuery(SimBodyComponent* body, DispatchCommandId command, float t) {
    if (body->simHandle == 0) return kSimDefaultVector;
    if (t == 0.0f) {
        LogReport_Simple("The scalar argument must not be 0", __FILE__, kScalarQueryLine, body->instanceId);
        return kSimDefaultVector;
    }
    ScalarQueryPayload payload{t, kSimDefaultVector};
    Own(body, command, &payload);
    return payload.result;
}

// Gives {0, 0} for a body without a scene object, which callers cannot tell from two real counts
// of zero.
CountPairPayload ReadCountPair(SimBodyComponent* body) {
    CountPairPayload pair{0, 0};
    if (HasSceneObject(body)) SceneObject(body, kSimBodyGetCountPair, &pair);
    return pair;
}

// |value| without overflow: INT32_MIN has no positive counterpart and gives INT32_MAX.
int32_t AbsoluteCount(int32_t value) {
    if (value == INT32_MIN) return INT32_MAX;
    return value < 0 ? -value : value;
}

// The set command carries both counts, so the pair is read first to keep the one that is not being
// changed. With {4, 1} stored, setting second to -3 sends {4, 3}. The member pointer picks the
// count, which lets both setters share this code.
void SetCount(SimBodyComponent* body, int32_t CountPairPayload::*field, int32_t value) {
    if (!HasSceneObject(body)) return;
    CountPairPayload pair = ReadCountPair(body);
    pair.*field = AbsoluteCount(value);
    SceneObject(body, kSimBodySetCountPair, &pair);
}

constexpr int32_t kLinkPoseLine = 418;
constexpr int32_t kStampLine = 426;

#pragma pack(push, 1)
// Argument and answer travel in one buffer: the command reads in and writes out. Packing rules out
// padding between the two, so the layout must not change on its own.
struct JointLikeVectorPair {
    Vector3f in;
    Vector3f out;
};
#pragma pack(pop)

struct LiveVectorPayload {
    Vector3f value;
    uint8_t wake;
};

}  // namespace

// These slots hold tables of function pointers. An entry can be null, which is why code that calls
// one directly through -> tests it first.
ORRERY_HOOK_SLOT(SimBodyStampHooks, SimBody_GetRecordStamp, SimBodyStamp,
                 ORRERY_STANDIN_HOOK_FIELD(SimBodyStampHooks, recordStamp))
ORRERY_HOOK_SLOT(SimBodyLinkServices, g_simBodyLinkServices, SimBodyLinkServices,
                 ORRERY_STANDIN_HOOK_FIELD(SimBodyLinkServices, collectLinks),
                 ORRERY_STANDIN_HOOK_FIELD(SimBodyLinkServices, getLinkArray),
                 ORRERY_STANDIN_HOOK_FIELD(SimBodyLinkServices, setLinkArray))
ORRERY_HOOK_SLOT(SimBodyQueryServices, g_simBodyQueryServices, SimBodyQueryServices,
                 ORRERY_STANDIN_HOOK_FIELD(SimBodyQueryServices, computeVector),
                 ORRERY_STANDIN_HOOK_FIELD(SimBodyQueryServices, queryRecord),
                 ORRERY_STANDIN_HOOK_FIELD(SimBodyQueryServices, findAttachment),
                 ORRERY_STANDIN_HOOK_FIELD(SimBodyQueryServices, accessors))

int32_t SimBody_GetLinkArray(SimBodyComponent* body, int32_t kind, LabeledArray<int32_t>* out) {
    if (!HasSceneObject(body) || g_simBodyLinkServices->getLinkArray == nullptr) return 0;
    // The hook takes the two handles as an array, object first and scene second. The array lives
    // on this stack frame, so it is valid only during the call.
    const uint64_t sceneObject[2] = {body->sceneObjectHandle, body->sceneHandle};
    return g_simBodyLinkServices->getLinkArray(sceneObject, kind, out);
}

void SimBody_SetLinkArray(SimBodyComponent* body, int32_t kind, const LabeledArray<int32_t>* in) {
    if (!HasSceneObject(body) || g_simBodyLinkServices->setLinkArray == nullptr) return;
    const uint64_t sceneObject[2] = {body->sceneObjectHandle, body->sceneHandle};
    g_simBodyLinkServices->setLinkArray(sceneObject, kind, in);
}

// Without a simulation handle the point itself is returned. The payload's result is also preset to
// the point, so a command that writes nothing gives the same answer.
Vector3f SimBody_QueryAtWorldPoint(SimBodyComponent* body, const Vector3f* point) {
    if (body->simHandle == 0) return *point;
    // Starts with the identity rotation at the origin, which is what the command receives when the
    // body has no owner, no transform or no hierarchy.
    WorldPointQueryPayload payload{{0, 0, 0, 1}, {0, 0, 0}, 1, *point, *point};
    TransformComponent* transform =
        body->owner != nullptr ? GameEntity_TransformComponent(body->owner) : nullptr;
    if (transform != nullptr && transform->transform.tree != nullptr) {
        // A job may still be writing the hierarchy: finish it before reading.
        TransformTree_CompletePendingFence(transform->transform.tree);
        Float4 position, rotation;
        TransformTree_WorldPositionRotation(transform->transform, &position, &rotation);
        payload.position = {position.x, position.y, position.z};
        payload.rotation = {rotation.x, rotation.y, rotation.z, rotation.w};
    }
    Own(body, kSimBodyQueryAtWorldPoint, &payload);
    return payload.result;
}

// The hook returns a pointer, which may point at scratch, so the value is copied out before
// scratch goes away.
Vector3f SimBody_ComputeVector(SimBodyComponent* body) {
    Vector3f scratch = kSimDefaultVector;
    if (g_simBodyQueryServices->computeVector == nullptr) return kSimDefaultVector;
    return *g_simBodyQueryServices->computeVector(body, &scratch);
}

// Null stands both for no attachment found and for no hook installed.
const void* SimBody_FindAttachment(SimBodyComponent* body, const void* argument) {
    return g_simBodyQueryServices->findAttachment != nullptr
               ? g_simBodyQueryServices->findAttachment(body, argument)
               : nullptr;
}
bool SimBody_HasNoAttachment(SimBodyComponent* body, const void* argument) {
    return SimBody_FindAttachment(body, argument) == nullptr;
}

bool SimBody_QueryRecord(SimBodyComponent* body, SimBodyRecordQuery* record) {
    return g_simBodyQueryServices.Call(&SimBodyQueryServices::queryRecord, body, record);
}

// Accepts 0 to 3. The range test must come before the null test, because the null test already
// indexes the table.
void SimBody_RunAccessor(SimBodyComponent* body, int32_t accessor, void* argument) {
    if (accessor < 0 || accessor > 3 || g_simBodyQueryServices->accessors[accessor] == nullptr) return;
    g_simBodyQueryServices->accessors[accessor](body, argument);
}

int32_t SimBody_RecordStamp(SimBodyComponent* body) {
    return SimBody_GetRecordStamp.Call(&SimBodyStampHooks::recordStamp, body);
}

// Index 1 or 2 picks the command; anything else is ignored. Setter and getter numbers alternate:
// 0x13 and 0x15 set, 0x14 and 0x16 in SimBody_GetLiveVector read.
void SimBody_SetLiveVector(SimBodyComponent* b, int32_t which, const Vector3f* v) {
    if (which != 1 && which != 2) return;
    LiveVectorPayload payload{*v, 1};
    Own(b, which == 1 ? 0x1c000013 : 0x1c000015, &payload);
}
Vector3f SimBody_GetLiveVector(SimBodyComponent* b, int32_t which) {
    if (which != 1 && which != 2) return kSimDefaultVector;
    return LiveVector(b, which == 1 ? 0x1c000014 : 0x1c000016);
}
void SimBody_SetLiveScalar(SimBodyComponent* b, int32_t which, float v) {
    if (which < 1 || which > 3) return;
    ScalarPayload payload{v};
    // Setters and getters alternate, so each index moves on by two: which = 3 gives 0x1c000017 + 4
    // = 0x1c00001b, and the matching getter is 0x1c00001c.
    Own(b, 0x1c000017 + 2 * static_cast<uint32_t>(which - 1), &payload);
}
float SimBody_GetLiveScalar(SimBodyComponent* b, int32_t which) {
    if (which < 1 || which > 3 || b->simHandle == 0) return 0.0f;
    ScalarPayload payload{0.0f};
    Own(b, 0x1c000018 + 2 * static_cast<uint32_t>(which - 1), &payload);
    return payload.value;
}
// Preset to the identity rotation, so the result is still a valid rotation if the command writes
// nothing.
Quaternionf SimBody_GetLiveQuad(SimBodyComponent* b) {
    Quaternionf q{0, 0, 0, 1};
    Own(b, 0x1c000020, &q);
    return q;
}
Matrix4x4Rows SimBody_GetMatrix(SimBodyComponent* b) {
    float m[9] = {};
    // The result of Sim_Send decides here: on failure the nine zeros are dropped and the default
    // matrix is returned instead of one built from them.
    if (!Sim_Send(b->simHandle, {0, 0}, 0x1c000023, m)) return kSimDefaultMatrix;
    return Matrix4x4Rows_FromBlock(m);
}
namespace {
Vector3f VectorQuery(SimBodyComponent* b, DispatchCommandId command, const Vector3f* v) {
    if (b->simHandle == 0) return kSimDefaultVector;
    JointLikeVectorPair payload{*v, kSimDefaultVector};
    Own(b, command, &payload);
    return payload.out;
}
}  // namespace
Vector3f SimBody_QueryByVectorA(SimBodyComponent* b, const Vector3f* v) {
    return VectorQuery(b, 0x1c000027, v);
}
Vector3f SimBody_QueryByVectorB(SimBodyComponent* b, const Vector3f* v) {
    return VectorQuery(b, 0x1c000028, v);
}

// Needs the simulation handle and both scene handles; a body lacking one is skipped without a log
// entry. A link body is refused with one.
void SimBody_SetPose(SimBodyComponent* b, const Vector3f* position, const Quaternionf* rotation) {
    if (b->simHandle == 0 || b->sceneObjectHandle == 0 || b->sceneHandle == 0) return;
    if (SimBody_LinkHandle(b) != 0) {
        LogReport_Simple("A link body's pose cannot be set", __FILE__, kLinkPoseLine, b->instanceId);
        return;
    }
    // The payload holds the rotation before the position, the reverse of the parameter order.
    PosePayload payload{*rotation, *position, 1, 1};
    Own(b, kSimBodySetPose, &payload);
}

// Accepts 1 to 4, while SimBody_GetLinkRecord also accepts 5. Any other index, or a body that is
// not a link, leaves the simulation untouched.
void SimBody_SetLinkRecord(SimBodyComponent* b, int32_t which, const LinkRecord* v) {
    if (which < 1 || which > 4) return;
    const uint64_t link = SimBody_LinkHandle(b);
    if (link == 0) return;
    // Sim_Send takes a non-const payload, so a copy is sent and the caller's record stays as it
    // was.
    LinkRecord payload = *v;
    Sim_Send(link, {0, 0}, 0x1c000031 + 2 * static_cast<uint32_t>(which - 1), &payload);
}
LinkRecord SimBody_GetLinkRecord(SimBodyComponent* b, int32_t which) {
    LinkRecord record{};
    if (which < 1 || which > 5) return record;
    const uint64_t link = SimBody_LinkHandle(b);
    // Index 5 gives 0x1c000032 + 8 = 0x1c00003a, the command SimBody_QueryLinkRecord also sends;
    // here it goes out with an empty record.
    if (link != 0) Sim_Send(link, {0, 0}, 0x1c000032 + 2 * static_cast<uint32_t>(which - 1), &record);
    return record;
}
// Sends the caller's record as input and returns the reply. The record must carry this body's
// current stamp, otherwise the mismatch is logged and an empty record returned.
LinkRecord SimBody_QueryLinkRecord(SimBodyComponent* b, const LinkRecord* v) {
    const uint64_t link = SimBody_LinkHandle(b);
    if (link == 0) return {};
    const int32_t stamp = SimBody_GetRecordStamp.Call(&SimBodyStampHooks::recordStamp, b);
    // The signed stamp is converted to unsigned so that equal bits compare equal: -1 matches
    // 0xFFFFFFFF.
    if (v->stamp != static_cast<uint32_t>(stamp)) {
        LogReport_Simple("The record does not belong to this body", __FILE__, kStampLine, b->instanceId);
        return {};
    }
    LinkRecord record = *v;
    Sim_Send(link, {0, 0}, 0x1c00003a, &record);
    return record;
}

bool SimBody_GetSceneObjectState(SimBodyComponent* b) {
    uint8_t state = 0;
    if (HasSceneObject(b)) SceneObject(b, 0x1c00004a, &state);
    return state != 0;
}
void SimBody_SceneObjectAction1(SimBodyComponent* b) {
    if (HasSceneObject(b)) SceneObject(b, 0x1c00004b, nullptr);
}
void SimBody_SceneObjectAction2(SimBodyComponent* b) {
    if (HasSceneObject(b)) SceneObject(b, kSimBodySceneAction2, nullptr);
}
void SimBody_SetSceneObjectScalar(SimBodyComponent* b, float v) {
    ScalarPayload payload{v};
    if (HasSceneObject(b)) SceneObject(b, 0x1c00004d, &payload);
}
float SimBody_GetSceneObjectScalar(SimBodyComponent* b) {
    ScalarPayload payload{0.0f};
    if (HasSceneObject(b)) SceneObject(b, 0x1c00004e, &payload);
    return payload.value;
}
void SimBody_SetLinkScalar2(SimBodyComponent* b, float v) {
    ScalarPayload payload{v};
    Sim_Send(SimBody_LinkHandle(b), {0, 0}, 0x1c00003b, &payload);
}
float SimBody_GetLinkScalar2(SimBodyComponent* b) {
    ScalarPayload payload{0.0f};
    Sim_Send(SimBody_LinkHandle(b), {0, 0}, 0x1c00003c, &payload);
    return payload.value;
}

uint8_t SimBody_GetSceneObjectFlags(SimBodyComponent* b) {
    uint8_t flags = 0;
    if (HasSceneObject(b)) SceneObject(b, kSimBodyGetSceneFlags, &flags);
    return flags;
}

// Copies an array out of the simulation and returns its element count. When nothing usable comes
// back, the result is 0 and out keeps its old contents; a real but empty array also returns 0 but
// sets out's count to 0.
int32_t SimBody_GetArray(SimBodyComponent* body, DispatchCommandId command, LabeledArray<int32_t>* out) {
    if (body->simHandle == 0 || !HasSceneObject(body)) return 0;
    ArrayView view{0, 0, 0};
    SceneObject(body, command, &view);
    int32_t result = 0;
    // A count past what a managed array holds (or without storage) gives nothing.
    if (view.data != 0 && view.count <= static_cast<uint64_t>(INT32_MAX)) {
        const auto count = static_cast<uint64_t>(view.count);
        // Grows the storage only when it is too small, so a caller that reuses one array avoids
        // repeated allocation.
        if (count > out->Capacity()) LabeledArray_SetCapacity(*out, count);
        std::memcpy(out->data, reinterpret_cast<const int32_t*>(view.data), count * sizeof(int32_t));
        out->count = count;
        result = static_cast<int32_t>(count);
    }
    // Must follow the copy, since the storage may not be read once handed back. It stands outside
    // the block above so that an array refused for its size is handed back too.
    if (view.ownedBySimulation) SceneObject(body, kSimBodyArrayHandBack, &view);
    return result;
}

void SimBody_SetArray(SimBodyComponent* body, DispatchCommandId command, const int32_t* data, int32_t count) {
    if (body->simHandle == 0 || !HasSceneObject(body)) return;
    // Passes the caller's pointer without copying, so data must stay valid for the whole call. A
    // negative count is sent as 0.
    ArrayView view{reinterpret_cast<uint64_t>(data), count > 0 ? static_cast<uint64_t>(count) : 0, 0};
    SceneObject(body, command, &view);
}

uint32_t SimBody_GetLinkCount(SimBodyComponent* body) {
    const uint64_t link = SimBody_LinkHandle(body);
    if (link == 0) return 0;
    uint32_t count = 0;
    Sim_Send(link, {0, 0}, kSimBodyGetLinkCount, &count);
    return count;
}

void SimBody_CollectLinks(const uint64_t* sceneObject, LabeledArray<SimBodyComponent*>* out) {
    g_simBodyLinkServices.Call(&SimBodyLinkServices::collectLinks, sceneObject, out);
}

// Appends one start offset per link to out and returns the final total. With flag 0x2 clear and
// later links counting 2 and 1, it appends 0, 6, 8 and returns 9; with the flag set, the same
// links give 0, 0, 2 and 3. Entries already in out are kept, so a caller wanting just these
// offsets passes an empty array.
uint32_t SimBody_LinkOffsets(SimBodyComponent* body, LabeledArray<uint32_t>* out) {
    if (body->simHandle == 0 || g_simBodyLinkServices->collectLinks == nullptr) return 0;
    uint8_t flags = 0;
    // Without a scene object the flags stay 0, so the total starts at 6.
    if (HasSceneObject(body)) SceneObject(body, kSimBodyGetSceneFlags, &flags);
    uint32_t total = (flags & 0x2) != 0 ? 0 : 6;
    LabeledArray<SimBodyComponent*> links;
    LabeledArray_Init(links, 1);
    const uint64_t handles[2] = {body->sceneObjectHandle, body->sceneHandle};
    SimBody_CollectLinks(handles, &links);
    // The first link starts at 0 and adds nothing; each later one starts at the
    // running total and adds its own count.
    for (uint64_t i = 0; i < links.count; ++i) {
        if (i == 0) {
            LabeledArray_PushBack(*out, 0u);
            continue;
        }
        LabeledArray_PushBack(*out, total);
        total += SimBody_GetLinkCount(links.data[i]);
    }
    // Releases the temporary list, which holds only pointers to the bodies.
    LabeledArray_Free(links);
    return total;
}

// Zero means the body is not a link or has no simulation handle, and callers use it as that test.
// Each call sends a command, so keep the result when it is needed twice.
uint64_t SimBody_LinkHandle(SimBodyComponent* body) {
    if (body->simHandle == 0) return 0;
    uint64_t link = 0;
    Own(body, kSimBodyGetLinkHandle, &link);
    return link;
}

// -1 marks a missing value, as 0 could be a real one.
int32_t SimBody_GetIntProperty(SimBodyComponent* body) {
    if (body->simHandle == 0) return -1;
    int32_t value = -1;
    Own(body, kSimBodyGetInt, &value);
    return value;
}

void SimBody_ApplyVectorA(SimBodyComponent* b, const Vector3f* v, uint32_t mode) {
    Apply(b, kSimBodyApplyA, *v, mode);
}
void SimBody_ApplyVectorB(SimBodyComponent* b, const Vector3f* v, uint32_t mode) {
    Apply(b, kSimBodyApplyB, *v, mode);
}

// Reads the body's current pose, rotates the vector by it and passes the result to Apply. The
// default test comes first so that an ignored vector does not cost a pose command.
void SimBody_ApplyVectorBInBodySpace(SimBodyComponent* body, const Vector3f* vector, uint32_t mode) {
    if (body->simHandle == 0 || IsDefaultVector(*vector)) return;
    // Starts as the identity rotation, so if the command writes nothing the vector is applied
    // unrotated.
    PosePayload pose{{0, 0, 0, 1}, {0, 0, 0}, 1, 0};
    Own(body, kSimBodyGetPose, &pose);
    Vector3f world{};
    Quaternion_RotateVector(&world, &pose.rotation, vector);
    Apply(body, kSimBodyApplyB, world, mode);
}

Vector3f SimBody_GetLivePositiveVector(SimBodyComponent* b) {
    return LiveVector(b, kSimBodyGetPositiveVector);
}
Vector3f SimBody_GetLivePointVector(SimBodyComponent* b) { return LiveVector(b, kSimBodyGetPointVector); }
Vector3f SimBody_QueryByScalarA(SimBodyComponent* b, float t) {
    return ScalarQuery(b, kSimBodyQueryScalarA, t);
}
Vector3f SimBody_QueryByScalarB(SimBodyComponent* b, float t) {
    return ScalarQuery(b, kSimBodyQueryScalarB, t);
}

int32_t SimBody_GetCountFirst(SimBodyComponent* b) { return ReadCountPair(b).first; }
int32_t SimBody_GetCountSecond(SimBodyComponent* b) { return ReadCountPair(b).second; }
void SimBody_SetCountFirst(SimBodyComponent* b, int32_t v) { SetCount(b, &CountPairPayload::first, v); }
void SimBody_SetCountSecond(SimBodyComponent* b, int32_t v) { SetCount(b, &CountPairPayload::second, v); }

}  // namespace orrery
