/*
 * Moves a map entry's key, value and tail through three forms: a plain binary stream, a checked
 * read that looks fields up by name and type, and a schema tree that describes those names and
 * types. The binary form carries no names here, so its reads and writes must visit the members in
 * the same order. The checked reads and the schema nodes must instead agree on field names, type
 * names and struct versions. Small helpers for 4-byte-member structs and object references serve
 * both of those, and the entry's own routines call them field by field.
 */
#include "math/map_entry_transfer.h"

#include "serialize/object_reference_transfer.h"

namespace orrery {
namespace {

// These names are shared by the schema nodes and the checked reads; changing one changes what is
// described and what is looked up together. The value's own field names are literals, repeated in
// both of its routines.
constexpr const char* kKeyValuesName = "values";
constexpr const char* kKeyIdName = "id";
constexpr const char* kReferenceTypeName = "ref";
constexpr const char* kTailName = "tail";
constexpr const char* kTailKindName = "kind";
constexpr const char* kTailWeightName = "weight";

// Struct fields of 4-byte members: binary form back to back, schema nodes
// with one 4-byte child per member, checked reads by member name. (The shared
// value-type transfers of the serialization layer will take these over.)
constexpr const char* kStructFieldNames[4] = {"x", "y", "z", "w"};
constexpr const char* kStruct2x4TypeName = "Int32x2";
constexpr const char* kStruct4x4TypeName = "Int32x4";
// Has the same four members as kStruct4x4TypeName, but its nodes carry version 2 instead of the
// unversioned flag, so the two names are not interchangeable.
constexpr const char* kStruct4x4V2TypeName = "Int32x4v2";

// Opens a node for the struct, marks it as versioned or unversioned, then adds one child for each
// member, named x, y and so on. The fields count must not pass 4, the length of the name table,
// nor the number of 4-byte members behind value.
void StructNodes(SchemaTreeWriter* writer, const void* value, const char* fieldName, const char* typeName,
                 int fields, bool versioned, uint32_t flags) {
  Stream_BeginNode(writer, fieldName, typeName, value, flags);
  // The mark is set before the members are added, while the struct's own node is the current one.
  if (versioned) {
    SchemaTreeWriter_Current(writer).version = 2;
  } else {
    SchemaTreeWriter_Current(writer).flags |= kSchemaNodeFlagUnversionedStruct;
  }
  const auto* members = static_cast<const int32_t*>(value);
  for (int i = 0; i < fields; ++i) SchemaTree_ValueNode(writer, kStructFieldNames[i], members[i]);
  Stream_EndNode(writer);
}

// Reads the members by the same names that StructNodes writes, so a two-member struct asks for x
// and y and a four-member one for x to w.
void ReadMembers(void* value, CheckedFieldReader* reader, int fields) {
  auto* members = static_cast<int32_t*>(value);
  for (int i = 0; i < fields; ++i) CheckedFieldReader_ReadValue(reader, kStructFieldNames[i], &members[i]);
}

void Struct2Nodes(SchemaTreeWriter* writer, const void* value, const char* fieldName,
                               uint32_t flags) {
  StructNodes(writer, value, fieldName, kStruct2x4TypeName, 2, false, flags);
}

void Struct4Nodes(SchemaTreeWriter* writer, const void* value, const char* fieldName,
                               uint32_t flags) {
  StructNodes(writer, value, fieldName, kStruct4x4TypeName, 4, false, flags);
}

void Struct4V2Nodes(SchemaTreeWriter* writer, const void* value, const char* fieldName,
                                 uint32_t flags) {
  StructNodes(writer, value, fieldName, kStruct4x4V2TypeName, 4, true, flags);
}

void ReadStruct2(void* value, CheckedFieldReader* reader) { ReadMembers(value, reader, 2); }

void ReadStruct4(void* value, CheckedFieldReader* reader) { ReadMembers(value, reader, 4); }

void ReadStruct4V2(void* value, CheckedFieldReader* reader) {
  // Matches the version 2 that StructNodes puts on these nodes. It is set before the first member
  // is read; a reader without a tree cursor has nowhere to record it and goes straight to the
  // members.
  if (reader->treeCursor) reader->treeCursor->expectedVersion = 2;
  ReadMembers(value, reader, 4);
}

// Reads one struct field by name and type, with three outcomes from the begin call. Zero leaves
// value untouched and returns without aligning; a positive status runs the given member reader; a
// negative one runs the conversion routine if one was supplied, and otherwise leaves value as it
// was. Both nonzero outcomes end with the alignment step.
void ReadNamedStruct(CheckedFieldReader* reader, const char* fieldName,
                                        const char* typeName, void* value,
                                        void (*read)(void*, CheckedFieldReader*)) {
  ConversionRoutine conversion = nullptr;
  const int32_t status = Stream_BeginNamedField(reader, fieldName, typeName, &conversion, 1);
  if (status == 0) return;
  if (status > 0) {
    read(value, reader);
  } else if (conversion) {
    conversion(value, reader);
  }
  Stream_AlignAfterField(reader);
}

// Adapts the object reference reader to the callback shape that ReadNamedStruct takes.
void ReadReference(void* field, CheckedFieldReader* reader) {
  CheckedFieldReader_ReadObjectRef(static_cast<int32_t*>(field), reader);
}

void CheckedReference(CheckedFieldReader* reader, const char* name, int32_t* field) {
  ReadNamedStruct(reader, name, kReferenceTypeName, field, ReadReference);
}

// Wraps the reference's own nodes in a node of type kReferenceTypeName, the type that
// CheckedReference asks for under the same name.
void ReferenceNodes(SchemaTreeWriter* writer, const char* name, const int32_t* field) {
  Stream_BeginNode(writer, name, kReferenceTypeName, field, 0);
  SchemaTree_ObjectRefNodes(field, writer);
  Stream_EndNode(writer);
}

}  // namespace

void CheckedFieldReader_ReadInt32x4Named(void* values, CheckedFieldReader* reader) {
  auto* v = static_cast<int32_t*>(values);
  for (int i = 0; i < 4; ++i) CheckedFieldReader_ReadValue(reader, kStructFieldNames[i], &v[i]);
}

// Describes the key as a node with two children, the four values and the id. Each begin needs its
// end: the first of the two closing calls ends the id, the second the key.
void MapEntryKey_SchemaTransfer(SchemaTreeWriter* writer, const MapEntryKey* key, const char* fieldName) {
  Stream_BeginNode(writer, fieldName, kMapEntryKeyTypeName, key, 0);
  Struct4Nodes(writer, key->values, kKeyValuesName, 0);
  Stream_BeginNode(writer, kKeyIdName, schema_type::kInt64, &key->id, 0);
  // The id node is opened by hand rather than through SchemaTree_ValueNode, so its size of 8 bytes
  // is filled in here.
  SchemaTreeWriter_Current(writer).byteSize = 8;
  Stream_EndNode(writer);
  Stream_EndNode(writer);
}

void MapEntryKey_CheckedRead(CheckedFieldReader* reader, MapEntryKey* key, const char* fieldName) {
  // No conversion slot is passed, so a nonzero status goes on to the members by name; zero leaves
  // the key as it was.
  if (Stream_BeginNamedField(reader, fieldName, kMapEntryKeyTypeName, nullptr, 1) == 0) return;
  // The nested struct does its own begin and alignment, so the id that follows is read at the
  // key's level again.
  ReadNamedStruct(reader, kKeyValuesName, kStruct4x4TypeName, key->values,
                                     CheckedFieldReader_ReadInt32x4Named);
  CheckedFieldReader_ReadValue(reader, kKeyIdName, &key->id);
  Stream_AlignAfterField(reader);
}

// Position alone tells the members apart: four 32-bit values, then the 64-bit id, just as
// MapEntryKey_Write puts them.
void MapEntryKey_Read(MapEntryKey* key, BinaryStreamReader* reader) {
  BinaryStreamReader_ReadInt32x4(reader, key->values);
  BinaryStreamReader_Read(reader, &key->id);
}

void MapEntryKey_Write(const MapEntryKey* key, BinaryStreamWriter* writer) {
  BinaryStreamWriter_WriteInt32x4(writer, key->values);
  BinaryStreamWriter_Write(writer, key->id);
}

void EntryTail_Read(BinaryStreamReader* reader, MapEntryTail* tail) {
  BinaryStreamReader_Read(reader, &tail->kind);
  BinaryStreamReader_Read(reader, &tail->weight);
}

void EntryTail_Write(BinaryStreamWriter* writer, const MapEntryTail* tail) {
  BinaryStreamWriter_Write(writer, tail->kind);
  BinaryStreamWriter_Write(writer, tail->weight);
}

void EntryTail_CheckedRead(CheckedFieldReader* reader, MapEntryTail* tail) {
  if (Stream_BeginNamedField(reader, kTailName, kMapEntryTailTypeName, nullptr, 1) == 0) return;
  CheckedFieldReader_ReadValue(reader, kTailKindName, &tail->kind);
  CheckedFieldReader_ReadValue(reader, kTailWeightName, &tail->weight);
  Stream_AlignAfterField(reader);
}

// Must keep step with MapEntryValue_Write. Swapping two members of the same shape, such as pair1
// and pair2, on one side would still read without a size mismatch but exchange their contents.
void MapEntryValue_Read(MapEntryValue* value, BinaryStreamReader* reader) {
  BinaryStreamReader_ReadObjectRef(&value->referenceA, reader);
  BinaryStreamReader_ReadObjectRef(&value->referenceB, reader);
  BinaryStreamReader_ReadInt32x4(reader, value->quad1);
  BinaryStreamReader_ReadInt32x2(reader, value->pair1);
  BinaryStreamReader_ReadInt32x2(reader, value->pair2);
  BinaryStreamReader_ReadInt32x4(reader, value->quad2);
  BinaryStreamReader_Read(reader, &value->value1);
  BinaryStreamReader_Read(reader, &value->value2);
  EntryTail_Read(reader, &value->tail);
}

void MapEntryValue_Write(const MapEntryValue* value, BinaryStreamWriter* writer) {
  BinaryStreamWriter_WriteObjectRef(&value->referenceA, writer);
  BinaryStreamWriter_WriteObjectRef(&value->referenceB, writer);
  BinaryStreamWriter_WriteInt32x4(writer, value->quad1);
  BinaryStreamWriter_WriteInt32x2(writer, value->pair1);
  BinaryStreamWriter_WriteInt32x2(writer, value->pair2);
  BinaryStreamWriter_WriteInt32x4(writer, value->quad2);
  BinaryStreamWriter_Write(writer, value->value1);
  BinaryStreamWriter_Write(writer, value->value2);
  EntryTail_Write(writer, &value->tail);
}

// Opens no field for the value itself, unlike the key: its members are looked up directly in
// whatever scope the caller has entered. A member that is not found keeps its present content, so
// the caller decides the defaults.
void MapEntryValue_CheckedRead(CheckedFieldReader* reader, MapEntryValue* value) {
  CheckedReference(reader, "referenceA", &value->referenceA);
  CheckedReference(reader, "referenceB", &value->referenceB);
  // quad1 is the versioned struct and quad2 the plain one; type name and reader callback must
  // change together, along with the matching call in MapEntryValue_SchemaTransfer.
  ReadNamedStruct(reader, "quad1", kStruct4x4V2TypeName, value->quad1,
                                     ReadStruct4V2);
  ReadNamedStruct(reader, "pair1", kStruct2x4TypeName, value->pair1,
                                     ReadStruct2);
  ReadNamedStruct(reader, "pair2", kStruct2x4TypeName, value->pair2,
                                     ReadStruct2);
  ReadNamedStruct(reader, "quad2", kStruct4x4TypeName, value->quad2,
                                     ReadStruct4);
  CheckedFieldReader_ReadValue(reader, "value1", &value->value1);
  CheckedFieldReader_ReadValue(reader, "value2", &value->value2);
  EntryTail_CheckedRead(reader, &value->tail);
}

// Adds the members beneath the node the caller has open, without one of its own, which mirrors the
// scope that MapEntryValue_CheckedRead reads in.
void MapEntryValue_SchemaTransfer(SchemaTreeWriter* writer, const MapEntryValue* value) {
  ReferenceNodes(writer, "referenceA", &value->referenceA);
  ReferenceNodes(writer, "referenceB", &value->referenceB);
  Struct4V2Nodes(writer, value->quad1, "quad1", 0);
  Struct2Nodes(writer, value->pair1, "pair1", 0);
  Struct2Nodes(writer, value->pair2, "pair2", 0);
  Struct4Nodes(writer, value->quad2, "quad2", 0);
  SchemaTree_ValueNode(writer, "value1", value->value1);
  SchemaTree_ValueNode(writer, "value2", value->value2);
  Stream_BeginNode(writer, kTailName, kMapEntryTailTypeName, &value->tail, 0);
  SchemaTree_ValueNode(writer, kTailKindName, value->tail.kind);
  SchemaTree_ValueNode(writer, kTailWeightName, value->tail.weight);
  Stream_EndNode(writer);
}

}  // namespace orrery
