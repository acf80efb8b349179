// One transfer per stored class, run against the five back ends. A class
// names each field once, in stored order, with its schema name; the schema
// writer, binary reader, binary writer, checked reader and the reference
// remap of a copy are adapters over that one list.
//
//   template <class T>
//   void Gizmo_Transfer(Gizmo& g, T& t) {
//       BaseComponent_Transfer(g, t);             // base class first
//       const int16_t stored = t.Version(kGizmoVersion);
//       t.Field("size", g.size);                  // kind from the value type
//       t.Bool("visible", g.visible);             // a byte described as bool
//       t.Align();                                // padding to 4 in binary form
//       t.Struct("extent", kExtentTypeName, g.extent, [&] { Extent_Transfer(g.extent, t); });
//       if (stored < 3) Gizmo_UpgradeFromV2(g);  // checked read of older data only
//   }
//   void Gizmo_BinaryReadTransfer(Gizmo* g, BinaryStreamReader* r) { BinaryReadTransfer t{r};
//   Gizmo_Transfer(*g, t); }
//   void Gizmo_RemapTransfer(Gizmo* g, RemapContext* c) { RemapTransfer_Run<Gizmo, Gizmo_Transfer>(g, c); }
//
// What the generic form cannot say (version upgrades, fallbacks for missing
// fields, shapes that differ between back ends) is a named hook the transfer
// calls: the stored version is the running one in every back end but the
// checked reader, and OnCheckedRead runs its body only there.
#pragma once

#include <cstdint>
#include <span>
#include <type_traits>

#include "serialize/streams/binary_stream_reader.h"
#include "serialize/streams/binary_stream_writer.h"
#include "serialize/streams/checked_field_reader.h"
#include "serialize/transfer/object_reference_transfer.h"
#include "serialize/transfer/schema_tree_writer.h"
#include "serialize/transfer/transfer_array_helpers.h"
#include "serialize/transfer/value_type_transfer.h"

namespace orrery {

enum class TransferBackEnd : uint8_t { Schema, BinaryRead, BinaryWrite, CheckedRead, Remap, Json };

// A field's form in each back end. ValueKindCodec<K> covers the kinds of
// value_type_transfer.h; a value whose forms differ from every kind gets a
// codec of its own beside its type:
//   struct ColorCodec {
//       static void Schema(SchemaTreeWriter*, const float (&)[4], const char* name, uint32_t flags);
//       static void Checked(CheckedFieldReader*, float (*)[4], const char* name);
//       static void Read(BinaryStreamReader*, float (*)[4]);
//       static void Write(BinaryStreamWriter*, const float (&)[4]);
//   };
// A codec of a value that holds object references also says how a copy
// remaps them; the remap pass passes over a value whose codec does not:
//       static void Remap(RemapContext*, LabeledArray<int32_t>*);
template <ValueKind K>
struct ValueKindCodec {
    template <class V>
    static void Schema(SchemaTreeWriter* w, const V& v, const char* name, uint32_t flags) {
        SchemaTree_FieldOf<K>(w, v, name, flags);
    }
    template <class V>
    static void Checked(CheckedFieldReader* r, V* v, const char* name) {
        // Plain values through ReadValue, which never stores a raw byte into a bool.
        if constexpr (K == ValueKind::Plain)
            CheckedFieldReader_ReadValue(r, name, v);
        else
            CheckedFieldReader_FieldOf<K>(r, v, name);
    }
    template <class V>
    static void Read(BinaryStreamReader* r, V* v) {
        BinaryStreamReader_FieldOf<K>(r, v);
    }
    // The value at the field the checked reader has open (array elements).
    template <class V>
    static void Direct(CheckedFieldReader* r, V* v) {
        if constexpr (K == ValueKind::Plain) {
            if constexpr (std::is_same_v<V, bool>) {
                uint8_t stored = *v ? 1 : 0;
                CheckedFieldReader_ReadDirect1(&stored, r);
                *v = stored != 0;
            } else {
                CheckedFieldReader_ReadDirect<sizeof(V)>(v, r);
            }
        } else if constexpr (K == ValueKind::Struct2x4) {
            CheckedFieldReader_ReadStruct2x4(v, r);
        } else if constexpr (K == ValueKind::Struct3x4) {
            CheckedFieldReader_ReadStruct3x4(v, r);
        } else if constexpr (K == ValueKind::Struct4x4) {
            CheckedFieldReader_ReadStruct4x4(v, r);
        } else if constexpr (K == ValueKind::Struct4x4V2) {
            CheckedFieldReader_ReadStruct4x4V2(v, r);
        } else if constexpr (K == ValueKind::Matrix4x4) {
            CheckedFieldReader_ReadMatrix4x4(v, r);
        } else if constexpr (K == ValueKind::String) {
            CheckedFieldReader_ReadString(r, *v);
        } else {
            static_assert(K == ValueKind::ObjectRef, "no element form for this kind");
            CheckedFieldReader_ReadObjectRef(v, r);
        }
    }
    template <class V>
    static const char* TypeName() {
        if constexpr (K == ValueKind::Plain)
            return SchemaTypeName<V>();
        else if constexpr (K == ValueKind::Struct2x4)
            return value_type_name::kStruct2x4;
        else if constexpr (K == ValueKind::Struct3x4)
            return value_type_name::kStruct3x4;
        else if constexpr (K == ValueKind::Struct4x4)
            return value_type_name::kStruct4x4;
        else if constexpr (K == ValueKind::Struct4x4V2)
            return value_type_name::kStruct4x4V2;
        else if constexpr (K == ValueKind::Matrix4x4)
            return value_type_name::kMatrix4x4;
        else if constexpr (K == ValueKind::String)
            return schema_type::kString;
        else
            return value_type_name::kObjectRef;
    }
    static constexpr uint8_t kCompound = K == ValueKind::Plain || K == ValueKind::String ? 0 : 1;
    // Elements stored as they lie in memory: binary arrays of them move in one bulk copy.
    template <class V>
    static constexpr bool kBulk =
        (K == ValueKind::Plain && !std::is_same_v<V, bool>) || K == ValueKind::Struct2x4
        || K == ValueKind::Struct3x4 || K == ValueKind::Struct4x4 || K == ValueKind::Struct4x4V2;
    template <class V>
    static void Write(BinaryStreamWriter* w, const V& v) {
        BinaryStreamWriter_FieldOf<K>(w, v);
    }
    static void Remap(RemapContext* c, int32_t* v) requires(K == ValueKind::ObjectRef) {
        RemapContext_RemapObjectRef(v, c);
    }
};

// Whether a codec's values hold references a copy remaps.
template <class Codec, class V>
concept CodecRemaps = requires(RemapContext* c, V* v) {
    Codec::Remap(c, v);
};

// A byte stored under the boolean type name: any stored byte reads back as
// itself in binary form, and the checked reader reads it directly.
struct BoolByteCodec {
    static void Schema(SchemaTreeWriter* w, const uint8_t& v, const char* name, uint32_t flags) {
        Stream_BeginNode(w, name, schema_type::kBool, &v, flags);
        SchemaTreeWriter_Current(w).byteSize = 1;
        Stream_EndNode(w);
    }
    static void Checked(CheckedFieldReader* r, uint8_t* v, const char* name) {
        value_transfer_detail::ReadNamed(r, v, name, schema_type::kBool, 0, CheckedFieldReader_ReadDirect1);
    }
    static void Read(BinaryStreamReader* r, uint8_t* v) { BinaryStreamReader_Read(r, v); }
    static void Write(BinaryStreamWriter* w, const uint8_t& v) { BinaryStreamWriter_Write(w, v); }
};

// Fixed arrays of 4-byte values (float[4], int32_t[2] ...) are the struct
// kinds of their size; everything else takes the kind of its type.
// A string in the form of SchemaTree_StringField and
// CheckedFieldReader_ReadStringField: the text's sub-tree carries the
// field's flags, and a stored field of another type is skipped.
struct StringFieldCodec {
    static void Schema(SchemaTreeWriter* w, const ShortString&, const char* name, uint32_t flags) {
        SchemaTree_StringField(w, name, flags);
    }
    static void Checked(CheckedFieldReader* r, ShortString* v, const char* name) {
        CheckedFieldReader_ReadStringField(r, name, *v);
    }
    static void Read(BinaryStreamReader* r, ShortString* v) { BinaryStreamReader_ReadString(r, *v); }
    static void Write(BinaryStreamWriter* w, const ShortString& v) { BinaryStreamWriter_WriteString(w, v); }
    static void Direct(CheckedFieldReader* r, ShortString* v) { CheckedFieldReader_ReadString(r, *v); }
    template <class V>
    static const char* TypeName() {
        return schema_type::kString;
    }
    static constexpr uint8_t kCompound = 0;
    template <class V>
    static constexpr bool kBulk = false;
};

// 32-bit enumerations: described and looked up as int32, moved as stored.
struct EnumAsInt32Codec {
    static void Schema(SchemaTreeWriter* w, const uint32_t& v, const char* name, uint32_t flags) {
        SchemaTree_ValueNode(w, name, static_cast<int32_t>(v), flags);
    }
    static void Checked(CheckedFieldReader* r, uint32_t* v, const char* name) {
        auto scratch = static_cast<int32_t>(*v);
        CheckedFieldReader_ReadValue(r, name, &scratch);
        *v = static_cast<uint32_t>(scratch);
    }
    static void Read(BinaryStreamReader* r, uint32_t* v) { BinaryStreamReader_Read(r, v); }
    static void Write(BinaryStreamWriter* w, const uint32_t& v) { BinaryStreamWriter_Write(w, v); }
};

// ---- array elements ------------------------------------------------------------
// An array field names its elements once: each element is the array's
// "data" field, by a codec or as a record with its own transfer body.

// Elements of one codec. `minimumBytes`: the least one element occupies in
// binary form, which the stored count is checked against.
template <class Codec, class E>
struct CodecElement {
    using Element = E;
    uint64_t minimumBytes;
    const char* typeName = Codec::template TypeName<E>();
    uint32_t flags = 0;  // of each element's schema node
    static constexpr uint8_t kCompound = Codec::kCompound;
    static constexpr bool kBulk = Codec::template kBulk<E>;
    static constexpr bool kRemaps = CodecRemaps<Codec, E>;
    template <class T>
    void Field(T& t, E& e) const {
        t.template With<Codec>(kSchemaArrayDataName, e, flags);
    }
    void Direct(CheckedFieldReader* r, E& e) const { Codec::Direct(r, &e); }
};

// Record elements: `body(element, transfer)` transfers one element's fields;
// `alignedAfter`: the binary form pads to 4 after each element.
template <class E, class Body>
struct RecordElement {
    using Element = E;
    const char* typeName;
    uint64_t minimumBytes;
    Body body;
    bool alignedAfter = false;
    static constexpr uint8_t kCompound = 1;
    static constexpr bool kBulk = false;
    static constexpr bool kRemaps = true;  // the body may name references
    template <class T>
    void Field(T& t, E& e) const {
        t.Struct(kSchemaArrayDataName, typeName, e, [&] { body(e, t); });
        if (alignedAfter) t.Align();
    }
    void Direct(CheckedFieldReader* r, E& e) const;
};

template <class E, class Body>
RecordElement<E, Body> MakeRecordElement(const char* typeName, uint64_t minimumBytes, Body body,
                                         bool alignedAfter = false) {
    return RecordElement<E, Body>{typeName, minimumBytes, body, alignedAfter};
}

// The destination of an array: its count, sizing and elements. A
// LabeledArray is sized through TransferArray_Resize.
template <class E>
struct LabeledArrayElements {
    LabeledArray<E>& array;
    size_t Count() const { return array.count; }
    void Resize(size_t n) { TransferArray_Resize(array, static_cast<int32_t>(n)); }
    E& At(size_t i) { return array.data[i]; }
    E* Data() { return array.data; }
};

template <class V>
constexpr ValueKind DefaultKindOf() {
    if constexpr (std::is_array_v<V>) {
        static_assert(sizeof(std::remove_all_extents_t<V>) == 4);
        if constexpr (sizeof(V) == 8)
            return ValueKind::Struct2x4;
        else if constexpr (sizeof(V) == 12)
            return ValueKind::Struct3x4;
        else if constexpr (sizeof(V) == 16)
            return ValueKind::Struct4x4;
        else {
            static_assert(sizeof(V) == 64, "fixed arrays transfer as 2, 3 or 4 values or a 4x4 matrix");
            return ValueKind::Matrix4x4;
        }
    } else {
        return ValueTypeKind<V>::kind;
    }
}

// Fixed-capacity arrays. Elements a record array reads for a stored count
// (a negative count reads as the capacity).
inline uint64_t FixedArray_ReadCount(int32_t stored, uint64_t capacity) {
    const auto n = static_cast<uint64_t>(static_cast<int64_t>(stored));
    return n < capacity ? n : capacity;
}
// Reads a plain fixed-capacity array's count and elements: those stored
// beyond the capacity are consumed, never written; a negative count fails.
void FixedArray_ReadPlain(BinaryStreamReader* reader, void* elements, uint64_t capacity,
                          uint64_t elementSize);

// Common form of the four adapters: Field and Bool forward to the codec.
template <class Derived>
struct TransferBase {
    template <ValueKind K, class V>
    void FieldOf(const char* name, V& value, uint32_t flags = 0) {
        static_cast<Derived*>(this)->template With<ValueKindCodec<K>>(name, value, flags);
    }
    template <class V>
    void Field(const char* name, V& value, uint32_t flags = 0) {
        FieldOf<DefaultKindOf<V>()>(name, value, flags);
    }
    void Bool(const char* name, uint8_t& value, uint32_t flags = 0) {
        static_cast<Derived*>(this)->template With<BoolByteCodec>(name, value, flags);
    }
    // A record whose fields the checked reader looks up whatever type name
    // the stored record has; elsewhere the same as Struct.
    template <class V, class Body>
    void AnyTypeStruct(const char* name, const char* typeName, V& value, Body&& body, uint32_t flags = 0) {
        static_cast<Derived*>(this)->Struct(name, typeName, value, body, flags);
    }
    // Runs only in the checked reader, with its reader: upgrades of older
    // data and fields the other back ends never see.
    template <class Body>
    void OnCheckedRead(Body&&) {}
};

struct SchemaTransfer : TransferBase<SchemaTransfer> {
    static constexpr TransferBackEnd kBackEnd = TransferBackEnd::Schema;
    static constexpr bool kReads = false;
    explicit SchemaTransfer(SchemaTreeWriter* w) : writer(w) {}
    SchemaTreeWriter* writer;

    StreamFlags Flags() const { return writer->flags; }
    template <class Codec, class V>
    void With(const char* name, V& value, uint32_t flags = 0) {
        Codec::Schema(writer, value, name, flags);
    }
    void Align() { Stream_MarkAligned(writer); }
    // A fixed-capacity array: the array sub-tree under a field of
    // `typeName`; `alignedAfter` where the binary form pads after it.
    template <class E, class Element>
    void FixedArray(const char* name, const char* typeName, E* elements, size_t, const Element& element,
                    bool alignedAfter) {
        static const int32_t kScratchCount = 0;
        Stream_BeginNode(writer, name, typeName, elements, 0);
        Stream_BeginNode(writer, kSchemaArrayFieldName, schema_type::kArray, nullptr, 0);
        SchemaTreeWriter_Current(writer).arrayFlags |= kSchemaNodeIsArray;
        SchemaTree_ValueNode(writer, kSchemaArraySizeName, kScratchCount);
        E scratch{};
        element.Field(*this, scratch);
        SchemaTreeWriter_Current(writer).byteSize = -1;
        Stream_EndNode(writer);
        if (alignedAfter) Stream_MarkAligned(writer);
        Stream_EndNode(writer);
    }
    // One element, default-constructed, describes them all.
    template <class Elements, class Element>
    void Array(const char* name, const char* arrayTypeName, Elements elements, const Element& element,
               uint32_t flags = 0) {
        SchemaTree_ArrayField(
            writer, name, arrayTypeName, &elements,
            [&](SchemaTreeWriter* w) {
                typename Element::Element scratch{};
                SchemaTransfer t{w};
                element.Field(t, scratch);
            },
            flags);
    }
    // Sets the layout version of the open node; gives it back.
    int16_t Version(int16_t current) {
        SchemaTreeWriter_Current(writer).version = current;
        return current;
    }
    template <class V, class Body>
    void Struct(const char* name, const char* typeName, V& value, Body&& body, uint32_t flags = 0) {
        Stream_BeginNode(writer, name, typeName, &value, flags);
        body();
        Stream_EndNode(writer);
    }
};

struct BinaryReadTransfer : TransferBase<BinaryReadTransfer> {
    static constexpr TransferBackEnd kBackEnd = TransferBackEnd::BinaryRead;
    static constexpr bool kReads = true;
    explicit BinaryReadTransfer(BinaryStreamReader* r) : reader(r) {}
    BinaryStreamReader* reader;

    StreamFlags Flags() const { return reader->flags; }
    bool Failed() const { return reader->cache.failed; }
    template <class Codec, class V>
    void With(const char*, V& value, uint32_t = 0) {
        Codec::Read(reader, &value);
    }
    void Align() { BinaryStreamReader_Align(reader); }
    // At most `capacity` stored elements are read; those stored beyond it
    // are consumed and dropped, so the fields after the array stay in step.
    template <class E, class Element>
    void FixedArray(const char*, const char*, E* elements, size_t capacity, const Element& element, bool) {
        if constexpr (Element::kBulk) {
            FixedArray_ReadPlain(reader, elements, capacity, sizeof(E));
        } else {
            int32_t stored = 0;
            BinaryStreamReader_Read(reader, &stored);
            const size_t n = FixedArray_ReadCount(stored, capacity);
            for (size_t i = 0; i < n && !reader->cache.failed; ++i) element.Field(*this, elements[i]);
            const uint64_t surplus = stored > 0 ? static_cast<uint64_t>(stored) - n : 0;
            if (surplus == 0) return;
            // A count no stream this long can hold fails before any element is read.
            if (surplus * element.minimumBytes > BinaryStreamReader_Remaining(&reader->cache)) {
                BinaryStreamReader_Fail(&reader->cache);
                return;
            }
            for (uint64_t i = 0; i < surplus && !reader->cache.failed; ++i) {
                E dropped{};
                element.Field(*this, dropped);
            }
        }
    }
    // The stored count is checked against the bytes left before the
    // destination is sized.
    template <class Elements, class Element>
    void Array(const char*, const char*, Elements elements, const Element& element, uint32_t = 0) {
        if constexpr (Element::kBulk) {
            BinaryStreamReader_ReadPlainArray<typename Element::Element>(
                reader, [&](size_t n) { elements.Resize(n); }, [&] { return elements.Data(); });
        } else {
            BinaryStreamReader_ReadArrayWith(
                reader, element.minimumBytes, [&](size_t n) { elements.Resize(n); },
                [&](size_t i) { return &elements.At(i); },
                [&](typename Element::Element* e, BinaryStreamReader*) { element.Field(*this, *e); });
        }
    }
    int16_t Version(int16_t current) { return current; }
    template <class V, class Body>
    void Struct(const char*, const char*, V&, Body&& body, uint32_t = 0) {
        body();
    }
};

struct BinaryWriteTransfer : TransferBase<BinaryWriteTransfer> {
    static constexpr TransferBackEnd kBackEnd = TransferBackEnd::BinaryWrite;
    static constexpr bool kReads = false;
    explicit BinaryWriteTransfer(BinaryStreamWriter* w) : writer(w) {}
    BinaryStreamWriter* writer;

    StreamFlags Flags() const { return writer->flags; }
    template <class Codec, class V>
    void With(const char*, V& value, uint32_t = 0) {
        Codec::Write(writer, value);
    }
    void Align() { BinaryStreamWriter_Align(writer); }
    template <class E, class Element>
    void FixedArray(const char*, const char*, E* elements, size_t capacity, const Element& element, bool) {
        BinaryStreamWriter_Write(writer, static_cast<int32_t>(capacity));
        if constexpr (Element::kBulk) {
            BinaryStreamWriter_WriteSlow(&writer->cache, elements, capacity * sizeof(E));
        } else {
            for (size_t i = 0; i < capacity; ++i) element.Field(*this, elements[i]);
        }
    }
    template <class Elements, class Element>
    void Array(const char*, const char*, Elements elements, const Element& element, uint32_t = 0) {
        const size_t count = elements.Count();
        if constexpr (Element::kBulk) {
            BinaryStreamWriter_WritePlainArray<typename Element::Element>(
                writer, std::span<const typename Element::Element>(elements.Data(), count));
        } else {
            BinaryStreamWriter_Write(writer, static_cast<int32_t>(count));
            for (size_t i = 0; i < count; ++i) element.Field(*this, elements.At(i));
            BinaryStreamWriter_Align(writer);
        }
    }
    int16_t Version(int16_t current) { return current; }
    template <class V, class Body>
    void Struct(const char*, const char*, V&, Body&& body, uint32_t = 0) {
        body();
    }
};

struct CheckedReadTransfer : TransferBase<CheckedReadTransfer> {
    static constexpr TransferBackEnd kBackEnd = TransferBackEnd::CheckedRead;
    static constexpr bool kReads = true;
    explicit CheckedReadTransfer(CheckedFieldReader* r) : reader(r) {}
    CheckedFieldReader* reader;

    StreamFlags Flags() const { return reader->flags; }
    bool Failed() const { return reader->cache.failed; }
    template <class Codec, class V>
    void With(const char* name, V& value, uint32_t = 0) {
        Codec::Checked(reader, &value, name);
    }
    // Padding is found through the stored tree.
    void Align() {}
    // The count starts at the capacity, so a stored array without its size
    // reads the capacity; at most `capacity` elements are read.
    template <class E, class Element>
    void FixedArray(const char* name, const char* typeName, E* elements, size_t capacity,
                    const Element& element, bool) {
        int32_t stored = static_cast<int32_t>(capacity);
        if (!Stream_BeginArrayField(reader, name, typeName, &stored)) return;
        const size_t n = FixedArray_ReadCount(stored, capacity);
        if (stored != 0)
            CheckedFieldReader_ReadArrayElements(
                reader, element.typeName, Element::kCompound, static_cast<int32_t>(n),
                [elements](int32_t i) { return &elements[i]; },
                [&](E* e, CheckedFieldReader* r) { element.Direct(r, *e); });
        CheckedFieldReader_PopArrayPosition(reader);
        Stream_AlignAfterField(reader);
    }
    template <class Elements, class Element>
    void Array(const char* name, const char* arrayTypeName, Elements elements, const Element& element,
               uint32_t = 0) {
        CheckedFieldReader_ReadArrayWith(
            reader, name, arrayTypeName, element.typeName, Element::kCompound,
            static_cast<int32_t>(elements.Count()),
            [&](int32_t n) { elements.Resize(static_cast<size_t>(n > 0 ? n : 0)); },
            [&](int32_t i) { return &elements.At(static_cast<size_t>(i)); },
            [&](typename Element::Element* e, CheckedFieldReader* r) { element.Direct(r, *e); });
    }
    // Declares the running layout version of the open node and answers the
    // stored one, which the transfer's upgrade hooks branch on.
    int16_t Version(int16_t current) {
        const int16_t stored = CheckedFieldReader_StoredVersion(reader);
        reader->treeCursor->expectedVersion = current;
        return stored;
    }
    // A stored record of another type goes through the stream's conversion
    // routine; an absent one keeps its fields.
    template <class V, class Body>
    void Struct(const char* name, const char* typeName, V& value, Body&& body, uint32_t = 0) {
        value_transfer_detail::ReadNamed(reader, &value, name, typeName, 1,
                                         [&](void*, CheckedFieldReader*) { body(); });
    }
    template <class V, class Body>
    void AnyTypeStruct(const char* name, const char* typeName, V&, Body&& body, uint32_t = 0) {
        if (Stream_BeginNamedField(reader, name, typeName, nullptr, 1) == 0) return;
        body();
        Stream_AlignAfterField(reader);
    }
    template <class Body>
    void OnCheckedRead(Body&& body) {
        body(reader);
    }
};

// The reference remap of a copy: each reference goes through the context's
// remapper (stored back in write-back mode), every other field is passed
// over, and elements are visited in stored order. A member whose schema node
// carries flags has them pushed as the remap flags around it, as the flags
// the remapper is asked under.
struct RemapTransfer : TransferBase<RemapTransfer> {
    static constexpr TransferBackEnd kBackEnd = TransferBackEnd::Remap;
    static constexpr bool kReads = false;
    explicit RemapTransfer(RemapContext* c) : context(c) {}
    RemapContext* context;

    StreamFlags Flags() const { return context->flags; }
    template <class Codec, class V>
    void With(const char*, V& value, uint32_t flags = 0) {
        if constexpr (CodecRemaps<Codec, V>) Under(flags, [&] { Codec::Remap(context, &value); });
    }
    void Align() {}
    // Every writer stores the capacity: so many elements are visited.
    template <class E, class Element>
    void FixedArray(const char*, const char*, E* elements, size_t capacity, const Element& element, bool) {
        if constexpr (Element::kRemaps)
            for (size_t i = 0; i < capacity; ++i) element.Field(*this, elements[i]);
    }
    template <class Elements, class Element>
    void Array(const char*, const char*, Elements elements, const Element& element, uint32_t flags = 0) {
        Under(flags, [&] {
            if constexpr (Element::kRemaps)
                for (size_t i = 0, n = elements.Count(); i < n; ++i) element.Field(*this, elements.At(i));
        });
    }
    int16_t Version(int16_t current) { return current; }
    template <class V, class Body>
    void Struct(const char*, const char*, V&, Body&& body, uint32_t flags = 0) {
        Under(flags, body);
    }

private:
    template <class Body>
    void Under(uint32_t flags, Body&& body) {
        if (flags == 0) return body();
        RemapContext_PushFlags(context, flags);
        body();
        RemapContext_PopFlags(context);
    }
};

// A class's remap entry: its one transfer run against the remap back end.
// The touched byte is cleared first, so a class without references leaves
// it clear; after a reference it says whether that one was stored back.
template <class Object, void (*Transfer)(Object&, RemapTransfer&)>
void RemapTransfer_Run(Object* object, RemapContext* context) {
    context->touched = 0;
    RemapTransfer t{context};
    Transfer(*object, t);
}

template <class E, class Body>
void RecordElement<E, Body>::Direct(CheckedFieldReader* r, E& e) const {
    CheckedReadTransfer t{r};
    body(e, t);
}

template <class T>
inline constexpr bool kIsCheckedRead = T::kBackEnd == TransferBackEnd::CheckedRead;

}  // namespace orrery

// Declares a class's one transfer in its header, for the .cpp that
// defines it to instantiate (ORRERY_INSTANTIATE_TRANSFER).
#define ORRERY_DECLARE_TRANSFER(Type) \
    template <class T>                \
    void Type##_Transfer(Type& c, T& t)
