// The four transfers of FrustumProjector: the base component, four floats,
// the orthographic byte padded to 4, the orthographic size, the material
// reference, then the ignored layers in their one-field versioned struct.
#include "components/frustum_projector.h"
#include "render/light_value_transfers.h"
#include "serialize/base_component_transfer.h"
#include "serialize/object_reference_transfer.h"
#include "serialize/value_type_transfer.h"
#include "services/type_field_alias.h"

namespace orrery {

namespace {
constexpr const char* kOrthographicName = "orthographic";
constexpr const char* kOrthographicSizeName = "orthographicSize";
constexpr const char* kMaterialName = "material";
constexpr const char* kIgnoreLayersName = "ignoreLayers";
}  // namespace

void FrustumProjector_RegisterFieldAliases() {
    TypeFieldAlias_Register(kFrustumProjectorTypeName, kFrustumProjectorOldOrthographicName, kOrthographicName);
    TypeFieldAlias_Register(kFrustumProjectorTypeName, kFrustumProjectorOldOrthographicSizeName,
                            kOrthographicSizeName);
}

void FrustumProjector_UnregisterFieldAliases() {
    TypeFieldAlias_Unregister(kFrustumProjectorTypeName, kFrustumProjectorOldOrthographicName, kOrthographicName);
    TypeFieldAlias_Unregister(kFrustumProjectorTypeName, kFrustumProjectorOldOrthographicSizeName,
                              kOrthographicSizeName);
}

void FrustumProjector_SchemaTransfer(FrustumProjector* p, SchemaTreeWriter* w) {
    BaseComponent_SchemaTreeTransfer(p, w);
    SchemaTreeWriter_Current(w).version = kFrustumProjectorVersion;
    SchemaTree_ValueNode(w, "nearClip", p->nearClip);
    SchemaTree_ValueNode(w, "farClip", p->farClip);
    SchemaTree_ValueNode(w, "fieldOfView", p->fieldOfView);
    SchemaTree_ValueNode(w, "aspectRatio", p->aspectRatio);
    const bool orthographic = p->orthographic != 0;
    SchemaTree_ValueNode(w, kOrthographicName, orthographic);
    Stream_MarkAligned(w);
    SchemaTree_ValueNode(w, kOrthographicSizeName, p->orthographicSize);
    SchemaTree_FieldOf<ValueKind::ObjectRef>(w, p->material, kMaterialName, 0);
    SchemaTree_VersionedStructNodes(w, &p->ignoreLayers, kIgnoreLayersName, 0);
}

void FrustumProjector_BinaryRead(FrustumProjector* p, BinaryStreamReader* r) {
    BaseComponent_BinaryReadTransfer(p, r);
    BinaryStreamReader_Read(r, &p->nearClip);
    BinaryStreamReader_Read(r, &p->farClip);
    BinaryStreamReader_Read(r, &p->fieldOfView);
    BinaryStreamReader_Read(r, &p->aspectRatio);
    BinaryStreamReader_Read(r, &p->orthographic);
    BinaryStreamReader_Align(r);
    BinaryStreamReader_Read(r, &p->orthographicSize);
    BinaryStreamReader_ReadObjectRef(&p->material, r);
    BinaryStreamReader_Read(r, &p->ignoreLayers);
}

void FrustumProjector_BinaryWrite(FrustumProjector* p, BinaryStreamWriter* w) {
    BaseComponent_BinaryWriteTransfer(p, w);
    BinaryStreamWriter_Write(w, p->nearClip);
    BinaryStreamWriter_Write(w, p->farClip);
    BinaryStreamWriter_Write(w, p->fieldOfView);
    BinaryStreamWriter_Write(w, p->aspectRatio);
    BinaryStreamWriter_Write(w, p->orthographic);
    BinaryStreamWriter_Align(w);
    BinaryStreamWriter_Write(w, p->orthographicSize);
    BinaryStreamWriter_WriteObjectRef(&p->material, w);
    BinaryStreamWriter_Write(w, p->ignoreLayers);
}

void FrustumProjector_CheckedRead(FrustumProjector* p, CheckedFieldReader* r) {
    BaseComponent_CheckedReadTransfer(p, r);
    r->treeCursor->expectedVersion = kFrustumProjectorVersion;
    CheckedFieldReader_ReadValue(r, "nearClip", &p->nearClip);
    CheckedFieldReader_ReadValue(r, "farClip", &p->farClip);
    CheckedFieldReader_ReadValue(r, "fieldOfView", &p->fieldOfView);
    CheckedFieldReader_ReadValue(r, "aspectRatio", &p->aspectRatio);
    value_transfer_detail::ReadNamed(r, &p->orthographic, kOrthographicName, schema_type::kBool, 0,
                                     CheckedFieldReader_ReadDirect1);
    CheckedFieldReader_ReadValue(r, kOrthographicSizeName, &p->orthographicSize);
    CheckedFieldReader_FieldOf<ValueKind::ObjectRef>(r, &p->material, kMaterialName);
    CheckedFieldReader_ReadNamedBitField(r, kIgnoreLayersName, &p->ignoreLayers);
}

}  // namespace orrery
