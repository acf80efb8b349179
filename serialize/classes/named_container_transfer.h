// The transfers of a named container (objects/named_containers/named_container.h): binary
// read and write, schema and checked read over its one transfer, which is
// defined here so that every back end (the remap and JSON ones too) runs it:
//   RemapTransfer_Run<NamedContainer, NamedContainer_Transfer>(container, context);
#pragma once

#include <cstring>
#include <utility>
#include <vector>

#include "objects/named_containers/named_container.h"
#include "serialize/streams/binary_stream_reader.h"
#include "serialize/streams/binary_stream_writer.h"
#include "serialize/streams/checked_field_reader.h"
#include "serialize/classes/map_entry_transfer.h"
#include "serialize/transfer/object_reference_transfer.h"
#include "serialize/transfer/schema_tree_writer.h"
#include "serialize/transfer/transfer.h"

namespace orrery {

namespace named_container_transfer_detail {

inline constexpr uint32_t kNameNodeFlags = 0x80001;
inline constexpr const char* kNameField = "name";
inline constexpr const char* kEntriesField = "entries";
inline constexpr const char* kReferencesField = "references";
inline constexpr const char* kStringsField = "strings";
inline constexpr const char* kTagField = "tag";
inline constexpr const char* kFlagField = "flag";
inline constexpr const char* kMapTypeName = "map";
inline constexpr const char* kPairTypeName = "pair";
inline constexpr const char* kPairKeyName = "first";
inline constexpr const char* kPairValueName = "second";
// The least bytes one stored entry occupies: its key.
inline constexpr uint64_t kStoredEntryMinimumBytes = sizeof(MapEntryKey);

using StagedEntry = std::pair<MapEntryKey, MapEntryValue>;

inline size_t NameLength(const RefString& name) {
    return name.chars != nullptr ? std::strlen(name.chars) : 0;
}

inline void AssignName(RefString* name, const ShortString& text) {
    RefString_Assign(name, ShortString_CStr(text), static_cast<int32_t>(ShortString_Size(text)),
                     kMemoryLabelString);
}

// The name is a shared string in memory and a string field when stored; it
// is replaced only by a string read whole.
struct ContainerNameCodec {
    static void Schema(SchemaTreeWriter* w, const RefString&, const char* name, uint32_t flags) {
        SchemaTree_StringField(w, name, flags);
    }
    static void Checked(CheckedFieldReader* r, RefString* v, const char* name) {
        ConversionRoutine conversion = nullptr;
        const int32_t status = Stream_BeginNamedField(r, name, schema_type::kString, &conversion, 0);
        if (status == 0) return;
        if (status > 0) {
            ShortString text;
            ShortString_InitWithLabel(text, kMemoryLabelTemp);
            CheckedFieldReader_ReadString(r, text);
            AssignName(v, text);
            ShortString_Destroy(text);
        }
        Stream_AlignAfterField(r);
    }
    static void Read(BinaryStreamReader* r, RefString* v) {
        ShortString text;
        ShortString_InitWithLabel(text, kMemoryLabelTemp);
        BinaryStreamReader_ReadString(r, text);
        if (!BinaryStreamReader_Failed(r)) AssignName(v, text);
        ShortString_Destroy(text);
    }
    static void Write(BinaryStreamWriter* w, const RefString& v) {
        const size_t length = NameLength(v);
        BinaryStreamWriter_Write(w, static_cast<int32_t>(length));
        if (length != 0) BinaryStreamWriter_WriteSlow(&w->cache, v.chars, length);
        BinaryStreamWriter_Align(w);
    }
};

// The entries pass through a list in key order; readers rebuild the map
// from it, keeping the first of duplicate keys.
struct StagedEntries {
    std::vector<StagedEntry>& staged;
    bool& present;
    size_t Count() const { return staged.size(); }
    void Resize(size_t n) {
        present = true;
        staged.assign(n, {});
    }
    StagedEntry& At(size_t i) { return staged[i]; }
};

}  // namespace named_container_transfer_detail

template <class T>
void NamedContainer_Transfer(NamedContainer& c, T& t) {
    using namespace named_container_transfer_detail;
    t.template With<ContainerNameCodec>(kNameField, c.name, kNameNodeFlags);
    t.Array(kReferencesField, schema_type::kVector, LabeledArrayElements<int32_t>{c.references},
            CodecElement<ValueKindCodec<ValueKind::ObjectRef>, int32_t>{12});
    t.Array(kStringsField, schema_type::kVector, LabeledArrayElements<ShortString>{c.strings},
            CodecElement<StringFieldCodec, ShortString>{4});
    std::vector<StagedEntry> staged;
    if constexpr (!T::kReads) staged.assign(c.entries.begin(), c.entries.end());
    bool present = false;
    size_t complete = 0;  // entries the binary reader read whole
    t.Array(
        kEntriesField, kMapTypeName, StagedEntries{staged, present},
        MakeRecordElement<StagedEntry>(
            kPairTypeName, kStoredEntryMinimumBytes, [&](StagedEntry& entry, auto& et) {
                MapEntryKey_Transfer(entry.first, et, kPairKeyName);
                et.Struct(kPairValueName, kMapEntryValueTypeName, entry.second,
                          [&] { MapEntryValue_Transfer(entry.second, et); });
                if constexpr (std::remove_reference_t<decltype(et)>::kBackEnd == TransferBackEnd::BinaryRead)
                    complete += et.Failed() ? 0 : 1;
            }));
    if constexpr (T::kReads) {
        if (present) {
            if constexpr (T::kBackEnd == TransferBackEnd::BinaryRead) staged.resize(complete);
            c.entries.clear();
            for (const auto& [key, value] : staged)
                c.entries.emplace(key, value);  // an existing key keeps its entry
        }
    } else if constexpr (T::kBackEnd == TransferBackEnd::Remap) {
        // Keys hold no references: the remapped values go back in key order.
        auto remapped = staged.begin();
        for (auto& entry : c.entries) entry.second = (remapped++)->second;
    }
    t.template With<StringFieldCodec>(kTagField, c.tag);
    t.Field(kFlagField, c.flag);
    t.Align();
}

void NamedContainer_BinaryWriteTransfer(NamedContainer* container, BinaryStreamWriter* writer);
// Empties the entries first and keeps the first of duplicate keys; a stored
// count the data cannot hold fails the stream and leaves the entries empty.
void NamedContainer_BinaryReadTransfer(NamedContainer* container, BinaryStreamReader* reader);
void NamedContainer_SchemaTransfer(NamedContainer* container, SchemaTreeWriter* writer);
void NamedContainer_CheckedReadTransfer(NamedContainer* container, CheckedFieldReader* reader);

}  // namespace orrery
