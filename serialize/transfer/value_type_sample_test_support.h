// A record with one field of every value kind and one field order for all
// back ends; the value-type tests and the stream fuzz target run it.
#pragma once

#include <cstdint>

#include "serialize/transfer/value_type_transfer.h"

namespace orrery::testing {

struct V2 {
    float x, y;
};
struct SampleVector3 {
    float x, y, z;
};
struct V4 {
    float x, y, z, w;
};
// Same 16 bytes as V4 in binary form; the kind chosen below gives it another type name and a
// version in the schema.
struct Rect {
    float x, y, width, height;
};
// The pair helpers find the second half at byte 12, so center must stay first and neither half may
// grow.
struct SampleBounds {
    SampleVector3 center, extent;
};
struct Mat {
    float m[16];
};  // by columns

}  // namespace orrery::testing

namespace orrery {
// ValueTypeKind has no general definition, so a type without such a specialisation fails to
// compile when passed to a Field wrapper.
template <>
struct ValueTypeKind<testing::V2> : ValueKindIs<ValueKind::Struct2x4> {};
template <>
struct ValueTypeKind<testing::SampleVector3> : ValueKindIs<ValueKind::Struct3x4> {};
template <>
struct ValueTypeKind<testing::V4> : ValueKindIs<ValueKind::Struct4x4> {};
template <>
struct ValueTypeKind<testing::Rect> : ValueKindIs<ValueKind::Struct4x4V2> {};
template <>
struct ValueTypeKind<testing::SampleBounds> : ValueKindIs<ValueKind::Struct3x4Pair> {};
template <>
struct ValueTypeKind<testing::Mat> : ValueKindIs<ValueKind::Matrix4x4> {};

}  // namespace orrery

namespace orrery::testing {

// One field of every kind.
struct Values {
    // Both arrays are set up here because they have no initialisers below; the destructor releases
    // them together with the string.
    Values() {
        LabeledArray_Init(bytes, 77);
        LabeledArray_Init(shorts, 77);
    }
    ~Values() {
        ShortString_Destroy(name);
        LabeledArray_FreeAndReset(bytes);
        LabeledArray_FreeAndReset(shorts);
    }
    // Zeroed defaults matter for the checked reader: a field that is not stored keeps the value it
    // had before.
    uint8_t flag = 0;
    int16_t small = 0;
    V2 two{};
    SampleVector3 three{};
    V4 four{};
    Rect rect{};
    SampleBounds bounds{};
    Mat matrix{};
    ShortString name;
    LabeledArray<uint8_t> bytes;
    LabeledArray<uint16_t> shorts;
    int32_t target = 0;
    int64_t big = 0;
};

// The one field order, run against each back end by `Visit`.
template <class Visit>
void Transfer(Values& v, Visit&& visit) {
    // The binary visitors drop the names, so this order alone ties a stored value to its field.
    // Moving a line changes the binary layout, while the checked reader looks fields up by name.
    visit(v.flag, "flag");
    visit(v.small, "small");
    visit(v.two, "two");
    visit(v.three, "three");
    visit(v.four, "four");
    visit(v.rect, "rect");
    visit(v.bounds, "bounds");
    visit(v.matrix, "matrix");
    visit(v.name, "name");
    visit(v.bytes, "bytes");
    visit(v.shorts, "shorts");
    // An int32_t would resolve to the Plain kind by its type, so a reference needs its own entry
    // point that names ObjectRef.
    visit.Ref(v.target, "target");
    visit(v.big, "big");
}

struct BinaryWrite {
    BinaryStreamWriter* w;
    template <class T>
    void operator()(const T& value, const char*) {
        BinaryStreamWriter_Field(w, value);
    }
    void Ref(const int32_t& id, const char*) { BinaryStreamWriter_FieldOf<ValueKind::ObjectRef>(w, id); }
};
// Must consume exactly what BinaryWrite produced for the same field, as nothing in the calls
// identifies a field that is out of step.
struct BinaryRead {
    BinaryStreamReader* r;
    template <class T>
    void operator()(T& value, const char*) {
        BinaryStreamReader_Field(r, &value);
    }
    void Ref(int32_t& id, const char*) { BinaryStreamReader_FieldOf<ValueKind::ObjectRef>(r, &id); }
};
// Describes the fields rather than storing them: each call adds nodes under the given name, with
// flags 0.
struct Schema {
    SchemaTreeWriter* w;
    template <class T>
    void operator()(const T& value, const char* name) {
        SchemaTree_Field(w, value, name);
    }
    void Ref(const int32_t& id, const char* name) {
        SchemaTree_FieldOf<ValueKind::ObjectRef>(w, id, name, 0);
    }
};
// Passes addresses, so each field is filled in place, converted, or left alone depending on how
// the stored type compares.
struct CheckedRead {
    CheckedFieldReader* r;
    template <class T>
    void operator()(T& value, const char* name) {
        CheckedFieldReader_Field(r, &value, name);
    }
    void Ref(int32_t& id, const char* name) {
        CheckedFieldReader_FieldOf<ValueKind::ObjectRef>(r, &id, name);
    }
};

}  // namespace orrery::testing
