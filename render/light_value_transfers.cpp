/*
 * Holds node writers and checked readers for a few small shared values. The struct writers open a
 * node, add children with zero as their value and close it, so they describe a shape and not the
 * contents. The named struct readers pass a callback to CheckedFieldReader_ReadNamedStruct, and
 * the callback gets the untyped address of the value to fill. A writer and its reader have to
 * agree on field names, type names and versions, so change them together.
 */
#include "render/light_value_transfers.h"

#include "serialize/object_reference_transfer.h"
#include "serialize/value_type_transfer.h"

namespace orrery {
namespace {
// Entry i names float i of the colour, so this order ties the stored names to the memory layout
// for both the writer and the reader.
constexpr const char* kColorFieldNames[4] = {"r", "g", "b", "a"};
}  // namespace

void SchemaTree_Struct4x4Nodes_2(SchemaTreeWriter* writer, const void* value, const char* fieldName,
                                 uint32_t flags) {
    Stream_BeginNode(writer, fieldName, kColorStructTypeName, value, flags);
    // Set between begin and end, while the colour's own node is the current one.
    SchemaTreeWriter_Current(writer).flags |= 0x200000;
    for (const char* name : kColorFieldNames) SchemaTree_ValueNode(writer, name, 0.0f, 0);
    Stream_EndNode(writer);
}

void CheckedFieldReader_ReadStruct4x4_2(void* value, CheckedFieldReader* reader) {
    float* c = static_cast<float*>(value);
    for (int i = 0; i < 4; ++i) CheckedFieldReader_ReadValue(reader, kColorFieldNames[i], c + i);
}

void CheckedFieldReader_ReadNamedColor(CheckedFieldReader* reader, const char* fieldName, float* color) {
    CheckedFieldReader_ReadNamedStruct(reader, fieldName, kColorStructTypeName, color,
                                       CheckedFieldReader_ReadStruct4x4_2);
}

void SchemaTree_VersionedStructNodes(SchemaTreeWriter* writer, const void* value, const char* fieldName,
                                     uint32_t flags) {
    Stream_BeginNode(writer, fieldName, kBitFieldStructTypeName, value, flags);
    SchemaTreeWriter_Current(writer).version = kBitFieldVersion;
    SchemaTree_ValueNode(writer, kBitFieldChildName, uint32_t{0}, kBitFieldChildFlags);
    Stream_EndNode(writer);
}

void CheckedFieldReader_ReadVersionedStruct(void* value, CheckedFieldReader* reader) {
    // The same version the schema node carries, set before the child is looked up.
    reader->treeCursor->expectedVersion = kBitFieldVersion;
    CheckedFieldReader_ReadValue(reader, kBitFieldChildName, static_cast<uint32_t*>(value));
}

void CheckedFieldReader_ReadNamedBitField(CheckedFieldReader* reader, const char* fieldName, uint32_t* bits) {
    CheckedFieldReader_ReadNamedStruct(reader, fieldName, kBitFieldStructTypeName, bits,
                                       CheckedFieldReader_ReadVersionedStruct);
}

void CheckedFieldReader_ReadNamedObjectRef(CheckedFieldReader* reader, int32_t* field) {
    CheckedFieldReader_FieldOf<ValueKind::ObjectRef>(reader, field, kNamedObjectRefFieldName);
}

void SchemaTree_NamedObjectRefNodes(SchemaTreeWriter* writer, const int32_t* field) {
    SchemaTree_FieldOf<ValueKind::ObjectRef>(writer, *field, kNamedObjectRefFieldName, 0);
}

void Color32_SchemaNodes(SchemaTreeWriter* writer, const uint32_t* color, const char* fieldName) {
    Stream_BeginNode(writer, fieldName, kColorStructTypeName, color, 0);
    // The type name is shared with the four-float colour; the version and the single child set the
    // packed form apart.
    SchemaTreeWriter_Current(writer).version = kColor32Version;
    SchemaTree_ValueNode(writer, "rgba", uint32_t{0}, 1);
    Stream_EndNode(writer);
}

void Color32_CheckedRead(void* value, CheckedFieldReader* reader) {
    reader->treeCursor->expectedVersion = kColor32Version;
    ConversionRoutine conversion = nullptr;
    const int32_t status = Stream_BeginNamedField(reader, "rgba", schema_type::kUInt32, &conversion, 0);
    // Status 0 leaves the colour untouched and skips the alignment step below.
    if (status == 0) return;
    // A positive status reads the four bytes straight into the colour. A negative one needs a
    // conversion routine; without one the colour keeps its value.
    if (status > 0)
        CheckedFieldReader_ReadDirect4(value, reader);
    else if (conversion != nullptr)
        conversion(value, reader);
    // Reached for every status except 0, even when no conversion was found.
    Stream_AlignAfterField(reader);
}

void CheckedFieldReader_ReadNamedColor32(CheckedFieldReader* reader, const char* fieldName, uint32_t* color) {
    CheckedFieldReader_ReadNamedStruct(reader, fieldName, kColorStructTypeName, color, Color32_CheckedRead);
}

void CheckedFieldReader_ReadNamedInt32(CheckedFieldReader* reader, int32_t* field, const char* fieldName) {
    // Starting from the field's present value means a read that writes nothing puts the same value
    // back.
    int32_t local = *field;
    CheckedFieldReader_ReadValue(reader, fieldName, &local);
    *field = local;
}

}  // namespace orrery
