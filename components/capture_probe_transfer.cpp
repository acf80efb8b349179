/*
 * Runs one field list through four back ends: the template visits the fields, and each entry point
 * wraps its reader or writer in the transfer that decides what a visit does. The binary form holds
 * values without names, so the order of the calls is its layout.
 */
#include "components/capture_probe_transfer.h"

#include "core/numeric_conversions.h"
#include "render/light_value_transfers.h"
#include "serialize/base_component_transfer.h"
#include "serialize/object_reference_transfer.h"
#include "serialize/transfer.h"
#include "serialize/value_type_transfer.h"

namespace orrery {

namespace {

constexpr uint32_t kEnumFlags = 0x800000;
// Paired by index with the pointer array in CaptureProbe_Transfer; reorder both together or values
// land under the wrong names.
constexpr const char* kEnumNames[4] = {"enumA", "mode", "enumB", "enumC"};
constexpr const char* kFlagNames[4] = {"flagA", "flagB", "flagC", "flagD"};

}  // namespace

template <class T>
void CaptureProbe_Transfer(CaptureProbe& p, T& t) {
    BaseComponent_Transfer(p, t);
    // Kept until the end, since the intensity can be converted only after its field has been read.
    const int16_t stored = t.Version(kCaptureProbeVersion);
    int32_t* enums[4] = {&p.enumA, &p.mode, &p.enumB, &p.enumC};
    for (int i = 0; i < 4; ++i) t.Field(kEnumNames[i], *enums[i], kEnumFlags);
    t.Field("intA", p.intA);
    t.Field("enumD", p.enumD, kEnumFlags);
    t.Field("boxSize", p.boxSize);
    t.Field("boxOffset", p.boxOffset);
    t.Field("nearClip", p.nearClip);
    t.Field("farClip", p.farClip);
    t.Field("floatA", p.floatA);
    t.Field("uintA", p.uintA);
    t.template With<ColorCodec>("backgroundColor", p.backgroundColor);
    t.template With<BitFieldCodec>("cullingMask", p.cullingMask);
    t.Field("intensity", p.intensity);
    t.Field("floatB", p.floatB);
    // Stored bytes become false or true; any non-zero byte is true.
    bool* flags[4] = {&p.flagA, &p.flagB, &p.flagC, &p.flagD};
    for (int i = 0; i < 4; ++i) t.Field(kFlagNames[i], *flags[i]);
    t.Field("importance", p.importance);
    // The four flags and the two-byte importance fill 6 bytes from offset 92 of the probe's own
    // data; the padding moves the references from 98 to 100.
    t.Align();
    t.template FieldOf<ValueKind::ObjectRef>("customTexture", p.customTexture);
    t.template FieldOf<ValueKind::ObjectRef>("storedTexture", p.storedTexture);
    // Version 1 kept the intensity in linear space.
    if (stored <= 1) p.intensity = Srgb_FromLinear(p.intensity);
}

void CaptureProbe_SchemaTransfer(CaptureProbe* p, SchemaTreeWriter* w) {
    SchemaTransfer t{w};
    CaptureProbe_Transfer(*p, t);
}
void CaptureProbe_BinaryRead(CaptureProbe* p, BinaryStreamReader* r) {
    BinaryReadTransfer t{r};
    CaptureProbe_Transfer(*p, t);
}
void CaptureProbe_BinaryWrite(CaptureProbe* p, BinaryStreamWriter* w) {
    BinaryWriteTransfer t{w};
    CaptureProbe_Transfer(*p, t);
}
void CaptureProbe_CheckedRead(CaptureProbe* p, CheckedFieldReader* r) {
    CheckedReadTransfer t{r};
    CaptureProbe_Transfer(*p, t);
}

}  // namespace orrery
