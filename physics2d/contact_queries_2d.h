// The contact samples and touched shapes of one shape, one body or a pair
// of shapes, read from the space's contact records and filtered by a query
// filter. The walks fill native arrays; the script side converts samples to
// their 64-byte form (ContactSamples2D_ToScript) and shapes to wrappers.
//
//   LabeledArray<NativeContactSample2D> samples{};
//   Contacts2D_CollectBodySamples(body, &filter, &samples);
//   LabeledArray<ContactSample2D> out{};
//   ContactSamples2D_ToScript(samples, -1, &out);
//
// Every walk works on a sanitised copy of the filter; samples read as seen
// from the reference (mirrored when it is a pair's B side). A null
// reference, an owner without a space, shapes in different spaces and
// records without samples give nothing. Script thread, between steps.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/containers/labeled_array.h"
#include "physics2d/cast_queries_2d.h"
#include "physics2d/physics_world_2d.h"

namespace orrery {

// One contact sample as scripts see it.
struct ContactSample2D {
    float pointX, pointY;
    float normalX, normalY;  // as seen from the reference
    float relativeVelocityX, relativeVelocityY;
    float separation;
    float normalImpulse;
    float tangentImpulse;
    int32_t shapeId;       // instance id of the reference's shape
    int32_t otherShapeId;  // of the other shape
    int32_t bodyId;        // of the reference's body component (0: none)
    int32_t otherBodyId;
    uint32_t enabled;
    uint32_t reserved[2];
};
static_assert(sizeof(ContactSample2D) == 64);
static_assert(offsetof(ContactSample2D, shapeId) == 36);

// Appends the samples converted, at most limit of them (negative: all);
// returns how many were appended.
int32_t ContactSamples2D_ToScript(const LabeledArray<NativeContactSample2D>& samples, int32_t limit,
                                  LabeledArray<ContactSample2D>* out);
inline void NativeContactSampleArray_Push(LabeledArray<NativeContactSample2D>* samples,
                                          const NativeContactSample2D& sample) {
    LabeledArray_PushBack(*samples, sample);
}
// The shape test beside the layer test: the filter's range test on the shape.
bool QueryFilter2D_RejectsShape(const QueryFilter2D* filter, const ShapeComponent2D* shape);

// The space of the shape's or body's owner (null without owner or space).
SimSpace2D* Contacts2D_SpaceOfShape(const ShapeComponent2D* shape);
SimSpace2D* Contacts2D_SpaceOfBody(const BodyComponent2D* body);

// Samples of the reference's reported, non-trigger pairs; returns how many
// were appended.
int32_t Contacts2D_CollectShapeSamples(const ShapeComponent2D* shape, const QueryFilter2D* filter,
                                       LabeledArray<NativeContactSample2D>* out);
int32_t Contacts2D_CollectBodySamples(const BodyComponent2D* body, const QueryFilter2D* filter,
                                      LabeledArray<NativeContactSample2D>* out);
// Samples of the pair of the two shapes, seen from the first: only a
// touching, non-trigger pair in state 1 or 4 of one space, the same shape
// twice finding nothing.
int32_t Contacts2D_CollectPairSamples(ShapeComponent2D* first, ShapeComponent2D* second,
                                      const QueryFilter2D* filter, LabeledArray<NativeContactSample2D>* out);
// The other shapes of the reference's pairs, each once in first-found
// order: a trigger pair's at once (only with acceptTriggers), another
// pair's at its first sample that passes the angle test.
int32_t Contacts2D_CollectShapeTouching(const ShapeComponent2D* shape, const QueryFilter2D* filter,
                                        LabeledArray<ShapeComponent2D*>* out);
int32_t Contacts2D_CollectBodyTouching(const BodyComponent2D* body, const QueryFilter2D* filter,
                                       LabeledArray<ShapeComponent2D*>* out);

// The array and list forms of the sample queries: the array form writes at
// most length samples into elements (nothing for a null array or length
// 0, without reading the space) and returns how many; the list form empties
// the list, appends every sample and returns how many.
int32_t Contacts2D_ShapeSamples_ToBuffer(const ShapeComponent2D* shape, const QueryFilter2D* filter,
                                       ContactSample2D* elements, int32_t length);
int32_t Contacts2D_BodySamples_ToBuffer(const BodyComponent2D* body, const QueryFilter2D* filter,
                                      ContactSample2D* elements, int32_t length);
int32_t Contacts2D_PairSamples_ToBuffer(ShapeComponent2D* first, ShapeComponent2D* second,
                                      const QueryFilter2D* filter, ContactSample2D* elements, int32_t length);
int32_t Contacts2D_ShapeSamples_ToList(const ShapeComponent2D* shape, const QueryFilter2D* filter,
                                      LabeledArray<ContactSample2D>* list);
int32_t Contacts2D_BodySamples_ToList(const BodyComponent2D* body, const QueryFilter2D* filter,
                                     LabeledArray<ContactSample2D>* list);
int32_t Contacts2D_PairSamples_ToList(ShapeComponent2D* first, ShapeComponent2D* second,
                                     const QueryFilter2D* filter, LabeledArray<ContactSample2D>* list);

}  // namespace orrery
