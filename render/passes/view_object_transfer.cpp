/*
 * Lists the stored fields of a view object once, as templates that are instantiated for the
 * transfer types, so those types share one set of names and one order. The object's transfer
 * states the version, then visits the settings as a nested struct, followed by the fields, the
 * enabled flag and the items. Reordering or renaming a field changes the stored form and calls for
 * a new version number.
 */
#include "render/passes/view_object_transfer.h"

#include "serialize/transfer/field_list_transfer.h"
#include "serialize/json/json_transfer.h"

namespace orrery {
namespace {

template <class T>
void Lens_Transfer(CameraLens& l, T& t) {
    t.Field("sensitivity", l.sensitivity);
    t.Field("exposureTime", l.exposureTime);
    t.Field("fNumber", l.fNumber);
    t.Field("focusDistance", l.focusDistance);
    t.Field("focalLength", l.focalLength);
    t.Field("bladeCount", l.bladeCount);
    t.Field("fNumberRange", l.fNumberRange);
    t.Field("lensFactors", l.lensFactors);
    t.Field("sensorSize", l.sensorSize);
    t.Field("lensShift", l.lensShift);
    t.Field("gateFit", l.gateFit);
}

template <class T>
void ViewSettings_Transfer(ViewSettingsRecord& s, T& t) {
    // The record is passed as its own lens part, so the lens fields come first and lie flat among
    // the settings, not in a struct of their own.
    Lens_Transfer(s, t);
    t.Field("flagWord", s.flagWord);
    t.Field("angle", s.angle);
    t.Field("angleCompanion", s.angleCompanion);
    t.Field("modePair", s.modePair);
    t.Field("option1", s.option1);
    t.Field("clearColor", s.clearColor);
    t.Field("clearColorCompanion", s.clearColorCompanion);
    t.Field("targetId", s.targetId);
    t.Field("integerValue", s.integerValue);
    t.Field("size", s.size);
    t.Field("nearClip", s.nearClip);
    t.Field("farClip", s.farClip);
    t.Field("secondTargetId", s.secondTargetId);
    t.Field("scalePair", s.scalePair);
    t.Field("flagByte", s.flagByte);
    // A single byte comes before this, so the position is realigned before the byte arrays.
    t.Align();
    FixedPlainArray_Field(t, "optionBytes", s.optionBytes);
    t.Field("optionWord", s.optionWord);
    FixedPlainArray_Field(t, "moreOptionBytes", s.moreOptionBytes);
    FixedPlainArray_Field(t, "byteQuad", s.byteQuad);
    t.Field("lensScale", s.lensScale);
}

}  // namespace

template <class T>
void ViewObject_Transfer(ViewObject& c, T& t) {
    t.Version(kViewObjectVersion);
    t.Struct("settings", "ViewSettings", c.settings, [&] { ViewSettings_Transfer(c.settings, t); });
    t.Field("fields", c.fields);
    t.Bool("enabled", c.enabled);
    // Realigns after the one-byte flag, before the item array begins.
    t.Align();
    PlainArray_Field(t, "items", c.items);
}

ORRERY_INSTANTIATE_TRANSFER(ViewObject, ViewObject_Transfer);

}  // namespace orrery
