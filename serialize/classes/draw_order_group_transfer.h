// The stored form of a draw-order group: the base component, then five
// fields (10 bytes) and padding to 4.
#pragma once

#include "objects/entities/draw_order_group.h"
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
// The owner reference is the group's only one.
void DrawOrderGroup_RemapTransfer(DrawOrderGroup* group, RemapContext* context);

}  // namespace orrery
