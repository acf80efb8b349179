// The stored form of a draw-order group: the base component, then five
// fields (10 bytes) and padding to 4.
#pragma once

#include "objects/draw_order_group.h"
#include "serialize/binary_stream_reader.h"
#include "serialize/binary_stream_writer.h"
#include "serialize/checked_field_reader.h"
#include "serialize/object_reference_transfer.h"
#include "serialize/schema_tree_writer.h"

namespace orrery {

inline constexpr const char* kDrawOrderGroupTypeName = "DrawOrderGroup";

void DrawOrderGroup_SchemaTransfer(DrawOrderGroup* group, SchemaTreeWriter* writer);
void DrawOrderGroup_CheckedReadTransfer(DrawOrderGroup* group, CheckedFieldReader* reader);
void DrawOrderGroup_BinaryReadTransfer(DrawOrderGroup* group, BinaryStreamReader* reader);
void DrawOrderGroup_BinaryWriteTransfer(DrawOrderGroup* group, BinaryStreamWriter* writer);
// The owner reference only, with the rewritten byte cleared around it.
void DrawOrderGroup_RemapTransfer(DrawOrderGroup* group, RemapContext* context);
// Start-up: the group's binary and remap entries, for cloning.
void DrawOrderGroup_RegisterTransferEntries();

// A 1-byte node with the field name, pointer and flags.
void SchemaTree_ByteNode(SchemaTreeWriter* writer, const void* value, const char* fieldName, uint32_t flags);
// One checked named-field read of a 16-bit or 1-byte value.
void CheckedFieldReader_ReadInt16Field(CheckedFieldReader* reader, int16_t* value, const char* fieldName);
void CheckedFieldReader_ReadByteField(CheckedFieldReader* reader, uint8_t* value, const char* fieldName);

}  // namespace orrery
