#include "bindings/physics2d/physics_handle_bindings.h"

#include <emmintrin.h>

#include <bit>
#include <cstddef>
#include <cstring>

#include "objects/identity/instance_id_map.h"
#include "physics2d/physics_geometry_ops.h"
#include "physics2d/physics_ids.h"
#include "physics2d/physics_world_registry.h"
#include "scripting/entry_point_shapes.h"

namespace orrery {
namespace {

// The span's elements, or null after the batch's message (null address,
// no elements) or silently (a negative count).
template <class Element>
const Element* Elements(const ScriptArraySpan* span, int32_t nullLine, int32_t emptyLine, const char* what) {
    if (span->data == nullptr) {
        Binding_LogError(__FILE__, nullLine, kLogModePhysics, 0, "The %s span has no elements.", what);
        return nullptr;
    }
    if (span->count == 0) {
        Binding_LogError(__FILE__, emptyLine, kLogModePhysics, 0, "The %s span is empty.", what);
        return nullptr;
    }
    if (span->count < 0) return nullptr;
    return static_cast<const Element*>(span->data);
}

// The handle of an element, read at its offset whatever the record's alignment.
template <class Element>
uint64_t HandleOf(const Element& element) {
    uint64_t handle;
    std::memcpy(&handle, &element, sizeof handle);
    return handle;
}

// A float is finite unless its exponent field is all ones. Tested on the bits:
// an integer mask and compare per value keeps a batch loop in straight-line
// code, where the float compare against infinity cost a third of its time.
bool Finite(float value) { return (std::bit_cast<uint32_t>(value) & 0x7F800000u) != 0x7F800000u; }

// What a destroy batch needs of its kind of object.
struct DestroyKind {
    const char* what;
    int32_t nullLine, emptyLine, ownedLine;
    bool (*isValid)(uint64_t);
    uint64_t (*userData)(uint64_t);
    PhysicsOwnerRecord* (*ownerOf)(uint64_t, const uint64_t*);
    void (*reset)(PhysicsOwnerRecord*);
    bool (*leftAlone)(uint64_t);  // kept without a message (null: none is)
};

// Per valid element, under its world's lock: an object left alone stays; one
// whose owner object lives stays with the owner line; otherwise its owner
// record is reset and destroy(handle) runs.
template <class Destroy>
void DestroyBatch(const ScriptArraySpan* span, const DestroyKind& kind, Destroy&& destroy) {
    const uint64_t* elements = Elements<uint64_t>(span, kind.nullLine, kind.emptyLine, kind.what);
    if (elements == nullptr) return;
    for (int32_t i = 0; i < span->count; ++i) {
        const uint64_t handle = elements[i];
        if (!kind.isValid(handle)) continue;
        const PhysicsWorldLock lock = PhysicsWorldLock_Acquire(PhysicsIds_WorldKeyOf(handle));
        if (kind.leftAlone != nullptr && kind.leftAlone(handle)) continue;
        const uint64_t userData = kind.userData(handle);
        if (userData != 0) {
            PhysicsOwnerRecord* record = kind.ownerOf(userData, &handle);
            if (ResolveInstanceId(&record->owner.instanceId) != nullptr) {
                Binding_LogError(__FILE__, kind.ownedLine, kLogModePhysics, 0,
                                 "A %s owned by an object cannot be destroyed from a batch; destroy its owner "
                                 "instead.",
                                 kind.what);
                continue;
            }
            kind.reset(record);
        }
        destroy(handle);
    }
}

// A chain's segments go with their chain.
bool IsChainSegment(uint64_t shape) { return PhysicsIds_ShapeChain(shape) != 0; }

// Runs apply(element, body) on the library body of every valid handle of
// the span (looked up once), holding one world's write lock across a run of
// elements of that world.
template <class Element, class Apply>
void ChangeBodies(const ScriptArraySpan* span, int32_t nullLine, int32_t emptyLine, Apply&& apply) {
    const Element* elements = Elements<Element>(span, nullLine, emptyLine, "body");
    if (elements == nullptr) return;
    uint32_t held = kPhysicsNoWorld;
    // The key of one world slot does not change within a batch: switch only
    // when the world index does. Within a run the bodies of the held world
    // are looked up through its keys: changing motion creates and destroys
    // nothing. Only an element those keys do not find, of another world,
    // is looked up in full, so the common element tests its world once.
    PhysicsBodyKeys keys;
    const int32_t count = span->count;
    for (int32_t i = 0; i < count; ++i) {
        const Element& element = elements[i];
        const uint64_t handle = HandleOf(element);
        b2Body* body = PhysicsBodyKeys_Find(keys, handle);
        if (body == nullptr) [[unlikely]] {
            if (PhysicsId_World(handle) == keys.world || PhysicsIds_Body(handle) == nullptr) continue;
            held = PhysicsWorldLock_Switch(held, PhysicsIds_WorldKeyOf(handle));
            keys = PhysicsIds_BodyKeys(PhysicsId_World(handle));
            body = PhysicsBodyKeys_Find(keys, handle);
            if (body == nullptr) continue;
        }
        apply(element, body);
    }
    PhysicsWorldLock_Release(held);
}

// One element's vector and scalar, each when it is usable.
template <class AtPoint, class AtCentre, class Scalar>
void ApplyForceElement(const PhysicsForceElement& e, b2Body* body, AtPoint atPoint, AtCentre atCentre,
                       Scalar scalar) {
    const bool wake = e.wake != 0;
    const b2Vec2 vector{e.vectorX, e.vectorY};
    if (e.applyVector != 0 && PhysicsIds_VectorIsValid(vector)) {
        const b2Vec2 point{e.pointX, e.pointY};
        if (e.usePoint == 0) {
            (body->*atCentre)(vector, wake);
        } else if (PhysicsIds_VectorIsValid(point)) {
            (body->*atPoint)(vector, point, wake);
        }
    }
    if (e.applyScalar != 0 && Finite(e.scalar)) (body->*scalar)(e.scalar, wake);
}

// Forces and impulses: the vector at the point (both valid) or at the
// centre, and independently the scalar; an element whose impulse would leave
// the body's velocities non-finite changes nothing.
template <class AtPoint, class AtCentre, class Scalar>
void ApplyForces(const ScriptArraySpan* span, int32_t nullLine, int32_t emptyLine, AtPoint atPoint,
                 AtCentre atCentre, Scalar scalar) {
    ChangeBodies<PhysicsForceElement>(span, nullLine, emptyLine, [&](const PhysicsForceElement& e, b2Body* body) {
        PhysicsIds_KeepVelocityFinite(body, [&] { ApplyForceElement(e, body, atPoint, atCentre, scalar); });
    });
}

}  // namespace

bool BodyHandle_IsValid(const uint64_t* handle) {
    return PhysicsId_IndexPart(*handle) != 0 && PhysicsIds_BodyIsValid(*handle);
}
bool ShapeHandle_IsValid(const uint64_t* handle) {
    return PhysicsId_IndexPart(*handle) != 0 && PhysicsIds_ShapeIsValid(*handle);
}
bool ChainHandle_IsValid(const uint64_t* handle) {
    return PhysicsId_IndexPart(*handle) != 0 && PhysicsIds_ChainIsValid(*handle);
}
bool JointHandle_IsValid(const uint64_t* handle) {
    return PhysicsId_IndexPart(*handle) != 0 && PhysicsIds_JointIsValid(*handle);
}

void BodyHandle_DestroyBatch(const ScriptArraySpan* span) {
    static constexpr DestroyKind kBodies{"body", 0x15BE, 0x15BF, 0x15DB, &PhysicsIds_BodyIsValid,
                                         &PhysicsIds_BodyUserData, &BodyHandle_GetOwnerRecord,
                                         &PhysicsOwnerRecord_ResetBody, nullptr};
    DestroyBatch(span, kBodies, &PhysicsIds_DestroyBody);
}

void JointHandle_DestroyBatch(const ScriptArraySpan* span) {
    static constexpr DestroyKind kJoints{"joint", 0x2539, 0x253A, 0x2558, &PhysicsIds_JointIsValid,
                                         &PhysicsIds_JointUserData, &ShapeOrJoint_GetOwnerRecord,
                                         &PhysicsOwnerRecord_Reset, nullptr};
    DestroyBatch(span, kJoints, &PhysicsIds_DestroyJoint);
}

void ShapeHandle_DestroyBatch(const ScriptArraySpan* span, uint8_t updateMass) {
    static constexpr DestroyKind kShapes{"shape", 0x1D2E, 0x1D2F, 0x1D50, &PhysicsIds_ShapeIsValid,
                                         &PhysicsIds_ShapeUserData, &ShapeOrJoint_GetOwnerRecord,
                                         &PhysicsOwnerRecord_Reset, &IsChainSegment};
    const bool update = updateMass != 0;
    DestroyBatch(span, kShapes, [update](uint64_t handle) { PhysicsIds_DestroyShape(handle, update); });
}

namespace {

// Whether an element applies both parts (each flag 1, as a script's true
// arrives) with three finite values: one 16-byte test over the values and
// the flag word behind them, exponents not all ones and flags exactly 1.
bool AppliesBothFinite(const PhysicsVelocityElement& e) {
    static_assert(offsetof(PhysicsVelocityElement, linearX) + 16 == sizeof(PhysicsVelocityElement) &&
                  offsetof(PhysicsVelocityElement, applyLinear) == offsetof(PhysicsVelocityElement, linearX) + 12);
    const __m128i bits = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&e.linearX));
    const __m128i kept = _mm_and_si128(bits, _mm_setr_epi32(0x7F800000, 0x7F800000, 0x7F800000, 0xFFFF));
    const __m128i equal = _mm_cmpeq_epi32(kept, _mm_setr_epi32(0x7F800000, 0x7F800000, 0x7F800000, 0x0101));
    return _mm_movemask_ps(_mm_castsi128_ps(equal)) == 0b1000;
}

// Any other element: each usable part alone (a flag is any non-zero byte). Out of line, so the common element's code runs straight.
[[gnu::noinline]] void SetVelocityParts(const PhysicsVelocityElement& e, b2Body* body) {
    if (e.applyLinear != 0 && Finite(e.linearX) && Finite(e.linearY)) body->SetLinearVelocity({e.linearX, e.linearY});
    if (e.applyAngular != 0 && Finite(e.angular)) body->SetAngularVelocity(AngularValue_Convert(e.angular));
}

}  // namespace

void BodyHandle_SetVelocityBatch(const ScriptArraySpan* span) {
    ChangeBodies<PhysicsVelocityElement>(span, 0x1610, 0x1611, [](const PhysicsVelocityElement& e, b2Body* body) {
        // Both parts applied with finite values is the common case; the two
        // setters inline into one test of the body's type.
        if (AppliesBothFinite(e)) [[likely]] {
            body->SetLinearVelocity({e.linearX, e.linearY});
            body->SetAngularVelocity(AngularValue_Convert(e.angular));
        } else {
            SetVelocityParts(e, body);
        }
    });
}

void BodyHandle_ApplyForceBatch(const ScriptArraySpan* span) {
    ApplyForces(span, 0x1643, 0x1644, &b2Body::ApplyForce, &b2Body::ApplyForceToCenter, &b2Body::ApplyTorque);
}

void BodyHandle_ApplyImpulseBatch(const ScriptArraySpan* span) {
    ApplyForces(span, 0x1681, 0x1682, &b2Body::ApplyLinearImpulse, &b2Body::ApplyLinearImpulseToCenter,
                &b2Body::ApplyAngularImpulse);
}

void BodyHandle_SetTransformBatch(const ScriptArraySpan* span) {
    ChangeBodies<PhysicsTransformElement>(span, 0x16BF, 0x16C0, [](const PhysicsTransformElement& e, b2Body* body) {
        const b2Vec2 position{e.positionX, e.positionY};
        const bool p = e.applyPosition != 0 && PhysicsIds_VectorIsValid(position);
        const bool r = e.applyRotation != 0 && PhysicsIds_RotationIsValid(e.cosine, e.sine);
        if (!p && !r) return;
        const b2Transform& current = body->GetTransform();
        PhysicsIds_SetBodyTransform(body, p ? position : current.p, r ? e.cosine : current.q.c,
                                    r ? e.sine : current.q.s);
    });
}

namespace {

const BindingEntry kBindings[] = {
    ORRERY_ENTRY_POINT(BodyHandle_IsValid),
    ORRERY_ENTRY_POINT(ShapeHandle_IsValid),
    ORRERY_ENTRY_POINT(ChainHandle_IsValid),
    ORRERY_ENTRY_POINT(JointHandle_IsValid),
    ORRERY_ENTRY_POINT(BodyHandle_DestroyBatch),
    ORRERY_ENTRY_POINT(BodyHandle_SetVelocityBatch),
    ORRERY_ENTRY_POINT(BodyHandle_ApplyForceBatch),
    ORRERY_ENTRY_POINT(BodyHandle_ApplyImpulseBatch),
    ORRERY_ENTRY_POINT(BodyHandle_SetTransformBatch),
    ORRERY_ENTRY_POINT(JointHandle_DestroyBatch),
    ORRERY_ENTRY_POINT(ShapeHandle_DestroyBatch),
};

}  // namespace

BindingTable PhysicsHandleBindings_Bindings() { return kBindings; }

void PhysicsHandleBindings_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
