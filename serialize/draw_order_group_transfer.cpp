#include "serialize/draw_order_group_transfer.h"

#include "serialize/base_component_transfer.h"
#include "serialize/class_transfer_table.h"
#include "serialize/object_ref_field.h"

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

void SchemaTree_ByteNode(SchemaTreeWriter* writer, const void* value, const char* fieldName, uint32_t flags) {
    Stream_BeginNode(writer, fieldName, schema_type::kUInt8, value, flags);
    SchemaTreeWriter_Current(writer).byteSize = 1;
    Stream_EndNode(writer);
}

void CheckedFieldReader_ReadInt16Field(CheckedFieldReader* reader, int16_t* value, const char* fieldName) {
    CheckedFieldReader_ReadValue(reader, fieldName, value);
}

void CheckedFieldReader_ReadByteField(CheckedFieldReader* reader, uint8_t* value, const char* fieldName) {
    CheckedFieldReader_ReadValue(reader, fieldName, value);
}

void DrawOrderGroup_SchemaTransfer(DrawOrderGroup* group, SchemaTreeWriter* writer) {
    SchemaTree_ClassRoot(writer, kDrawOrderGroupTypeName, group, [&] {
        BaseComponent_SchemaTreeTransfer(group, writer);
        SchemaTree_ValueNode(writer, kStoredValueName, group->storedValue, kHiddenFlags);
        SchemaTree_ValueNode(writer, kOrderLayerName, group->orderLayerValue, kPlainFlags);
        SchemaTree_ValueNode(writer, kOrderInLayerName, group->orderInLayer, kPlainFlags);
        SchemaTree_ByteNode(writer, &group->sortAsRoot, kSortAsRootName, kPlainFlags);
        SchemaTree_ByteNode(writer, &group->storedFlag, kStoredFlagName, kHiddenFlags);
        Stream_MarkAligned(writer);
    });
}

void DrawOrderGroup_CheckedReadTransfer(DrawOrderGroup* group, CheckedFieldReader* reader) {
    CheckedFieldReader_ClassRoot(reader, kDrawOrderGroupTypeName, group, [&] {
        BaseComponent_CheckedReadTransfer(group, reader);
        CheckedFieldReader_ReadValue(reader, kStoredValueName, &group->storedValue);
        CheckedFieldReader_ReadInt16Field(reader, &group->orderLayerValue, kOrderLayerName);
        CheckedFieldReader_ReadInt16Field(reader, &group->orderInLayer, kOrderInLayerName);
        CheckedFieldReader_ReadByteField(reader, &group->sortAsRoot, kSortAsRootName);
        CheckedFieldReader_ReadByteField(reader, &group->storedFlag, kStoredFlagName);
    });
}

void DrawOrderGroup_BinaryReadTransfer(DrawOrderGroup* group, BinaryStreamReader* reader) {
    BaseComponent_BinaryReadTransfer(group, reader);
    BinaryStreamReader_Read(reader, &group->storedValue);
    BinaryStreamReader_Read(reader, &group->orderLayerValue);
    BinaryStreamReader_Read(reader, &group->orderInLayer);
    BinaryStreamReader_Read(reader, &group->sortAsRoot);
    BinaryStreamReader_Read(reader, &group->storedFlag);
    BinaryStreamReader_Align(reader);
}

void DrawOrderGroup_BinaryWriteTransfer(DrawOrderGroup* group, BinaryStreamWriter* writer) {
    BaseComponent_BinaryWriteTransfer(group, writer);
    BinaryStreamWriter_Write(writer, group->storedValue);
    BinaryStreamWriter_Write(writer, group->orderLayerValue);
    BinaryStreamWriter_Write(writer, group->orderInLayer);
    BinaryStreamWriter_Write(writer, group->sortAsRoot);
    BinaryStreamWriter_Write(writer, group->storedFlag);
    BinaryStreamWriter_Align(writer);
}

void DrawOrderGroup_RemapTransfer(DrawOrderGroup* group, RemapContext* context) {
    context->touched = 0;
    EngineObject* owner = group->owner;
    OwnerRef_Remap(&owner, context);
    group->owner = static_cast<GameEntity*>(owner);
    context->touched = 0;
}

void DrawOrderGroup_RegisterTransferEntries() {
    ClassTransferTable_Register(DrawOrderGroup_GetClass(),
                                &kCloneEntriesOf<DrawOrderGroup, DrawOrderGroup_BinaryWriteTransfer,
                                                 DrawOrderGroup_BinaryReadTransfer, DrawOrderGroup_RemapTransfer>);
}

}  // namespace orrery
