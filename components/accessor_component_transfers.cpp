/*
 * Describes the stored form of each component as a template over the transfer type T, so one field
 * list serves both reading and writing. Control passes first through Head, which puts the base
 * component and the version in front, and then through the component's own fields in stored order.
 * Handles, slots, update counters and similar runtime state are left out, so a read leaves them as
 * they were in the object. The macro lines at the end produce the code for the transfer types.
 */
#include "components/accessor_component_transfers.h"

#include "serialize/transfer/base_component_transfer.h"
#include "serialize/transfer/field_list_transfer.h"
#include "serialize/json/json_transfer.h"
#include "serialize/transfer/transfer.h"

namespace orrery {
namespace {

// The shared start of every form here. It must run before any field of the component, since the
// order of these calls is the order of the data.
template <class T, class C>
void Head(C& c, T& t) {
    BaseComponent_Transfer(c, t);
    t.Version(kAccessorComponentFormVersion);
}

}  // namespace

template <class T>
void LevelMaskComponent_Transfer(LevelMaskComponent& c, T& t) {
    Head(c, t);
    t.Field("mask", c.mask);
    t.Align();
}

template <class T>
void ColourComponent_Transfer(ColourComponent& c, T& t) {
    Head(c, t);
    Rgba_Field(t, "colour", "ColorRGBA32", c.colour);
}

// The dirty byte itself isn't stored, but derived again on reading.
template <class T>
void DirtyTrackedComponent_Transfer(DirtyTrackedComponent& c, T& t) {
    Head(c, t);
    Vector3_Field(t, "vectorA", c.vectorA);
    Vector3_Field(t, "vectorB", c.vectorB);
    t.Field("scalar", c.scalar);
    FixedPlainArray_Field(t, "words", c.words);
    // A freshly read object counts as changed, so its new values aren't mistaken for ones already
    // applied. The test is made at compile time, so transfers that only write leave the component
    // untouched.
    if constexpr (T::kReads) c.dirty = 1;
}

template <class T>
void VectorPairComponent_Transfer(VectorPairComponent& c, T& t) {
    Head(c, t);
    Vector3_Field(t, "vectorA", c.vectorA);
    Vector3_Field(t, "vectorB", c.vectorB);
}

// Each lone flag is followed by Align before the next wider field or record. These calls are part
// of the form just like the fields: dropping or moving one changes where later data is expected.
template <class T>
void FlagWordComponent_Transfer(FlagWordComponent& c, T& t) {
    Head(c, t);
    t.Bool("flag", c.flag);
    t.Align();
    t.Field("word", c.word);
    t.Bool("flagTwo", c.flagTwo);
    t.Align();
    FixedPlainArray_Field(t, "record24", c.record24);
    t.Align();
}

template <class T>
void ReferencingComponent_Transfer(ReferencingComponent& c, T& t) {
    Head(c, t);
    // The member is a plain int32_t, so the ObjectRef kind has to be named here. With an ordinary
    // Field it would pass as a number, and a copy would keep the old id instead of having it
    // remapped.
    t.template FieldOf<ValueKind::ObjectRef>("reference", c.reference);
}

// renderHandle and recordUpdates are not stored, because they describe a render record that
// belongs to one live object.
template <class T>
void RenderHandleComponent_Transfer(RenderHandleComponent& c, T& t) {
    Head(c, t);
    t.Field("scalarA", c.scalarA);
    t.Field("scalarB", c.scalarB);
    FixedPlainArray_Field(t, "record", c.record);
    t.template FieldOf<ValueKind::ObjectRef>("reference", c.reference);
}

template <class T>
void AppliedSettingsComponent_Transfer(AppliedSettingsComponent& c, T& t) {
    Head(c, t);
    FixedPlainArray_Field(t, "scalars", c.scalars);
    t.Bool("flag", c.flag);
    t.Align();
    t.Field("word", c.word);
}

template <class T>
void TransformBackedComponent_Transfer(TransformBackedComponent& c, T& t) {
    Head(c, t);
    Vector3_Field(t, "vector", c.vector);
    t.Field("scalar", c.scalar);
}

// dirty and managerSlot stay out of the form: a slot is only valid for the object that was
// registered, while key and priority are what a new registration needs.
template <class T>
void RegisteredComponent_Transfer(RegisteredComponent& c, T& t) {
    Head(c, t);
    t.Bool("flag", c.flag);
    t.Align();
    t.Field("word", c.word);
    t.Field("key", c.key);
    t.Field("priority", c.priority);
}

template <class T>
void ForwardedFlagComponent_Transfer(ForwardedFlagComponent& c, T& t) {
    Head(c, t);
    t.Bool("flag", c.flag);
    t.Align();
}

template <class T>
void ReloadingReferenceComponent_Transfer(ReloadingReferenceComponent& c, T& t) {
    Head(c, t);
    t.template FieldOf<ValueKind::ObjectRef>("reference", c.reference);
}

template <class T>
void RecordArrayComponent_Transfer(RecordArrayComponent& c, T& t) {
    Head(c, t);
    // The lambda describes one element through the transfer e it is given, so a change to Record32
    // must be matched here.
    RecordArray_Field(t, "records", "Record32", c.records,
                      [](Record32& r, auto& e) { FixedPlainArray_Field(e, "bytes", r.bytes); });
}

template <class T>
void ObjectRefComponent_Transfer(ObjectRefComponent& c, T& t) {
    Head(c, t);
    t.template FieldOf<ValueKind::ObjectRef>("target", c.target);
}

template <class T>
void ViewComponent_Transfer(ViewComponent& c, T& t) {
    Head(c, t);
    // Only the rectangle of the view is stored, under the name "rect" without the enclosing
    // member.
    t.Field("rect", c.view.rect);
}

template <class T>
void Vector4Component_Transfer(Vector4Component& c, T& t) {
    Head(c, t);
    t.Field("value", c.value);
}

// The template bodies are visible only in this source file, so they have to be instantiated here.
// A new component needs a line here as well as its declaration in the header.
ORRERY_INSTANTIATE_TRANSFER(LevelMaskComponent, LevelMaskComponent_Transfer);
ORRERY_INSTANTIATE_TRANSFER(ColourComponent, ColourComponent_Transfer);
ORRERY_INSTANTIATE_TRANSFER(DirtyTrackedComponent, DirtyTrackedComponent_Transfer);
ORRERY_INSTANTIATE_TRANSFER(VectorPairComponent, VectorPairComponent_Transfer);
ORRERY_INSTANTIATE_TRANSFER(FlagWordComponent, FlagWordComponent_Transfer);
ORRERY_INSTANTIATE_TRANSFER(ReferencingComponent, ReferencingComponent_Transfer);
ORRERY_INSTANTIATE_TRANSFER(RenderHandleComponent, RenderHandleComponent_Transfer);
ORRERY_INSTANTIATE_TRANSFER(AppliedSettingsComponent, AppliedSettingsComponent_Transfer);
ORRERY_INSTANTIATE_TRANSFER(TransformBackedComponent, TransformBackedComponent_Transfer);
ORRERY_INSTANTIATE_TRANSFER(RegisteredComponent, RegisteredComponent_Transfer);
ORRERY_INSTANTIATE_TRANSFER(ForwardedFlagComponent, ForwardedFlagComponent_Transfer);
ORRERY_INSTANTIATE_TRANSFER(ReloadingReferenceComponent, ReloadingReferenceComponent_Transfer);
ORRERY_INSTANTIATE_TRANSFER(RecordArrayComponent, RecordArrayComponent_Transfer);
ORRERY_INSTANTIATE_TRANSFER(ObjectRefComponent, ObjectRefComponent_Transfer);
ORRERY_INSTANTIATE_TRANSFER(ViewComponent, ViewComponent_Transfer);
ORRERY_INSTANTIATE_TRANSFER(Vector4Component, Vector4Component_Transfer);

}  // namespace orrery
