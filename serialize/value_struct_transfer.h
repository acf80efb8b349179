// Transfer of the small structs of 4-byte fields (two or four fields, and the
// versioned four-field struct) for the schema-tree writer and the checked
// reader. Their binary form is the fields back to back
// (BinaryStreamReader_ReadInt32x2/x4, BinaryStreamWriter_WriteInt32x2/x4).
#pragma once

#include <cstdint>

#include "serialize/checked_field_reader.h"
#include "serialize/schema_tree_writer.h"

namespace orrery {

inline constexpr const char* kStruct2x4TypeName = "Int32x2";
inline constexpr const char* kStruct4x4TypeName = "Int32x4";
inline constexpr const char* kStruct4x4V2TypeName = "Int32x4v2";
// Field names of the members, in order.
extern const char* const kStructFieldNames[4];

void SchemaTree_Struct2x4Nodes(SchemaTreeWriter* writer, const void* value, const char* fieldName,
                               uint32_t flags);
void SchemaTree_Struct4x4Nodes(SchemaTreeWriter* writer, const void* value, const char* fieldName,
                               uint32_t flags);
void SchemaTree_Struct4x4V2Nodes(SchemaTreeWriter* writer, const void* value, const char* fieldName,
                                 uint32_t flags);

// Inside the struct's field, opened by the caller: each member as a named
// 4-byte field; an absent member keeps its value.
void CheckedFieldReader_ReadStruct2x4(void* value, CheckedFieldReader* reader);
void CheckedFieldReader_ReadStruct4x4(void* value, CheckedFieldReader* reader);
void CheckedFieldReader_ReadStruct4x4V2(void* value, CheckedFieldReader* reader);

// The named-field pattern around a struct read: absent, direct, or the
// stream's conversion routine; closed with the after-field step.
void CheckedFieldReader_ReadNamedStruct(CheckedFieldReader* reader, const char* fieldName,
                                        const char* typeName, void* value,
                                        void (*read)(void*, CheckedFieldReader*));

}  // namespace orrery
