// The JSON back end of the one transfer: each named field becomes a member of
// the writer's current value, under its stored name. Numbers, flags, strings,
// fixed arrays and records are written by their value type, so a field's
// codec needs no JSON form of its own (one whose value is no such type may
// give it: Codec::Json); a reference is its instance id, and values with no
// JSON form (the owner, pointers) are left out.
//
//   ORRERY_STORED_CLASS_ENTRIES(Gizmo, Gizmo_Transfer)   // copy, remap and JSON entries
//
// A writer belongs to one thread at a time.
#pragma once

#include <concepts>
#include <cstring>
#include <string>
#include <type_traits>

#include "core/containers/labeled_array.h"
#include "core/strings/ref_string.h"
#include "serialize/transfer/class_transfer_table.h"
#include "serialize/json/json_value_writer.h"
#include "serialize/cloning/object_cloning.h"
#include "serialize/transfer/transfer.h"

namespace orrery {

namespace json_transfer_detail {

template <class V>
concept PairLike = requires(const V& v) {
    v.x;
    v.y;
};
template <class V>
concept HasZ = requires(const V& v) {
    v.z;
};
template <class V>
concept HasW = requires(const V& v) {
    v.w;
};
template <class V>
inline constexpr bool IsLabeledArray = false;
template <class E>
inline constexpr bool IsLabeledArray<LabeledArray<E>> = true;
// A record that is one fixed array and nothing else ({ float values[4]; }).
template <class V>
constexpr bool IsArrayRecord() {
    if constexpr (requires(const V& v) { v.values; })
        return std::is_array_v<decltype(V::values)> && sizeof(V) == sizeof(V::values);
    else
        return false;
}

// A matrix record: its elements are its one array member.
template <class V>
concept MatrixLike = requires(const V& v) { v.m; } && std::is_array_v<decltype(V::m)>;

template <class Codec, class V>
concept OwnJsonForm = requires(JsonValue& out, const V& v, JsonAllocator& allocator) {
    Codec::Json(out, v, allocator);
};

// Sets `out` from a value; false for a value with no JSON form.
template <class V>
bool ToJson(JsonValue& out, const V& value, JsonAllocator& allocator, bool asBool) {
    if constexpr (std::is_same_v<V, bool>) {
        out.SetBool(value);
    } else if constexpr (std::is_enum_v<V>) {
        return ToJson(out, static_cast<std::underlying_type_t<V>>(value), allocator, false);
    } else if constexpr (std::is_integral_v<V>) {
        if (asBool) {
            out.SetBool(value != 0);
        } else if constexpr (std::is_signed_v<V>) {
            out.SetInt64(static_cast<int64_t>(value));
        } else {
            out.SetUint64(static_cast<uint64_t>(value));
        }
    } else if constexpr (std::is_floating_point_v<V>) {
        out.SetDouble(static_cast<double>(value));
    } else if constexpr (std::is_array_v<V> || IsLabeledArray<V>) {
        // Fixed arrays, and byte or short arrays stored as one field.
        out.SetArray();
        for (const auto& element : value) {
            JsonValue item;
            if (!ToJson(item, element, allocator, false)) return false;
            out.PushBack(item, allocator);
        }
    } else if constexpr (std::is_same_v<V, ShortString>) {
        out.SetString(ShortString_CStr(value), static_cast<rapidjson::SizeType>(ShortString_Size(value)),
                      allocator);
    } else if constexpr (std::is_same_v<V, std::string>) {
        out.SetString(value.data(), static_cast<rapidjson::SizeType>(value.size()), allocator);
    } else if constexpr (std::is_same_v<V, RefString>) {
        const char* chars = value.chars != nullptr ? value.chars : "";
        out.SetString(chars, static_cast<rapidjson::SizeType>(std::strlen(chars)), allocator);
    } else if constexpr (MatrixLike<V>) {
        return ToJson(out, value.m, allocator, false);
    } else if constexpr (PairLike<V>) {
        // Vectors of two to four components, in component order.
        out.SetArray();
        const auto push = [&](const auto& component) {
            JsonValue item;
            ToJson(item, component, allocator, false);
            out.PushBack(item, allocator);
        };
        push(value.x);
        push(value.y);
        if constexpr (HasZ<V>) push(value.z);
        if constexpr (HasW<V>) push(value.w);
    } else if constexpr (IsArrayRecord<V>()) {
        return ToJson(out, value.values, allocator, false);
    } else {
        return false;
    }
    return true;
}

}  // namespace json_transfer_detail

struct JsonWriteTransfer : TransferBase<JsonWriteTransfer> {
    static constexpr TransferBackEnd kBackEnd = TransferBackEnd::Json;
    static constexpr bool kReads = false;
    explicit JsonWriteTransfer(ValueWriter* w) : writer(w) {}
    ValueWriter* writer;

    StreamFlags Flags() const { return writer->flags; }
    template <class Codec, class V>
    void With(const char* name, V& value, uint32_t = 0) {
        if (name == nullptr || *name == '\0') return;
        if constexpr (requires { Codec::Fields(value, *this); }) {
            // A record whose codec names its fields through a transfer of
            // their own is written as that record.
            Struct(name, nullptr, value, [&] { Codec::Fields(value, *this); });
        } else if constexpr (json_transfer_detail::OwnJsonForm<Codec, V>) {
            JsonValue member;
            Codec::Json(member, value, Allocator());
            Add(name, member);
        } else if constexpr (requires { { Codec::Id(value) } -> std::same_as<int32_t>; }) {
            // A codec that stores an object by its id writes the id, as the
            // reference fields stored by id do.
            JsonValue member(Codec::Id(value));
            Add(name, member);
        } else {
            JsonValue member;
            if (json_transfer_detail::ToJson(member, value, Allocator(),
                                             std::is_same_v<Codec, BoolByteCodec>))
                Add(name, member);
        }
    }
    void Align() {}
    template <class E, class Element>
    void FixedArray(const char* name, const char*, E* elements, size_t capacity, const Element& element, bool) {
        WriteArray(name, capacity, [&](size_t i) -> E& { return elements[i]; }, element);
    }
    template <class Elements, class Element>
    void Array(const char* name, const char*, Elements elements, const Element& element, uint32_t = 0) {
        WriteArray(name, elements.Count(), [&](size_t i) -> auto& { return elements.At(i); }, element);
    }
    int16_t Version(int16_t current) { return current; }
    template <class V, class Body>
    void Struct(const char* name, const char*, V&, Body&& body, uint32_t = 0) {
        JsonValue record(rapidjson::kObjectType);
        Into(record, body);
        Add(name, record);
    }

private:
    JsonAllocator& Allocator() { return writer->root.GetAllocator(); }
    void Add(const char* name, JsonValue& value) {
        const FieldName field{name, static_cast<uint32_t>(std::strlen(name))};
        ValueWriter_AddMember(*writer, writer->current, &field, value);
    }
    template <class Body>
    void Into(JsonValue& value, Body&& body) {
        JsonValue* parent = writer->current;
        writer->current = &value;
        body();
        writer->current = parent;
    }
    // Each element is written as the "data" member of a scratch object and
    // taken out of it, so elements take the form their own fields give.
    template <class At, class Element>
    void WriteArray(const char* name, size_t count, At&& at, const Element& element) {
        JsonValue array(rapidjson::kArrayType);
        for (size_t i = 0; i < count; ++i) {
            JsonValue scratch(rapidjson::kObjectType);
            Into(scratch, [&] { element.Field(*this, at(i)); });
            auto found = scratch.FindMember(kSchemaArrayDataName);
            if (found != scratch.MemberEnd()) array.PushBack(found->value, Allocator());
        }
        Add(name, array);
    }
};

namespace json_transfer_detail {

template <class Object, void (*Json)(Object&, JsonWriteTransfer&)>
void JsonEntry(EngineObject* object, ValueWriter* writer) {
    JsonWriteTransfer t{writer};
    Json(*static_cast<Object*>(object), t);
}

}  // namespace json_transfer_detail

// The copy, remap, JSON, schema and checked-read entries of a class over its
// one transfer.
template <class Object, void (*Write)(Object&, BinaryWriteTransfer&), void (*Read)(Object&, BinaryReadTransfer&),
          void (*Remap)(Object&, RemapTransfer&), void (*Json)(Object&, JsonWriteTransfer&),
          void (*Schema)(Object&, SchemaTransfer&), void (*Checked)(Object&, CheckedReadTransfer&)>
inline constexpr CloneTransferEntries kStoredClassEntriesOf{
    &transfer_entry_detail::WriteEntry<Object, Write>,
    &transfer_entry_detail::ReadEntry<Object, Read>,
    &transfer_entry_detail::RemapEntry<Object, Remap>,
    &json_transfer_detail::JsonEntry<Object, Json>,
    &transfer_entry_detail::SchemaEntry<Object, Schema>,
    &transfer_entry_detail::CheckedEntry<Object, Checked>,
};

// The same for a class whose stored references a copy keeps as they are:
// no remap entry.
template <class Object, void (*Write)(Object&, BinaryWriteTransfer&), void (*Read)(Object&, BinaryReadTransfer&),
          void (*Json)(Object&, JsonWriteTransfer&), void (*Schema)(Object&, SchemaTransfer&),
          void (*Checked)(Object&, CheckedReadTransfer&)>
inline constexpr CloneTransferEntries kStoredClassEntriesWithoutRemapOf{
    &transfer_entry_detail::WriteEntry<Object, Write>,
    &transfer_entry_detail::ReadEntry<Object, Read>,
    nullptr,
    &json_transfer_detail::JsonEntry<Object, Json>,
    &transfer_entry_detail::SchemaEntry<Object, Schema>,
    &transfer_entry_detail::CheckedEntry<Object, Checked>,
};

// A class whose binary and remap entries are its own named routines (over
// its one transfer or written by hand) keeps them as they are, bytes and all,
// and gains the JSON entry over its one transfer.
template <const CloneTransferEntries* Binary, class Object, void (*Json)(Object&, JsonWriteTransfer&)>
inline constexpr CloneTransferEntries kWithJsonEntryOf{
    Binary->binaryWrite,
    Binary->binaryRead,
    Binary->remap,
    &json_transfer_detail::JsonEntry<Object, Json>,
    Binary->schema,
    Binary->checkedRead,
};

}  // namespace orrery

#define ORRERY_STORED_CLASS_ENTRIES_WITHOUT_REMAP(Type, Transfer)                                         \
    (&::orrery::kStoredClassEntriesWithoutRemapOf<Type, &Transfer<::orrery::BinaryWriteTransfer>,         \
                                                  &Transfer<::orrery::BinaryReadTransfer>,                \
                                                  &Transfer<::orrery::JsonWriteTransfer>,                 \
                                                  &Transfer<::orrery::SchemaTransfer>,                    \
                                                  &Transfer<::orrery::CheckedReadTransfer>>)

// Transfer names a function template over the back ends: (Type&, T&).
#define ORRERY_STORED_CLASS_ENTRIES(Type, Transfer)                                                       \
    (&::orrery::kStoredClassEntriesOf<Type, &Transfer<::orrery::BinaryWriteTransfer>,                    \
                                      &Transfer<::orrery::BinaryReadTransfer>,                           \
                                      &Transfer<::orrery::RemapTransfer>, &Transfer<::orrery::JsonWriteTransfer>, \
                                      &Transfer<::orrery::SchemaTransfer>, &Transfer<::orrery::CheckedReadTransfer>>)

// Instantiates a transfer declared in a header and defined in one .cpp for
// every back end a stored class runs.
#define ORRERY_INSTANTIATE_TRANSFER(Type, Transfer)                      \
    template void Transfer(Type&, ::orrery::SchemaTransfer&);           \
    template void Transfer(Type&, ::orrery::CheckedReadTransfer&);      \
    template void Transfer(Type&, ::orrery::BinaryReadTransfer&);       \
    template void Transfer(Type&, ::orrery::BinaryWriteTransfer&);      \
    template void Transfer(Type&, ::orrery::RemapTransfer&);            \
    template void Transfer(Type&, ::orrery::JsonWriteTransfer&)
