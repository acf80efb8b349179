/*
 * Each template walks one class's fields in a fixed order, and the transfer object passed as T
 * decides whether that walk reads, writes or remaps. One body serves both directions, so the order
 * of the calls, the Align points included, is the stored layout: moving a line changes what a
 * reader expects and what a writer produces together. The object reference calls mark the ids that
 * a remap has to change, while plain fields hold ordinary values. The lines at the end instantiate
 * the templates for use from other files.
 */
#include "components/component_settings_transfers.h"

#include "gfx/renderer_component_transfer.h"
#include "serialize/transfer/base_component_transfer.h"
#include "serialize/transfer/field_list_transfer.h"
#include "serialize/json/json_transfer.h"
#include "serialize/transfer/transfer.h"

namespace orrery {
namespace {

// The colour source component passes both of its sources through here, so they share one nested
// layout and differ only in the outer field name. A field added here appears in both source1 and
// source2.
template <class T>
void Source_Field(T& t, const char* name, ObjectSourceRecord& s) {
    t.Struct(name, "ObjectSource", s, [&] {
        PointerRef_Field(t, "object", s.object);
        t.Field("a", s.a);
        t.Field("b", s.b);
        t.Field("c", s.c);
        t.Field("d", s.d);
        t.Field("e", s.e);
    });
}

template <class T>
void Interface_Field(T& t, EmbeddedInterface& i) {
    // No Struct call wraps these two fields, so they land directly among the caller's own. The
    // component and the host therefore store the same pair, and the component merely has its base
    // fields in front.
    t.Field("kind", i.kind);
    FixedPlainArray_Field(t, "values", i.values);
}

}  // namespace

template <class T>
void MediaClip_Transfer(MediaClip& c, T& t) {
    t.Version(kComponentSettingsFormVersion);
    t.Field("width", c.width);
    t.Field("height", c.height);
    t.Field("count", c.count);
    t.Field("rate", c.rate);
    t.Field("aspectNumerator", c.aspectNumerator);
    t.Field("aspectDenominator", c.aspectDenominator);
    t.Field("trackValuesA", c.trackValuesA);
    PlainArray_Field(t, "trackValuesB", c.trackValuesB);
    t.Field("text", c.text);
    t.Array("trackTexts", "vector", LabeledArrayElements<ShortString>{c.trackTexts},
            CodecElement<StringFieldCodec, ShortString>{4});
}

template <class T>
void MediaPlaybackComponent_Transfer(MediaPlaybackComponent& c, T& t) {
    BaseComponent_Transfer(c, t);
    t.Version(kComponentSettingsFormVersion);
    t.template FieldOf<ValueKind::ObjectRef>("output", c.outputReference);
    t.template FieldOf<ValueKind::ObjectRef>("clip", c.clipReference);
    t.Field("floatSetting", c.floatSetting);
    t.Field("intSetting1", c.intSetting1);
    t.Bool("autoFlag", c.autoFlag);
    // Align closes a run of byte-sized values before wider fields follow. Reader and writer pass
    // the same point in the walk, so a flag added to a run belongs before its Align, as with the
    // three flags further down that share one.
    t.Align();
    t.template FieldOf<ValueKind::ObjectRef>("reference1", c.reference1);
    t.template FieldOf<ValueKind::ObjectRef>("reference2", c.reference2);
    t.template FieldOf<ValueKind::ObjectRef>("reference3", c.reference3);
    t.Field("name", c.name);
    t.Field("mode", c.mode);
    t.Field("intSetting2", c.intSetting2);
    t.Bool("useBackendValue", c.useBackendValue);
    t.Align();
    t.Field("sourceKind", c.sourceKind);
    t.Field("intSetting4", c.intSetting4);
    t.Bool("mirroredFlag", c.mirroredFlag);
    t.Bool("flag2", c.flag2);
    t.Bool("flag3", c.flag3);
    t.Align();
    t.Field("intSetting3", c.intSetting3);
    t.Field("trackCount", c.trackCount);
    // This alignment point follows a count and not a flag, yet it is as much a part of the layout
    // as the others: without it trackEnabled could start at a different offset.
    t.Align();
    t.Field("trackEnabled", c.trackEnabled);
    ReferenceArray_Field(t, "trackReferences", c.trackReferences);
    PlainArray_Field(t, "trackFloats", c.trackFloats);
    t.Field("trackFlags", c.trackFlags);
    t.Field("timeMode", c.timeMode);
    // The time a script drives the playback by in the external time mode.
    t.Field("externalTime", c.externalTime);
    t.Field("sourceText", c.sourceText);
    t.Field("text", c.text);
    t.Field("value", c.value);
}

template <class T>
void ModuleCompanionComponent_Transfer(ModuleCompanionComponent& c, T& t) {
    // This class and the colour source begin with Component_Transfer, while the playback, item
    // source and embedded interface components begin with BaseComponent_Transfer. The prefix comes
    // before the version, so it belongs to the stored form of each class.
    Component_Transfer(c, t);
    t.Version(kComponentSettingsFormVersion);
    // The lambda runs on one entry at a time, with e as the transfer for that entry. Tagging
    // instance as an ObjectRef is what lets a copy remap the id, while reserved is carried through
    // as a plain value.
    RecordArray_Field(t, "references", "ModuleReference", c.references.entries,
                      [](ModuleReferenceRecord& r, auto& e) {
                          e.template FieldOf<ValueKind::ObjectRef>("instance", r.instanceId);
                          e.Field("reserved", r.reserved);
                      });
    t.Field("setting16", c.setting16);
    t.Bool("weighted", c.weighted);
    t.Field("byteSetting", c.byteSetting);
    FixedPlainArray_Field(t, "floats", c.floats);
    t.Field("intSetting", c.intSetting);
    t.Field("vectorA", c.vectorA);
    t.Field("vectorB", c.vectorB);
    FixedPlainArray_Field(t, "flags", c.flags);
    t.Align();
    // Each slot is a bare int32_t in memory but is stored as a record with a single instance
    // field. Passing the ids as plain integers would hide them from a remap, and a copied
    // component would keep pointing at the original's objects.
    FixedRecordArray_Field(t, "slots", "ref", c.slots,
                           [](int32_t& id, auto& e) { e.template FieldOf<ValueKind::ObjectRef>("instance", id); });
    t.Field("weights", c.weights);
    t.template FieldOf<ValueKind::ObjectRef>("object", c.objectId);
    t.Field("entryCount", c.entryCount);
}

template <class T>
void ColourSourceComponent_Transfer(ColourSourceComponent& c, T& t) {
    Component_Transfer(c, t);
    t.Version(kComponentSettingsFormVersion);
    t.Field("clampedValue", c.clampedValue);
    t.Field("value", c.value);
    Rgba_Field(t, "colour1", "ColorRGBAf", c.colour1);
    ColorGradient_Field(t, "gradient", c.gradient);
    t.Align();
    t.Bool("gradientInUse", c.gradientInUse);
    t.Field("secondByte", c.secondByte);
    t.Bool("source1InUse", c.source1InUse);
    t.Align();
    Source_Field(t, "source1", c.source1);
    Source_Field(t, "source2", c.source2);
    // The two in-use flags are not placed alike: source1InUse comes before both source records,
    // source2InUse after them. It opens the next byte run, which ends at the Align after
    // matrixOverride.
    t.Bool("source2InUse", c.source2InUse);
    t.Field("source2Option", c.source2Option);
    t.Bool("matrixOverride", c.matrixOverride);
    t.Align();
    t.Field("matrix", c.matrix);
    t.Field("valueM", c.valueM);
    t.Field("valueN", c.valueN);
    t.Field("valueO", c.valueO);
    PlainArray_Field(t, "floats", c.floats);
    t.Field("lastFloat", c.lastFloat);
    Rgba_Field(t, "colour2", "ColorRGBAf", c.colour2);
}

template <class T>
void ItemSourceComponent_Transfer(ItemSourceComponent& c, T& t) {
    BaseComponent_Transfer(c, t);
    t.Version(kComponentSettingsFormVersion);
    ReferenceArray_Field(t, "ids", c.ids);
    FixedPlainArray_Field(t, "value16", c.value16);
    t.Align();
    t.Field("sourceMode", c.sourceMode);
    ItemSettings& s = c.settings;
    t.Struct("settings", "ItemSettings", s, [&] {
        FixedPlainArray_Field(t, "valueBlock", s.valueBlock);
        // The padding lies inside the nested struct, once after valueBlock and once after flags,
        // so it moves with the settings and not with the component around them.
        t.Align();
        t.template FieldOf<ValueKind::ObjectRef>("object", s.instanceId);
        t.Field("word1", s.word1);
        t.Field("word2", s.word2);
        t.Field("floats", s.floats);
        FixedPlainArray_Field(t, "flags", s.flags);
        t.Align();
    });
}

template <class T>
void EmbeddedInterfaceComponent_Transfer(EmbeddedInterfaceComponent& c, T& t) {
    BaseComponent_Transfer(c, t);
    t.Version(kComponentSettingsFormVersion);
    Interface_Field(t, c.interface);
}

template <class T>
void EmbeddedInterfaceHost_Transfer(EmbeddedInterfaceHost& c, T& t) {
    t.Version(kComponentSettingsFormVersion);
    Interface_Field(t, c.interface);
}

template <class T>
void RectLayoutComponent_Transfer(RectLayoutComponent& c, T& t) {
    t.Version(kComponentSettingsFormVersion);
    t.Field("rect", c.rect);
    FixedRecordArray_Field(t, "pairs", "Vector2f", c.pairs, [](Vector2f& v, auto& e) {
        e.Field("x", v.x);
        e.Field("y", v.y);
    });
    t.Bool("optionFlag", c.optionFlag);
    t.Align();
    // Reading fills rect directly, so the mark is set here for whatever depends on it to be worked
    // out again. The test is made at compile time, and a back end that does not read leaves the
    // mark alone.
    if constexpr (T::kReads) c.rectDirty = 1;
}

template <class T>
void WeightedRenderer_Transfer(WeightedRenderer& c, T& t) {
    // The renderer's own references are never remapped (see its transfer).
    if constexpr (T::kBackEnd != TransferBackEnd::Remap) RendererComponent_Transfer(c, t);
    // In a remap this is the first call, as the renderer's part is skipped above. The four
    // references and referenceList below are still visited, so this class's own ids do get
    // remapped.
    t.Version(kComponentSettingsFormVersion);
    t.template FieldOf<ValueKind::ObjectRef>("referenceA", c.referenceA);
    t.template FieldOf<ValueKind::ObjectRef>("referenceB", c.referenceB);
    t.template FieldOf<ValueKind::ObjectRef>("referenceC", c.referenceC);
    t.template FieldOf<ValueKind::ObjectRef>("referenceD", c.referenceD);
    ReferenceArray_Field(t, "referenceList", c.referenceList);
    PlainArray_Field(t, "weights", c.weights);
    t.Field("wordE", c.wordE);
    t.Field("wordF", c.wordF);
    t.Bool("flagG", c.flagG);
    t.Bool("flagH", c.flagH);
    t.Bool("flagI", c.flagI);
    t.Align();
    t.Field("wordJ", c.wordJ);
    t.Align();
}

// The template bodies are visible only in this file, so other files can link only against what is
// instantiated here. A new class needs its line here as well as its declaration in the header.
ORRERY_INSTANTIATE_TRANSFER(MediaClip, MediaClip_Transfer);
ORRERY_INSTANTIATE_TRANSFER(MediaPlaybackComponent, MediaPlaybackComponent_Transfer);
ORRERY_INSTANTIATE_TRANSFER(ModuleCompanionComponent, ModuleCompanionComponent_Transfer);
ORRERY_INSTANTIATE_TRANSFER(ColourSourceComponent, ColourSourceComponent_Transfer);
ORRERY_INSTANTIATE_TRANSFER(ItemSourceComponent, ItemSourceComponent_Transfer);
ORRERY_INSTANTIATE_TRANSFER(EmbeddedInterfaceComponent, EmbeddedInterfaceComponent_Transfer);
ORRERY_INSTANTIATE_TRANSFER(EmbeddedInterfaceHost, EmbeddedInterfaceHost_Transfer);
ORRERY_INSTANTIATE_TRANSFER(RectLayoutComponent, RectLayoutComponent_Transfer);
ORRERY_INSTANTIATE_TRANSFER(WeightedRenderer, WeightedRenderer_Transfer);

}  // namespace orrery
