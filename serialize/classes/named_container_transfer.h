// The transfers of a named container (objects/named_containers/named_container.h): binary
// read and write, schema, checked read, remap, and its entries for cloning.
#pragma once

#include "objects/named_containers/named_container.h"
#include "serialize/binary_stream_reader.h"
#include "serialize/binary_stream_writer.h"
#include "serialize/checked_field_reader.h"
#include "serialize/classes/map_entry_transfer.h"
#include "serialize/object_reference_transfer.h"
#include "serialize/schema_tree_writer.h"

namespace orrery {

void NamedContainer_BinaryWriteTransfer(NamedContainer* container, BinaryStreamWriter* writer);
// Empties the entries first and keeps the first of duplicate keys; a stored
// count the data cannot hold fails the stream and leaves the entries empty.
void NamedContainer_BinaryReadTransfer(NamedContainer* container, BinaryStreamReader* reader);
void NamedContainer_SchemaTransfer(NamedContainer* container, SchemaTreeWriter* writer);
void NamedContainer_CheckedReadTransfer(NamedContainer* container, CheckedFieldReader* reader);
void NamedContainer_RemapTransfer(NamedContainer* container, RemapContext* context);
// Start-up: the container's binary and remap entries, for cloning.
void NamedContainer_RegisterTransferEntries();

}  // namespace orrery
