// The one transfer of LightComponent and of its two nested records, the
// upgrade hooks for data stored by older class versions, and the Part-given
// entry points over the four back ends.
#include <algorithm>
#include <cmath>

#include "components/light_component.h"
#include "core/numeric_conversions.h"
#include "render/light_value_transfers.h"
#include "serialize/base_component_transfer.h"
#include "serialize/object_reference_transfer.h"
#include "serialize/transfer.h"
#include "serialize/value_type_transfer.h"
#include "services/crt_math.h"
#include "services/global_settings.h"

namespace orrery {
namespace {

constexpr const char* kShadowTypeName = "LightShadowRecord";
constexpr const char* kModeTypeName = "LightModeRecord";
constexpr const char* kModePairTypeName = "LightModePair";
constexpr const char* kShadowParamNames[4] = {"shadowParam0", "shadowParam1", "shadowParam2", "shadowParam3"};
// Fields of older class versions.
constexpr const char* kOldPairAngleName = "pairAngle";
constexpr const char* kOldModeBoolName = "legacyModeFlag";
constexpr const char* kOldModeFlagsName = "legacyFlags";

// Inner angle of older data: the cone whose half-angle tangent is k4 times
// that of the outer cone.
constexpr float kInnerK1 = 3.14159265358979f;
constexpr float kInnerK2 = 180.0f;
constexpr float kInnerK3 = 0.25f;
constexpr float kInnerK4 = 46.0f / 64.0f;
constexpr float kInnerK5 = 180.0f;
constexpr float kInnerK6 = 3.14159265358979f;
constexpr float kInnerK7 = 1.0f;
// Range of older area lights from their intensity and size.
constexpr float kRangeC1 = 0.01f;
constexpr float kRangeC2 = 1.0f;
constexpr float kRangeC3 = 1.0f;
constexpr float kOldFloatB = 6570.0f;

// ---- upgrade hooks: the checked reader given data of older versions -----------

// Version 1 of the mode record kept the mode in one flag word.
void LightModeRecord_UpgradeFromFlags(LightModeRecord& m, CheckedFieldReader* r) {
    m.first = -1;
    m.second = -1;
    m.modeA = 4;
    m.enabled = 0;
    int32_t flags = 0;
    CheckedFieldReader_ReadValue(r, kOldModeFlagsName, &flags);
    if (flags & 0x1) {
        m.enabled = 1;
        if (flags & 0x20000) {
            m.modeA = 1;
            m.modeB = 0;
        }
    } else if (flags & 0x2) {
        m.modeA = 2;
        m.enabled = 1;
    } else if (flags & 0x4) {
        m.modeA = 1;
        m.modeB = 1;
        m.enabled = 1;
    } else if (flags & 0x8) {
        m.modeA = 1;
        m.modeB = 2;
        m.enabled = 1;
    }
}

// Before version 9 there was no inner angle.
void LightComponent_InnerAngleFromAngle(LightSettingsBlock& s) {
    const float x = s.angle * kInnerK1 / kInnerK2 * 2.0f * kInnerK3;
    const float y = MathLib_UnaryA(x) * kInnerK4;
    s.innerAngle = MathLib_UnaryB(y) * 2.0f * kInnerK5 / kInnerK6 * kInnerK7;
}

// Versions 3 to 11 kept one angle for both members of the pair.
void LightComponent_ReadOldPairAngle(LightSettingsBlock& s, CheckedFieldReader* r) {
    float old = s.anglePair[0];
    ConversionRoutine conversion = nullptr;
    const int32_t status = Stream_BeginNamedField(r, kOldPairAngleName, schema_type::kFloat, &conversion, 0);
    if (status == 0) return;
    if (status > 0)
        CheckedFieldReader_ReadDirect4(&old, r);
    else if (conversion != nullptr)
        conversion(&old, r);
    Stream_AlignAfterField(r);
    s.anglePair[0] = s.anglePair[1] = old;
}

// Before version 7 the mode was one boolean.
void LightComponent_ModeFromOldFlag(LightSettingsBlock& s, CheckedFieldReader* r) {
    uint8_t old = s.mode.enabled;
    value_transfer_detail::ReadNamed(r, &old, kOldModeBoolName, schema_type::kBool, 0,
                                     CheckedFieldReader_ReadDirect1);
    s.mode.first = -1;
    s.mode.second = -1;
    if (old != 0) {
        s.mode.modeA = 2;
        s.mode.enabled = 1;
    } else {
        s.mode.modeA = 4;
        s.mode.modeB = 2;
        s.mode.enabled = 0;
    }
}

// Fields whose meaning changed, fixed once every field is read.
void LightComponent_UpgradeAfterFields(LightSettingsBlock& s, int16_t stored) {
    if (stored <= 5) {
        s.intensity = 2.0f * s.intensity;
        if (GlobalColorSpace() == kColorSpaceLinear) s.intensity = Srgb_FromLinear(s.intensity);
    }
    if (stored <= 7) {
        s.floatB = kOldFloatB;
        s.flagB = 0;
    }
    if (stored <= 8 && s.kind == kLightKindArea) {
        if (s.intensity == 0.0f) {
            s.range = 0.0f;
        } else {
            const float size = s.areaSize[1] > s.areaSize[0] ? s.areaSize[1] : s.areaSize[0];
            s.range = CrtSqrtf(s.intensity / kRangeC1 - kRangeC2) * size * kRangeC3;
        }
    }
}

// ---- the one transfer of each record ---------------------------------------------

template <class T>
void LightShadowRecord_Transfer(LightShadowRecord& s, T& t) {
    t.Field("shadowMode", s.shadowMode);
    t.Field("shadowIntA", s.shadowIntA);
    t.Field("shadowIntB", s.shadowIntB);
    for (int i = 0; i < 4; ++i) t.Field(kShadowParamNames[i], s.shadowParam[i]);
    t.Field("shadowMatrix", s.shadowMatrix);
    t.Bool("matrixEnabled", s.matrixEnabled);
    t.Align();
}

template <class T>
void LightShadowRecord_Field(LightShadowRecord& s, T& t) {
    t.Struct("shadow", kShadowTypeName, s, [&] { LightShadowRecord_Transfer(s, t); });
}

template <class T>
void LightModeRecord_Transfer(LightModeRecord& m, T& t) {
    const int16_t stored = t.Version(kLightModeRecordVersion);
    t.Field("first", m.first);
    t.Field("second", m.second);
    t.Struct("modes", kModePairTypeName, m.modeA, [&] {
        t.Field("modeA", m.modeA);
        t.Field("modeB", m.modeB);
    });
    t.Bool("enabled", m.enabled);
    t.Align();
    if (stored <= 1) t.OnCheckedRead([&](CheckedFieldReader* r) { LightModeRecord_UpgradeFromFlags(m, r); });
}

template <class T>
void LightModeRecord_Field(LightModeRecord& m, T& t) {
    t.Struct("mode", kModeTypeName, m, [&] { LightModeRecord_Transfer(m, t); });
}

}  // namespace

// The light's fields in stored order; the base component first. In every
// back end but the checked reader the stored version is the running one, so
// the upgrade hooks run only on older stored data.
template <class T>
void LightComponent_Transfer(LightComponent& c, T& t) {
    if constexpr (T::kReads) SharedSettings_MakeUnique(&c);
    BaseComponent_Transfer(c, t);
    const int16_t stored = t.Version(kLightComponentVersion);
    LightSettingsBlock& s = *c.settings;
    t.Field("kind", s.kind);
    t.template With<ColorCodec>("color", s.color);
    t.Field("intensity", s.intensity);
    t.Field("range", s.range);
    t.Field("angle", s.angle);
    if (stored <= 8)
        LightComponent_InnerAngleFromAngle(s);
    else
        t.Field("innerAngle", s.innerAngle);
    if (stored <= 2)
        s.anglePair[0] = s.anglePair[1] = 2.0f * s.angle;
    else if (stored <= 11)
        t.OnCheckedRead([&](CheckedFieldReader* r) { LightComponent_ReadOldPairAngle(s, r); });
    else
        t.Field("anglePair", s.anglePair);
    LightShadowRecord_Field(s.shadow, t);
    t.template FieldOf<ValueKind::ObjectRef>("texture", s.texture);
    t.Bool("flagA", s.flagA);
    t.Align();
    LightModeRecord_Field(s.mode, t);
    if (stored <= 6) t.OnCheckedRead([&](CheckedFieldReader* r) { LightComponent_ModeFromOldFlag(s, r); });
    t.template FieldOf<ValueKind::ObjectRef>(kNamedObjectRefFieldName, c.componentRef);
    t.Field("intA", s.intA);
    t.template With<BitFieldCodec>("layerMask", s.layerMask);
    t.Field("uintA", s.uintA);
    t.Field("enumA", s.enumA);
    t.Field("enumB", s.enumB);
    t.Field("areaSize", s.areaSize);
    t.Field("floatA", s.floatA);
    t.Field("floatB", s.floatB);
    t.Bool("flagB", s.flagB);
    t.Align();
    t.Field("vectorA", s.vectorA);
    t.Bool("flagC", s.flagC);
    t.Bool("flagD", s.flagD);
    t.Bool("flagE", s.flagE);
    t.Align();
    t.Field("intB", s.intB);
    t.Field("floatC", s.floatC);
    t.Bool("flagF", s.flagF);
    t.Align();
    if (stored < kLightComponentVersion) LightComponent_UpgradeAfterFields(s, stored);
}

// ---- entry points ----------------------------------------------------------------

void LightShadowRecord_SchemaTransfer(LightShadowRecord* s, SchemaTreeWriter* w) {
    SchemaTransfer t{w};
    LightShadowRecord_Field(*s, t);
}
void LightShadowRecord_BinaryRead(LightShadowRecord* s, BinaryStreamReader* r) {
    BinaryReadTransfer t{r};
    LightShadowRecord_Field(*s, t);
}
void LightShadowRecord_BinaryWrite(LightShadowRecord* s, BinaryStreamWriter* w) {
    BinaryWriteTransfer t{w};
    LightShadowRecord_Field(*s, t);
}
// Called inside the record's field: the body only.
void LightShadowRecord_CheckedRead(LightShadowRecord* s, CheckedFieldReader* r) {
    CheckedReadTransfer t{r};
    LightShadowRecord_Transfer(*s, t);
}

void LightModeRecord_SchemaTransfer(SchemaTreeWriter* w, LightModeRecord* m) {
    SchemaTransfer t{w};
    LightModeRecord_Field(*m, t);
}
void LightModeRecord_CheckedRead(LightModeRecord* m, CheckedFieldReader* r) {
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

}  // namespace orrery
