/*
 * Describes each stored form once, as a template over the transfer back end, so that reading,
 * writing and the schema visit the same fields in the same order. Changing that order or a field
 * changes the stored bytes, and the version passed to the transfer is part of the form. The
 * templates are defined here, so other sources can link only to what the lines at the end
 * instantiate.
 */
#include "render/overlay/render_component_transfers.h"

#include "render/transfers/light_value_transfers.h"
#include "serialize/transfer/base_component_transfer.h"
#include "serialize/transfer/field_list_transfer.h"
#include "serialize/json/json_transfer.h"
#include "serialize/transfer/transfer.h"

namespace orrery {

template <class T>
void MarkerComponent_Transfer(MarkerComponent& c, T& t) {
    BaseComponent_Transfer(c, t);
    t.template With<Color32Codec>("color", c.color);
    t.Field("size", c.size);
}

template <class T>
void SphereEntryComponent_Transfer(SphereEntryComponent& c, T& t) {
    BaseComponent_Transfer(c, t);
    t.Version(kRenderComponentFormVersion);
    t.Field("localPosition", c.localPosition);
    t.Field("radius", c.radius);
    t.Field("value", c.value);
    t.Bool("disabled", c.disabled);
    t.Field("byteValue", c.byteValue);
    t.Align();
}

template <class T>
void CaptureSourceComponent_Transfer(CaptureSourceComponent& c, T& t) {
    BaseComponent_Transfer(c, t);
    t.Version(kRenderComponentFormVersion);
    // The kind is given explicitly so that the field is handled as an object reference, which a
    // copy has to remap.
    t.template FieldOf<ValueKind::ObjectRef>("renderSettings", c.renderSettings);
}

template <class T>
void RenderPathSettings_Transfer(RenderPathSettings& s, T& t) {
    t.Version(kRenderComponentFormVersion);
    PlainArray_Field(t, "renderPaths", s.renderPaths);
    t.Field("currentIndex", s.currentIndex);
}

ORRERY_INSTANTIATE_TRANSFER(MarkerComponent, MarkerComponent_Transfer);
ORRERY_INSTANTIATE_TRANSFER(SphereEntryComponent, SphereEntryComponent_Transfer);
ORRERY_INSTANTIATE_TRANSFER(CaptureSourceComponent, CaptureSourceComponent_Transfer);
ORRERY_INSTANTIATE_TRANSFER(RenderPathSettings, RenderPathSettings_Transfer);

}  // namespace orrery
