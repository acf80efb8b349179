#include "serialize/classes/draw_order_group_transfer.h"

#include "serialize/base_component_transfer.h"
#include "serialize/transfer.h"

namespace orrery {
namespace {

constexpr const char* kStoredValueName = "storedValue";
constexpr const char* kOrderLayerName = "orderLayer";
constexpr const char* kOrderInLayerName = "orderInLayer";
constexpr const char* kSortAsRootName = "sortAsRoot";
constexpr const char* kStoredFlagName = "storedFlag";
constexpr uint32_t kPlainFlags = 0x1;
constexpr uint32_t kHiddenFlags = 0x800001;

}  // namespace

template <class T>
void DrawOrderGroup_Transfer(DrawOrderGroup& group, T& t) {
    BaseComponent_Transfer(group, t);
    t.Field(kStoredValueName, group.storedValue, kHiddenFlags);
    t.Field(kOrderLayerName, group.orderLayerValue, kPlainFlags);
    t.Field(kOrderInLayerName, group.orderInLayer, kPlainFlags);
    t.Field(kSortAsRootName, group.sortAsRoot, kPlainFlags);
    t.Field(kStoredFlagName, group.storedFlag, kHiddenFlags);
    t.Align();
}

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
