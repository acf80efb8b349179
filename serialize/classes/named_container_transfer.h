// The transfers of a named container (objects/named_containers/named_container.h): binary
// read and write, schema and checked read; its remap is the one transfer run
// against the remap back end:
//   RemapTransfer_Run<NamedContainer, NamedContainer_Transfer>(container, context);
#pragma once

#include "objects/named_containers/named_container.h"
#include "serialize/binary_stream_reader.h"
#include "serialize/binary_stream_writer.h"
#include "serialize/checked_field_reader.h"
#include "serialize/classes/map_entry_transfer.h"
#include "serialize/object_reference_transfer.h"
#include "serialize/schema_tree_writer.h"
#include "serialize/transfer.h"

namespace orrery {

// The container's one transfer; instantiated for the remap back end.
template <class T>
void NamedContainer_Transfer(NamedContainer& container, T& transfer);
extern template void NamedContainer_Transfer(NamedContainer&, RemapTransfer&);

void NamedContainer_BinaryWriteTransfer(NamedContainer* container, BinaryStreamWriter* writer);
// Empties the entries first and keeps the first of duplicate keys; a stored
// count the data cannot hold fails the stream and leaves the entries empty.
void NamedContainer_BinaryReadTransfer(NamedContainer* container, BinaryStreamReader* reader);
void NamedContainer_SchemaTransfer(NamedContainer* container, SchemaTreeWriter* writer);
void NamedContainer_CheckedReadTransfer(NamedContainer* container, CheckedFieldReader* reader);

}  // namespace orrery
