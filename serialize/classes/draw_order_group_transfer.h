// The stored form of a draw-order group: the base component, then five
// fields (10 bytes) and padding to 4.
#pragma once

#include "objects/entities/draw_order_group.h"
#include "serialize/transfer/base_component_transfer.h"
#include "serialize/streams/binary_stream_reader.h"
#include "serialize/streams/binary_stream_writer.h"
#include "serialize/streams/checked_field_reader.h"
#include "serialize/transfer/object_reference_transfer.h"
#include "serialize/transfer/schema_tree_writer.h"
#include "serialize/transfer/transfer.h"

namespace orrery {

inline constexpr const char* kDrawOrderGroupTypeName = "DrawOrderGroup";

// The group's one transfer, here so that every back end can run it.
template <class T>
void DrawOrderGroup_Transfer(DrawOrderGroup& group, T& t) {
    constexpr uint32_t kPlainFlags = 0x1;
    constexpr uint32_t kHiddenFlags = 0x800001;
    BaseComponent_Transfer(group, t);
    t.Field("storedValue", group.storedValue, kHiddenFlags);
    t.Field("orderLayer", group.orderLayerValue, kPlainFlags);
    t.Field("orderInLayer", group.orderInLayer, kPlainFlags);
    t.Field("sortAsRoot", group.sortAsRoot, kPlainFlags);
    t.Field("storedFlag", group.storedFlag, kHiddenFlags);
    t.Align();
}

void DrawOrderGroup_SchemaTransfer(DrawOrderGroup* group, SchemaTreeWriter* writer);
void DrawOrderGroup_CheckedReadTransfer(DrawOrderGroup* group, CheckedFieldReader* reader);
void DrawOrderGroup_BinaryReadTransfer(DrawOrderGroup* group, BinaryStreamReader* reader);
void DrawOrderGroup_BinaryWriteTransfer(DrawOrderGroup* group, BinaryStreamWriter* writer);
// The owner reference is the group's only one.
void DrawOrderGroup_RemapTransfer(DrawOrderGroup* group, RemapContext* context);

}  // namespace orrery
