// The one transfer of FrustumProjector: the base component, four floats,
// the orthographic byte padded to 4, the orthographic size, the material
// reference, then the ignored layers in their one-field versioned struct.
#include "components/frustum_projector.h"

#include "objects/types/class_declaration.h"
#include "render/transfers/light_value_transfers.h"
#include "serialize/transfer/base_component_transfer.h"
#include "serialize/transfer/object_reference_transfer.h"
#include "serialize/transfer/value_type_transfer.h"
#include "serialize/transfer/type_field_alias.h"
#include "serialize/json/json_transfer.h"

namespace orrery {

namespace {
// The transfer and the alias table have to use the same string for a field, so both take it from
// here.
constexpr const char* kOrthographicName = "orthographic";
constexpr const char* kOrthographicSizeName = "orthographicSize";
constexpr const char* kMaterialName = "material";
constexpr const char* kIgnoreLayersName = "ignoreLayers";
}  // namespace

void FrustumProjector_RegisterFieldAliases() {
    TypeFieldAlias_Register(kFrustumProjectorTypeName, kFrustumProjectorOldOrthographicName,
                            kOrthographicName);
    TypeFieldAlias_Register(kFrustumProjectorTypeName, kFrustumProjectorOldOrthographicSizeName,
                            kOrthographicSizeName);
}

// Passes the same type, older and current names as the registration, pair by pair; a pair added
// there has to be added here too.
void FrustumProjector_UnregisterFieldAliases() {
    TypeFieldAlias_Unregister(kFrustumProjectorTypeName, kFrustumProjectorOldOrthographicName,
                              kOrthographicName);
    TypeFieldAlias_Unregister(kFrustumProjectorTypeName, kFrustumProjectorOldOrthographicSizeName,
                              kOrthographicSizeName);
}

// One field list serves every format, so the order of the lines is the stored order and moving one
// changes the binary form. After the base part it fills 16 + 4 + 4 + 12 + 4 = 40 bytes.
template <class T>
void FrustumProjector_Transfer(FrustumProjector& p, T& t) {
    BaseComponent_Transfer(p, t);
    t.Version(kFrustumProjectorVersion);
    t.Field("nearClip", p.nearClip);
    t.Field("farClip", p.farClip);
    t.Field("fieldOfView", p.fieldOfView);
    t.Field("aspectRatio", p.aspectRatio);
    t.Bool(kOrthographicName, p.orthographic);
    // The flag takes one byte at offset 16 after the base part, so three bytes of padding bring
    // the size to offset 20.
    t.Align();
    t.Field(kOrthographicSizeName, p.orthographicSize);
    // The member is an instance id, but the binary form stores a 4-byte file id and an 8-byte path
    // id.
    t.template FieldOf<ValueKind::ObjectRef>(kMaterialName, p.material);
    t.template With<MaskStruct>(kIgnoreLayersName, p.ignoreLayers);
}

void FrustumProjector_SchemaTransfer(FrustumProjector* p, SchemaTreeWriter* w) {
    SchemaTransfer t{w};
    FrustumProjector_Transfer(*p, t);
}
void FrustumProjector_BinaryRead(FrustumProjector* p, BinaryStreamReader* r) {
    BinaryReadTransfer t{r};
    FrustumProjector_Transfer(*p, t);
}
void FrustumProjector_BinaryWrite(FrustumProjector* p, BinaryStreamWriter* w) {
    BinaryWriteTransfer t{w};
    FrustumProjector_Transfer(*p, t);
}
// This read matches fields by name against the stored schema, so the older names apply here and a
// field absent from the data keeps its present value.
void FrustumProjector_CheckedRead(FrustumProjector* p, CheckedFieldReader* r) {
    CheckedReadTransfer t{r};
    FrustumProjector_Transfer(*p, t);
}

ORRERY_ENGINE_CLASS(FrustumProjector, BaseComponent_Class(), 3011, kClassStored)

void FrustumProjector_JsonWrite(FrustumProjector& object, JsonWriteTransfer& t) {
    FrustumProjector_Transfer(object, t);
}

}  // namespace orrery
