/*
 * Moves the key and value records of a map entry through binary read, binary write, checked read
 * by field name and schema nodes. The binary form carries no names, so each read and write pair
 * must visit the fields in the same order. The schema transfers emit the names and type names that
 * the checked reads look up, so a rename has to reach both sides. The tail is the last field of
 * the value in all four forms.
 */
#include "serialize/map_entry_transfer.h"

#include "serialize/object_reference_transfer.h"
#include "serialize/value_type_transfer.h"

namespace orrery {
namespace {

constexpr const char* kKeyValuesName = "values";
constexpr const char* kKeyIdName = "id";
constexpr const char* kReferenceTypeName = "ref";
constexpr const char* kTailName = "tail";
constexpr const char* kTailKindName = "kind";
constexpr const char* kTailWeightName = "weight";

// The lookup status decides: 0 leaves the field as it was, a positive status reads the reference
// directly, and a negative one runs the conversion routine if the lookup supplied one.
void CheckedReference(CheckedFieldReader* reader, const char* name, int32_t* field) {
  ConversionRoutine conversion = nullptr;
  const int32_t status = Stream_BeginNamedField(reader, name, kReferenceTypeName, &conversion, 1);
  if (status == 0) return;
  if (status > 0) {
    CheckedFieldReader_ReadObjectRef(field, reader);
  } else if (conversion) {
    conversion(field, reader);
  }
  // Reached for each nonzero status, even when no conversion was found, so a field that was begun
  // is also ended.
  Stream_AlignAfterField(reader);
}

void ReferenceNodes(SchemaTreeWriter* writer, const char* name, const int32_t* field) {
  Stream_BeginNode(writer, name, kReferenceTypeName, field, 0);
  SchemaTree_ObjectRefNodes(field, writer);
  Stream_EndNode(writer);
}

}  // namespace

void MapEntryKey_SchemaTransfer(SchemaTreeWriter* writer, const MapEntryKey* key, const char* fieldName) {
  Stream_BeginNode(writer, fieldName, kMapEntryKeyTypeName, key, 0);
  SchemaTree_Struct4x4Nodes(writer, key->values, kKeyValuesName, 0);
  Stream_BeginNode(writer, kKeyIdName, schema_type::kInt64, &key->id, 0);
  // The size is set by hand while the id node is still open; 8 is the byte size of an int64.
  SchemaTreeWriter_Current(writer).byteSize = 8;
  // Ends the id node; the next call ends the key node around it.
  Stream_EndNode(writer);
  Stream_EndNode(writer);
}

void MapEntryKey_CheckedRead(CheckedFieldReader* reader, MapEntryKey* key, const char* fieldName) {
  // An absent field leaves the key as the caller initialized it, and the align step is skipped
  // because no field was begun.
  if (Stream_BeginNamedField(reader, fieldName, kMapEntryKeyTypeName, nullptr, 1) == 0) return;
  CheckedFieldReader_ReadNamedStruct(reader, kKeyValuesName, value_type_name::kStruct4x4, key->values,
                                     CheckedFieldReader_ReadStruct4x4);
  CheckedFieldReader_ReadValue(reader, kKeyIdName, &key->id);
  Stream_AlignAfterField(reader);
}

// Takes the values first and then the id, as MapEntryKey_Write puts them. A swap on one side alone
// would misread the key with nothing here to notice it.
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

// The tail is a named field of its own in this form, while the binary form stores its two members
// inline.
void EntryTail_CheckedRead(CheckedFieldReader* reader, MapEntryTail* tail) {
  if (Stream_BeginNamedField(reader, kTailName, kMapEntryTailTypeName, nullptr, 1) == 0) return;
  CheckedFieldReader_ReadValue(reader, kTailKindName, &tail->kind);
  CheckedFieldReader_ReadValue(reader, kTailWeightName, &tail->weight);
  Stream_AlignAfterField(reader);
}

// The quads and pairs are told apart by position alone, so a new or moved field needs the same
// change in MapEntryValue_Write.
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

void MapEntryValue_CheckedRead(CheckedFieldReader* reader, MapEntryValue* value) {
  CheckedReference(reader, "referenceA", &value->referenceA);
  CheckedReference(reader, "referenceB", &value->referenceB);
  // quad1 is looked up under the V2 type name and read by the V2 routine, unlike quad2 below.
  // MapEntryValue_SchemaTransfer makes the same distinction.
  CheckedFieldReader_ReadNamedStruct(reader, "quad1", value_type_name::kStruct4x4V2, value->quad1,
                                     CheckedFieldReader_ReadStruct4x4V2);
  CheckedFieldReader_ReadNamedStruct(reader, "pair1", value_type_name::kStruct2x4, value->pair1,
                                     CheckedFieldReader_ReadStruct2x4);
  CheckedFieldReader_ReadNamedStruct(reader, "pair2", value_type_name::kStruct2x4, value->pair2,
                                     CheckedFieldReader_ReadStruct2x4);
  CheckedFieldReader_ReadNamedStruct(reader, "quad2", value_type_name::kStruct4x4, value->quad2,
                                     CheckedFieldReader_ReadStruct4x4);
  CheckedFieldReader_ReadValue(reader, "value1", &value->value1);
  CheckedFieldReader_ReadValue(reader, "value2", &value->value2);
  EntryTail_CheckedRead(reader, &value->tail);
}

void MapEntryValue_SchemaTransfer(SchemaTreeWriter* writer, const MapEntryValue* value) {
  ReferenceNodes(writer, "referenceA", &value->referenceA);
  ReferenceNodes(writer, "referenceB", &value->referenceB);
  SchemaTree_Struct4x4V2Nodes(writer, value->quad1, "quad1", 0);
  SchemaTree_Struct2x4Nodes(writer, value->pair1, "pair1", 0);
  SchemaTree_Struct2x4Nodes(writer, value->pair2, "pair2", 0);
  SchemaTree_Struct4x4Nodes(writer, value->quad2, "quad2", 0);
  SchemaTree_ValueNode(writer, "value1", value->value1);
  SchemaTree_ValueNode(writer, "value2", value->value2);
  // Opened by hand under the names EntryTail_CheckedRead asks for, so that kind and weight become
  // children of the tail and not of the value.
  Stream_BeginNode(writer, kTailName, kMapEntryTailTypeName, &value->tail, 0);
  SchemaTree_ValueNode(writer, kTailKindName, value->tail.kind);
  SchemaTree_ValueNode(writer, kTailWeightName, value->tail.weight);
  Stream_EndNode(writer);
}

}  // namespace orrery
