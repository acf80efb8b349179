/*
 * Implements the struct, pair and matrix kinds for the back ends. The schema functions describe a
 * value as a parent node with children that point into the caller's memory, and the checked
 * readers look up the same names inside a struct already opened by the caller. The binary pair and
 * matrix functions move the bare values in that same order, without names. All of them treat a
 * field as a 4-byte unit, so floats pass through as bit patterns. Names, order and offsets must
 * therefore change together on the writing and reading sides.
 */
#include "serialize/transfer/value_type_transfer.h"

namespace orrery {

// Entry k names row k / 4, column k % 4, so entry 6 is "e12". The extern declaration in the header
// gives this const array external linkage; without it the array would be private to this file.
const char* const kMatrix4x4FieldNames[16] = {"e00", "e01", "e02", "e03", "e10", "e11", "e12", "e13",
                                              "e20", "e21", "e22", "e23", "e30", "e31", "e32", "e33"};

namespace {

// The struct node, then one 4-byte node per field. Versioned structs carry
// their version; unversioned ones say so with a flag instead.
void StructNodes(SchemaTreeWriter* writer, const void* value, const char* fieldName, uint32_t flags,
                 const char* typeName, const char* const* fieldNames, int fieldCount, int16_t version) {
    Stream_BeginNode(writer, fieldName, typeName, value, flags);
    // The current node is the struct only until the first child begins, so version and flag are
    // settled here. The flag is added, not or-ed, so the caller's flags must not already contain
    // it.
    SchemaNode& node = SchemaTreeWriter_Current(writer);
    if (version > kSchemaNodeDefaultVersion)
        node.version = version;
    else
        node.flags += kSchemaNodeFlagUnversionedStruct;
    const uint32_t* fields = static_cast<const uint32_t*>(value);
    for (int i = 0; i < fieldCount; ++i) {
        // The name goes with the slot: child 2 is "z" at byte 8. Children get flags 0, since the
        // caller's flags belong to the struct node alone.
        Stream_BeginNode(writer, fieldNames[i], schema_type::kInt32, fields + i, 0);
        SchemaTreeWriter_Current(writer).byteSize = 4;
        Stream_EndNode(writer);
    }
    Stream_EndNode(writer);
}

void ReadFields(void* value, CheckedFieldReader* reader, const char* const* fieldNames, int fieldCount) {
    uint32_t* fields = static_cast<uint32_t*>(value);
    // Each field is looked up separately, so if only "x" and "z" are stored, slot 1 keeps its
    // earlier value. The direct read runs only when the stored type fits; otherwise a conversion
    // routine, if there is one, fills the slot.
    for (int i = 0; i < fieldCount; ++i)
        value_transfer_detail::ReadNamed(reader, fields + i, fieldNames[i], schema_type::kInt32, 0,
                                         CheckedFieldReader_ReadDirect4);
}

// Stored index k (row k / 4, column k % 4) of a column-major matrix.
constexpr int MatrixIndex(int k) { return 4 * (k % 4) + k / 4; }

}  // namespace

void SchemaTree_Struct2x4Nodes(SchemaTreeWriter* writer, const void* value, const char* fieldName,
                               uint32_t flags) {
    // Passing the default version takes the unversioned branch in StructNodes. The count of 2 uses
    // just "x" and "y" from the shared name list.
    StructNodes(writer, value, fieldName, flags, value_type_name::kStruct2x4, kStructFieldNames, 2,
                kSchemaNodeDefaultVersion);
}

void SchemaTree_Struct3x4Nodes(SchemaTreeWriter* writer, const void* value, const char* fieldName,
                               uint32_t flags) {
    StructNodes(writer, value, fieldName, flags, value_type_name::kStruct3x4, kStructFieldNames, 3,
                kSchemaNodeDefaultVersion);
}

void SchemaTree_Struct4x4Nodes(SchemaTreeWriter* writer, const void* value, const char* fieldName,
                               uint32_t flags) {
    StructNodes(writer, value, fieldName, flags, value_type_name::kStruct4x4, kStructFieldNames, 4,
                kSchemaNodeDefaultVersion);
}

void SchemaTree_Struct4x4V2Nodes(SchemaTreeWriter* writer, const void* value, const char* fieldName,
                                 uint32_t flags) {
    // Differs from the plain four-field form only in type name and version, and the version is
    // what keeps the unversioned flag off.
    StructNodes(writer, value, fieldName, flags, value_type_name::kStruct4x4V2, kStructFieldNames, 4,
                kStruct4x4V2Version);
}

void CheckedFieldReader_ReadStruct2x4(void* value, CheckedFieldReader* reader) {
    ReadFields(value, reader, kStructFieldNames, 2);
}

void CheckedFieldReader_ReadStruct3x4(void* value, CheckedFieldReader* reader) {
    ReadFields(value, reader, kStructFieldNames, 3);
}

void CheckedFieldReader_ReadStruct4x4(void* value, CheckedFieldReader* reader) {
    ReadFields(value, reader, kStructFieldNames, 4);
}

void CheckedFieldReader_ReadStruct4x4V2(void* value, CheckedFieldReader* reader) {
    // Tells the tree cursor which version this layout expects, the same constant the schema side
    // writes. It is set before any field is opened.
    reader->treeCursor->expectedVersion = kStruct4x4V2Version;
    ReadFields(value, reader, kStructFieldNames, 4);
}

void SchemaTree_Struct3x4PairNodes(SchemaTreeWriter* writer, const void* value, const char* fieldName,
                                   uint32_t flags) {
    const uint8_t* bytes = static_cast<const uint8_t*>(value);
    Stream_BeginNode(writer, fieldName, value_type_name::kStruct3x4Pair, value, flags);
    // Each half is a complete Int32x3 struct with its own unversioned flag, whereas the outer node
    // gets neither flag nor version here.
    SchemaTree_Struct3x4Nodes(writer, bytes, kStruct3x4PairFieldNames[0], 0);
    SchemaTree_Struct3x4Nodes(writer, bytes + 12, kStruct3x4PairFieldNames[1], 0);
    Stream_EndNode(writer);
}

void CheckedFieldReader_ReadStruct3x4Pair(void* value, CheckedFieldReader* reader) {
    uint8_t* bytes = static_cast<uint8_t*>(value);
    // Half 0 fills bytes 0 to 11 from "center" and half 1 bytes 12 to 23 from "extent". Compound
    // is 1 because each half is itself a struct, unlike the int32 leaves, which pass 0.
    for (int half = 0; half < 2; ++half)
        value_transfer_detail::ReadNamed(reader, bytes + 12 * half, kStruct3x4PairFieldNames[half],
                                         value_type_name::kStruct3x4, 1, CheckedFieldReader_ReadStruct3x4);
}

void BinaryStreamReader_ReadStruct3x4Pair(BinaryStreamReader* reader, void* value) {
    uint8_t* bytes = static_cast<uint8_t*>(value);
    // Center comes first, matching the writer below; with no names in the data, a swap on one side
    // would exchange the halves.
    BinaryStreamReader_ReadInt32x3(reader, bytes);
    BinaryStreamReader_ReadInt32x3(reader, bytes + 12);
}

void BinaryStreamWriter_WriteStruct3x4Pair(BinaryStreamWriter* writer, const void* value) {
    const uint8_t* bytes = static_cast<const uint8_t*>(value);
    BinaryStreamWriter_WriteInt32x3(writer, bytes);
    BinaryStreamWriter_WriteInt32x3(writer, bytes + 12);
}

void SchemaTree_Matrix4x4Nodes(SchemaTreeWriter* writer, const void* value, const char* fieldName,
                               uint32_t flags) {
    const uint32_t* elements = static_cast<const uint32_t*>(value);
    Stream_BeginNode(writer, fieldName, value_type_name::kMatrix4x4, value, flags);
    // Nodes go out in row order while their addresses jump between columns: k = 1 is "e01" at
    // element 4, and k = 6 is "e12" at 4 * 2 + 1 = 9.
    for (int k = 0; k < 16; ++k) {
        Stream_BeginNode(writer, kMatrix4x4FieldNames[k], schema_type::kInt32, elements + MatrixIndex(k), 0);
        SchemaTreeWriter_Current(writer).byteSize = 4;
        Stream_EndNode(writer);
    }
    Stream_EndNode(writer);
}

void CheckedFieldReader_ReadMatrix4x4(void* value, CheckedFieldReader* reader) {
    uint32_t* elements = static_cast<uint32_t*>(value);
    // Name and target slot both come from k, so each element lands in its column-major place, and
    // one that is not stored keeps its old value.
    for (int k = 0; k < 16; ++k)
        value_transfer_detail::ReadNamed(reader, elements + MatrixIndex(k), kMatrix4x4FieldNames[k],
                                         schema_type::kInt32, 0, CheckedFieldReader_ReadDirect4);
}

void BinaryStreamReader_ReadMatrix4x4(BinaryStreamReader* reader, void* value) {
    uint32_t* elements = static_cast<uint32_t*>(value);
    // The second value in the stream goes to element 4, not element 1. The writer below uses the
    // same mapping, so a write followed by a read restores the matrix instead of transposing it.
    for (int k = 0; k < 16; ++k) BinaryStreamReader_Read(reader, elements + MatrixIndex(k));
}

void BinaryStreamWriter_WriteMatrix4x4(BinaryStreamWriter* writer, const void* value) {
    const uint32_t* elements = static_cast<const uint32_t*>(value);
    for (int k = 0; k < 16; ++k) BinaryStreamWriter_Write(writer, elements[MatrixIndex(k)]);
}

}  // namespace orrery
