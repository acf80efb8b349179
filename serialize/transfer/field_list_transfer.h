// Field shapes the classes' own stored forms share, over the one transfer:
// three-float records, arrays of plain values or of references (in a
// LabeledArray or a std::vector), maps as records, and float curves.
//
//   Vector3_Field(t, "tripleA", c.tripleA);            // a "Vector3f" record of x, y, z
//   PlainArray_Field(t, "entriesB", c.entriesB);       // LabeledArray<float>
//   ReferenceArray_Field(t, "objectIds", c.objectIds); // instance ids, remapped by a copy
//   FloatCurve_Field(t, "curve", c.curve);             // keys, then the three modes
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/containers/labeled_array.h"
#include "core/memory/memory_label.h"
#include "core/strings/short_string.h"
#include "objects/entities/shared_block.h"
#include "objects/identity/instance_id_map.h"
#include "serialize/transfer/transfer.h"

namespace orrery {

inline constexpr uint64_t kStoredReferenceMinimumBytes = 12;

// A std::string in the stored form of a string field (StringFieldCodec),
// through a scratch string.
struct StdStringCodec {
    struct Scratch {
        explicit Scratch(const std::string& from) {
            ShortString_InitWithLabel(text, kMemoryLabelString);
            ShortString_Assign(text, from.data(), from.size());
        }
        ~Scratch() { ShortString_Destroy(text); }
        std::string Text() const { return std::string(ShortString_CStr(text), ShortString_Size(text)); }
        ShortString text;
    };
    static void Schema(SchemaTreeWriter* w, const std::string&, const char* name, uint32_t flags) {
        SchemaTree_StringField(w, name, flags);
    }
    static void Checked(CheckedFieldReader* r, std::string* v, const char* name) {
        Scratch s(*v);
        CheckedFieldReader_ReadStringField(r, name, s.text);
        *v = s.Text();
    }
    static void Read(BinaryStreamReader* r, std::string* v) {
        Scratch s(*v);
        BinaryStreamReader_ReadString(r, s.text);
        *v = s.Text();
    }
    static void Write(BinaryStreamWriter* w, const std::string& v) {
        Scratch s(v);
        BinaryStreamWriter_WriteString(w, s.text);
    }
    static void Direct(CheckedFieldReader* r, std::string* v) {
        Scratch s(*v);
        CheckedFieldReader_ReadString(r, s.text);
        *v = s.Text();
    }
    template <class V>
    static const char* TypeName() {
        return schema_type::kString;
    }
    static constexpr uint8_t kCompound = 0;
    template <class V>
    static constexpr bool kBulk = false;
};

// An object held by pointer, stored as a reference: the instance id is
// written, a read or a remapped copy resolves the id it ends with.
struct PointerRefCodec {
    static int32_t Id(EngineObject* const& object) { return object != nullptr ? object->instanceId : 0; }
    static EngineObject* Resolved(int32_t id) { return id != 0 ? ResolveInstanceId(&id) : nullptr; }
    static void Schema(SchemaTreeWriter* w, EngineObject* const& object, const char* name, uint32_t flags) {
        SchemaTree_FieldOf<ValueKind::ObjectRef>(w, Id(object), name, flags);
    }
    static void Checked(CheckedFieldReader* r, EngineObject** object, const char* name) {
        int32_t id = Id(*object);
        CheckedFieldReader_FieldOf<ValueKind::ObjectRef>(r, &id, name);
        *object = Resolved(id);
    }
    static void Read(BinaryStreamReader* r, EngineObject** object) {
        int32_t id = 0;
        BinaryStreamReader_ReadObjectRef(&id, r);
        *object = Resolved(id);
    }
    static void Write(BinaryStreamWriter* w, EngineObject* const& object) {
        const int32_t id = Id(object);
        BinaryStreamWriter_WriteObjectRef(&id, w);
    }
    static void Remap(RemapContext* c, EngineObject** object) {
        int32_t id = Id(*object);
        RemapContext_RemapObjectRef(&id, c);
        if (c->writeBack != 0) *object = Resolved(id);
    }
};

template <class T>
void PointerRef_Field(T& t, const char* name, EngineObject*& object) {
    t.template With<PointerRefCodec>(name, object);
}

template <class T>
void String_Field(T& t, const char* name, std::string& text) {
    t.template With<StdStringCodec>(name, text);
}

// The destination of an array held in a std::vector.
template <class E>
struct VectorElements {
    std::vector<E>& vector;
    size_t Count() const { return vector.size(); }
    void Resize(size_t n) { vector.resize(n); }
    E& At(size_t i) { return vector[i]; }
    E* Data() { return vector.data(); }
};

template <class T, class V>
void Vector3_Transfer(V& v, T& t) {
    t.Field("x", v.x);
    t.Field("y", v.y);
    t.Field("z", v.z);
}

template <class T, class V>
void Vector3_Field(T& t, const char* name, V& v) {
    t.Struct(name, "Vector3f", v, [&] { Vector3_Transfer(v, t); });
}

template <class T, class V>
void Vector2f_Field(T& t, const char* name, V& v) {
    t.Struct(name, "Vector2f", v, [&] {
        t.Field("x", v.x);
        t.Field("y", v.y);
    });
}

template <class T, class V>
void Vector4_Field(T& t, const char* name, V& v) {
    t.Struct(name, "Vector4f", v, [&] {
        t.Field("x", v.x);
        t.Field("y", v.y);
        t.Field("z", v.z);
        t.Field("w", v.w);
    });
}

// A colour of four channels r, g, b, a (floats or bytes) under its type name.
template <class T, class V>
void Rgba_Transfer(V& c, T& t) {
    t.Field("r", c.r);
    t.Field("g", c.g);
    t.Field("b", c.b);
    t.Field("a", c.a);
}

template <class T, class V>
void Rgba_Field(T& t, const char* name, const char* typeName, V& c) {
    t.Struct(name, typeName, c, [&] { Rgba_Transfer(c, t); });
}

// A fixed-size array of arithmetic values, stored with its count; an array
// of bytes or halves pads to 4 after it.
template <class T, class E, size_t N>
void FixedPlainArray_Field(T& t, const char* name, E (&values)[N]) {
    static_assert(std::is_arithmetic_v<E> && !std::is_same_v<E, bool>);
    constexpr bool kPadded = sizeof(E) < 4;
    t.FixedArray(name, "vector", values, N, CodecElement<ValueKindCodec<ValueKind::Plain>, E>{sizeof(E)}, kPadded);
    if constexpr (kPadded) t.Align();
}

// A fixed-size array of records of one transfer body each.
template <class T, class E, size_t N, class Body>
void FixedRecordArray_Field(T& t, const char* name, const char* typeName, E (&records)[N], Body body) {
    t.FixedArray(name, "vector", records, N, MakeRecordElement<E>(typeName, 4, body), false);
}

// Arithmetic elements, moved in one bulk copy in binary form.
template <class T, class Elements>
void PlainElements_Field(T& t, const char* name, Elements elements) {
    using E = std::remove_cvref_t<decltype(elements.At(0))>;
    static_assert(std::is_arithmetic_v<E> && !std::is_same_v<E, bool>);
    t.Array(name, "vector", elements, CodecElement<ValueKindCodec<ValueKind::Plain>, E>{sizeof(E)});
}

template <class T, class E>
void PlainArray_Field(T& t, const char* name, LabeledArray<E>& array) {
    PlainElements_Field(t, name, LabeledArrayElements<E>{array});
}

template <class T, class E>
void PlainArray_Field(T& t, const char* name, std::vector<E>& vector) {
    PlainElements_Field(t, name, VectorElements<E>{vector});
}

// Bytes an object holds in storage of its own, stored as a byte array: a
// read hands what it read to `assign(data, size)`, which copies the bytes
// in (a checked read that finds no such field hands back the bytes held).
template <class T, class Assign>
void OwnedBytes_Field(T& t, const char* name, const uint8_t* data, uint64_t size, Assign assign) {
    if constexpr (T::kBackEnd == TransferBackEnd::Remap) return;
    std::vector<uint8_t> bytes;
    if (data != nullptr) bytes.assign(data, data + size);
    PlainArray_Field(t, name, bytes);
    if constexpr (T::kReads) assign(bytes.data(), bytes.size());
}

template <class T, class Elements>
void ReferenceElements_Field(T& t, const char* name, Elements elements) {
    t.Array(name, "vector", elements,
            CodecElement<ValueKindCodec<ValueKind::ObjectRef>, int32_t>{kStoredReferenceMinimumBytes});
}

template <class T>
void ReferenceArray_Field(T& t, const char* name, LabeledArray<int32_t>& ids) {
    ReferenceElements_Field(t, name, LabeledArrayElements<int32_t>{ids});
}

template <class T>
void ReferenceArray_Field(T& t, const char* name, std::vector<int32_t>& ids) {
    ReferenceElements_Field(t, name, VectorElements<int32_t>{ids});
}

// Records of one transfer body each, in a LabeledArray or a std::vector;
// `minimumBytes`, the least one record occupies in binary form, is its size
// for plain records and less for records holding strings.
template <class T, class E, class Body>
void RecordArray_Field(T& t, const char* name, const char* typeName, LabeledArray<E>& array, Body body,
                       uint64_t minimumBytes = sizeof(E)) {
    t.Array(name, "vector", LabeledArrayElements<E>{array}, MakeRecordElement<E>(typeName, minimumBytes, body));
}

template <class T, class E, class Body>
void RecordArray_Field(T& t, const char* name, const char* typeName, std::vector<E>& vector, Body body,
                       uint64_t minimumBytes = 4) {
    t.Array(name, "vector", VectorElements<E>{vector}, MakeRecordElement<E>(typeName, minimumBytes, body));
}

// A std::map as records of its key and value, in key order: `body(key,
// value, transfer)` transfers one entry. Reads, and a remap that stores ids
// back, replace the map; a key stored twice keeps its last value.
template <class T, class K, class V, class Less, class Body>
void MapRecords_Field(T& t, const char* name, const char* typeName, std::map<K, V, Less>& map, Body body,
                      uint64_t minimumBytes = 4) {
    std::vector<std::pair<K, V>> entries(map.begin(), map.end());
    RecordArray_Field(t, name, typeName, entries,
                      [&](std::pair<K, V>& e, auto& r) { body(e.first, e.second, r); }, minimumBytes);
    if constexpr (T::kReads || T::kBackEnd == TransferBackEnd::Remap) {
        map.clear();
        for (auto& [key, value] : entries) map.insert_or_assign(key, std::move(value));
    }
}

template <class T>
void FloatCurveKey_Transfer(FloatCurveKey& k, T& t) {
    t.Field("time", k.time);
    t.Field("value", k.value);
    t.Field("inSlope", k.inSlope);
    t.Field("outSlope", k.outSlope);
    t.Field("weightedMode", k.weightedMode);
    t.Field("inWeight", k.inWeight);
    t.Field("outWeight", k.outWeight);
}

// The keys in time order and the wrap modes; the evaluation caches are made
// again after a read.
template <class T>
void FloatCurve_Field(T& t, const char* name, FloatCurve& curve) {
    t.Struct(name, "FloatCurve", curve, [&] {
        RecordArray_Field(t, "keys", "Keyframe", curve.keys,
                          [](FloatCurveKey& k, auto& e) { FloatCurveKey_Transfer(k, e); });
        t.Field("modes", curve.modes);
    });
    if constexpr (T::kReads) Curve_PrepareKeys(&curve);
}

template <class T>
void ColorGradient_Field(T& t, const char* name, ColorGradient& g) {
    t.Struct(name, "Gradient", g, [&] {
        FixedRecordArray_Field(t, "colors", "ColorRGBAf", g.colors,
                               [](GradientColor& c, auto& e) { Rgba_Transfer(c, e); });
        FixedPlainArray_Field(t, "colorTimes", g.colorTimes);
        FixedPlainArray_Field(t, "alphaTimes", g.alphaTimes);
        t.Field("colorKeyCount", g.colorKeyCount);
        t.Field("alphaKeyCount", g.alphaKeyCount);
        t.Field("mode", g.mode);
        t.Field("colorSpace", g.colorSpace);
    });
}

}  // namespace orrery
