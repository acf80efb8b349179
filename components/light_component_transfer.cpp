// The four transfers of LightComponent and of its two nested records, and the
// upgrade of data stored by older class versions.
#include <algorithm>
#include <cmath>

#include "components/light_component.h"
#include "core/numeric_conversions.h"
#include "render/light_value_transfers.h"
#include "serialize/base_component_transfer.h"
#include "serialize/object_reference_transfer.h"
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

// ---- small field helpers ---------------------------------------------------------

template <class T>
void Node(SchemaTreeWriter* w, const char* name, const T& value) {
    SchemaTree_ValueNode(w, name, value, 0);
}

void BoolNode(SchemaTreeWriter* w, const char* name, bool aligned) {
    const bool scratch = false;
    SchemaTree_ValueNode(w, name, scratch, 0);
    if (aligned) Stream_MarkAligned(w);
}

void ReadBool(CheckedFieldReader* r, const char* name, uint8_t* field) {
    value_transfer_detail::ReadNamed(r, field, name, schema_type::kBool, 0, CheckedFieldReader_ReadDirect1);
}

template <class T>
void Read(BinaryStreamReader* r, T* field) {
    BinaryStreamReader_Read(r, field);
}

template <class T>
void Write(BinaryStreamWriter* w, const T& field) {
    BinaryStreamWriter_Write(w, field);
}

// ---- the mode record's binary form ----------------------------------------------

void ModeRecord_BinaryRead(LightModeRecord* m, BinaryStreamReader* r) {
    Read(r, &m->first);
    Read(r, &m->second);
    Read(r, &m->modeA);
    Read(r, &m->modeB);
    Read(r, &m->enabled);
    BinaryStreamReader_Align(r);
}

void ModeRecord_BinaryWrite(const LightModeRecord& m, BinaryStreamWriter* w) {
    Write(w, m.first);
    Write(w, m.second);
    Write(w, m.modeA);
    Write(w, m.modeB);
    Write(w, m.enabled);
    BinaryStreamWriter_Align(w);
}

void ModePair_CheckedRead(void* value, CheckedFieldReader* r) {
    auto* m = static_cast<LightModeRecord*>(value);
    CheckedFieldReader_ReadNamedInt32(r, &m->modeA, "modeA");
    int32_t modeB = m->modeB;
    CheckedFieldReader_ReadValue(r, "modeB", &modeB);
    m->modeB = modeB;
}

void ShadowRecord_CheckedReadVoid(void* value, CheckedFieldReader* r) {
    LightShadowRecord_CheckedRead(static_cast<LightShadowRecord*>(value), r);
}
void ModeRecord_CheckedReadVoid(void* value, CheckedFieldReader* r) {
    LightModeRecord_CheckedRead(static_cast<LightModeRecord*>(value), r);
}

}  // namespace

// ---- shadow record -------------------------------------------------------------

void LightShadowRecord_SchemaTransfer(LightShadowRecord* s, SchemaTreeWriter* w) {
    Stream_BeginNode(w, "shadow", kShadowTypeName, s, 0);
    Node(w, "shadowMode", s->shadowMode);
    Node(w, "shadowIntA", s->shadowIntA);
    Node(w, "shadowIntB", s->shadowIntB);
    for (int i = 0; i < 4; ++i) Node(w, kShadowParamNames[i], s->shadowParam[i]);
    SchemaTree_Matrix4x4Nodes(w, s->shadowMatrix, "shadowMatrix", 0);
    BoolNode(w, "matrixEnabled", true);
    Stream_EndNode(w);
}

void LightShadowRecord_BinaryRead(LightShadowRecord* s, BinaryStreamReader* r) {
    Read(r, &s->shadowMode);
    Read(r, &s->shadowIntA);
    Read(r, &s->shadowIntB);
    BinaryStreamReader_ReadInt32x4(r, s->shadowParam);
    BinaryStreamReader_ReadMatrix4x4(r, s->shadowMatrix);
    Read(r, &s->matrixEnabled);
    BinaryStreamReader_Align(r);
}

void LightShadowRecord_BinaryWrite(LightShadowRecord* s, BinaryStreamWriter* w) {
    Write(w, s->shadowMode);
    Write(w, s->shadowIntA);
    Write(w, s->shadowIntB);
    BinaryStreamWriter_WriteInt32x4(w, s->shadowParam);
    BinaryStreamWriter_WriteMatrix4x4(w, s->shadowMatrix);
    Write(w, s->matrixEnabled);
    BinaryStreamWriter_Align(w);
}

void LightShadowRecord_CheckedRead(LightShadowRecord* s, CheckedFieldReader* r) {
    CheckedFieldReader_ReadValue(r, "shadowMode", &s->shadowMode);
    CheckedFieldReader_ReadValue(r, "shadowIntA", &s->shadowIntA);
    CheckedFieldReader_ReadValue(r, "shadowIntB", &s->shadowIntB);
    for (int i = 0; i < 4; ++i) CheckedFieldReader_ReadValue(r, kShadowParamNames[i], &s->shadowParam[i]);
    CheckedFieldReader_ReadNamedStruct(r, "shadowMatrix", value_type_name::kMatrix4x4, s->shadowMatrix,
                                       CheckedFieldReader_ReadMatrix4x4);
    ReadBool(r, "matrixEnabled", &s->matrixEnabled);
}

// ---- mode record ---------------------------------------------------------------

void LightModeRecord_SchemaTransfer(SchemaTreeWriter* w, LightModeRecord* m) {
    Stream_BeginNode(w, "mode", kModeTypeName, m, 0);
    SchemaTreeWriter_Current(w).version = kLightModeRecordVersion;
    Node(w, "first", m->first);
    Node(w, "second", m->second);
    Stream_BeginNode(w, "modes", kModePairTypeName, &m->modeA, 0);
    Node(w, "modeA", m->modeA);
    Node(w, "modeB", m->modeB);
    Stream_EndNode(w);
    BoolNode(w, "enabled", true);
    Stream_EndNode(w);
}

void LightModeRecord_CheckedRead(LightModeRecord* m, CheckedFieldReader* r) {
    const int16_t stored = CheckedFieldReader_StoredVersion(r);
    r->treeCursor->expectedVersion = kLightModeRecordVersion;
    CheckedFieldReader_ReadValue(r, "first", &m->first);
    CheckedFieldReader_ReadValue(r, "second", &m->second);
    CheckedFieldReader_ReadNamedStruct(r, "modes", kModePairTypeName, m, ModePair_CheckedRead);
    ReadBool(r, "enabled", &m->enabled);
    if (stored > 1) return;
    // Version 1 kept the mode in one flag word.
    m->first = -1;
    m->second = -1;
    m->modeA = 4;
    m->enabled = 0;
    int32_t flags = 0;
    CheckedFieldReader_ReadValue(r, kOldModeFlagsName, &flags);
    if (flags & 0x1) {
        m->enabled = 1;
        if (flags & 0x20000) {
            m->modeA = 1;
            m->modeB = 0;
        }
    } else if (flags & 0x2) {
        m->modeA = 2;
        m->enabled = 1;
    } else if (flags & 0x4) {
        m->modeA = 1;
        m->modeB = 1;
        m->enabled = 1;
    } else if (flags & 0x8) {
        m->modeA = 1;
        m->modeB = 2;
        m->enabled = 1;
    }
}

// ---- the component ---------------------------------------------------------------

void LightComponent_SchemaTransfer(LightComponent* c, SchemaTreeWriter* w) {
    BaseComponent_SchemaTreeTransfer(c, w);
    SchemaTreeWriter_Current(w).version = kLightComponentVersion;
    LightSettingsBlock* s = c->settings;
    Node(w, "kind", s->kind);
    SchemaTree_Struct4x4Nodes_2(w, s->color, "color", 0);
    Node(w, "intensity", s->intensity);
    Node(w, "range", s->range);
    Node(w, "angle", s->angle);
    Node(w, "innerAngle", s->innerAngle);
    SchemaTree_Struct2x4Nodes(w, s->anglePair, "anglePair", 0);
    LightShadowRecord_SchemaTransfer(&s->shadow, w);
    SchemaTree_FieldOf<ValueKind::ObjectRef>(w, s->texture, "texture", 0);
    BoolNode(w, "flagA", true);
    LightModeRecord_SchemaTransfer(w, &s->mode);
    SchemaTree_NamedObjectRefNodes(w, &c->componentRef);
    Node(w, "intA", s->intA);
    SchemaTree_VersionedStructNodes(w, &s->layerMask, "layerMask", 0);
    Node(w, "uintA", s->uintA);
    Node(w, "enumA", s->enumA);
    Node(w, "enumB", s->enumB);
    SchemaTree_Struct2x4Nodes(w, s->areaSize, "areaSize", 0);
    Node(w, "floatA", s->floatA);
    Node(w, "floatB", s->floatB);
    BoolNode(w, "flagB", true);
    SchemaTree_Struct4x4Nodes(w, s->vectorA, "vectorA", 0);
    BoolNode(w, "flagC", false);
    BoolNode(w, "flagD", false);
    BoolNode(w, "flagE", true);
    Node(w, "intB", s->intB);
    Node(w, "floatC", s->floatC);
    BoolNode(w, "flagF", true);
}

void LightComponent_BinaryRead(LightComponent* c, BinaryStreamReader* r) {
    SharedSettings_MakeUnique(c);
    BaseComponent_BinaryReadTransfer(c, r);
    LightSettingsBlock* s = c->settings;
    Read(r, &s->kind);
    BinaryStreamReader_ReadInt32x4(r, s->color);
    Read(r, &s->intensity);
    Read(r, &s->range);
    Read(r, &s->angle);
    Read(r, &s->innerAngle);
    BinaryStreamReader_ReadInt32x2(r, s->anglePair);
    LightShadowRecord_BinaryRead(&s->shadow, r);
    BinaryStreamReader_ReadObjectRef(&s->texture, r);
    Read(r, &s->flagA);
    BinaryStreamReader_Align(r);
    ModeRecord_BinaryRead(&s->mode, r);
    BinaryStreamReader_ReadObjectRef(&c->componentRef, r);
    Read(r, &s->intA);
    Read(r, &s->layerMask);
    Read(r, &s->uintA);
    Read(r, &s->enumA);
    Read(r, &s->enumB);
    BinaryStreamReader_ReadInt32x2(r, s->areaSize);
    Read(r, &s->floatA);
    Read(r, &s->floatB);
    Read(r, &s->flagB);
    BinaryStreamReader_Align(r);
    BinaryStreamReader_ReadInt32x4(r, s->vectorA);
    Read(r, &s->flagC);
    Read(r, &s->flagD);
    Read(r, &s->flagE);
    BinaryStreamReader_Align(r);
    Read(r, &s->intB);
    Read(r, &s->floatC);
    Read(r, &s->flagF);
    BinaryStreamReader_Align(r);
}

void LightComponent_BinaryWrite(LightComponent* c, BinaryStreamWriter* w) {
    BaseComponent_BinaryWriteTransfer(c, w);
    const LightSettingsBlock* s = c->settings;
    Write(w, s->kind);
    BinaryStreamWriter_WriteInt32x4(w, s->color);
    Write(w, s->intensity);
    Write(w, s->range);
    Write(w, s->angle);
    Write(w, s->innerAngle);
    BinaryStreamWriter_WriteInt32x2(w, s->anglePair);
    LightShadowRecord_BinaryWrite(&c->settings->shadow, w);
    BinaryStreamWriter_WriteObjectRef(&s->texture, w);
    Write(w, s->flagA);
    BinaryStreamWriter_Align(w);
    ModeRecord_BinaryWrite(s->mode, w);
    BinaryStreamWriter_WriteObjectRef(&c->componentRef, w);
    Write(w, s->intA);
    Write(w, s->layerMask);
    Write(w, s->uintA);
    Write(w, s->enumA);
    Write(w, s->enumB);
    BinaryStreamWriter_WriteInt32x2(w, s->areaSize);
    Write(w, s->floatA);
    Write(w, s->floatB);
    Write(w, s->flagB);
    BinaryStreamWriter_Align(w);
    BinaryStreamWriter_WriteInt32x4(w, s->vectorA);
    Write(w, s->flagC);
    Write(w, s->flagD);
    Write(w, s->flagE);
    BinaryStreamWriter_Align(w);
    Write(w, s->intB);
    Write(w, s->floatC);
    Write(w, s->flagF);
    BinaryStreamWriter_Align(w);
}

void LightComponent_CheckedRead(LightComponent* c, CheckedFieldReader* r) {
    SharedSettings_MakeUnique(c);
    // The base fields by name (owner, then the enabled byte).
    BaseComponent_CheckedReadTransfer(c, r);
    const int16_t stored = CheckedFieldReader_StoredVersion(r);
    r->treeCursor->expectedVersion = kLightComponentVersion;
    LightSettingsBlock* s = c->settings;

    CheckedFieldReader_ReadValue(r, "kind", &s->kind);
    CheckedFieldReader_ReadNamedColor(r, "color", s->color);
    CheckedFieldReader_ReadValue(r, "intensity", &s->intensity);
    CheckedFieldReader_ReadValue(r, "range", &s->range);
    CheckedFieldReader_ReadValue(r, "angle", &s->angle);
    if (stored <= 8) {
        const float x = s->angle * kInnerK1 / kInnerK2 * 2.0f * kInnerK3;
        const float y = MathLib_UnaryA(x) * kInnerK4;
        s->innerAngle = MathLib_UnaryB(y) * 2.0f * kInnerK5 / kInnerK6 * kInnerK7;
    } else {
        CheckedFieldReader_ReadValue(r, "innerAngle", &s->innerAngle);
    }
    if (stored <= 2) {
        s->anglePair[0] = s->anglePair[1] = 2.0f * s->angle;
    } else if (stored <= 11) {
        float old = s->anglePair[0];
        ConversionRoutine conversion = nullptr;
        const int32_t status = Stream_BeginNamedField(r, kOldPairAngleName, schema_type::kFloat, &conversion, 0);
        if (status != 0) {
            if (status > 0) CheckedFieldReader_ReadDirect4(&old, r);
            else if (conversion != nullptr) conversion(&old, r);
            Stream_AlignAfterField(r);
            s->anglePair[0] = s->anglePair[1] = old;
        }
    } else {
        CheckedFieldReader_ReadNamedStruct(r, "anglePair", value_type_name::kStruct2x4, s->anglePair,
                                           CheckedFieldReader_ReadStruct2x4);
    }
    CheckedFieldReader_ReadNamedStruct(r, "shadow", kShadowTypeName, &s->shadow, ShadowRecord_CheckedReadVoid);
    CheckedFieldReader_FieldOf<ValueKind::ObjectRef>(r, &s->texture, "texture");
    ReadBool(r, "flagA", &s->flagA);
    CheckedFieldReader_ReadNamedStruct(r, "mode", kModeTypeName, &s->mode, ModeRecord_CheckedReadVoid);
    if (stored <= 6) {
        uint8_t old = s->mode.enabled;
        ReadBool(r, kOldModeBoolName, &old);
        s->mode.first = -1;
        s->mode.second = -1;
        if (old != 0) {
            s->mode.modeA = 2;
            s->mode.enabled = 1;
        } else {
            s->mode.modeA = 4;
            s->mode.modeB = 2;
            s->mode.enabled = 0;
        }
    }
    CheckedFieldReader_ReadNamedObjectRef(r, &c->componentRef);
    CheckedFieldReader_ReadValue(r, "intA", &s->intA);
    CheckedFieldReader_ReadNamedBitField(r, "layerMask", &s->layerMask);
    CheckedFieldReader_ReadValue(r, "uintA", &s->uintA);
    CheckedFieldReader_ReadNamedInt32(r, &s->enumA, "enumA");
    CheckedFieldReader_ReadEnum(r, "enumB", &s->enumB);
    CheckedFieldReader_ReadNamedStruct(r, "areaSize", value_type_name::kStruct2x4, s->areaSize,
                                       CheckedFieldReader_ReadStruct2x4);
    CheckedFieldReader_ReadValue(r, "floatA", &s->floatA);
    CheckedFieldReader_ReadValue(r, "floatB", &s->floatB);
    ReadBool(r, "flagB", &s->flagB);
    CheckedFieldReader_ReadNamedStruct(r, "vectorA", value_type_name::kStruct4x4, s->vectorA,
                                       CheckedFieldReader_ReadStruct4x4);
    ReadBool(r, "flagC", &s->flagC);
    ReadBool(r, "flagD", &s->flagD);
    ReadBool(r, "flagE", &s->flagE);
    CheckedFieldReader_ReadValue(r, "intB", &s->intB);
    CheckedFieldReader_ReadValue(r, "floatC", &s->floatC);
    ReadBool(r, "flagF", &s->flagF);

    if (stored <= 5) {
        s->intensity = 2.0f * s->intensity;
        if (GlobalColorSpace() == kColorSpaceLinear) s->intensity = Srgb_FromLinear(s->intensity);
    }
    if (stored <= 7) {
        s->floatB = kOldFloatB;
        s->flagB = 0;
    }
    if (stored <= 8 && s->kind == kLightKindArea) {
        if (s->intensity == 0.0f) {
            s->range = 0.0f;
        } else {
            const float size = s->areaSize[1] > s->areaSize[0] ? s->areaSize[1] : s->areaSize[0];
            s->range = CrtSqrtf(s->intensity / kRangeC1 - kRangeC2) * size * kRangeC3;
        }
    }
}

}  // namespace orrery
