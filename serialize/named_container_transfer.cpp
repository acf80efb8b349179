/*
 * Carries a NamedContainer through binary write and read, schema description, checked read and id
 * remapping. The stored order is name, references, strings, entries, tag, flag; the write, read
 * and schema functions have to agree on it, since the binary form has no field names. The checked
 * read looks fields up by name and can leave a missing one alone. Both readers insert entries
 * through InsertFirst, so they treat repeated keys alike.
 */
#include "serialize/named_container_transfer.h"

#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "serialize/base_component_transfer.h"
#include "serialize/class_transfer_table.h"
#include "serialize/transfer_array_helpers.h"

namespace orrery {
namespace {

constexpr uint32_t kNameNodeFlags = 0x80001;
constexpr const char* kNameField = "name";
constexpr const char* kEntriesField = "entries";
constexpr const char* kReferencesField = "references";
constexpr const char* kStringsField = "strings";
constexpr const char* kTagField = "tag";
constexpr const char* kFlagField = "flag";
constexpr const char* kMapTypeName = "map";
constexpr const char* kPairTypeName = "pair";
constexpr const char* kPairKeyName = "first";
constexpr const char* kPairValueName = "second";
// The least bytes one stored entry occupies: its key.
constexpr uint64_t kStoredEntryMinimumBytes = sizeof(MapEntryKey);

size_t NameLength(const RefString& name) { return name.chars != nullptr ? std::strlen(name.chars) : 0; }

void AssignName(NamedContainer* container, const ShortString& text) {
    RefString_Assign(&container->name, ShortString_CStr(text), static_cast<int32_t>(ShortString_Size(text)),
                     kMemoryLabelString);
}

void InsertFirst(NamedContainer* container, const MapEntryKey& key, const MapEntryValue& value) {
    container->entries.emplace(key, value);  // an existing key keeps its entry
}

}  // namespace

void NamedContainer_BinaryWriteTransfer(NamedContainer* container, BinaryStreamWriter* writer) {
    // The name is not a ShortString, so its string form is written by hand as length, bytes and
    // padding, which the read side takes back with BinaryStreamReader_ReadString. A five-byte name
    // gives the length 5, its 5 bytes and then the alignment; a null or empty one gives the length
    // 0 and no bytes.
    const size_t nameLength = NameLength(container->name);
    BinaryStreamWriter_Write(writer, static_cast<int32_t>(nameLength));
    if (nameLength != 0)
        BinaryStreamWriter_WriteSlow(&writer->cache, container->name.chars, nameLength);
    BinaryStreamWriter_Align(writer);
    BinaryStreamWriter_WriteArrayWith<int32_t>(
        writer, std::span<const int32_t>(container->references.data, container->references.count),
        [](const int32_t& id, BinaryStreamWriter* w) { BinaryStreamWriter_WriteObjectRef(&id, w); });
    BinaryStreamWriter_WriteArrayWith<ShortString>(
        writer, std::span<const ShortString>(container->strings.data, container->strings.count),
        [](const ShortString& s, BinaryStreamWriter* w) { BinaryStreamWriter_WriteString(w, s); });
    // The count goes first because the reader bounds its loop by it; the entries follow in the
    // map's own iteration order.
    BinaryStreamWriter_Write(writer, static_cast<int32_t>(container->entries.size()));
    for (const auto& [key, value] : container->entries) {
        MapEntryKey_Write(&key, writer);
        MapEntryValue_Write(&value, writer);
    }
    BinaryStreamWriter_WriteString(writer, container->tag);
    BinaryStreamWriter_Write(writer, container->flag);
    // The reader aligns at the same place, so whatever follows the container starts at the same
    // offset on both sides.
    BinaryStreamWriter_Align(writer);
}

void NamedContainer_BinaryReadTransfer(NamedContainer* container, BinaryStreamReader* reader) {
    ShortString text;
    ShortString_InitWithLabel(text, kMemoryLabelTemp);
    BinaryStreamReader_ReadString(reader, text);
    // A failed read keeps the old name instead of taking a partly read text.
    if (!BinaryStreamReader_Failed(reader))
        AssignName(container, text);
    ShortString_Destroy(text);
    BinaryStreamReader_ReadArrayWith(
        reader, 12, [&](size_t n) { LabeledArray_Resize(container->references, n); },
        [&](size_t i) { return &container->references[i]; },
        [](int32_t* id, BinaryStreamReader* r) { BinaryStreamReader_ReadObjectRef(id, r); });
    BinaryStreamReader_ReadArrayWith(
        reader, 4, [&](size_t n) { TransferArray_Resize(container->strings, static_cast<int32_t>(n)); },
        [&](size_t i) { return &container->strings[i]; },
        [](ShortString* s, BinaryStreamReader* r) { BinaryStreamReader_ReadString(r, *s); });
    // Cleared up front: after a failure in the loop below, the container holds the entries read
    // whole before it and none of the old ones.
    container->entries.clear();
    const int64_t count = BinaryStreamReader_ReadCount(reader, kStoredEntryMinimumBytes);
    // The failure test ends the loop early; without it, a large count on a short stream would run
    // through all remaining rounds. A count of zero or less runs none.
    for (int64_t i = 0; i < count && !BinaryStreamReader_Failed(reader); ++i) {
        MapEntryKey key{};
        MapEntryValue value{};
        MapEntryKey_Read(&key, reader);
        MapEntryValue_Read(&value, reader);
        // Tested again after both reads, so an entry cut short in its key or value is dropped and
        // not inserted half filled.
        if (!BinaryStreamReader_Failed(reader))
            InsertFirst(container, key, value);
    }
    BinaryStreamReader_ReadString(reader, container->tag);
    BinaryStreamReader_Read(reader, &container->flag);
    BinaryStreamReader_Align(reader);
}

void NamedContainer_SchemaTransfer(NamedContainer* container, SchemaTreeWriter* writer) {
    SchemaTree_ClassRoot(writer, kNamedContainerTypeName, container, [&] {
        SchemaTree_StringField(writer, kNameField, kNameNodeFlags);
        // The element nodes are described by samples and not by the container's contents, so an
        // empty list yields the same element nodes as a full one.
        SchemaTree_ArrayField(writer, kReferencesField, schema_type::kVector, &container->references,
                              [](SchemaTreeWriter* w) {
                                  // Static, so the address given to the node outlives this lambda
                                  // call.
                                  static const int32_t kScratch = 0;
                                  Stream_BeginNode(w, kSchemaArrayDataName, "ref", &kScratch, 0);
                                  SchemaTree_ObjectRefNodes(&kScratch, w);
                                  Stream_EndNode(w);
                              });
        SchemaTree_ArrayField(writer, kStringsField, schema_type::kVector, &container->strings,
                              [](SchemaTreeWriter* w) { SchemaTree_StringField(w, kSchemaArrayDataName); });
        SchemaTree_ArrayField(writer, kEntriesField, kMapTypeName, &container->entries, [](SchemaTreeWriter* w) {
            static const MapEntryKey kKey{};
            static const MapEntryValue kValue{};
            // One pair node describes the form of an entry, with the key under "first" and the
            // value under "second", the names the checked read asks for.
            Stream_BeginNode(w, kSchemaArrayDataName, kPairTypeName, &kKey, 0);
            MapEntryKey_SchemaTransfer(w, &kKey, kPairKeyName);
            Stream_BeginNode(w, kPairValueName, kMapEntryValueTypeName, &kValue, 0);
            // MapEntryValue_SchemaTransfer opens no node for the value itself, so the one around
            // it has to be open here.
            MapEntryValue_SchemaTransfer(w, &kValue);
            Stream_EndNode(w);
            Stream_EndNode(w);
        });
        SchemaTree_StringField(writer, kTagField);
        SchemaTree_ValueNode(writer, kFlagField, container->flag);
        // Matches the alignment that ends the binary form.
        Stream_MarkAligned(writer);
    });
}

void NamedContainer_CheckedReadTransfer(NamedContainer* container, CheckedFieldReader* reader) {
    CheckedFieldReader_ClassRoot(reader, kNamedContainerTypeName, container, [&] {
        ShortString text;
        ShortString_InitWithLabel(text, kMemoryLabelTemp);
        ConversionRoutine conversion = nullptr;
        if (int32_t status = Stream_BeginNamedField(reader, kNameField, schema_type::kString, &conversion, 0);
            status != 0) {
            // Only a positive status reads text, otherwise the name stays. The align step below
            // follows either way, since the field was begun.
            if (status > 0) {
                CheckedFieldReader_ReadString(reader, text);
                AssignName(container, text);
            }
            Stream_AlignAfterField(reader);
        }
        ShortString_Destroy(text);
        CheckedFieldReader_ReadArrayWith(
            reader, kReferencesField, schema_type::kVector, "ref", 1, static_cast<int32_t>(container->references.count),
            [&](int32_t n) { TransferArray_Resize(container->references, n); },
            [&](int32_t i) { return &container->references[static_cast<size_t>(i)]; },
            [](int32_t* id, CheckedFieldReader* r) { CheckedFieldReader_ReadObjectRef(id, r); });
        CheckedFieldReader_ReadArrayWith(
            reader, kStringsField, schema_type::kVector, schema_type::kString, 0,
            static_cast<int32_t>(container->strings.count),
            [&](int32_t n) { TransferArray_Resize(container->strings, n); },
            [&](int32_t i) { return &container->strings[static_cast<size_t>(i)]; },
            [](ShortString* s, CheckedFieldReader* r) { CheckedFieldReader_ReadString(r, *s); });
        // Entries are gathered in a list first, because a key has to be complete before it can
        // take its place in the map.
        std::vector<std::pair<MapEntryKey, MapEntryValue>> stored;
        bool present = false;
        CheckedFieldReader_ReadArrayWith(
            reader, kEntriesField, kMapTypeName, kPairTypeName, 1, static_cast<int32_t>(container->entries.size()),
            [&](int32_t n) {
                // Tells an empty stored map from a field that was not delivered: a call with n = 0
                // clears the entries below, while no call at all keeps them.
                present = true;
                stored.assign(static_cast<size_t>(n > 0 ? n : 0), {});
            },
            [&](int32_t i) { return &stored[static_cast<size_t>(i)]; },
            [](std::pair<MapEntryKey, MapEntryValue>* entry, CheckedFieldReader* r) {
                MapEntryKey_CheckedRead(r, &entry->first, kPairKeyName);
                // MapEntryValue_CheckedRead begins no field for the value itself, so that happens
                // here. If the field is absent, the value stays as the list initialized it.
                if (int32_t status = Stream_BeginNamedField(r, kPairValueName, kMapEntryValueTypeName, nullptr, 1);
                    status != 0) {
                    if (status > 0)
                        MapEntryValue_CheckedRead(r, &entry->second);
                    Stream_AlignAfterField(r);
                }
            });
        if (present) {
            container->entries.clear();
            // Walked in stored order, so of two entries with equal keys the earlier one stays, as
            // in the binary read.
            for (const auto& [key, value] : stored)
                InsertFirst(container, key, value);
        }
        CheckedFieldReader_ReadStringField(reader, kTagField, container->tag);
        CheckedFieldReader_ReadValue(reader, kFlagField, &container->flag);
    });
}

void NamedContainer_RemapTransfer(NamedContainer* container, RemapContext* context) {
    // One context can serve several objects in a row, as in ObjectGraph_CopyState, so the mark
    // left by the previous one is reset.
    context->touched = 0;
    for (int32_t& id : container->references)
        RemapContext_RemapObjectRef(&id, context);
}

void NamedContainer_RegisterTransferEntries() {
    ClassTransferTable_Register(NamedContainer_Class(),
                                &kCloneEntriesOf<NamedContainer, NamedContainer_BinaryWriteTransfer,
                                                 NamedContainer_BinaryReadTransfer, NamedContainer_RemapTransfer>);
}

}  // namespace orrery
