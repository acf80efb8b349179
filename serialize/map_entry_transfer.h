// Key and value records of the entries of a serialized keyed collection, with
// their transfer for the binary reader and writer, the checked reader and the
// schema-tree writer. The collection's own transfer walks the entries.
#pragma once

#include <cstddef>
#include <cstdint>

#include "serialize/binary_stream_reader.h"
#include "serialize/binary_stream_writer.h"
#include "serialize/checked_field_reader.h"
#include "serialize/schema_tree_writer.h"

namespace orrery {

struct MapEntryKey {
  int32_t values[4];
  int64_t id;
};
static_assert(sizeof(MapEntryKey) == 24);
static_assert(offsetof(MapEntryKey, id) == 16);

// The sub-record that ends a value.
struct MapEntryTail {
  int32_t kind;
  float weight;
};
static_assert(sizeof(MapEntryTail) == 8);

struct MapEntryValue {
  int32_t referenceA;  // instance ids, stored as object references
  int32_t referenceB;
  int32_t quad1[4];
  int32_t pair1[2];
  int32_t pair2[2];
  int32_t quad2[4];
  int32_t value1;
  int32_t value2;
  MapEntryTail tail;
};
static_assert(sizeof(MapEntryValue) == 72);
static_assert(offsetof(MapEntryValue, tail) == 64);

inline constexpr const char* kMapEntryKeyTypeName = "MapEntryKey";
inline constexpr const char* kMapEntryValueTypeName = "MapEntryValue";
inline constexpr const char* kMapEntryTailTypeName = "MapEntryTail";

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
