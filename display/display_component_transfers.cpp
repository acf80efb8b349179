/*
 * Walks the stored fields of three display components in one fixed sequence, with the same
 * function serving whichever back end T is, so reading and writing follow the same order. A walk
 * begins with the base component and the form's version, and its own fields come after. Ids of
 * other objects go through FieldOf with ValueKind::ObjectRef, not as plain numbers. After a read,
 * the chained component and the draw element also get change bits set, as those are not stored.
 */
#include "display/display_component_transfers.h"

#include "serialize/transfer/base_component_transfer.h"
#include "serialize/transfer/field_list_transfer.h"
#include "serialize/json/json_transfer.h"
#include "serialize/transfer/transfer.h"

namespace orrery {
namespace {

// A stored entry holds at least the name's length and its two numbers.
constexpr uint64_t kNamedEntryMinimumBytes = 4 + 4 + 12;

}  // namespace

// A new entry: an empty name under the list's label, no object.
template <>
struct TransferElementTraits<DrawNamedEntry> {
    static constexpr bool kOwnsStorage = true;
    static constexpr bool kInitialise = true;
    // The name gets its label before anything is read into it. It is the only part
    // LabeledArrayElement_Destroy has to release; the two numbers own nothing.
    static void Construct(DrawNamedEntry* entry, MemoryLabel label) {
        ShortString_InitWithLabel(entry->name, label);
        entry->valueA = 0;
        entry->objectId = 0;
    }
};
inline void LabeledArrayElement_Destroy(DrawNamedEntry& entry) { ShortString_Destroy(entry.name); }

template <class T>
void ChainedComponent_Transfer(ChainedComponent& c, T& t) {
    BaseComponent_Transfer(c, t);
    t.Version(kDisplayFormVersion);
    t.Field("scaleValue", c.scaleValue);
    t.Field("text", c.text);
    // Passed as a reference so that a copy can remap it; as a plain number the id would still name
    // the original's object.
    t.template FieldOf<ValueKind::ObjectRef>("referencedObject", c.referencedObjectId);
    t.Field("floatA", c.floatA);
    t.Field("shortA", c.shortA);
    t.Field("shortB", c.shortB);
    t.Field("floatB", c.floatB);
    t.Field("floatC", c.floatC);
    t.Field("floatD", c.floatD);
    t.Field("intA", c.intA);
    t.Field("intB", c.intB);
    FixedPlainArray_Field(t, "color", c.color);
    t.Bool("flagA", c.flagA);
    t.Align();
    t.Field("presentMode", c.presentMode);
    t.Field("chainValue", c.chainValue);
    t.Field("rootFloatA", c.rootFloatA);
    t.Field("rootFloatB", c.rootFloatB);
    t.Field("rootFloatC", c.rootFloatC);
    t.Bool("snapPixels", c.snapPixels);
    t.Field("snapOverrides", c.snapOverrides);
    t.Align();
    t.Field("floatE", c.floatE);
    t.Field("layerId", c.layerId);
    t.Field("overrideValue", c.overrideValue);
    t.Field("displayIndex", c.displayIndex);
    t.Field("overrides", c.overrides);
    t.Field("floatF", c.floatF);
    t.Bool("flagB", c.flagB);
    t.Align();
    t.Field("intD", c.intD);
    t.Field("intC", c.intC);
    t.Field("shortC", c.shortC);
    t.Align();
    // Decided at compile time: a writing back end leaves the component untouched, and a reading
    // one adds the layout flag to those already set.
    if constexpr (T::kReads) c.dirtyFlags |= kDirtyFlagsLayout;
}

template <class T>
void DrawElement_Transfer(DrawElement& c, T& t) {
    BaseComponent_Transfer(c, t);
    t.Version(kDisplayFormVersion);
    t.Field("vectorA", c.vectorA);
    ReferenceArray_Field(t, "objectListA", c.objectListA);
    ReferenceArray_Field(t, "objectListB", c.objectListB);
    t.template FieldOf<ValueKind::ObjectRef>("source", c.sourceId);
    RecordArray_Field(
        t, "namedEntries", "NamedEntry", c.namedEntries,
        [](DrawNamedEntry& e, auto& r) {
            r.Field("name", e.name);
            r.Field("valueA", e.valueA);
            r.template FieldOf<ValueKind::ObjectRef>("object", e.objectId);
        },
        kNamedEntryMinimumBytes);
    t.template FieldOf<ValueKind::ObjectRef>("reference", c.referenceId);
    t.Field("sourceInfo", c.sourceInfo);
    t.Bool("sourceFlag", c.sourceFlag);
    t.Bool("flagX", c.flagX);
    t.Bool("flagY", c.flagY);
    // Four flags in a row run straight into clipValue with no Align, unlike the lone flagZ below,
    // so the grouping is part of the stored form.
    t.Bool("clipEnabled", c.clipEnabled);
    t.Field("clipValue", c.clipValue);
    t.Field("vector2A", c.vector2A);
    t.Bool("flagZ", c.flagZ);
    t.Align();
    t.template FieldOf<ValueKind::ObjectRef>("mesh", c.meshId);
    // The two bit sets share 0x800, so 0x840 | 0x810 adds 0x850. The read only marks the element
    // and does not queue it.
    if constexpr (T::kReads) c.changeBits |= kDrawElementVectorBits | kDrawElementClipBits;
}

template <class T>
void FlagComponent_Transfer(FlagComponent& c, T& t) {
    BaseComponent_Transfer(c, t);
    t.Version(kDisplayFormVersion);
    t.Bool("flag1", c.flag1);
    t.Bool("flag2", c.flag2);
    t.Bool("flag3", c.flag3);
    t.Align();
}

// The header only declares the templates, so these lines supply the bodies other sources link to;
// a new stored class needs one too.
ORRERY_INSTANTIATE_TRANSFER(ChainedComponent, ChainedComponent_Transfer);
ORRERY_INSTANTIATE_TRANSFER(DrawElement, DrawElement_Transfer);
ORRERY_INSTANTIATE_TRANSFER(FlagComponent, FlagComponent_Transfer);

}  // namespace orrery
