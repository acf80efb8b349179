/*
 * Gives callers plain functions over the field templates for an entry's key, value and tail. Each
 * builds a short-lived back end over the caller's stream and runs the matching template; the
 * value's template runs the tail's as its last step. Nothing here opens the enclosing node or
 * returns a result, so for the schema and checked forms the caller opens that node first, and
 * failure has to be asked of the stream.
 */
#include "serialize/classes/map_entry_transfer.h"

namespace orrery {

void MapEntryKey_SchemaTransfer(SchemaTreeWriter* writer, const MapEntryKey* key, const char* fieldName) {
    SchemaTransfer t{writer};
    // The template takes a mutable reference because readers fill the key through it. The schema
    // back end must not write through this cast, as callers may pass a const object.
    MapEntryKey_Transfer(*const_cast<MapEntryKey*>(key), t, fieldName);
}
void MapEntryKey_CheckedRead(CheckedFieldReader* reader, MapEntryKey* key, const char* fieldName) {
    CheckedReadTransfer t{reader};
    MapEntryKey_Transfer(*key, t, fieldName);
}
void MapEntryKey_Read(MapEntryKey* key, BinaryStreamReader* reader) {
    BinaryReadTransfer t{reader};
    // No field name is needed, as the binary form holds just the 24 bytes of values and id.
    MapEntryKey_Transfer(*key, t, nullptr);
}
void MapEntryKey_Write(const MapEntryKey* key, BinaryStreamWriter* writer) {
    BinaryWriteTransfer t{writer};
    MapEntryKey_Transfer(*const_cast<MapEntryKey*>(key), t, nullptr);
}

void EntryTail_Read(BinaryStreamReader* reader, MapEntryTail* tail) {
    BinaryReadTransfer t{reader};
    MapEntryTail_Transfer(*tail, t);
}
void EntryTail_Write(BinaryStreamWriter* writer, const MapEntryTail* tail) {
    BinaryWriteTransfer t{writer};
    MapEntryTail_Transfer(*const_cast<MapEntryTail*>(tail), t);
}
void EntryTail_CheckedRead(CheckedFieldReader* reader, MapEntryTail* tail) {
    CheckedReadTransfer t{reader};
    MapEntryTail_Transfer(*tail, t);
}

void MapEntryValue_Read(MapEntryValue* value, BinaryStreamReader* reader) {
    BinaryReadTransfer t{reader};
    MapEntryValue_Transfer(*value, t);
}
void MapEntryValue_Write(const MapEntryValue* value, BinaryStreamWriter* writer) {
    BinaryWriteTransfer t{writer};
    MapEntryValue_Transfer(*const_cast<MapEntryValue*>(value), t);
}
void MapEntryValue_CheckedRead(CheckedFieldReader* reader, MapEntryValue* value) {
    CheckedReadTransfer t{reader};
    MapEntryValue_Transfer(*value, t);
}
void MapEntryValue_SchemaTransfer(SchemaTreeWriter* writer, const MapEntryValue* value) {
    SchemaTransfer t{writer};
    MapEntryValue_Transfer(*const_cast<MapEntryValue*>(value), t);
}

}  // namespace orrery
