// The transfers of the key and value records of a stored keyed collection's
// entries (objects/named_containers/map_entry.h) for the binary reader and writer, the checked
// reader and the schema-tree writer. The collection's own transfer walks the
// entries.
#pragma once

#include "objects/named_containers/map_entry.h"
#include "serialize/streams/binary_stream_reader.h"
#include "serialize/streams/binary_stream_writer.h"
#include "serialize/streams/checked_field_reader.h"
#include "serialize/transfer/schema_tree_writer.h"
#include "serialize/transfer/transfer.h"

namespace orrery {

// The key under the caller's field name; a stored key of another record type
// is read by field name all the same.
template <class T>
void MapEntryKey_Transfer(MapEntryKey& key, T& t, const char* fieldName) {
    t.AnyTypeStruct(fieldName, kMapEntryKeyTypeName, key, [&] {
        t.Field("values", key.values);
        t.Field("id", key.id);
    });
}

template <class T>
void MapEntryTail_Transfer(MapEntryTail& tail, T& t) {
    t.AnyTypeStruct("tail", kMapEntryTailTypeName, tail, [&] {
        t.Field("kind", tail.kind);
        t.Field("weight", tail.weight);
    });
}

// The value's fields, under the node the caller opened.
template <class T>
void MapEntryValue_Transfer(MapEntryValue& value, T& t) {
    t.template FieldOf<ValueKind::ObjectRef>("referenceA", value.referenceA);
    t.template FieldOf<ValueKind::ObjectRef>("referenceB", value.referenceB);
    t.template FieldOf<ValueKind::Struct4x4V2>("quad1", value.quad1);
    t.Field("pair1", value.pair1);
    t.Field("pair2", value.pair2);
    t.Field("quad2", value.quad2);
    t.Field("value1", value.value1);
    t.Field("value2", value.value2);
    MapEntryTail_Transfer(value.tail, t);
}

void MapEntryKey_SchemaTransfer(SchemaTreeWriter* writer, const MapEntryKey* key, const char* fieldName);
void MapEntryKey_CheckedRead(CheckedFieldReader* reader, MapEntryKey* key, const char* fieldName);
void MapEntryKey_Read(MapEntryKey* key, BinaryStreamReader* reader);
void MapEntryKey_Write(const MapEntryKey* key, BinaryStreamWriter* writer);

void MapEntryValue_Read(MapEntryValue* value, BinaryStreamReader* reader);
void MapEntryValue_Write(const MapEntryValue* value, BinaryStreamWriter* writer);
void MapEntryValue_CheckedRead(CheckedFieldReader* reader, MapEntryValue* value);
// The value's fields under the caller's open node, with the names the
// checked read looks up.
void MapEntryValue_SchemaTransfer(SchemaTreeWriter* writer, const MapEntryValue* value);

void EntryTail_Read(BinaryStreamReader* reader, MapEntryTail* tail);
void EntryTail_Write(BinaryStreamWriter* writer, const MapEntryTail* tail);
void EntryTail_CheckedRead(CheckedFieldReader* reader, MapEntryTail* tail);

}  // namespace orrery
