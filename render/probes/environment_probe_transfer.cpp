/*
 * Describes the stored form of an environment probe once, as a single walk over its fields, and
 * runs that walk over interchangeable back ends. Each entry point wraps its stream in a back end
 * and calls the shared template, so schema, binary and checked data agree on field order. The root
 * variants run the same walk inside a class node, and the thunks adapt it to untyped pointers.
 */
#include "render/probes/environment_probe_transfer.h"

#include "core/numeric/numeric_conversions.h"
#include "render/transfers/light_value_transfers.h"
#include "serialize/json/json_transfer.h"
#include "serialize/transfer/base_component_transfer.h"
#include "serialize/transfer/object_reference_transfer.h"
#include "serialize/transfer/transfer.h"
#include "serialize/transfer/value_type_transfer.h"

namespace orrery {

namespace {

constexpr uint32_t kEnumFlags = 0x800000;
// Paired by index with the enums array in the transfer, so reordering one without the other stores
// values under the wrong names.
constexpr const char* kEnumNames[4] = {"captureType", "mode", "refreshMode", "timeSlicingMode"};
constexpr const char* kFlagNames[4] = {kCameraHdrFieldName, "boxProjection", "reservedFlag",
                                       "captureCullingOption"};

}  // namespace

template <class T>
void EnvironmentProbe_Transfer(EnvironmentProbe& p, T& t) {
    BaseComponent_Transfer(p, t);
    // Taken before the fields but used after them, because the intensity has to be read before it
    // can be converted. A version 1 value of 0.5 becomes Srgb_FromLinear(0.5), while 0 and 1 stay
    // as they are.
    const int16_t stored = t.Version(kEnvironmentProbeVersion);
    int32_t* enums[4] = {&p.captureType, &p.mode, &p.refreshMode, &p.timeSlicingMode};
    for (int i = 0; i < 4; ++i) t.Field(kEnumNames[i], *enums[i], kEnumFlags);
    t.Field("resolution", p.resolution);
    t.Field("reservedInt", p.reservedInt, kEnumFlags);
    t.Field("boxSize", p.boxSize);
    t.Field("boxOffset", p.boxOffset);
    t.Field("nearClip", p.nearClip);
    t.Field("farClip", p.farClip);
    t.Field("shadowDistance", p.shadowDistance);
    t.Field(kCameraClearFlagsFieldName, p.clearMode);
    t.template With<ColorCodec>(kCameraBackgroundColorFieldName, p.backgroundColor);
    t.template With<MaskStruct>(kCameraCullingMaskFieldName, p.cullingMask);
    t.Field("intensity", p.intensity);
    t.Field("blendDistance", p.blendDistance);
    // Stored bytes become false or true; any non-zero byte is true.
    bool* flags[4] = {&p.hdr, &p.boxProjection, &p.reservedFlag, &p.captureCullingOption};
    for (int i = 0; i < 4; ++i) t.Field(kFlagNames[i], *flags[i]);
    t.Field("importance", p.importance);
    // The four flags and the two-byte importance end at byte 98 of the own fields; aligning pads
    // to 100, where the references begin.
    t.Align();
    t.template FieldOf<ValueKind::ObjectRef>("customTexture", p.customTexture);
    t.template FieldOf<ValueKind::ObjectRef>("bakedTexture", p.bakedTexture);
    // Version 1 kept the intensity in linear space.
    if (stored <= 1) p.intensity = Srgb_FromLinear(p.intensity);
}

void EnvironmentProbe_TransferSchema(EnvironmentProbe* p, SchemaTreeWriter* w) {
    SchemaTransfer t{w};
    EnvironmentProbe_Transfer(*p, t);
}
void EnvironmentProbe_TransferBinaryRead(EnvironmentProbe* p, BinaryStreamReader* r) {
    BinaryReadTransfer t{r};
    EnvironmentProbe_Transfer(*p, t);
}
void EnvironmentProbe_TransferBinaryWrite(EnvironmentProbe* p, BinaryStreamWriter* w) {
    BinaryWriteTransfer t{w};
    EnvironmentProbe_Transfer(*p, t);
}
void EnvironmentProbe_TransferChecked(EnvironmentProbe* p, CheckedFieldReader* r) {
    CheckedReadTransfer t{r};
    EnvironmentProbe_Transfer(*p, t);
}

void EnvironmentProbe_TransferSchemaRoot(EnvironmentProbe* p, SchemaTreeWriter* w) {
    SchemaTree_ClassRoot(w, kEnvironmentProbeTypeName, p, [&] { EnvironmentProbe_TransferSchema(p, w); });
}
void EnvironmentProbe_TransferCheckedRoot(EnvironmentProbe* p, CheckedFieldReader* r) {
    CheckedFieldReader_ClassRoot(r, kEnvironmentProbeTypeName, p,
                                 [&] { EnvironmentProbe_TransferChecked(p, r); });
}
// The cast from void* neither checks nor adjusts, so p must have been made from an
// EnvironmentProbe pointer.
void EnvironmentProbe_BinaryReadThunk(void* p, BinaryStreamReader* r) {
    EnvironmentProbe_TransferBinaryRead(static_cast<EnvironmentProbe*>(p), r);
}
void EnvironmentProbe_BinaryWriteThunk(void* p, BinaryStreamWriter* w) {
    EnvironmentProbe_TransferBinaryWrite(static_cast<EnvironmentProbe*>(p), w);
}

// The header only declares the template, so a user elsewhere, such as a remap pass, links against
// the instantiations made here.
ORRERY_INSTANTIATE_TRANSFER(EnvironmentProbe, EnvironmentProbe_Transfer);

}  // namespace orrery
