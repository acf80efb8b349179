/*
 * Answers which contacts a shape, a body or a pair of shapes has, by walking the contact records
 * the space already holds. A query finds the space through the owner entity, takes a sanitised
 * copy of the filter, and drops pairs first by the other shape and then samples by their normal.
 * What passes is seen from the reference's side, so a sample is mirrored when the reference is
 * side B. The Collect functions append native samples or shapes; the ToBuffer and ToList forms run
 * them into a temporary array and convert the result to script records with instance ids in place
 * of pointers.
 */
#include "physics2d/contact_queries_2d.h"

#include <algorithm>
#include <cmath>

#include "physics2d/physics_units_2d.h"
#include "physics2d/shape_component_2d.h"

namespace orrery {
namespace {

// A missing object becomes id 0, so a sample with no body on one side can still be converted.
int32_t IdOf(const EngineObject* object) { return object != nullptr ? object->instanceId : 0; }

ContactSample2D ToScript(const NativeContactSample2D& s) {
    ContactSample2D out{};
    out.pointX = s.pointX;
    out.pointY = s.pointY;
    out.normalX = s.normalX;
    out.normalY = s.normalY;
    out.relativeVelocityX = s.relativeVelocityX;
    out.relativeVelocityY = s.relativeVelocityY;
    out.separation = s.separation;
    out.normalImpulse = s.normalImpulse;
    out.tangentImpulse = s.tangentImpulse;
    out.shapeId = IdOf(s.shapeA);
    out.otherShapeId = IdOf(s.shapeB);
    out.bodyId = IdOf(s.bodyA);
    out.otherBodyId = IdOf(s.bodyB);
    out.enabled = s.enabled;
    return out;
}

// The filter copy and its angle part, made once per walk.
struct Acceptance {
    QueryFilter2D filter;
    ArcRangeSettings arc;
    // The copy is sanitised before the arc is derived from it; the other way round, the arc would
    // keep reversed or NaN bounds. A null filter must be turned away before this point, since it
    // is dereferenced here.
    explicit Acceptance(const QueryFilter2D* given) : filter(*given) {
        PhysicsQueryFilter_Sanitize(&filter);
        arc = PhysicsQueryFilter_Arc(&filter);
    }
    bool AcceptsOther(const ShapeComponent2D* other) const {
        if (filter.layerTestOn != 0) {
            // The layer is checked against 0..31 before the shift, because shifting by a negative
            // amount or by 32 or more is undefined. With the test on, a shape outside that range
            // is refused; layer 3 passes when bit 3 of the mask (value 8) is set.
            const int32_t layer = ShapeComponent2D_OwnerLayer(other);
            if (layer < 0 || layer >= 32 || (filter.layerMask & (1u << layer)) == 0) return false;
        }
        return !QueryFilter2D_RejectsShape(&filter, other);
    }
    // Expects a sample already turned to the reference's side. With the raw sample of a side B
    // reference the normal would point the opposite way, and 90 degrees would be tested as 270.
    bool AcceptsNormal(const NativeContactSample2D& seen) const {
        if (filter.angleTestOn == 0) return true;
        return !NormalAngle_IsFiltered(&arc, std::atan2(seen.normalY, seen.normalX) * kRadiansToAngleUnit);
    }
};

// Which side of a pair the reference is on: 'A', 'B' or 0.
struct ShapeReference {
    const ShapeComponent2D* shape;
    char SideOf(const ContactRecord2D& pair) const {
        return pair.colliderA == shape ? 'A' : pair.colliderB == shape ? 'B' : 0;
    }
};
struct BodyReference {
    const BodyComponent2D* body;
    char SideOf(const ContactRecord2D& pair) const {
        return pair.bodyA == body ? 'A' : pair.bodyB == body ? 'B' : 0;
    }
};

// Call it only with a side that was found: 0 would fall through to colliderA as if the reference
// were side B.
const ShapeComponent2D* OtherOf(const ContactRecord2D& pair, char side) {
    return side == 'A' ? pair.colliderB : pair.colliderA;
}
NativeContactSample2D Seen(const NativeContactSample2D& sample, char side) {
    return side == 'B' ? NativeContactSample2D_Mirror(sample) : sample;
}

int32_t PushPassing(const ContactRecord2D& pair, char side, const Acceptance& accept,
                    LabeledArray<NativeContactSample2D>* out) {
    // Counts what is pushed here rather than reading out->count, which may include samples from
    // earlier pairs or from the caller.
    int32_t added = 0;
    for (const NativeContactSample2D& sample : ContactRecord2D_Samples(pair)) {
        const NativeContactSample2D seen = Seen(sample, side);
        if (!accept.AcceptsNormal(seen)) continue;
        NativeContactSampleArray_Push(out, seen);
        ++added;
    }
    return added;
}

// Reference is ShapeReference or BodyReference; the walk needs nothing from it but SideOf.
template <class Reference>
int32_t CollectSamples(const SimSpace2D* space, Reference reference, const QueryFilter2D* filter,
                       LabeledArray<NativeContactSample2D>* out) {
    if (space == nullptr || filter == nullptr) return 0;
    const Acceptance accept(filter);
    int32_t added = 0;
    for (const ContactRecord2D* pair : space->contacts.contacts) {
        // Trigger pairs, and pairs whose reportWord is 0, contribute no samples.
        if (pair->isTrigger != 0 || pair->reportWord == 0) continue;
        const char side = reference.SideOf(*pair);
        // The side is tested first because OtherOf is meaningless for a pair that does not involve
        // the reference.
        if (side == 0 || !accept.AcceptsOther(OtherOf(*pair, side))) continue;
        added += PushPassing(*pair, side, accept, out);
    }
    return added;
}

template <class Reference>
int32_t CollectTouching(const SimSpace2D* space, Reference reference, const QueryFilter2D* filter,
                        LabeledArray<ShapeComponent2D*>* out) {
    if (space == nullptr || filter == nullptr) return 0;
    const Acceptance accept(filter);
    // Remembers where this walk's own entries start. Earlier entries are neither searched for
    // duplicates nor counted: with 2 shapes already in the array and 3 added, the result is 3. It
    // is an index and not a pointer because a push may move the storage.
    const uint64_t first = out->count;
    for (const ContactRecord2D* pair : space->contacts.contacts) {
        if (pair->isTrigger != 0 && accept.filter.flaggedContactsOn == 0) continue;
        const char side = reference.SideOf(*pair);
        if (side == 0) continue;
        ShapeComponent2D* other = const_cast<ShapeComponent2D*>(OtherOf(*pair, side));
        if (!accept.AcceptsOther(other)) continue;
        // One shape can turn up in several pairs, for instance when two shapes of the same body
        // touch it, and is listed once. Only shapes already pushed are skipped, so one whose first
        // pair failed the angle test can still come in through a later pair.
        if (std::find(out->data + first, out->data + out->count, other) != out->data + out->count) continue;
        // A trigger pair that got this far passes without the angle test. Any other pair needs one
        // sample with an accepted normal, so a pair without samples is not listed.
        bool passes = pair->isTrigger != 0;
        for (const NativeContactSample2D& sample : ContactRecord2D_Samples(*pair)) {
            if (passes) break;
            passes = accept.AcceptsNormal(Seen(sample, side));
        }
        if (passes) LabeledArray_PushBack(*out, other);
    }
    return static_cast<int32_t>(out->count - first);
}

SimSpace2D* SpaceOfEntity(const GameEntity* owner) {
    if (owner == nullptr) return nullptr;
    PhysicsService2D* service = PhysicsWorldManager2D_Get();
    return PhysicsService2D_FindSpace(service, PhysicsService2D_SpaceHandleOf(service, owner));
}

// Runs the walk into a native buffer and hands back at most limit samples.
template <class Walk>
int32_t SamplesToScript(Walk&& walk, int32_t limit, LabeledArray<ContactSample2D>* out) {
    // The whole walk goes into this buffer first and the limit is applied during conversion, so a
    // small limit shortens the result but not the walk.
    LabeledArray<NativeContactSample2D> native{};
    LabeledArray_Init(native, 1);
    walk(&native);
    const int32_t written = ContactSamples2D_ToScript(native, limit, out);
    LabeledArray_Free(native);
    return written;
}

template <class Walk>
int32_t SamplesToArray(Walk&& walk, ContactSample2D* elements, int32_t length) {
    // Besides guarding the copy, this keeps a negative length from reaching the conversion, where
    // a negative limit means no limit at all.
    if (elements == nullptr || length <= 0) return 0;
    LabeledArray<ContactSample2D> converted{};
    LabeledArray_Init(converted, 1);
    const int32_t written = SamplesToScript(walk, length, &converted);
    // written cannot exceed length, because length was passed down as the limit, so the copy stays
    // inside the caller's buffer.
    std::copy_n(converted.data, written, elements);
    LabeledArray_Free(converted);
    return written;
}

template <class Walk>
int32_t SamplesToList(Walk&& walk, LabeledArray<ContactSample2D>* list) {
    if (list->label == 0) LabeledArray_Init(*list, 1);
    // The list is replaced, not appended to. Dropping the count before the walk also leaves it
    // empty when the query finds nothing.
    list->count = 0;
    return SamplesToScript(walk, -1, list);
}

}  // namespace

int32_t ContactSamples2D_ToScript(const LabeledArray<NativeContactSample2D>& samples, int32_t limit,
                                  LabeledArray<ContactSample2D>* out) {
    // Appends the first samples in order, up to the limit. Five samples with limit 3 give 3, with
    // limit -1 all 5; with limit 0 the function returns before it touches out, even if that array
    // was never initialised.
    uint64_t n = samples.count;
    if (limit >= 0) n = std::min<uint64_t>(n, static_cast<uint64_t>(limit));
    if (n == 0) return 0;
    if (out->label == 0) LabeledArray_Init(*out, 1);
    // Room for the whole batch is made at once, so the pushes below need not grow the array one
    // after another.
    if (out->count + n > out->Capacity()) LabeledArray_Reserve(*out, out->count + n, false);
    for (uint64_t i = 0; i < n; ++i) LabeledArray_PushBack(*out, ToScript(samples.data[i]));
    return static_cast<int32_t>(n);
}

bool QueryFilter2D_RejectsShape(const QueryFilter2D* filter, const ShapeComponent2D* shape) {
    return PhysicsQueryFilter_RejectsByRange(filter, shape);
}

// A null shape or an owner without an entity gives a null space, which the walks answer with 0.
SimSpace2D* Contacts2D_SpaceOfShape(const ShapeComponent2D* shape) {
    return shape != nullptr ? SpaceOfEntity(shape->owner) : nullptr;
}
SimSpace2D* Contacts2D_SpaceOfBody(const BodyComponent2D* body) {
    return body != nullptr ? SpaceOfEntity(body->owner) : nullptr;
}

int32_t Contacts2D_CollectShapeSamples(const ShapeComponent2D* shape, const QueryFilter2D* filter,
                                       LabeledArray<NativeContactSample2D>* out) {
    return CollectSamples(Contacts2D_SpaceOfShape(shape), ShapeReference{shape}, filter, out);
}

int32_t Contacts2D_CollectBodySamples(const BodyComponent2D* body, const QueryFilter2D* filter,
                                      LabeledArray<NativeContactSample2D>* out) {
    return CollectSamples(Contacts2D_SpaceOfBody(body), BodyReference{body}, filter, out);
}

int32_t Contacts2D_CollectPairSamples(ShapeComponent2D* first, ShapeComponent2D* second,
                                      const QueryFilter2D* filter, LabeledArray<NativeContactSample2D>* out) {
    // A shape has no contact with itself, and the filter must exist before Acceptance copies it.
    if (first == nullptr || second == nullptr || first == second || filter == nullptr) return 0;
    const SimSpace2D* space = Contacts2D_SpaceOfShape(first);
    // The null test cannot be dropped: two shapes that are both in no space would compare equal
    // and the lookup would go through a null pointer.
    if (space == nullptr || space != Contacts2D_SpaceOfShape(second)) return 0;
    const ContactPair2D* pair = SimSpace2D_FindPair(&space->contacts, first, second);
    if (pair == nullptr || pair->touching == 0 || pair->isTrigger != 0 || !Contact_IsTouching(*pair)) return 0;
    const Acceptance accept(filter);
    // Only the second shape goes through the layer and range tests; the first is the reference,
    // like the shape in the single-shape query.
    if (!accept.AcceptsOther(second)) return 0;
    // The record may hold the two shapes in either order, so the side is read from it. The samples
    // come out as seen from first, and swapping the arguments flips them.
    return PushPassing(*pair, pair->colliderA == first ? 'A' : 'B', accept, out);
}

int32_t Contacts2D_CollectShapeTouching(const ShapeComponent2D* shape, const QueryFilter2D* filter,
                                        LabeledArray<ShapeComponent2D*>* out) {
    return CollectTouching(Contacts2D_SpaceOfShape(shape), ShapeReference{shape}, filter, out);
}

int32_t Contacts2D_CollectBodyTouching(const BodyComponent2D* body, const QueryFilter2D* filter,
                                       LabeledArray<ShapeComponent2D*>* out) {
    return CollectTouching(Contacts2D_SpaceOfBody(body), BodyReference{body}, filter, out);
}

int32_t Contacts2D_ShapeSamples_ToBuffer(const ShapeComponent2D* shape, const QueryFilter2D* filter,
                                       ContactSample2D* elements, int32_t length) {
    return SamplesToArray([&](auto* n) { Contacts2D_CollectShapeSamples(shape, filter, n); }, elements, length);
}
int32_t Contacts2D_BodySamples_ToBuffer(const BodyComponent2D* body, const QueryFilter2D* filter,
                                      ContactSample2D* elements, int32_t length) {
    return SamplesToArray([&](auto* n) { Contacts2D_CollectBodySamples(body, filter, n); }, elements, length);
}
int32_t Contacts2D_PairSamples_ToBuffer(ShapeComponent2D* first, ShapeComponent2D* second,
                                      const QueryFilter2D* filter, ContactSample2D* elements, int32_t length) {
    return SamplesToArray([&](auto* n) { Contacts2D_CollectPairSamples(first, second, filter, n); }, elements,
                          length);
}
int32_t Contacts2D_ShapeSamples_ToList(const ShapeComponent2D* shape, const QueryFilter2D* filter,
                                      LabeledArray<ContactSample2D>* list) {
    return SamplesToList([&](auto* n) { Contacts2D_CollectShapeSamples(shape, filter, n); }, list);
}
int32_t Contacts2D_BodySamples_ToList(const BodyComponent2D* body, const QueryFilter2D* filter,
                                     LabeledArray<ContactSample2D>* list) {
    return SamplesToList([&](auto* n) { Contacts2D_CollectBodySamples(body, filter, n); }, list);
}
int32_t Contacts2D_PairSamples_ToList(ShapeComponent2D* first, ShapeComponent2D* second,
                                     const QueryFilter2D* filter, LabeledArray<ContactSample2D>* list) {
    return SamplesToList([&](auto* n) { Contacts2D_CollectPairSamples(first, second, filter, n); }, list);
}

}  // namespace orrery
