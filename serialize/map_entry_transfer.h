// The transfers of the key and value records of a stored keyed collection's
// entries (objects/map_entry.h) for the binary reader and writer, the checked
// reader and the schema-tree writer. The collection's own transfer walks the
// entries.
#pragma once

#include "objects/map_entry.h"
#include "serialize/binary_stream_reader.h"
#include "serialize/binary_stream_writer.h"
#include "serialize/checked_field_reader.h"
#include "serialize/schema_tree_writer.h"

namespace orrery {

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
