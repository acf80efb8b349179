// The four transfers of CaptureProbe. Stream order (not memory order): the
// six 32-bit enumerations and intA, the box, clip distances, floatA, uintA,
// the background colour, the culling mask, intensity, floatB, four flags,
// importance (padded to 4), then the custom and stored textures.
#include "components/capture_probe.h"

#include "core/numeric_conversions.h"
#include "render/light_value_transfers.h"
#include "serialize/base_component_transfer.h"
#include "serialize/object_reference_transfer.h"
#include "serialize/value_type_transfer.h"

namespace orrery {
namespace {

constexpr uint32_t kEnumNodeFlags = 0x800000;
constexpr const char* kTextureRefTypeName = "PPtr<Texture>";

template <class T>
void ValueNode(SchemaTreeWriter* writer, const char* name, T* value, uint32_t flags = 0) {
    Stream_BeginNode(writer, name, SchemaTypeName<T>(), value, flags);
    SchemaTreeWriter_Current(writer).byteSize = static_cast<int32_t>(sizeof(T));
    Stream_EndNode(writer);
}

void RefNode(SchemaTreeWriter* writer, const char* name, int32_t* field) {
    Stream_BeginNode(writer, name, kTextureRefTypeName, field, 0);
    SchemaTree_ObjectRefNodes(field, writer);
    Stream_EndNode(writer);
}

void ReadRef(CheckedFieldReader* reader, const char* name, int32_t* field) {
    CheckedFieldReader_ReadNamedStruct(reader, name, kTextureRefTypeName, field, [](void* value, CheckedFieldReader* r) {
        CheckedFieldReader_ReadObjectRef(static_cast<int32_t*>(value), r);
    });
}

template <class T>
void ReadBool(CheckedFieldReader* reader, const char* name, T* flag) {
    uint8_t value = *flag ? 1 : 0;
    CheckedFieldReader_ReadValue(reader, name, &value);
    *flag = value != 0;
}

template <class T>
void ReadPlain(BinaryStreamReader* reader, T* value) {
    BinaryStreamReader_Read(reader, value);
}

void ReadFlag(BinaryStreamReader* reader, bool* flag) {
    uint8_t value = *flag ? 1 : 0;
    BinaryStreamReader_Read(reader, &value);
    *flag = value != 0;
}

}  // namespace

void CaptureProbe_SchemaTransfer(CaptureProbe* p, SchemaTreeWriter* writer) {
    BaseComponent_SchemaTreeTransfer(p, writer);
    SchemaTreeWriter_Current(writer).version = kCaptureProbeVersion;
    ValueNode(writer, "enumA", &p->enumA, kEnumNodeFlags);
    ValueNode(writer, "mode", &p->mode, kEnumNodeFlags);
    ValueNode(writer, "enumB", &p->enumB, kEnumNodeFlags);
    ValueNode(writer, "enumC", &p->enumC, kEnumNodeFlags);
    ValueNode(writer, "intA", &p->intA);
    ValueNode(writer, "enumD", &p->enumD, kEnumNodeFlags);
    SchemaTree_Struct3x4Nodes(writer, p->boxSize, "boxSize", 0);
    SchemaTree_Struct3x4Nodes(writer, p->boxOffset, "boxOffset", 0);
    ValueNode(writer, "nearClip", &p->nearClip);
    ValueNode(writer, "farClip", &p->farClip);
    ValueNode(writer, "floatA", &p->floatA);
    ValueNode(writer, "uintA", &p->uintA);
    SchemaTree_Struct4x4Nodes_2(writer, p->backgroundColor, "backgroundColor", 0);
    SchemaTree_VersionedStructNodes(writer, &p->cullingMask, "cullingMask", 0);
    ValueNode(writer, "intensity", &p->intensity);
    ValueNode(writer, "floatB", &p->floatB);
    ValueNode(writer, "flagA", &p->flagA);
    ValueNode(writer, "flagB", &p->flagB);
    ValueNode(writer, "flagC", &p->flagC);
    ValueNode(writer, "flagD", &p->flagD);
    ValueNode(writer, "importance", &p->importance);
    Stream_MarkAligned(writer);
    RefNode(writer, "customTexture", &p->customTexture);
    RefNode(writer, "storedTexture", &p->storedTexture);
}

void CaptureProbe_BinaryRead(CaptureProbe* p, BinaryStreamReader* reader) {
    BaseComponent_BinaryReadTransfer(p, reader);
    for (int32_t* field : {&p->enumA, &p->mode, &p->enumB, &p->enumC, &p->intA, &p->enumD}) ReadPlain(reader, field);
    BinaryStreamReader_ReadInt32x3(reader, p->boxSize);
    BinaryStreamReader_ReadInt32x3(reader, p->boxOffset);
    for (float* field : {&p->nearClip, &p->farClip, &p->floatA}) ReadPlain(reader, field);
    ReadPlain(reader, &p->uintA);
    BinaryStreamReader_ReadInt32x4(reader, p->backgroundColor);
    ReadPlain(reader, &p->cullingMask);
    ReadPlain(reader, &p->intensity);
    ReadPlain(reader, &p->floatB);
    for (bool* flag : {&p->flagA, &p->flagB, &p->flagC, &p->flagD}) ReadFlag(reader, flag);
    ReadPlain(reader, &p->importance);
    BinaryStreamReader_Align(reader);
    BinaryStreamReader_ReadObjectRef(&p->customTexture, reader);
    BinaryStreamReader_ReadObjectRef(&p->storedTexture, reader);
}

void CaptureProbe_BinaryWrite(CaptureProbe* p, BinaryStreamWriter* writer) {
    BaseComponent_BinaryWriteTransfer(p, writer);
    for (int32_t value : {p->enumA, p->mode, p->enumB, p->enumC, p->intA, p->enumD}) BinaryStreamWriter_Write(writer, value);
    BinaryStreamWriter_WriteInt32x3(writer, p->boxSize);
    BinaryStreamWriter_WriteInt32x3(writer, p->boxOffset);
    for (float value : {p->nearClip, p->farClip, p->floatA}) BinaryStreamWriter_Write(writer, value);
    BinaryStreamWriter_Write(writer, p->uintA);
    BinaryStreamWriter_WriteInt32x4(writer, p->backgroundColor);
    BinaryStreamWriter_Write(writer, p->cullingMask);
    BinaryStreamWriter_Write(writer, p->intensity);
    BinaryStreamWriter_Write(writer, p->floatB);
    for (bool flag : {p->flagA, p->flagB, p->flagC, p->flagD})
        BinaryStreamWriter_Write(writer, static_cast<uint8_t>(flag ? 1 : 0));
    BinaryStreamWriter_Write(writer, p->importance);
    BinaryStreamWriter_Align(writer);
    BinaryStreamWriter_WriteObjectRef(&p->customTexture, writer);
    BinaryStreamWriter_WriteObjectRef(&p->storedTexture, writer);
}

void CaptureProbe_CheckedRead(CaptureProbe* p, CheckedFieldReader* reader) {
    BaseComponent_CheckedReadTransfer(p, reader);
    const int16_t stored = CheckedFieldReader_StoredVersion(reader);
    reader->treeCursor->expectedVersion = kCaptureProbeVersion;
    CheckedFieldReader_ReadValue(reader, "enumA", &p->enumA);
    CheckedFieldReader_ReadValue(reader, "mode", &p->mode);
    CheckedFieldReader_ReadValue(reader, "enumB", &p->enumB);
    CheckedFieldReader_ReadValue(reader, "enumC", &p->enumC);
    CheckedFieldReader_ReadValue(reader, "intA", &p->intA);
    CheckedFieldReader_ReadValue(reader, "enumD", &p->enumD);
    CheckedFieldReader_ReadNamedStruct(reader, "boxSize", value_type_name::kStruct3x4, p->boxSize,
                                       CheckedFieldReader_ReadStruct3x4);
    CheckedFieldReader_ReadNamedStruct(reader, "boxOffset", value_type_name::kStruct3x4, p->boxOffset,
                                       CheckedFieldReader_ReadStruct3x4);
    CheckedFieldReader_ReadValue(reader, "nearClip", &p->nearClip);
    CheckedFieldReader_ReadValue(reader, "farClip", &p->farClip);
    CheckedFieldReader_ReadValue(reader, "floatA", &p->floatA);
    CheckedFieldReader_ReadValue(reader, "uintA", &p->uintA);
    CheckedFieldReader_ReadNamedColor(reader, "backgroundColor", p->backgroundColor);
    CheckedFieldReader_ReadNamedBitField(reader, "cullingMask", &p->cullingMask);
    CheckedFieldReader_ReadValue(reader, "intensity", &p->intensity);
    CheckedFieldReader_ReadValue(reader, "floatB", &p->floatB);
    ReadBool(reader, "flagA", &p->flagA);
    ReadBool(reader, "flagB", &p->flagB);
    ReadBool(reader, "flagC", &p->flagC);
    ReadBool(reader, "flagD", &p->flagD);
    CheckedFieldReader_ReadValue(reader, "importance", &p->importance);
    ReadRef(reader, "customTexture", &p->customTexture);
    ReadRef(reader, "storedTexture", &p->storedTexture);
    // Version 1 kept the intensity in linear space.
    if (stored <= 1) p->intensity = Srgb_FromLinear(p->intensity);
}

}  // namespace orrery
