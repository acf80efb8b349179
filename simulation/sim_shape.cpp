/*
 * Implements the settings and queries of shape components on top of two outlets: commands
 * dispatched to the external simulation, and optional engine services in g_simShapeServices. A
 * typical setter updates the cached field first and then, if the shape is live, sends the change
 * on; getters of settings read the cache. Filter settings share one record in the simulation, so a
 * change to one of them reads the record, edits it and writes it back. Without a service, the
 * wrappers fall back to a plain store, a default or no action.
 */
#include "simulation/sim_shape.h"

#include "objects/types/class_declaration.h"

#include <algorithm>
#include <limits>

#include "math/box_utils.h"
#include "objects/identity/change_notification.h"
#include "objects/entities/game_entity.h"
#include "objects/identity/instance_id_map.h"
#include "services/logging/log_report.h"
#include "simulation/sim_scene_queries.h"

namespace orrery {

ORRERY_HOOK_SLOT(SimShapeServices, g_simShapeServices, SimShapeServices,
                 ORRERY_STANDIN_HOOK_FIELD(SimShapeServices, applyGroupWord),
                 ORRERY_STANDIN_HOOK_FIELD(SimShapeServices, ownerWorldPosition),
                 ORRERY_STANDIN_HOOK_FIELD(SimShapeServices, setReferencedObject),
                 ORRERY_STANDIN_HOOK_FIELD(SimShapeServices, effectiveObject),
                 ORRERY_STANDIN_HOOK_FIELD(SimShapeServices, worldFrame),
                 ORRERY_STANDIN_HOOK_FIELD(SimShapeServices, worldPoint),
                 ORRERY_STANDIN_HOOK_FIELD(SimShapeServices, query),
                 ORRERY_STANDIN_HOOK_FIELD(SimShapeServices, setVectorFirst),
                 ORRERY_STANDIN_HOOK_FIELD(SimShapeServices, setVectorSecond),
                 ORRERY_STANDIN_HOOK_FIELD(SimShapeServices, setScalarFirst),
                 ORRERY_STANDIN_HOOK_FIELD(SimShapeServices, setScalarSecond),
                 ORRERY_STANDIN_HOOK_FIELD(SimShapeServices, setScalarThird),
                 ORRERY_STANDIN_HOOK_FIELD(SimShapeServices, setVectorLast))

namespace {

constexpr int32_t kPositiveScalarLine = 210;
// The same setting sits at different bits in two places: 0x2 in the flags of the simulation's
// filter record and 0x8 in the component's shapeBits.
constexpr uint16_t kFilterFlagB = 0x2;
constexpr uint8_t kShapeBitFlagB = 0x8;

// Every shape command carries the same address.
void Dispatch(SimShapeComponent* shape, DispatchCommandId command, void* payload) {
    const SimAddress address = SimShape_Address(shape);
    ExternalDispatchFn->dispatch(shape->shapeHandle, &address, command, payload);
}

ShapeFilterRecord ReadFilter(SimShapeComponent* shape) {
    // The record starts with defaults, which stand if the command writes nothing.
    ShapeFilterRecord record{0, 0, 0x800, 0xffff};
    Dispatch(shape, kSimShapeGetFilter, &record);
    return record;
}

// The entity's group bits, shifted down to bit 0. A shape without an owner contributes 0, which
// changes nothing when words are combined with OR.
uint32_t GroupWordOf(const GameEntity* entity) {
    return entity != nullptr ? (entity->headerWord & kEntityGroupMask) >> kEntityGroupShift : 0;
}

}  // namespace

bool SimShape_IsLive(const SimShapeComponent* shape) {
    return shape->shapeHandle != 0 && shape->sceneHandle != 0;
}
SimAddress SimShape_Address(const SimShapeComponent* shape) {
    return {shape->sceneHandle, shape->attachHandle};
}

// A shape that is not live ignores the call altogether: the value is neither checked nor cached.
void SimShape_SetPositiveScalar(SimShapeComponent* shape, float value) {
    if (!SimShape_IsLive(shape)) return;
    // Written as a negated comparison so that NaN is rejected together with zero and negative
    // values.
    if (!(value > 0.0f)) {
        LogReport_Simple("The value must be greater than 0", __FILE__, kPositiveScalarLine,
                         shape->instanceId);
        return;
    }
    shape->positiveScalar = value;
    ScalarPayload payload{value};
    Dispatch(shape, kSimShapeSetPositiveScalar, &payload);
}

bool SimShape_GetShapeFlagA(const SimShapeComponent* shape) { return shape->shapeFlagA != 0; }
void SimShape_SetShapeFlagA(SimShapeComponent* shape, uint8_t value) { shape->SetShapeFlagA(value != 0); }

bool SimShape_GetShapeFlagB(const SimShapeComponent* shape) {
    return (shape->shapeBits & kShapeBitFlagB) != 0;
}
// The cached bit changes even when the shape is not live; the simulation is told only when it is.
// No change notification is fired here.
void SimShape_SetShapeFlagB(SimShapeComponent* shape, uint8_t value) {
    const bool on = value != 0;
    shape->shapeBits = on ? (shape->shapeBits | kShapeBitFlagB) : (shape->shapeBits & ~kShapeBitFlagB);
    if (!SimShape_IsLive(shape)) return;
    // The set command sends the whole record, so the current one is read first to keep its other
    // fields.
    ShapeFilterRecord record = ReadFilter(shape);
    record.flags = on ? (record.flags | kFilterFlagB) : (record.flags & ~kFilterFlagB);
    Dispatch(shape, kSimShapeSetFilter, &record);
}

bool SimShape_GetShapeFlagC(const SimShapeComponent* shape) { return shape->shapeFlagC != 0; }
void SimShape_SetShapeFlagC(SimShapeComponent* shape, uint8_t value) {
    // Reduced to 0 or 1 before the comparison, so passing 5 while the flag is already 1 counts as
    // no change.
    const uint8_t flag = value != 0 ? 1 : 0;
    if (shape->shapeFlagC == flag) return;
    shape->shapeFlagC = flag;
    // Fired before the live check, so listeners also hear of changes to a shape the simulation
    // does not know yet.
    ChangeNotify_Fire(shape);
    if (!SimShape_IsLive(shape)) return;
    // Kind 0 means no reference, so if the command leaves the payload alone, only the owner's
    // group is used below.
    UserReferencePayload reference{0, 0};
    Dispatch(shape, kSimShapeGetUserReference, &reference);
    uint32_t word = GroupWordOf(shape->owner);
    // The kind must be tested before the cast, since kinds 2 and 3 are the ones whose object is an
    // engine component. Its owner's group bits are merged with those of the shape's own owner.
    if ((reference.kind == 2 || reference.kind == 3) && reference.object != 0) {
        word |= GroupWordOf(reinterpret_cast<Component*>(reference.object)->owner);
    }
    SimShape_ApplyGroupWord(shape, word);
}

void SimShape_ApplyGroupWord(SimShapeComponent* shape, uint32_t groupWord) {
    g_simShapeServices.Call(&SimShapeServices::applyGroupWord, shape, groupWord);
}
EngineObject* SimShape_EffectiveObject(EngineObject* referenced, SimShapeComponent* shape) {
    // The pointer is tested here because the fallback is the referenced object itself, not an
    // empty answer.
    return g_simShapeServices->effectiveObject != nullptr
               ? g_simShapeServices->effectiveObject(referenced, shape)
               : referenced;
}
void SimShape_WorldFrame(SimShapeComponent* shape, SimShapeFrame* out) {
    g_simShapeServices.Call(&SimShapeServices::worldFrame, shape, out);
}
void SimShape_WorldPoint(Vector3f* out, SimShapeComponent* shape, const Vector3f* worldPosition,
                         const SimShapeFrame* frame, const Vector3f* argument) {
    g_simShapeServices.Call(&SimShapeServices::worldPoint, out, shape, worldPosition, frame, argument);
}
bool SimShape_Query(SimShapeComponent* shape, const void* a, const void* b, int32_t zero, SimHit* out) {
    return g_simShapeServices.Call(&SimShapeServices::query, shape, a, b, zero, out);
}

int32_t SimShape_GetBiasValue(const SimShapeComponent* shape) { return shape->biasValue; }

// Stores the bias in seven bits, offset by 64 so that negative values fit. For example, bias 3
// gives 67, or 0x860 after the shift by 5; with packed = 0xffff, clearing bits 5 to 11 leaves
// 0xf01f and the result is 0xf87f. A bias of 0 packs as 0x800.
uint16_t SimShape_PackBias(uint16_t packed, int32_t bias) {
    const auto bits = static_cast<uint16_t>(static_cast<uint32_t>(bias + 64) & 0x7f);
    return static_cast<uint16_t>((packed & ~(0x7fu << 5)) | (bits << 5));
}

void SimShape_SetBiasValue(SimShapeComponent* shape, int32_t value) {
    if (value == shape->biasValue) return;
    shape->biasValue = std::clamp(value, kSimShapeBiasMin, kSimShapeBiasMax);
    ChangeNotify_Fire(shape);
    if (!SimShape_IsLive(shape)) return;
    ShapeFilterRecord record = ReadFilter(shape);
    // Packs the cached bias, which has been clamped, rather than the argument.
    record.packed = SimShape_PackBias(record.packed, shape->biasValue);
    Dispatch(shape, kSimShapeSetFilter, &record);
}

namespace {
// Shared by the mask setters, with the field passed as a member pointer. An equal value ends the
// call without a notification or an Apply. There is no live check here, so an override of Apply
// has to deal with shapes that are not live.
void SetMask(SimShapeComponent* shape, uint32_t SimShapeComponent::*field, const uint32_t* value) {
    if (shape->*field == *value) return;
    shape->*field = *value;
    ChangeNotify_Fire(shape);
    // Comes after the store, because Apply takes no arguments and has to find the new mask in the
    // field.
    shape->Apply();
}
}  // namespace

void SimShape_GetMaskC(const SimShapeComponent* shape, uint32_t* out) { *out = shape->maskC; }
void SimShape_SetMaskC(SimShapeComponent* shape, const uint32_t* value) {
    SetMask(shape, &SimShapeComponent::maskC, value);
}
void SimShape_GetMaskD(const SimShapeComponent* shape, uint32_t* out) { *out = shape->maskD; }
void SimShape_SetMaskD(SimShapeComponent* shape, const uint32_t* value) {
    SetMask(shape, &SimShapeComponent::maskD, value);
}

EngineObject* SimShape_UserObject(SimShapeComponent* shape) {
    if (!SimShape_IsLive(shape)) return nullptr;
    UserReferencePayload reference{0, 0};
    Dispatch(shape, kSimShapeGetUserReference, &reference);
    // Kind 2 is turned away here, although SimShape_SetShapeFlagC accepts it when it collects
    // group bits.
    if (reference.kind != 3 || reference.object == 0) return nullptr;
    return reinterpret_cast<EngineObject*>(reference.object);
}

// A null object is stored as id 0. When the service is set it takes over the store, so the field
// is not written here; the id it receives is a local that ends with this call.
void SimShape_SetReferencedObject(SimShapeComponent* shape, EngineObject* object) {
    const int32_t id = object != nullptr ? object->instanceId : 0;
    if (g_simShapeServices->setReferencedObject != nullptr) {
        g_simShapeServices->setReferencedObject(shape, &id);
    } else {
        shape->referencedObjectId = id;
    }
}

// Reading also writes: the id of the effective object replaces the stored one. If the id resolves
// to null and no service supplies another object, the stored id becomes 0 and later calls skip the
// lookup.
EngineObject* SimShape_ReferencedObject(SimShapeComponent* shape) {
    int32_t id = shape->referencedObjectId;
    EngineObject* resolved = id != 0 ? ResolveInstanceId(&id) : nullptr;
    EngineObject* effective = SimShape_EffectiveObject(resolved, shape);
    SimShape_SetReferencedObject(shape, effective);
    return effective;
}

void SimShape_GetBounds(SimShapeComponent* shape, float out[6]) { shape->Bounds(out); }

void SimShape_ClosestPoint(SimShapeComponent* shape, const Vector3f* point, Vector3f* outPoint,
                           float* outDistanceSquared) {
    *outDistanceSquared = std::numeric_limits<float>::infinity();
    // Runs before the box is read, so any preparation the settings ask for comes ahead of the
    // answer.
    SimQuery_PrepareIfAsked();
    if (SimShape_IsLive(shape)) {
        ShapeBoxPayload box{};
        Dispatch(shape, kSimShapeGetBox, &box);
        // The payload holds the half extents first, while the box is built from the centre first,
        // so the fields are passed by name.
        AABB_ClosestPoint(*point, AABB{box.centre, box.halfExtents}, outPoint, outDistanceSquared);
        return;
    }
    // A shape that is not live is treated as a single point at its owner's position, or at the
    // origin without the service. With the origin, the point (3, 4, 0) gives a squared distance of
    // 9 + 16 = 25.
    const Vector3f position = g_simShapeServices->ownerWorldPosition != nullptr
                                  ? g_simShapeServices->ownerWorldPosition(shape)
                                  : Vector3f{};
    const float dx = point->x - position.x, dy = point->y - position.y, dz = point->z - position.z;
    *outPoint = position;
    *outDistanceSquared = dx * dx + dy * dy + dz * dz;
}

void SimShape_GetWorldPoint(SimShapeComponent* shape, const Vector3f* argument, Vector3f* out) {
    *out = Vector3f{};
    // Starts as the identity rotation at the origin, which is what the point service receives if
    // no frame service fills it in.
    SimShapeFrame frame{{0, 0, 0, 1}, {}};
    SimShape_WorldFrame(shape, &frame);
    const Vector3f position = g_simShapeServices->ownerWorldPosition != nullptr
                                  ? g_simShapeServices->ownerWorldPosition(shape)
                                  : Vector3f{};
    SimShape_WorldPoint(out, shape, &position, &frame, argument);
}

void SimShape_RunQuery(SimShapeComponent* shape, const void* a, const void* b, uint8_t* outAnswered,
                       SimHit* outRecord) {
    // Zeroed because the record is copied out even when the query does not answer, so the caller
    // gets no leftover values.
    SimHit record{};
    const bool answered = SimShape_Query(shape, a, b, 0, &record);
    *outAnswered = answered ? 1 : 0;
    *outRecord = record;
}

namespace {
// Either the service or the plain store runs, not both: a service that is set must write the field
// itself, or the getters keep returning the old value. The vector setters follow the same rule but
// are written out, as their services take a pointer.
template <class Shape, class T, class Service>
void ServiceSet(Shape* shape, T Shape::*field, const T& value, Service service) {
    if (service != nullptr) {
        service(shape, value);
    } else {
        shape->*field = value;
    }
}
}  // namespace

void SimTwoVectorShape_GetVectorFirst(const SimTwoVectorShape* s, Vector3f* out) { *out = s->vectorFirst; }
void SimTwoVectorShape_SetVectorFirst(SimTwoVectorShape* s, const Vector3f* v) {
    // Returning the service's void result skips the store below, which is left to the service.
    if (g_simShapeServices->setVectorFirst != nullptr) return g_simShapeServices->setVectorFirst(s, v);
    s->vectorFirst = *v;
}
void SimTwoVectorShape_GetVectorSecond(const SimTwoVectorShape* s, Vector3f* out) { *out = s->vectorSecond; }
void SimTwoVectorShape_SetVectorSecond(SimTwoVectorShape* s, const Vector3f* v) {
    if (g_simShapeServices->setVectorSecond != nullptr) return g_simShapeServices->setVectorSecond(s, v);
    s->vectorSecond = *v;
}
float SimScalarVectorShape_GetScalarFirst(const SimScalarVectorShape* s) { return s->scalarFirst; }
void SimScalarVectorShape_SetScalarFirst(SimScalarVectorShape* s, float v) {
    ServiceSet(s, &SimScalarVectorShape::scalarFirst, v, g_simShapeServices->setScalarFirst);
}
void SimScalarVectorShape_SetScalarSecond(SimScalarVectorShape* s, float v) {
    ServiceSet(s, &SimScalarVectorShape::scalarSecond, v, g_simShapeServices->setScalarSecond);
}
void SimScalarVectorShape_SetScalarThird(SimScalarVectorShape* s, float v) {
    ServiceSet(s, &SimScalarVectorShape::scalarThird, v, g_simShapeServices->setScalarThird);
}
void SimScalarVectorShape_GetVectorLast(const SimScalarVectorShape* s, Vector3f* out) {
    *out = s->vectorLast;
}
void SimScalarVectorShape_SetVectorLast(SimScalarVectorShape* s, const Vector3f* v) {
    // As with the other two vectors, the plain store is reached only when no service is set.
    if (g_simShapeServices->setVectorLast != nullptr) return g_simShapeServices->setVectorLast(s, v);
    s->vectorLast = *v;
}

ORRERY_ENGINE_CLASS(SimShapeComponent, BaseComponent_Class(), 3041, kClassStored)

ORRERY_ENGINE_CLASS(SimTwoVectorShape, SimShapeComponent_Class(), 3047, kClassStored)

ORRERY_ENGINE_CLASS(SimScalarVectorShape, SimShapeComponent_Class(), 3048, kClassStored)

}  // namespace orrery
