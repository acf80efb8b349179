/*
 * Runs the one field list of a draw-order group through each back end, for the stream ones by
 * wrapping the caller's stream in a transfer object on the stack. The schema and checked forms
 * first open a class root under the type's name and visit the fields inside its callback, while
 * the binary forms go straight to the fields.
 */
#include "serialize/classes/draw_order_group_transfer.h"

namespace orrery {

void DrawOrderGroup_SchemaTransfer(DrawOrderGroup* group, SchemaTreeWriter* writer) {
    SchemaTree_ClassRoot(writer, kDrawOrderGroupTypeName, group, [&] {
        SchemaTransfer t{writer};
        DrawOrderGroup_Transfer(*group, t);
    });
}

void DrawOrderGroup_CheckedReadTransfer(DrawOrderGroup* group, CheckedFieldReader* reader) {
    CheckedFieldReader_ClassRoot(reader, kDrawOrderGroupTypeName, group, [&] {
        CheckedReadTransfer t{reader};
        DrawOrderGroup_Transfer(*group, t);
    });
}

void DrawOrderGroup_BinaryReadTransfer(DrawOrderGroup* group, BinaryStreamReader* reader) {
    BinaryReadTransfer t{reader};
    DrawOrderGroup_Transfer(*group, t);
}

void DrawOrderGroup_BinaryWriteTransfer(DrawOrderGroup* group, BinaryStreamWriter* writer) {
    BinaryWriteTransfer t{writer};
    DrawOrderGroup_Transfer(*group, t);
}

void DrawOrderGroup_RemapTransfer(DrawOrderGroup* group, RemapContext* context) {
    RemapTransfer_Run<DrawOrderGroup, DrawOrderGroup_Transfer>(group, context);
}

}  // namespace orrery
