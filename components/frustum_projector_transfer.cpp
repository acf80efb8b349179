#include "components/frustum_projector.h"

#include "render/light_value_transfers.h"
#include "serialize/base_component_transfer.h"
#include "serialize/object_reference_transfer.h"
#include "serialize/type_field_alias.h"

namespace orrery {
namespace {

constexpr const char* kMaterialFieldName = "material";
constexpr const char* kMaterialTypeName = "PPtr<Material>";
constexpr const char* kIgnoreLayersFieldName = "ignoreLayers";

void FloatNode(SchemaTreeWriter* writer, const char* name, float* value) {
    Stream_BeginNode(writer, name, schema_type::kFloat, value, 0);
    SchemaTreeWriter_Current(writer).byteSize = 4;
    Stream_EndNode(writer);
}

// A named field through the class's older names as well.
template <class Read>
void ReadField(CheckedFieldReader* reader, const char* name, const char* type, uint8_t compound, void* field,
               Read read) {
    ConversionRoutine conversion = nullptr;
    const int32_t status =
        TypeFieldAlias_BeginNamedField(reader, FrustumProjector_Class(), name, type, &conversion, compound);
    if (status == 0) return;
    if (status > 0)
        read(field, reader);
    else if (conversion != nullptr)
        conversion(field, reader);
    Stream_AlignAfterField(reader);
}

}  // namespace

ClassRecord* FrustumProjector_Class() {
    static ClassRecord record = [] {
        ClassRecord r{};
        r.name = kFrustumProjectorTypeName;
        r.commonText = "";
        r.namespaceText = "";
        r.classIndex = kClassIndexUnassigned;
        return r;
    }();
    return &record;
}

void FrustumProjector_RegisterAliases() {
    TypeFieldAlias_Register(FrustumProjector_Class(), kFrustumProjectorOlderOrthographicName, "orthographic");
    TypeFieldAlias_Register(FrustumProjector_Class(), kFrustumProjectorOlderOrthographicSizeName, "orthographicSize");
}

void FrustumProjector_SchemaTransfer(FrustumProjector* p, SchemaTreeWriter* writer) {
    BaseComponent_SchemaTreeTransfer(p, writer);
    SchemaTreeWriter_Current(writer).version = kFrustumProjectorVersion;
    FloatNode(writer, "nearClip", &p->nearClip);
    FloatNode(writer, "farClip", &p->farClip);
    FloatNode(writer, "fieldOfView", &p->fieldOfView);
    FloatNode(writer, "aspectRatio", &p->aspectRatio);
    Stream_BeginNode(writer, "orthographic", schema_type::kBool, &p->orthographic, 0);
    SchemaTreeWriter_Current(writer).byteSize = 1;
    Stream_EndNode(writer);
    Stream_MarkAligned(writer);
    FloatNode(writer, "orthographicSize", &p->orthographicSize);
    Stream_BeginNode(writer, kMaterialFieldName, kMaterialTypeName, &p->material, 0);
    SchemaTree_ObjectRefNodes(&p->material, writer);
    Stream_EndNode(writer);
    SchemaTree_VersionedStructNodes(writer, &p->ignoreLayers, kIgnoreLayersFieldName, 0);
}

void FrustumProjector_BinaryRead(FrustumProjector* p, BinaryStreamReader* reader) {
    BaseComponent_BinaryReadTransfer(p, reader);
    BinaryStreamReader_Read(reader, &p->nearClip);
    BinaryStreamReader_Read(reader, &p->farClip);
    BinaryStreamReader_Read(reader, &p->fieldOfView);
    BinaryStreamReader_Read(reader, &p->aspectRatio);
    uint8_t orthographic = p->orthographic ? 1 : 0;
    BinaryStreamReader_Read(reader, &orthographic);
    p->orthographic = orthographic != 0;
    BinaryStreamReader_Align(reader);
    BinaryStreamReader_Read(reader, &p->orthographicSize);
    BinaryStreamReader_ReadObjectRef(&p->material, reader);
    BinaryStreamReader_Read(reader, &p->ignoreLayers);
}

void FrustumProjector_BinaryWrite(FrustumProjector* p, BinaryStreamWriter* writer) {
    BaseComponent_BinaryWriteTransfer(p, writer);
    BinaryStreamWriter_Write(writer, p->nearClip);
    BinaryStreamWriter_Write(writer, p->farClip);
    BinaryStreamWriter_Write(writer, p->fieldOfView);
    BinaryStreamWriter_Write(writer, p->aspectRatio);
    BinaryStreamWriter_Write(writer, static_cast<uint8_t>(p->orthographic ? 1 : 0));
    BinaryStreamWriter_Align(writer);
    BinaryStreamWriter_Write(writer, p->orthographicSize);
    BinaryStreamWriter_WriteObjectRef(&p->material, writer);
    BinaryStreamWriter_Write(writer, p->ignoreLayers);
}

void FrustumProjector_CheckedRead(FrustumProjector* p, CheckedFieldReader* reader) {
    BaseComponent_CheckedReadTransfer(p, reader);
    reader->treeCursor->expectedVersion = kFrustumProjectorVersion;
    const auto direct4 = [](void* field, CheckedFieldReader* r) { CheckedFieldReader_ReadDirect4(field, r); };
    ReadField(reader, "nearClip", schema_type::kFloat, 0, &p->nearClip, direct4);
    ReadField(reader, "farClip", schema_type::kFloat, 0, &p->farClip, direct4);
    ReadField(reader, "fieldOfView", schema_type::kFloat, 0, &p->fieldOfView, direct4);
    ReadField(reader, "aspectRatio", schema_type::kFloat, 0, &p->aspectRatio, direct4);
    uint8_t orthographic = p->orthographic ? 1 : 0;
    ReadField(reader, "orthographic", schema_type::kBool, 0, &orthographic,
              [](void* field, CheckedFieldReader* r) { CheckedFieldReader_ReadDirect1(field, r); });
    p->orthographic = orthographic != 0;
    ReadField(reader, "orthographicSize", schema_type::kFloat, 0, &p->orthographicSize, direct4);
    ReadField(reader, kMaterialFieldName, kMaterialTypeName, 1, &p->material, [](void* field, CheckedFieldReader* r) {
        CheckedFieldReader_ReadObjectRef(static_cast<int32_t*>(field), r);
    });
    ReadField(reader, kIgnoreLayersFieldName, kBitFieldStructTypeName, 1, &p->ignoreLayers,
              &CheckedFieldReader_ReadVersionedStruct);
}

}  // namespace orrery
