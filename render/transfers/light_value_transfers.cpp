/*
 * Describes and reads small shared values: colours, a coefficient set, a bit field, an object
 * reference and a plain integer. The schema functions open a struct node, adjust its flags or
 * version, add the children and close it. On the checked side, a named-field function passes a
 * per-struct callback to CheckedFieldReader_ReadNamedStruct, and the callback reads the children
 * by name. Both sides take type names, child names and versions from the same constants or
 * literals, and these must stay in step or stored data no longer matches.
 */
#include "render/transfers/light_value_transfers.h"

#include "serialize/transfer/object_reference_transfer.h"
#include "serialize/transfer/value_type_transfer.h"

namespace orrery {
namespace {
// The index is also the component's offset in the four floats, so reordering the names would swap
// channels.
constexpr const char* kColorFieldNames[4] = {"r", "g", "b", "a"};
}  // namespace

void SchemaTree_Struct4x4Nodes_2(SchemaTreeWriter* writer, const void* value, const char* fieldName,
                                 uint32_t flags) {
    Stream_BeginNode(writer, fieldName, kColorStructTypeName, value, flags);
    // Set straight after the begin, while the struct's own node is the current one and before its
    // children are added.
    SchemaTreeWriter_Current(writer).flags |= kVector4ValueNodeFlag;
    // The 0.0f only gives the child its type; the components of value are not read here.
    for (const char* name : kColorFieldNames) SchemaTree_ValueNode(writer, name, 0.0f, 0);
    Stream_EndNode(writer);
}

// Takes a void pointer because it serves as the callback for CheckedFieldReader_ReadNamedStruct;
// value must point to four floats.
void CheckedFieldReader_ReadStruct4x4_2(void* value, CheckedFieldReader* reader) {
    float* c = static_cast<float*>(value);
    for (int i = 0; i < 4; ++i) CheckedFieldReader_ReadValue(reader, kColorFieldNames[i], c + i);
}

void CheckedFieldReader_ReadVector4Field(CheckedFieldReader* reader, const char* fieldName, float* value) {
    CheckedFieldReader_ReadNamedStruct(reader, fieldName, kColorStructTypeName, value,
                                       CheckedFieldReader_ReadStruct4x4_2);
}

namespace {

// Child names c0 to c26, built in place as terminated strings. Four bytes hold the letter, two
// digits and the terminator, so the scheme works for up to 100 coefficients.
struct Coefficients27Names {
    char text[kCoefficients27Count][4];
    Coefficients27Names() {
        for (int i = 0; i < kCoefficients27Count; ++i) {
            text[i][0] = 'c';
            // For 7 this gives '7' and the next line ends the string; for 26 it gives '2' and the
            // next line '6'.
            text[i][1] = static_cast<char>(i < 10 ? '0' + i : '0' + i / 10);
            text[i][2] = i < 10 ? '\0' : static_cast<char>('0' + i % 10);
            text[i][3] = '\0';
        }
    }
};
const Coefficients27Names& CoefficientNames() {
    // Built on first use and kept until the program ends, so the name pointers handed to the
    // reader and writer stay valid.
    static const Coefficients27Names names;
    return names;
}

}  // namespace

void SchemaTree_Coefficients27Nodes(SchemaTreeWriter* writer, const float* value, const char* fieldName,
                                    uint32_t flags) {
    Stream_BeginNode(writer, fieldName, kCoefficients27TypeName, value, flags);
    for (const auto& name : CoefficientNames().text) SchemaTree_ValueNode(writer, name, 0.0f, 0);
    Stream_EndNode(writer);
}

void BinaryStreamReader_ReadCoefficients27(BinaryStreamReader* reader, float* value) {
    // BinaryStreamReader_Read takes the buffer's fast path while a whole
    // value is left and the slow read otherwise.
    for (int i = 0; i < kCoefficients27Count; ++i) BinaryStreamReader_Read(reader, value + i);
}

// Writes no names or count, so the order and number of values must match
// BinaryStreamReader_ReadCoefficients27 exactly.
void BinaryStreamWriter_WriteCoefficients27(BinaryStreamWriter* writer, const float* value) {
    for (int i = 0; i < kCoefficients27Count; ++i) BinaryStreamWriter_Write(writer, value[i]);
}

void CheckedFieldReader_ReadCoefficients27(void* value, CheckedFieldReader* reader) {
    float* c = static_cast<float*>(value);
    for (int i = 0; i < kCoefficients27Count; ++i)
        CheckedFieldReader_ReadValue(reader, CoefficientNames().text[i], c + i);
}

void CheckedFieldReader_ReadCoefficients27Field(CheckedFieldReader* reader, const char* fieldName,
                                                float* value) {
    CheckedFieldReader_ReadNamedStruct(reader, fieldName, kCoefficients27TypeName, value,
                                       CheckedFieldReader_ReadCoefficients27);
}

void SchemaTree_VersionedStructNodes(SchemaTreeWriter* writer, const void* value, const char* fieldName,
                                     uint32_t flags) {
    Stream_BeginNode(writer, fieldName, kBitFieldStructTypeName, value, flags);
    // CheckedFieldReader_ReadVersionedStruct expects this same version; both use the one constant.
    SchemaTreeWriter_Current(writer).version = kBitFieldVersion;
    SchemaTree_ValueNode(writer, kBitFieldChildName, uint32_t{0}, kBitFieldChildFlags);
    Stream_EndNode(writer);
}

void CheckedFieldReader_ReadVersionedStruct(void* value, CheckedFieldReader* reader) {
    // Set before the child is read, so the cursor already holds the expected version at the
    // lookup.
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

// Shares its type name with the four-float colour; version 2 and the single "rgba" child tell the
// two forms apart.
void Color32_SchemaNodes(SchemaTreeWriter* writer, const uint32_t* color, const char* fieldName) {
    Stream_BeginNode(writer, fieldName, kColorStructTypeName, color, 0);
    SchemaTreeWriter_Current(writer).version = kColor32Version;
    SchemaTree_ValueNode(writer, "rgba", uint32_t{0}, 1);
    Stream_EndNode(writer);
}

// Handles the child field by status. Zero leaves the colour as it was, a positive one reads the
// four bytes directly, and a negative one goes through the conversion if there is one, else also
// leaves the colour alone.
void Color32_CheckedRead(void* value, CheckedFieldReader* reader) {
    reader->treeCursor->expectedVersion = kColor32Version;
    ConversionRoutine conversion = nullptr;
    const int32_t status = Stream_BeginNamedField(reader, "rgba", schema_type::kUInt32, &conversion, 0);
    // Returns before the align, which belongs only to a field that was begun.
    if (status == 0) return;
    if (status > 0)
        CheckedFieldReader_ReadDirect4(value, reader);
    else if (conversion != nullptr)
        conversion(value, reader);
    // Runs for a negative status without a conversion too, so the reader still finishes the field.
    Stream_AlignAfterField(reader);
}

void CheckedFieldReader_ReadNamedColor32(CheckedFieldReader* reader, const char* fieldName, uint32_t* color) {
    CheckedFieldReader_ReadNamedStruct(reader, fieldName, kColorStructTypeName, color, Color32_CheckedRead);
}

void CheckedFieldReader_ReadNamedInt32(CheckedFieldReader* reader, int32_t* field, const char* fieldName) {
    // Seeded with the current value, so a read that does not write the local stores the old number
    // back.
    int32_t local = *field;
    CheckedFieldReader_ReadValue(reader, fieldName, &local);
    *field = local;
}

}  // namespace orrery
