#include "components/capture_probe_transfer.h"

#include "core/numeric_conversions.h"
#include "render/light_value_transfers.h"
#include "serialize/base_component_transfer.h"
#include "serialize/object_reference_transfer.h"
#include "serialize/value_type_transfer.h"

namespace orrery {

namespace {

constexpr uint32_t kEnumFlags = 0x800000;
constexpr const char* kEnumNames[4] = {"enumA", "mode", "enumB", "enumC"};
constexpr const char* kFlagNames[4] = {"flagA", "flagB", "flagC", "flagD"};

bool* Flags(CaptureProbe* p, int i) {
    bool* flags[4] = {&p->flagA, &p->flagB, &p->flagC, &p->flagD};
    return flags[i];
}

int32_t* Enums(CaptureProbe* p, int i) {
    int32_t* enums[4] = {&p->enumA, &p->mode, &p->enumB, &p->enumC};
    return enums[i];
}

// Stored bytes become false or true; any non-zero byte is true.
void ReadFlag(BinaryStreamReader* r, bool* flag) {
    uint8_t byte = *flag ? 1 : 0;
    BinaryStreamReader_Read(r, &byte);
    *flag = byte != 0;
}

void CheckedReadFlag(CheckedFieldReader* r, const char* name, bool* flag) {
    uint8_t byte = *flag ? 1 : 0;
    value_transfer_detail::ReadNamed(r, &byte, name, schema_type::kBool, 0, CheckedFieldReader_ReadDirect1);
    *flag = byte != 0;
}

}  // namespace

void CaptureProbe_SchemaTransfer(CaptureProbe* p, SchemaTreeWriter* w) {
    BaseComponent_SchemaTreeTransfer(p, w);
    SchemaTreeWriter_Current(w).version = kCaptureProbeVersion;
    for (int i = 0; i < 4; ++i) SchemaTree_ValueNode(w, kEnumNames[i], *Enums(p, i), kEnumFlags);
    SchemaTree_ValueNode(w, "intA", p->intA, 0);
    SchemaTree_ValueNode(w, "enumD", p->enumD, kEnumFlags);
    SchemaTree_Struct3x4Nodes(w, p->boxSize, "boxSize", 0);
    SchemaTree_Struct3x4Nodes(w, p->boxOffset, "boxOffset", 0);
    SchemaTree_ValueNode(w, "nearClip", p->nearClip, 0);
    SchemaTree_ValueNode(w, "farClip", p->farClip, 0);
    SchemaTree_ValueNode(w, "floatA", p->floatA, 0);
    SchemaTree_ValueNode(w, "uintA", p->uintA, 0);
    SchemaTree_Struct4x4Nodes_2(w, p->backgroundColor, "backgroundColor", 0);
    SchemaTree_VersionedStructNodes(w, &p->cullingMask, "cullingMask", 0);
    SchemaTree_ValueNode(w, "intensity", p->intensity, 0);
    SchemaTree_ValueNode(w, "floatB", p->floatB, 0);
    for (int i = 0; i < 4; ++i) SchemaTree_ValueNode(w, kFlagNames[i], *Flags(p, i), 0);
    SchemaTree_ValueNode(w, "importance", p->importance, 0);
    Stream_MarkAligned(w);
    SchemaTree_FieldOf<ValueKind::ObjectRef>(w, p->customTexture, "customTexture", 0);
    SchemaTree_FieldOf<ValueKind::ObjectRef>(w, p->storedTexture, "storedTexture", 0);
}

void CaptureProbe_BinaryRead(CaptureProbe* p, BinaryStreamReader* r) {
    BaseComponent_BinaryReadTransfer(p, r);
    for (int i = 0; i < 4; ++i) BinaryStreamReader_Read(r, Enums(p, i));
    BinaryStreamReader_Read(r, &p->intA);
    BinaryStreamReader_Read(r, &p->enumD);
    BinaryStreamReader_ReadInt32x3(r, p->boxSize);
    BinaryStreamReader_ReadInt32x3(r, p->boxOffset);
    BinaryStreamReader_Read(r, &p->nearClip);
    BinaryStreamReader_Read(r, &p->farClip);
    BinaryStreamReader_Read(r, &p->floatA);
    BinaryStreamReader_Read(r, &p->uintA);
    BinaryStreamReader_ReadInt32x4(r, p->backgroundColor);
    BinaryStreamReader_Read(r, &p->cullingMask);
    BinaryStreamReader_Read(r, &p->intensity);
    BinaryStreamReader_Read(r, &p->floatB);
    for (int i = 0; i < 4; ++i) ReadFlag(r, Flags(p, i));
    BinaryStreamReader_Read(r, &p->importance);
    BinaryStreamReader_Align(r);
    BinaryStreamReader_ReadObjectRef(&p->customTexture, r);
    BinaryStreamReader_ReadObjectRef(&p->storedTexture, r);
}

void CaptureProbe_BinaryWrite(CaptureProbe* p, BinaryStreamWriter* w) {
    BaseComponent_BinaryWriteTransfer(p, w);
    for (int i = 0; i < 4; ++i) BinaryStreamWriter_Write(w, *Enums(p, i));
    BinaryStreamWriter_Write(w, p->intA);
    BinaryStreamWriter_Write(w, p->enumD);
    BinaryStreamWriter_WriteInt32x3(w, p->boxSize);
    BinaryStreamWriter_WriteInt32x3(w, p->boxOffset);
    BinaryStreamWriter_Write(w, p->nearClip);
    BinaryStreamWriter_Write(w, p->farClip);
    BinaryStreamWriter_Write(w, p->floatA);
    BinaryStreamWriter_Write(w, p->uintA);
    BinaryStreamWriter_WriteInt32x4(w, p->backgroundColor);
    BinaryStreamWriter_Write(w, p->cullingMask);
    BinaryStreamWriter_Write(w, p->intensity);
    BinaryStreamWriter_Write(w, p->floatB);
    for (int i = 0; i < 4; ++i) BinaryStreamWriter_Write(w, static_cast<uint8_t>(*Flags(p, i) ? 1 : 0));
    BinaryStreamWriter_Write(w, p->importance);
    BinaryStreamWriter_Align(w);
    BinaryStreamWriter_WriteObjectRef(&p->customTexture, w);
    BinaryStreamWriter_WriteObjectRef(&p->storedTexture, w);
}

void CaptureProbe_CheckedRead(CaptureProbe* p, CheckedFieldReader* r) {
    BaseComponent_CheckedReadTransfer(p, r);
    const int16_t stored = CheckedFieldReader_StoredVersion(r);
    r->treeCursor->expectedVersion = kCaptureProbeVersion;
    for (int i = 0; i < 4; ++i) CheckedFieldReader_ReadValue(r, kEnumNames[i], Enums(p, i));
    CheckedFieldReader_ReadValue(r, "intA", &p->intA);
    CheckedFieldReader_ReadValue(r, "enumD", &p->enumD);
    CheckedFieldReader_ReadNamedStruct(r, "boxSize", value_type_name::kStruct3x4, p->boxSize, CheckedFieldReader_ReadStruct3x4);
    CheckedFieldReader_ReadNamedStruct(r, "boxOffset", value_type_name::kStruct3x4, p->boxOffset, CheckedFieldReader_ReadStruct3x4);
    CheckedFieldReader_ReadValue(r, "nearClip", &p->nearClip);
    CheckedFieldReader_ReadValue(r, "farClip", &p->farClip);
    CheckedFieldReader_ReadValue(r, "floatA", &p->floatA);
    CheckedFieldReader_ReadValue(r, "uintA", &p->uintA);
    CheckedFieldReader_ReadNamedColor(r, "backgroundColor", p->backgroundColor);
    CheckedFieldReader_ReadNamedBitField(r, "cullingMask", &p->cullingMask);
    CheckedFieldReader_ReadValue(r, "intensity", &p->intensity);
    CheckedFieldReader_ReadValue(r, "floatB", &p->floatB);
    for (int i = 0; i < 4; ++i) CheckedReadFlag(r, kFlagNames[i], Flags(p, i));
    CheckedFieldReader_ReadValue(r, "importance", &p->importance);
    CheckedFieldReader_FieldOf<ValueKind::ObjectRef>(r, &p->customTexture, "customTexture");
    CheckedFieldReader_FieldOf<ValueKind::ObjectRef>(r, &p->storedTexture, "storedTexture");
    // Version 1 kept the intensity in linear space.
    if (stored <= 1) p->intensity = Srgb_FromLinear(p->intensity);
}

}  // namespace orrery
