/*
 * Describes and reads small structs as runs of named 4-byte members. The public functions only
 * choose type name, member count and versioning; StructNodes writes the tree nodes and ReadMembers
 * reads by the same names, so both sides agree on x, y, z, w.
 */
#include "serialize/value_struct_transfer.h"

namespace orrery {

const char* const kStructFieldNames[4] = {"x", "y", "z", "w"};

namespace {

// Adds one parent node and then one node per member. The value must span at least fields * 4
// bytes, since it is read as int32 members.
void StructNodes(SchemaTreeWriter* writer, const void* value, const char* fieldName, const char* typeName,
                 int fields, bool versioned, uint32_t flags) {
  Stream_BeginNode(writer, fieldName, typeName, value, flags);
  // A struct is marked by its version or by the flag, not by both.
  if (versioned) {
    SchemaTreeWriter_Current(writer).version = 2;
  } else {
    SchemaTreeWriter_Current(writer).flags |= kSchemaNodeFlagUnversionedStruct;
  }
  const auto* members = static_cast<const int32_t*>(value);
  for (int i = 0; i < fields; ++i) SchemaTree_ValueNode(writer, kStructFieldNames[i], members[i]);
  Stream_EndNode(writer);
}

void ReadMembers(void* value, CheckedFieldReader* reader, int fields) {
  auto* members = static_cast<int32_t*>(value);
  for (int i = 0; i < fields; ++i) CheckedFieldReader_ReadValue(reader, kStructFieldNames[i], &members[i]);
}

}  // namespace

void SchemaTree_Struct2x4Nodes(SchemaTreeWriter* writer, const void* value, const char* fieldName,
                               uint32_t flags) {
  StructNodes(writer, value, fieldName, kStruct2x4TypeName, 2, false, flags);
}

void SchemaTree_Struct4x4Nodes(SchemaTreeWriter* writer, const void* value, const char* fieldName,
                               uint32_t flags) {
  StructNodes(writer, value, fieldName, kStruct4x4TypeName, 4, false, flags);
}

void SchemaTree_Struct4x4V2Nodes(SchemaTreeWriter* writer, const void* value, const char* fieldName,
                                 uint32_t flags) {
  StructNodes(writer, value, fieldName, kStruct4x4V2TypeName, 4, true, flags);
}

void CheckedFieldReader_ReadStruct2x4(void* value, CheckedFieldReader* reader) { ReadMembers(value, reader, 2); }

void CheckedFieldReader_ReadStruct4x4(void* value, CheckedFieldReader* reader) { ReadMembers(value, reader, 4); }

void CheckedFieldReader_ReadStruct4x4V2(void* value, CheckedFieldReader* reader) {
  // Set before the members are read; a reader without a tree cursor has nowhere to keep it.
  if (reader->treeCursor) reader->treeCursor->expectedVersion = 2;
  ReadMembers(value, reader, 4);
}

void CheckedFieldReader_ReadNamedStruct(CheckedFieldReader* reader, const char* fieldName,
                                        const char* typeName, void* value,
                                        void (*read)(void*, CheckedFieldReader*)) {
  ConversionRoutine conversion = nullptr;
  const int32_t status = Stream_BeginNamedField(reader, fieldName, typeName, &conversion, 1);
  // No field was opened, so there is none to close.
  if (status == 0) return;
  if (status > 0) {
    read(value, reader);
  } else if (conversion) {
    conversion(value, reader);
  }
  Stream_AlignAfterField(reader);
}

}  // namespace orrery
