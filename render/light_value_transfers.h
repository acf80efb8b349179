// Value transfers the light, sprite and probe classes share: a four-float colour
// and a packed colour
// (struct node with the 0x200000 flag, float children), a one-word bit field
// in a versioned struct, one fixed named object reference, and a named
// 32-bit field read through a local.
#pragma once

#include <cstdint>

#include "serialize/binary_stream_reader.h"
#include "serialize/binary_stream_writer.h"
#include "serialize/checked_field_reader.h"
#include "serialize/schema_tree_writer.h"
#include "serialize/transfer.h"

namespace orrery {

inline constexpr const char* kColorStructTypeName = "ColorRGBAf";
inline constexpr const char* kBitFieldStructTypeName = "BitField";
inline constexpr const char* kBitFieldChildName = "bits";
inline constexpr uint32_t kBitFieldChildFlags = 0x400001;
inline constexpr int16_t kBitFieldVersion = 2;
inline constexpr const char* kNamedObjectRefFieldName = "linkedObject";

// Four floats r, g, b, a; 16 bytes in binary form.
void SchemaTree_Struct4x4Nodes_2(SchemaTreeWriter* writer, const void* value, const char* fieldName,
                                 uint32_t flags);
void CheckedFieldReader_ReadStruct4x4_2(void* value, CheckedFieldReader* reader);
// A named colour field (compound).
void CheckedFieldReader_ReadNamedColor(CheckedFieldReader* reader, const char* fieldName, float* color);

// The colour in a class's one transfer (transfer.With<ColorCodec>(name, color)).
struct ColorCodec {
    static void Schema(SchemaTreeWriter* w, const float (&c)[4], const char* name, uint32_t flags) {
        SchemaTree_Struct4x4Nodes_2(w, c, name, flags);
    }
    static void Checked(CheckedFieldReader* r, float (*c)[4], const char* name) {
        CheckedFieldReader_ReadNamedColor(r, name, *c);
    }
    static void Read(BinaryStreamReader* r, float (*c)[4]) { BinaryStreamReader_ReadInt32x4(r, *c); }
    static void Write(BinaryStreamWriter* w, const float (&c)[4]) { BinaryStreamWriter_WriteInt32x4(w, c); }
};

// One unsigned 32-bit word; 4 bytes in binary form.
void SchemaTree_VersionedStructNodes(SchemaTreeWriter* writer, const void* value, const char* fieldName,
                                     uint32_t flags);
void CheckedFieldReader_ReadVersionedStruct(void* value, CheckedFieldReader* reader);
void CheckedFieldReader_ReadNamedBitField(CheckedFieldReader* reader, const char* fieldName, uint32_t* bits);

struct BitFieldCodec {
    static void Schema(SchemaTreeWriter* w, const uint32_t& bits, const char* name, uint32_t flags) {
        SchemaTree_VersionedStructNodes(w, &bits, name, flags);
    }
    static void Checked(CheckedFieldReader* r, uint32_t* bits, const char* name) {
        CheckedFieldReader_ReadNamedBitField(r, name, bits);
    }
    static void Read(BinaryStreamReader* r, uint32_t* bits) { BinaryStreamReader_Read(r, bits); }
    static void Write(BinaryStreamWriter* w, const uint32_t& bits) { BinaryStreamWriter_Write(w, bits); }
};

// The reference stored under kNamedObjectRefFieldName (compound).
void CheckedFieldReader_ReadNamedObjectRef(CheckedFieldReader* reader, int32_t* field);
void SchemaTree_NamedObjectRefNodes(SchemaTreeWriter* writer, const int32_t* field);

// A packed 32-bit colour: the colour's type name with version 2 and one
// unsigned 32-bit child; 4 bytes in binary form.
inline constexpr int16_t kColor32Version = 2;
void Color32_SchemaNodes(SchemaTreeWriter* writer, const uint32_t* color, const char* fieldName);
void Color32_CheckedRead(void* value, CheckedFieldReader* reader);
void CheckedFieldReader_ReadNamedColor32(CheckedFieldReader* reader, const char* fieldName, uint32_t* color);

// The field keeps its value when the stored data lacks it.
void CheckedFieldReader_ReadNamedInt32(CheckedFieldReader* reader, int32_t* field, const char* fieldName);

}  // namespace orrery
