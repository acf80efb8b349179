// The one transfer of LightComponent and of its two nested records, the
// upgrade hooks for data stored by older class versions, and the named
// entry points over the four back ends.
#include <algorithm>
#include <cmath>

#include "components/light_component.h"
#include "core/numeric/numeric_conversions.h"
#include "render/transfers/light_value_transfers.h"
#include "serialize/transfer/base_component_transfer.h"
#include "serialize/transfer/object_reference_transfer.h"
#include "serialize/transfer/transfer.h"
#include "serialize/transfer/value_type_transfer.h"
#include "services/platform/crt_math.h"
#include "core/graphics_settings.h"
#include "serialize/json/json_transfer.h"

namespace orrery {
namespace {

constexpr const char* kShadowTypeName = "ShadowSettings";
constexpr const char* kModeTypeName = "LightOutputRecord";
constexpr const char* kModePairTypeName = "LightModePair";
constexpr const char* kShadowParamNames[4] = {"shadowParam0", "shadowParam1", "shadowParam2", "shadowParam3"};
// Fields of older class versions.
constexpr const char* kOldPairAngleName = "pairAngle";
constexpr const char* kOldModeBoolName = "legacyModeFlag";
constexpr const char* kOldModeFlagsName = "legacyFlags";

// Inner angle of older data: the cone whose half-angle tangent is
// kInnerTangentRatio times that of the outer cone.
constexpr float kPi = 3.14159265358979f;
constexpr float kDegreesPerPi = 180.0f;
constexpr float kHalfOfDoubled = 0.25f;  // with the doubling before it, the half-angle
constexpr float kInnerTangentRatio = 46.0f / 64.0f;
constexpr float kInnerAngleScale = 1.0f;
// Range of older area lights: where an inverse-square falloff from the
// light's intensity, over its larger side, drops to kRangeCutoffIntensity.
constexpr float kRangeCutoffIntensity = 0.01f;
constexpr float kRangeFalloffOffset = 1.0f;
constexpr float kRangeSizeScale = 1.0f;
// The colour temperature data older than version 8 stand for.
constexpr float kOldColourTemperature = 6570.0f;

// ---- upgrade hooks: the checked reader given data of older versions -----------

// Version 1 of the mode record kept the mode in one flag word.
void LightModeRecord_UpgradeFromFlags(LightOutputRecord& m, CheckedFieldReader* r) {
    m.first = -1;
    m.second = -1;
    m.mode = 4;
    m.valid = 0;
    int32_t flags = 0;
    CheckedFieldReader_ReadValue(r, kOldModeFlagsName, &flags);
    if (flags & 0x1) {
        m.valid = 1;
        if (flags & 0x20000) {
            m.mode = 1;
            m.modeB = 0;
        }
    } else if (flags & 0x2) {
        m.mode = 2;
        m.valid = 1;
    } else if (flags & 0x4) {
        m.mode = 1;
        m.modeB = 1;
        m.valid = 1;
    } else if (flags & 0x8) {
        m.mode = 1;
        m.modeB = 2;
        m.valid = 1;
    }
}

// Before version 9 there was no inner angle.
void LightComponent_InnerAngleFromAngle(LightSettings& s) {
    const float x = s.spotAngle * kPi / kDegreesPerPi * 2.0f * kHalfOfDoubled;
    const float y = MathLib_UnaryA(x) * kInnerTangentRatio;
    s.innerSpotAngle = MathLib_UnaryB(y) * 2.0f * kDegreesPerPi / kPi * kInnerAngleScale;
}

// Versions 3 to 11 kept one angle for both members of the pair.
void LightComponent_ReadOldPairAngle(LightSettings& s, CheckedFieldReader* r) {
    float old = s.shapeExtent[0];
    ConversionRoutine conversion = nullptr;
    const int32_t status = Stream_BeginNamedField(r, kOldPairAngleName, schema_type::kFloat, &conversion, 0);
    if (status == 0) return;
    if (status > 0)
        CheckedFieldReader_ReadDirect4(&old, r);
    else if (conversion != nullptr)
        conversion(&old, r);
    Stream_AlignAfterField(r);
    s.shapeExtent[0] = s.shapeExtent[1] = old;
}

// Before version 7 the mode was one boolean.
void LightComponent_ModeFromOldFlag(LightSettings& s, CheckedFieldReader* r) {
    uint8_t old = s.outputRecord.valid;
    value_transfer_detail::ReadNamed(r, &old, kOldModeBoolName, schema_type::kBool, 0,
                                     CheckedFieldReader_ReadDirect1);
    s.outputRecord.first = -1;
    s.outputRecord.second = -1;
    if (old != 0) {
        s.outputRecord.mode = 2;
        s.outputRecord.valid = 1;
    } else {
        s.outputRecord.mode = 4;
        s.outputRecord.modeB = 2;
        s.outputRecord.valid = 0;
    }
}

// Fields whose meaning changed, fixed once every field is read.
void LightComponent_UpgradeAfterFields(LightSettings& s, int16_t stored) {
    if (stored <= 5) {
        s.intensity = 2.0f * s.intensity;
        if (GlobalColorSpace() == kColorSpaceLinear) s.intensity = Srgb_FromLinear(s.intensity);
    }
    if (stored <= 7) {
        s.colourTemperature = kOldColourTemperature;
        s.useColourTemperature = 0;
    }
    if (stored <= 8 && s.type == kLightKindArea) {
        if (s.intensity == 0.0f) {
            s.range = 0.0f;
        } else {
            const float size = s.areaSize[1] > s.areaSize[0] ? s.areaSize[1] : s.areaSize[0];
            s.range =
                CrtSqrtf(s.intensity / kRangeCutoffIntensity - kRangeFalloffOffset) * size * kRangeSizeScale;
        }
    }
}

// ---- the one transfer of each record ---------------------------------------------

template <class T>
void LightShadowRecord_Transfer(ShadowSettings& s, T& t) {
    t.Field("shadowMode", s.shadowType);
    t.Field("shadowIntA", s.resolution);
    t.Field("shadowIntB", s.customResolution);
    for (int i = 0; i < 4; ++i) t.Field(kShadowParamNames[i], s.shadowParam[i]);
    t.Field("shadowMatrix", s.cullingMatrix);
    t.Bool("matrixEnabled", s.cullingEnabled);
    t.Align();
}

template <class T>
void LightShadowRecord_Field(ShadowSettings& s, T& t) {
    t.Struct("shadow", kShadowTypeName, s, [&] { LightShadowRecord_Transfer(s, t); });
}

template <class T>
void LightModeRecord_Transfer(LightOutputRecord& m, T& t) {
    const int16_t stored = t.Version(kLightModeRecordVersion);
    t.Field("first", m.first);
    t.Field("second", m.second);
    t.Struct("modes", kModePairTypeName, m.mode, [&] {
        t.Field("modeA", m.mode);
        t.Field("modeB", m.modeB);
    });
    t.Bool("enabled", m.valid);
    t.Align();
    if (stored <= 1) t.OnCheckedRead([&](CheckedFieldReader* r) { LightModeRecord_UpgradeFromFlags(m, r); });
}

template <class T>
void LightModeRecord_Field(LightOutputRecord& m, T& t) {
    t.Struct("mode", kModeTypeName, m, [&] { LightModeRecord_Transfer(m, t); });
}

}  // namespace

// The light's fields in stored order; the base component first. In every
// back end but the checked reader the stored version is the running one, so
// the upgrade hooks run only on older stored data.
template <class T>
void LightComponent_Transfer(LightComponent& c, T& t) {
    // The block may be shared with other lights: a read, and a remap that
    // stores ids back, change this light's copy only.
    if constexpr (T::kReads) SharedSettings_MakeUnique(&c);
    if constexpr (T::kBackEnd == TransferBackEnd::Remap)
        if (t.context->writeBack != 0) SharedSettings_MakeUnique(&c);
    BaseComponent_Transfer(c, t);
    const int16_t stored = t.Version(kLightComponentVersion);
    LightSettings& s = *c.settings;
    t.Field("kind", s.type);
    t.template With<ColorCodec>("color", s.colour);
    t.Field("intensity", s.intensity);
    t.Field("range", s.range);
    t.Field("angle", s.spotAngle);
    if (stored <= 8)
        LightComponent_InnerAngleFromAngle(s);
    else
        t.Field("innerAngle", s.innerSpotAngle);
    if (stored <= 2)
        s.shapeExtent[0] = s.shapeExtent[1] = 2.0f * s.spotAngle;
    else if (stored <= 11)
        t.OnCheckedRead([&](CheckedFieldReader* r) { LightComponent_ReadOldPairAngle(s, r); });
    else
        t.Field("anglePair", s.shapeExtent);
    LightShadowRecord_Field(s.shadow, t);
    t.template FieldOf<ValueKind::ObjectRef>("texture", s.linkedTexture);
    t.Bool("flagA", s.proxyEnabled);
    t.Align();
    LightModeRecord_Field(s.outputRecord, t);
    if (stored <= 6) t.OnCheckedRead([&](CheckedFieldReader* r) { LightComponent_ModeFromOldFlag(s, r); });
    t.template FieldOf<ValueKind::ObjectRef>(kNamedObjectRefFieldName, c.linkedObject);
    t.Field("intA", s.auxValue);
    t.template With<MaskStruct>("layerMask", s.auxIndex);
    t.Field("uintA", s.auxMode);
    t.Field("enumA", s.updateMode);
    t.Field("enumB", s.auxValue2);
    t.Field("areaSize", s.areaSize);
    t.Field("floatA", s.extraFactor);
    t.Field("floatB", s.colourTemperature);
    t.Bool("flagB", s.useColourTemperature);
    t.Align();
    t.Field("vectorA", s.outputValues);
    t.Bool("flagC", s.outputValid);
    t.Bool("flagD", s.outputFlagA);
    t.Bool("flagE", s.outputFlagB);
    t.Align();
    t.Field("intB", s.extraMode);
    t.Field("floatC", s.extraFactor2);
    t.Bool("flagF", s.extraFlag);
    t.Align();
    if (stored < kLightComponentVersion) LightComponent_UpgradeAfterFields(s, stored);
}

// ---- entry points ----------------------------------------------------------------

void LightShadowRecord_SchemaTransfer(ShadowSettings* s, SchemaTreeWriter* w) {
    SchemaTransfer t{w};
    LightShadowRecord_Field(*s, t);
}
void LightShadowRecord_BinaryRead(ShadowSettings* s, BinaryStreamReader* r) {
    BinaryReadTransfer t{r};
    LightShadowRecord_Field(*s, t);
}
void LightShadowRecord_BinaryWrite(ShadowSettings* s, BinaryStreamWriter* w) {
    BinaryWriteTransfer t{w};
    LightShadowRecord_Field(*s, t);
}
// Called inside the record's field: the body only.
void LightShadowRecord_CheckedRead(ShadowSettings* s, CheckedFieldReader* r) {
    CheckedReadTransfer t{r};
    LightShadowRecord_Transfer(*s, t);
}

void LightModeRecord_SchemaTransfer(SchemaTreeWriter* w, LightOutputRecord* m) {
    SchemaTransfer t{w};
    LightModeRecord_Field(*m, t);
}
void LightModeRecord_CheckedRead(LightOutputRecord* m, CheckedFieldReader* r) {
    CheckedReadTransfer t{r};
    LightModeRecord_Transfer(*m, t);
}

void LightComponent_SchemaTransfer(LightComponent* c, SchemaTreeWriter* w) {
    SchemaTransfer t{w};
    LightComponent_Transfer(*c, t);
}
void LightComponent_BinaryRead(LightComponent* c, BinaryStreamReader* r) {
    BinaryReadTransfer t{r};
    LightComponent_Transfer(*c, t);
}
void LightComponent_BinaryWrite(LightComponent* c, BinaryStreamWriter* w) {
    BinaryWriteTransfer t{w};
    LightComponent_Transfer(*c, t);
}
void LightComponent_CheckedRead(LightComponent* c, CheckedFieldReader* r) {
    CheckedReadTransfer t{r};
    LightComponent_Transfer(*c, t);
}

// A copy visits the linked texture and the linked object.
void LightComponent_RemapTransfer(LightComponent* c, RemapContext* context) {
    RemapTransfer_Run<LightComponent, LightComponent_Transfer<RemapTransfer>>(c, context);
}

void LightComponent_JsonWrite(LightComponent& object, JsonWriteTransfer& t) {
    LightComponent_Transfer(object, t);
}

}  // namespace orrery
