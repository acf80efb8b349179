// Value transfers the light, sprite and probe classes share: a four-float colour
// and a packed colour
// (struct node with the 0x200000 flag, float children), a one-word bit field
// in a versioned struct, one fixed named object reference, and a named
// 32-bit field read through a local.
#pragma once

#include <cstdint>

#include "serialize/streams/binary_stream_reader.h"
#include "serialize/streams/binary_stream_writer.h"
#include "serialize/streams/checked_field_reader.h"
#include "serialize/transfer/schema_tree_writer.h"
#include "serialize/transfer/transfer.h"

namespace orrery {

inline constexpr const char* kColorStructTypeName = "ColorRGBAf";
inline constexpr const char* kBitFieldStructTypeName = "BitField";
inline constexpr const char* kBitFieldChildName = "bits";
inline constexpr uint32_t kBitFieldChildFlags = 0x400001;
inline constexpr int16_t kBitFieldVersion = 2;
inline constexpr const char* kNamedObjectRefFieldName = "linkedObject";

// Vector4Value: four 4-byte components r, g, b, a (colours and other
// four-float values); 16 bytes in binary form. The schema node carries the
// alignment flag 0x200000 and four children of size 4; the checked reader
// finds each component by name and converts one stored with another type.
struct Vector4Value {
    float component[4];
};
static_assert(sizeof(Vector4Value) == 16);
inline constexpr uint32_t kVector4ValueNodeFlag = 0x200000;
void SchemaTree_Struct4x4Nodes_2(SchemaTreeWriter* writer, const void* value, const char* fieldName,
                                 uint32_t flags);
void CheckedFieldReader_ReadStruct4x4_2(void* value, CheckedFieldReader* reader);
// Begins the named field, reads the value, aligns after it; a stored field
// of another type goes through the stream's conversion, an absent one keeps
// the value.
void CheckedFieldReader_ReadVector4Field(CheckedFieldReader* reader, const char* fieldName, float* value);
// A named colour field: the same form.
inline void CheckedFieldReader_ReadNamedColor(CheckedFieldReader* reader, const char* fieldName,
                                              float* color) {
    CheckedFieldReader_ReadVector4Field(reader, fieldName, color);
}

// Coefficients27: 27 4-byte coefficients in one run, 108 bytes in binary
// form (a lighting coefficient set, channel-major). The children are named
// c0 … c26.
inline constexpr int kCoefficients27Count = 27;
struct Coefficients27 {
    float value[kCoefficients27Count];
};
static_assert(sizeof(Coefficients27) == 108);
inline constexpr const char* kCoefficients27TypeName = "Coefficients27";
void SchemaTree_Coefficients27Nodes(SchemaTreeWriter* writer, const float* value, const char* fieldName,
                                    uint32_t flags);
// Each value straight from the buffer while 4 bytes are left there, else
// through the slow read (a truncated stream fails the reader).
void BinaryStreamReader_ReadCoefficients27(BinaryStreamReader* reader, float* value);
void BinaryStreamWriter_WriteCoefficients27(BinaryStreamWriter* writer, const float* value);
void CheckedFieldReader_ReadCoefficients27(void* value, CheckedFieldReader* reader);
void CheckedFieldReader_ReadCoefficients27Field(CheckedFieldReader* reader, const char* fieldName,
                                                float* value);

struct Coefficients27Codec {
    using Value = float[kCoefficients27Count];
    static void Schema(SchemaTreeWriter* w, const Value& v, const char* name, uint32_t flags) {
        SchemaTree_Coefficients27Nodes(w, v, name, flags);
    }
    static void Checked(CheckedFieldReader* r, Value* v, const char* name) {
        CheckedFieldReader_ReadCoefficients27Field(r, name, *v);
    }
    static void Read(BinaryStreamReader* r, Value* v) { BinaryStreamReader_ReadCoefficients27(r, *v); }
    static void Write(BinaryStreamWriter* w, const Value& v) { BinaryStreamWriter_WriteCoefficients27(w, v); }
};

// A Vector4Value in a class's one transfer (transfer.With<ColorCodec>(name, color)).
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

// A mask stored as a MaskStruct: a struct node of version 2 holding one
// unsigned 32-bit word; 4 bytes in binary form.
void SchemaTree_VersionedStructNodes(SchemaTreeWriter* writer, const void* value, const char* fieldName,
                                     uint32_t flags);
void CheckedFieldReader_ReadVersionedStruct(void* value, CheckedFieldReader* reader);
void CheckedFieldReader_ReadNamedBitField(CheckedFieldReader* reader, const char* fieldName, uint32_t* bits);

struct MaskStruct {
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

// A packed colour in a class's one transfer (transfer.With<Color32Codec>(name, color)).
struct Color32Codec {
    static void Schema(SchemaTreeWriter* w, const uint32_t& v, const char* name, uint32_t) {
        Color32_SchemaNodes(w, &v, name);
    }
    static void Checked(CheckedFieldReader* r, uint32_t* v, const char* name) {
        CheckedFieldReader_ReadNamedColor32(r, name, v);
    }
    static void Read(BinaryStreamReader* r, uint32_t* v) { BinaryStreamReader_Read(r, v); }
    static void Write(BinaryStreamWriter* w, const uint32_t& v) { BinaryStreamWriter_Write(w, v); }
};

// The field keeps its value when the stored data lacks it.
void CheckedFieldReader_ReadNamedInt32(CheckedFieldReader* reader, int32_t* field, const char* fieldName);

}  // namespace orrery
