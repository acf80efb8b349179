/*
 * Describes the stored form of each type as one template that hands its fields, by name and in a
 * fixed order, to whatever transfer object it is given. A derived kind first runs the transfer of
 * its base, so inherited fields come before its own. Fields go straight to the transfer and not
 * through the setters, so no clamping, notification or follow-up happens here. Changing a name or
 * the order of the calls changes the form, and data stored earlier would no longer match.
 */
#include "physics2d/body_list_transfers_2d.h"

#include "physics2d/vector_transfer_2d.h"
#include "serialize/transfer/base_component_transfer.h"
#include "serialize/transfer/field_list_transfer.h"
#include "serialize/json/json_transfer.h"
#include "serialize/transfer/transfer.h"

namespace orrery {
namespace {

constexpr size_t kLayerRows = 32;  // the collision matrix: one row per layer

}  // namespace

template <class T>
void BodyListComponent2D_Transfer(BodyListComponent2D& c, T& t) {
    // The bodies list is not passed on, so the listed bodies are not part of the stored form. The
    // version is given here once for the whole family; the derived kinds add none of their own.
    BaseComponent_Transfer(c, t);
    t.Version(kBodyListFormVersion2D);
    t.Bool("baseFlag", c.baseFlag);
    // The flag is a single byte and a four-byte integer follows, so the position is aligned
    // between them.
    t.Align();
    t.Field("baseValue", c.baseValue);
}

template <class T>
void BodyListComponentA2D_Transfer(BodyListComponentA2D& c, T& t) {
    BodyListComponent2D_Transfer(c, t);
    t.Field("valueA1", c.valueA1);
    t.Field("valueA2", c.valueA2);
    t.Field("valueA3", c.valueA3);
    t.Field("valueA4", c.valueA4);
    t.Field("valueA5", c.valueA5);
    t.Field("modeA", c.modeA);
    t.Bool("flagA", c.flagA);
    t.Align();
}

template <class T>
void BodyListComponentB2D_Transfer(BodyListComponentB2D& c, T& t) {
    // The kind's engineWord is not passed on, so valueB5 follows valueB3 directly although the
    // class declares the word between them.
    BodyListComponent2D_Transfer(c, t);
    t.Field("valueB1", c.valueB1);
    t.Field("wakingValue", c.wakingValue);
    t.Field("valueB3", c.valueB3);
    t.Field("valueB5", c.valueB5);
    t.Field("valueB6", c.valueB6);
    t.Field("valueB7", c.valueB7);
}

template <class T>
void BodyListComponentC2D_Transfer(BodyListComponentC2D& c, T& t) {
    BodyListComponent2D_Transfer(c, t);
    t.Field("valueC1", c.valueC1);
    t.Field("modeC1", c.modeC1);
    t.Field("modeC2", c.modeC2);
}

template <class T>
void BodyListComponentD2D_Transfer(BodyListComponentD2D& c, T& t) {
    BodyListComponent2D_Transfer(c, t);
    // Four one-byte flags fill exactly four bytes, so the floats after them need no Align. Adding
    // or removing a flag would change that.
    t.Bool("flagD1", c.flagD1);
    t.Bool("flagD2", c.flagD2);
    t.Bool("flagD3", c.flagD3);
    t.Bool("flagD4", c.flagD4);
    t.Field("valueD1", c.valueD1);
    t.Field("valueD2", c.valueD2);
    t.Field("valueD3", c.valueD3);
}

template <class T>
void BodyListComponentE2D_Transfer(BodyListComponentE2D& c, T& t) {
    BodyListComponent2D_Transfer(c, t);
    t.Field("valueE1", c.valueE1);
    t.Bool("flagE2", c.flagE2);
    t.Bool("flagE3", c.flagE3);
    // Two flags leave the position part way through a four-byte unit; aligning at the end lets
    // whatever comes next start on a boundary.
    t.Align();
}

template <class T>
void TwoVectorComponent2D_Transfer(TwoVectorComponent2D& c, T& t) {
    // This class derives from Component and not from BaseComponent, so it starts with a different
    // base transfer from the list kinds.
    Component_Transfer(c, t);
    t.Version(kBodyListFormVersion2D);
    Vector2_Field(t, "vectorA", c.vectorA);
    Vector2_Field(t, "vectorB", c.vectorB);
}

template <class T>
void SurfaceMaterial2D_Transfer(SurfaceMaterial2D& c, T& t) {
    // No base transfer is called for this type or for the settings object below; their form starts
    // at the version.
    t.Version(kBodyListFormVersion2D);
    t.Field("valueA", c.valueA);
    t.Field("valueB", c.valueB);
    t.Field("modeA", c.modeA);
    t.Field("modeB", c.modeB);
}

template <class T>
void StaticSettingsObject_Transfer(StaticSettingsObject& c, T& t) {
    t.Version(kBodyListFormVersion2D);
    Vector2f_Field(t, "vectorSetting", c.vectorSetting);
    t.Field("countSettingA", c.countSettingA);
    t.Field("countSettingB", c.countSettingB);
    t.Field("wordSetting", c.wordSetting);
    t.Field("floatSetting1", c.floatSetting1);
    t.Field("floatSetting2", c.floatSetting2);
    t.Field("floatSetting3", c.floatSetting3);
    t.Field("floatSetting4", c.floatSetting4);
    t.Field("floatSetting5", c.floatSetting5);
    t.Field("floatSetting6", c.floatSetting6);
    t.Field("floatSetting7", c.floatSetting7);
    t.Field("floatSetting8", c.floatSetting8);
    t.Field("floatSetting9", c.floatSetting9);
    t.Field("floatSetting10", c.floatSetting10);
    t.Field("floatSetting11", c.floatSetting11);
    t.Field("floatSetting12", c.floatSetting12);
    // Seven flags in a row, with unexposed between the fourth and fifth numbered ones, take seven
    // bytes; the Align after them fills the eighth before simulationMode.
    t.Bool("flagSetting1", c.flagSetting1);
    t.Bool("flagSetting2", c.flagSetting2);
    t.Bool("flagSetting3", c.flagSetting3);
    t.Bool("flagSetting4", c.flagSetting4);
    t.Bool("unexposed", c.unexposed);
    t.Bool("flagSetting5", c.flagSetting5);
    t.Bool("flagSetting6", c.flagSetting6);
    t.Align();
    t.Field("simulationMode", c.simulationMode);
    t.Field("boundedCount", c.boundedCount);
    t.Field("floatSetting13", c.floatSetting13);
    FixedPlainArray_Field(t, "blockSetting", c.blockSetting.words);
    // The 32 rows go out as uint32_t elements, which makes a table of 32 by 32 bits. The length is
    // fixed by kLayerRows, so it has to agree with the size of the member array.
    t.FixedArray("layerCollisionMatrix", "vector", c.layerCollisionMatrix, kLayerRows,
                 CodecElement<ValueKindCodec<ValueKind::Plain>, uint32_t>{4}, false);
}

// The template bodies are visible only in this source file, so other sources rely on the
// instantiations made here. A new type needs its own row as well as its template.
ORRERY_INSTANTIATE_TRANSFER(BodyListComponent2D, BodyListComponent2D_Transfer);
ORRERY_INSTANTIATE_TRANSFER(BodyListComponentA2D, BodyListComponentA2D_Transfer);
ORRERY_INSTANTIATE_TRANSFER(BodyListComponentB2D, BodyListComponentB2D_Transfer);
ORRERY_INSTANTIATE_TRANSFER(BodyListComponentC2D, BodyListComponentC2D_Transfer);
ORRERY_INSTANTIATE_TRANSFER(BodyListComponentD2D, BodyListComponentD2D_Transfer);
ORRERY_INSTANTIATE_TRANSFER(BodyListComponentE2D, BodyListComponentE2D_Transfer);
ORRERY_INSTANTIATE_TRANSFER(TwoVectorComponent2D, TwoVectorComponent2D_Transfer);
ORRERY_INSTANTIATE_TRANSFER(SurfaceMaterial2D, SurfaceMaterial2D_Transfer);
ORRERY_INSTANTIATE_TRANSFER(StaticSettingsObject, StaticSettingsObject_Transfer);

}  // namespace orrery
