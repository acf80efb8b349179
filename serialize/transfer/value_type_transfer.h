// Transfer of the small value types every class stores: groups of two, three
// or four 4-byte fields, a pair of three-field groups (bounds), 4x4 matrices,
// strings, arrays of bytes and 16-bit values, and references.
//
// The struct helpers take the group's address, as the binary ones of
// binary_stream_reader.h / binary_stream_writer.h do (BinaryStreamReader_ReadInt32x2 ...).
// The named-field wrappers open a field under the caller's name and run the
// kind's helper inside it; they are reached by value type:
//
//   SchemaTree_Field(writer, position, "position", 0);     // kind from ValueTypeKind<T>
//   CheckedFieldReader_Field(reader, &position, "position");
//   SchemaTree_FieldOf<ValueKind::ObjectRef>(writer, target, "target", 0);  // explicit kind
//
// A type joins a kind by specialising ValueTypeKind (see the struct kinds
// below); plain arithmetic values, ShortString and LabeledArray of 1- and
// 2-byte values are kinds already.
#pragma once

#include <cstdint>
#include <type_traits>

#include "core/containers/labeled_array.h"
#include "core/strings/short_string.h"
#include "serialize/streams/binary_stream_reader.h"
#include "serialize/streams/binary_stream_writer.h"
#include "serialize/streams/checked_field_reader.h"
#include "serialize/transfer/object_reference_transfer.h"
#include "serialize/transfer/schema_tree_writer.h"
#include "serialize/transfer/transfer_array_helpers.h"

namespace orrery {

// Type names of the struct kinds; the schema writer and the checked reader
// share them, so data written by one is found by the other.
namespace value_type_name {
inline constexpr const char* kStruct2x4 = "Int32x2";
inline constexpr const char* kStruct3x4 = "Int32x3";
inline constexpr const char* kStruct4x4 = "Int32x4";
inline constexpr const char* kStruct4x4V2 = "Int32x4v2";
inline constexpr const char* kStruct3x4Pair = "Int32x3Pair";
inline constexpr const char* kMatrix4x4 = "Matrix4x4";
inline constexpr const char* kObjectRef = "ref";
}  // namespace value_type_name

// Field names of the struct kinds, in field order. The fields are moved as
// 4-byte values whatever they hold, and described as int32.
inline constexpr const char* kStructFieldNames[4] = {"x", "y", "z", "w"};
inline constexpr const char* kStruct3x4PairFieldNames[2] = {"center", "extent"};
// Matrix elements "eRC" by row R and column C, in stored (row) order.
extern const char* const kMatrix4x4FieldNames[16];

inline constexpr int16_t kStruct4x4V2Version = 2;

// ---- struct helpers, one per struct and back end -----------------------------

void SchemaTree_Struct2x4Nodes(SchemaTreeWriter* writer, const void* value, const char* fieldName,
                               uint32_t flags);
void SchemaTree_Struct3x4Nodes(SchemaTreeWriter* writer, const void* value, const char* fieldName,
                               uint32_t flags);
void SchemaTree_Struct4x4Nodes(SchemaTreeWriter* writer, const void* value, const char* fieldName,
                               uint32_t flags);
void SchemaTree_Struct4x4V2Nodes(SchemaTreeWriter* writer, const void* value, const char* fieldName,
                                 uint32_t flags);

// Each reads the fields of the struct the caller opened; a missing field is
// left unchanged. The shape of a direct read, so they can be wrapper targets.
void CheckedFieldReader_ReadStruct2x4(void* value, CheckedFieldReader* reader);
void CheckedFieldReader_ReadStruct3x4(void* value, CheckedFieldReader* reader);
void CheckedFieldReader_ReadStruct4x4(void* value, CheckedFieldReader* reader);
void CheckedFieldReader_ReadStruct4x4V2(void* value, CheckedFieldReader* reader);

// Pair of three-field structs (centre, then extent): 24 bytes in binary form.
void SchemaTree_Struct3x4PairNodes(SchemaTreeWriter* writer, const void* value, const char* fieldName,
                                   uint32_t flags);
void CheckedFieldReader_ReadStruct3x4Pair(void* value, CheckedFieldReader* reader);
void BinaryStreamReader_ReadStruct3x4Pair(BinaryStreamReader* reader, void* value);
void BinaryStreamWriter_WriteStruct3x4Pair(BinaryStreamWriter* writer, const void* value);

// 4x4 matrix of 4-byte values held by columns (row r, column c at 4c + r),
// stored by rows: 64 bytes, no alignment step.
void SchemaTree_Matrix4x4Nodes(SchemaTreeWriter* writer, const void* value, const char* fieldName,
                               uint32_t flags);
void CheckedFieldReader_ReadMatrix4x4(void* value, CheckedFieldReader* reader);
void BinaryStreamReader_ReadMatrix4x4(BinaryStreamReader* reader, void* value);
void BinaryStreamWriter_WriteMatrix4x4(BinaryStreamWriter* writer, const void* value);

// ---- kinds -------------------------------------------------------------------

enum class ValueKind : uint8_t {
    Plain,  // 1, 2, 4 or 8 bytes
    Struct2x4,
    Struct3x4,
    Struct4x4,
    Struct4x4V2,
    Struct3x4Pair,
    Matrix4x4,
    String,      // ShortString
    ByteArray,   // LabeledArray of 1-byte values
    Int16Array,  // LabeledArray of 2-byte values
    ObjectRef,   // 32-bit instance id
};

template <ValueKind K>
struct ValueKindIs {
    static constexpr ValueKind kind = K;
};

// Specialise for a value type of a struct kind:
//   template <> struct ValueTypeKind<Vector3f> : ValueKindIs<ValueKind::Struct3x4> {};
template <class T, class = void>
struct ValueTypeKind;
template <class T>
struct ValueTypeKind<T, std::enable_if_t<std::is_arithmetic_v<T>>> : ValueKindIs<ValueKind::Plain> {};
template <>
struct ValueTypeKind<ShortString> : ValueKindIs<ValueKind::String> {};
template <class E>
struct ValueTypeKind<LabeledArray<E>, std::enable_if_t<std::is_arithmetic_v<E> && sizeof(E) == 1>>
    : ValueKindIs<ValueKind::ByteArray> {};
template <class E>
struct ValueTypeKind<LabeledArray<E>, std::enable_if_t<std::is_arithmetic_v<E> && sizeof(E) == 2>>
    : ValueKindIs<ValueKind::Int16Array> {};

namespace value_transfer_detail {

template <ValueKind K>
constexpr size_t kStructBytes = K == ValueKind::Struct2x4       ? 8
                                : K == ValueKind::Struct3x4     ? 12
                                : K == ValueKind::Struct3x4Pair ? 24
                                : K == ValueKind::Matrix4x4     ? 64
                                                                : 16;

template <ValueKind K, class T>
constexpr void CheckLayout() {
    if constexpr (K == ValueKind::Plain) {
        static_assert(std::is_arithmetic_v<T> &&
                      (sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8));
    } else if constexpr (K == ValueKind::ObjectRef) {
        static_assert(std::is_same_v<T, int32_t>, "references are transferred as 32-bit instance ids");
    } else if constexpr (K == ValueKind::String) {
        static_assert(std::is_same_v<T, ShortString>);
    } else if constexpr (K != ValueKind::ByteArray && K != ValueKind::Int16Array) {
        static_assert(std::is_trivially_copyable_v<T> && sizeof(T) == kStructBytes<K>,
                      "struct kinds are consecutive 4-byte fields without padding");
    }
}

template <class A>
using ArrayElement = std::remove_reference_t<decltype(*std::declval<A&>().data)>;

}  // namespace value_transfer_detail

// ---- named-field wrappers ----------------------------------------------------

template <ValueKind K, class T>
void SchemaTree_FieldOf(SchemaTreeWriter* writer, const T& value, const char* fieldName, uint32_t flags) {
    value_transfer_detail::CheckLayout<K, T>();
    if constexpr (K == ValueKind::Plain) {
        SchemaTree_ValueNode(writer, fieldName, value, flags);
    } else if constexpr (K == ValueKind::Struct2x4) {
        SchemaTree_Struct2x4Nodes(writer, &value, fieldName, flags);
    } else if constexpr (K == ValueKind::Struct3x4) {
        SchemaTree_Struct3x4Nodes(writer, &value, fieldName, flags);
    } else if constexpr (K == ValueKind::Struct4x4) {
        SchemaTree_Struct4x4Nodes(writer, &value, fieldName, flags);
    } else if constexpr (K == ValueKind::Struct4x4V2) {
        SchemaTree_Struct4x4V2Nodes(writer, &value, fieldName, flags);
    } else if constexpr (K == ValueKind::Struct3x4Pair) {
        SchemaTree_Struct3x4PairNodes(writer, &value, fieldName, flags);
    } else if constexpr (K == ValueKind::Matrix4x4) {
        SchemaTree_Matrix4x4Nodes(writer, &value, fieldName, flags);
    } else if constexpr (K == ValueKind::String) {
        static const char kScratchChar = 0;
        Stream_BeginNode(writer, fieldName, schema_type::kString, &value, flags);
        SchemaTree_StringNodes(writer, &kScratchChar, 1);
        Stream_MarkAligned(writer);
        Stream_EndNode(writer);
    } else if constexpr (K == ValueKind::ByteArray || K == ValueKind::Int16Array) {
        using E = value_transfer_detail::ArrayElement<T>;
        SchemaTree_ArrayField(writer, fieldName, schema_type::kVector, &value, SchemaTree_PlainElement<E>,
                              flags);
    } else {
        Stream_BeginNode(writer, fieldName, value_type_name::kObjectRef, &value, flags);
        SchemaTree_ObjectRefNodes(&value, writer);
        Stream_EndNode(writer);
    }
}

template <class T>
void SchemaTree_Field(SchemaTreeWriter* writer, const T& value, const char* fieldName, uint32_t flags = 0) {
    SchemaTree_FieldOf<ValueTypeKind<T>::kind>(writer, value, fieldName, flags);
}

namespace value_transfer_detail {

// The named-field pattern: direct read on status >= 1, the conversion
// routine on a negative status, nothing when the field is not stored.
template <class T, class Direct>
void ReadNamed(CheckedFieldReader* reader, T* value, const char* fieldName, const char* typeName,
               uint8_t compound, Direct&& direct) {
    ConversionRoutine conversion = nullptr;
    int32_t status = Stream_BeginNamedField(reader, fieldName, typeName, &conversion, compound);
    if (status == 0) return;
    if (status > 0)
        direct(value, reader);
    else if (conversion != nullptr)
        conversion(value, reader);
    Stream_AlignAfterField(reader);
}

}  // namespace value_transfer_detail

// A named struct field read by `read` (one of the struct helpers above):
// absent, direct, or the stream's conversion routine; closed with the
// after-field step.
inline void CheckedFieldReader_ReadNamedStruct(CheckedFieldReader* reader, const char* fieldName,
                                               const char* typeName, void* value,
                                               void (*read)(void*, CheckedFieldReader*)) {
    value_transfer_detail::ReadNamed(reader, value, fieldName, typeName, 1, read);
}

template <ValueKind K, class T>
void CheckedFieldReader_FieldOf(CheckedFieldReader* reader, T* value, const char* fieldName) {
    using namespace value_transfer_detail;
    CheckLayout<K, T>();
    if constexpr (K == ValueKind::Plain) {
        ReadNamed(reader, value, fieldName, SchemaTypeName<T>(), 0, CheckedFieldReader_ReadDirect<sizeof(T)>);
    } else if constexpr (K == ValueKind::Struct2x4) {
        ReadNamed(reader, value, fieldName, value_type_name::kStruct2x4, 1, CheckedFieldReader_ReadStruct2x4);
    } else if constexpr (K == ValueKind::Struct3x4) {
        ReadNamed(reader, value, fieldName, value_type_name::kStruct3x4, 1, CheckedFieldReader_ReadStruct3x4);
    } else if constexpr (K == ValueKind::Struct4x4) {
        ReadNamed(reader, value, fieldName, value_type_name::kStruct4x4, 1, CheckedFieldReader_ReadStruct4x4);
    } else if constexpr (K == ValueKind::Struct4x4V2) {
        ReadNamed(reader, value, fieldName, value_type_name::kStruct4x4V2, 1,
                  CheckedFieldReader_ReadStruct4x4V2);
    } else if constexpr (K == ValueKind::Struct3x4Pair) {
        ReadNamed(reader, value, fieldName, value_type_name::kStruct3x4Pair, 1,
                  CheckedFieldReader_ReadStruct3x4Pair);
    } else if constexpr (K == ValueKind::Matrix4x4) {
        ReadNamed(reader, value, fieldName, value_type_name::kMatrix4x4, 1, CheckedFieldReader_ReadMatrix4x4);
    } else if constexpr (K == ValueKind::String) {
        ReadNamed(reader, value, fieldName, schema_type::kString, 0,
                  [](ShortString* s, CheckedFieldReader* r) { CheckedFieldReader_ReadString(r, *s); });
    } else if constexpr (K == ValueKind::ByteArray || K == ValueKind::Int16Array) {
        using E = ArrayElement<T>;
        CheckedFieldReader_ReadArrayWith(
            reader, fieldName, schema_type::kVector, SchemaTypeName<E>(), 0,
            static_cast<int32_t>(value->count), [value](int32_t n) { TransferArray_Resize(*value, n); },
            [value](int32_t i) { return value->data + i; }, CheckedFieldReader_ReadDirect<sizeof(E)>);
    } else {
        ReadNamed(reader, value, fieldName, value_type_name::kObjectRef, 1,
                  [](int32_t* id, CheckedFieldReader* r) { CheckedFieldReader_ReadObjectRef(id, r); });
    }
}

template <class T>
void CheckedFieldReader_Field(CheckedFieldReader* reader, T* value, const char* fieldName) {
    CheckedFieldReader_FieldOf<ValueTypeKind<T>::kind>(reader, value, fieldName);
}

// ---- binary forms by kind ------------------------------------------------------
// The same kinds through the binary reader and writer, so one class routine
// can name its fields by value type in every back end.

template <ValueKind K, class T>
void BinaryStreamWriter_FieldOf(BinaryStreamWriter* writer, const T& value) {
    value_transfer_detail::CheckLayout<K, T>();
    if constexpr (K == ValueKind::Plain)
        BinaryStreamWriter_Write(writer, value);
    else if constexpr (K == ValueKind::Struct2x4)
        BinaryStreamWriter_WriteInt32x2(writer, &value);
    else if constexpr (K == ValueKind::Struct3x4)
        BinaryStreamWriter_WriteInt32x3(writer, &value);
    else if constexpr (K == ValueKind::Struct4x4 || K == ValueKind::Struct4x4V2)
        BinaryStreamWriter_WriteInt32x4(writer, &value);
    else if constexpr (K == ValueKind::Struct3x4Pair)
        BinaryStreamWriter_WriteStruct3x4Pair(writer, &value);
    else if constexpr (K == ValueKind::Matrix4x4)
        BinaryStreamWriter_WriteMatrix4x4(writer, &value);
    else if constexpr (K == ValueKind::String)
        BinaryStreamWriter_WriteString(writer, value);
    else if constexpr (K == ValueKind::ByteArray || K == ValueKind::Int16Array)
        BinaryStreamWriter_WriteArray(writer, value);
    else
        BinaryStreamWriter_WriteObjectRef(&value, writer);
}

template <ValueKind K, class T>
void BinaryStreamReader_FieldOf(BinaryStreamReader* reader, T* value) {
    value_transfer_detail::CheckLayout<K, T>();
    if constexpr (K == ValueKind::Plain)
        BinaryStreamReader_Read(reader, value);
    else if constexpr (K == ValueKind::Struct2x4)
        BinaryStreamReader_ReadInt32x2(reader, value);
    else if constexpr (K == ValueKind::Struct3x4)
        BinaryStreamReader_ReadInt32x3(reader, value);
    else if constexpr (K == ValueKind::Struct4x4 || K == ValueKind::Struct4x4V2)
        BinaryStreamReader_ReadInt32x4(reader, value);
    else if constexpr (K == ValueKind::Struct3x4Pair)
        BinaryStreamReader_ReadStruct3x4Pair(reader, value);
    else if constexpr (K == ValueKind::Matrix4x4)
        BinaryStreamReader_ReadMatrix4x4(reader, value);
    else if constexpr (K == ValueKind::String)
        BinaryStreamReader_ReadString(reader, *value);
    else if constexpr (K == ValueKind::ByteArray || K == ValueKind::Int16Array) {
        using E = value_transfer_detail::ArrayElement<T>;
        BinaryStreamReader_ReadPlainArray<E>(
            reader, [value](size_t n) { TransferArray_Resize(*value, static_cast<int32_t>(n)); },
            [value] { return value->data; });
    } else
        BinaryStreamReader_ReadObjectRef(value, reader);
}

template <class T>
void BinaryStreamWriter_Field(BinaryStreamWriter* writer, const T& value) {
    BinaryStreamWriter_FieldOf<ValueTypeKind<T>::kind>(writer, value);
}

template <class T>
void BinaryStreamReader_Field(BinaryStreamReader* reader, T* value) {
    BinaryStreamReader_FieldOf<ValueTypeKind<T>::kind>(reader, value);
}

}  // namespace orrery
