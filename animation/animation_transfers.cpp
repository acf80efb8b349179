/*
 * Describes how the animation module's settings objects are stored, with one function template per
 * class that names its fields in order. The same template serves whichever transfer type it is
 * given, so reading, writing and copying share a single description and cannot drift apart. Each
 * form opens with the version and then visits its fields; arrays of records go through helpers
 * that take a small function for one element. The order of the calls and the quoted names are the
 * stored form, so changing either changes the data.
 */
#include "animation/animation_transfers.h"

#include "serialize/transfer/field_list_transfer.h"
#include "serialize/json/json_transfer.h"
#include "serialize/transfer/transfer.h"

namespace orrery {

// A new entry: an empty name under the list's label, weight 0.
template <>
struct TransferElementTraits<WeightedEntry> {
    // The name can hold text outside the entry, so an entry cannot be dropped as plain bytes; the
    // destroy function below releases it.
    static constexpr bool kOwnsStorage = true;
    static constexpr bool kInitialise = true;
    static void Construct(WeightedEntry* entry, MemoryLabel label) {
        ShortString_InitWithLabel(entry->name, label);
        entry->weight = 0.0f;
    }
};
// Counterpart of Construct: the name is all an entry has to release, the weight being a plain
// float.
inline void LabeledArrayElement_Destroy(WeightedEntry& entry) { ShortString_Destroy(entry.name); }

namespace {

// A stored entry holds at least the name's length and the weight.
constexpr uint64_t kWeightedEntryMinimumBytes = 8;

// Shared by the two lists of PointListObject. The element function takes its transfer as auto, so
// it also works where the element's transfer type differs from T.
template <class T>
void Points_Field(T& t, const char* name, LabeledArray<Vector3f>& points) {
    RecordArray_Field(t, name, "Vector3f", points, [](Vector3f& v, auto& e) { Vector3_Transfer(v, e); });
}

}  // namespace

template <class T>
void AngleDirectionComponent_Transfer(AngleDirectionComponent& c, T& t) {
    t.Version(kAnimationFormVersion);
    t.Field("angle", c.angle);
    Vector3_Field(t, "direction", c.direction);
}

template <class T>
void BodyComponent_Transfer(BodyComponent& c, T& t) {
    t.Version(kAnimationFormVersion);
    t.Bool("evaluationEnabled", c.evaluationEnabled);
    t.Align();
}

template <class T>
void ControllerComponent_Transfer(ControllerComponent& c, T& t) {
    t.Version(kAnimationFormVersion);
    t.Field("speed", c.speed);
    t.Field("speedMode", c.speedMode);
    t.Struct("rootRotation", "Quaternionf", c.rootRotation, [&] {
        t.Field("x", c.rootRotation.x);
        t.Field("y", c.rootRotation.y);
        t.Field("z", c.rootRotation.z);
        t.Field("w", c.rootRotation.w);
    });
    t.Field("rootPosition", c.rootPosition);
    FixedPlainArray_Field(t, "flags", c.flags);
    // Stored as an object reference, not as a plain number, so that a copy can remap it; as a
    // number it would keep naming the source's object.
    t.template FieldOf<ValueKind::ObjectRef>("avatar", c.referencedAvatarId);
}

template <class T>
void WeightedListComponent_Transfer(WeightedListComponent& c, T& t) {
    t.Version(kAnimationFormVersion);
    // The minimum passed at the end is 4 bytes of weight plus 4 for the name's length, which an
    // empty name still has: three entries take at least 24 bytes.
    RecordArray_Field(t, "entries", "WeightedEntry", c.entries, [](WeightedEntry& e, auto& r) {
        r.Field("name", e.name);
        r.Field("weight", e.weight);
    }, kWeightedEntryMinimumBytes);
}

template <class T>
void GraphSource_Transfer(GraphSource& c, T& t) {
    t.Version(kAnimationFormVersion);
    t.Field("valueA", c.valueA);
    t.Field("valueB", c.valueB);
}

template <class T>
void PackedFlagsObject_Transfer(PackedFlagsObject& c, T& t) {
    t.Version(kAnimationFormVersion);
    t.Field("flags", c.flags);
    t.Align();
}

template <class T>
void DualFlagsObject_Transfer(DualFlagsObject& c, T& t) {
    // The stored form is exactly the packed one, version included, so the version must not be
    // written here again. A change to PackedFlagsObject's form changes this one as well.
    PackedFlagsObject_Transfer(c, t);
}

template <class T>
void RigAsset_Transfer(RigAsset& c, T& t) {
    t.Version(kAnimationFormVersion);
    // Incoming bytes go through RigAsset_AssignBlob, not straight into the blob pointer and its
    // size, so loading takes the same path as setting a blob.
    OwnedBytes_Field(t, "rigBlob", c.rigBlob, c.rigBlobSize,
                     [&](const uint8_t* bytes, uint64_t size) { RigAsset_AssignBlob(&c, bytes, size); });
}

template <class T>
void PointListObject_Transfer(PointListObject& c, T& t) {
    t.Version(kAnimationFormVersion);
    Points_Field(t, "pointsA", c.pointsA);
    Points_Field(t, "pointsB", c.pointsB);
}

template <class T>
void SampleListObject_Transfer(SampleListObject& c, T& t) {
    t.Version(kAnimationFormVersion);
    RecordArray_Field(t, "samples", "Sample16", c.samples,
                      [](Sample16& s, auto& e) { FixedPlainArray_Field(e, "bytes", s.bytes); });
}

template <class T>
void VectorFieldObject_Transfer(VectorFieldObject& c, T& t) {
    t.Version(kAnimationFormVersion);
    t.Field("vector", c.vector);
    t.template FieldOf<ValueKind::ObjectRef>("referenced", c.referencedId);
    t.Bool("enabled", c.enabled);
    t.Align();
    const auto vector3 = [](Vector3f& v, auto& e) { Vector3_Transfer(v, e); };
    // The stored names differ from the members' names: storageA and storageB are kept as pointsA
    // and pointsB. Renaming a member is harmless to stored data, renaming the string is not.
    FixedRecordArray_Field(t, "pointsA", "Vector3f", c.storageA, vector3);
    FixedRecordArray_Field(t, "pointsB", "Vector3f", c.storageB, vector3);
}

// The templates are defined in this source file, so other sources can link only to what is
// instantiated here. A new stored class needs its line here, its declaration in the header and its
// entry in Animation_Classes.
ORRERY_INSTANTIATE_TRANSFER(AngleDirectionComponent, AngleDirectionComponent_Transfer);
ORRERY_INSTANTIATE_TRANSFER(BodyComponent, BodyComponent_Transfer);
ORRERY_INSTANTIATE_TRANSFER(ControllerComponent, ControllerComponent_Transfer);
ORRERY_INSTANTIATE_TRANSFER(WeightedListComponent, WeightedListComponent_Transfer);
ORRERY_INSTANTIATE_TRANSFER(GraphSource, GraphSource_Transfer);
ORRERY_INSTANTIATE_TRANSFER(PackedFlagsObject, PackedFlagsObject_Transfer);
ORRERY_INSTANTIATE_TRANSFER(RigAsset, RigAsset_Transfer);
ORRERY_INSTANTIATE_TRANSFER(DualFlagsObject, DualFlagsObject_Transfer);
ORRERY_INSTANTIATE_TRANSFER(PointListObject, PointListObject_Transfer);
ORRERY_INSTANTIATE_TRANSFER(SampleListObject, SampleListObject_Transfer);
ORRERY_INSTANTIATE_TRANSFER(VectorFieldObject, VectorFieldObject_Transfer);

}  // namespace orrery
