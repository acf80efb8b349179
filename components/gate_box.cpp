#include "components/gate_box.h"

#include <new>

#include "components/gate_system.h"
#include "core/memory_label.h"
#include "objects/game_entity.h"
#include "serialize/base_component_transfer.h"
#include "serialize/object_ref_field.h"
#include "serialize/value_type_transfer.h"

namespace orrery {
namespace {

constexpr const char* kIsOpenFieldName = "isOpen";
constexpr const char* kCenterFieldName = "center";
constexpr const char* kSizeFieldName = "size";

bool OwnerActive(const GateBox* gate) { return gate->owner != nullptr && GameEntity_IsActiveCached(gate->owner); }

void ReportOpen(const GateBox* gate, bool open) {
    if (gate->handle == -1) return;
    GateSystem_SetOpen(GateSystem_Get(), g_GlobalSceneRecord.wordA, g_GlobalSceneRecord.wordB, gate->handle, open);
}

ClassRecord MakeRecord() {
    ClassRecord record{};
    record.factory = &GateBox_Create;
    record.name = kGateBoxTypeName;
    record.commonText = "";
    record.namespaceText = "";
    record.classIndex = kClassIndexUnassigned;
    return record;
}

void ReadStruct3(CheckedFieldReader* reader, const char* name, float* value) {
    ConversionRoutine conversion = nullptr;
    const int32_t status = Stream_BeginNamedField(reader, name, value_type_name::kStruct3x4, &conversion, 1);
    if (status == 0) return;
    if (status > 0)
        CheckedFieldReader_ReadStruct3x4(value, reader);
    else if (conversion != nullptr)
        conversion(value, reader);
    Stream_AlignAfterField(reader);
}

}  // namespace

GateBox::GateBox(uint16_t label) : EngineObject(label) {}

const ClassRecord* GateBox_StaticType() {
    static ClassRecord record = MakeRecord();
    return &record;
}

EngineObject* GateBox_Create(uint16_t label, int) {
    void* block = MemoryLabel_Allocate(sizeof(GateBox), 8, label, __FILE__, __LINE__);
    return new (block) GateBox(label);
}

GateListNode* GateBox_ListHead() {
    static GateListNode head{&head, &head, nullptr};
    return &head;
}

void GateBox_OnEnable(GateBox* gate) {
    const bool active = OwnerActive(gate);
    if (gate->gateListNode.next == nullptr && active) {
        GateListNode* head = GateBox_ListHead();
        gate->gateListNode.next = head->next;
        gate->gateListNode.previous = head;
        head->next->previous = &gate->gateListNode;
        head->next = &gate->gateListNode;
    }
    ReportOpen(gate, active ? gate->isOpen : true);
}

void GateBox_OnDisable(GateBox* gate) {
    ReportOpen(gate, true);
    GateListNode& node = gate->gateListNode;
    if (node.next == nullptr) return;
    node.next->previous = node.previous;
    node.previous->next = node.next;
    node.next = node.previous = nullptr;
}

void GateBox_SchemaTransfer(GateBox* gate, SchemaTreeWriter* writer) {
    Stream_BeginNode(writer, kClassRootFieldName, kGateBoxTypeName, gate, 0);
    EngineObject* owner = gate->owner;
    OwnerRef_SchemaNodes(&owner, writer);
    Stream_BeginNode(writer, kIsOpenFieldName, schema_type::kBool, &gate->isOpen, 0);
    SchemaTreeWriter_Current(writer).byteSize = 1;
    Stream_EndNode(writer);
    Stream_MarkAligned(writer);
    SchemaTree_Struct3x4Nodes(writer, gate->center, kCenterFieldName, 0);
    SchemaTree_Struct3x4Nodes(writer, gate->size, kSizeFieldName, 0);
    Stream_EndNode(writer);
}

void GateBox_BinaryRead(GateBox* gate, BinaryStreamReader* reader) {
    if (!StreamFlags_Has(reader->flags, kStreamFlagSkipOwner)) {
        EngineObject* owner = nullptr;
        OwnerRef_BinaryRead(&owner, reader, GameEntity_Class());
        gate->owner = static_cast<GameEntity*>(owner);
    }
    uint8_t open = gate->isOpen ? 1 : 0;
    BinaryStreamReader_Read(reader, &open);
    gate->isOpen = open != 0;
    BinaryStreamReader_Align(reader);
    BinaryStreamReader_ReadInt32x3(reader, gate->center);
    BinaryStreamReader_ReadInt32x3(reader, gate->size);
}

void GateBox_BinaryWrite(GateBox* gate, BinaryStreamWriter* writer) {
    EngineObject* owner = gate->owner;
    OwnerRef_BinaryWrite(&owner, writer);
    const uint8_t open = gate->isOpen ? 1 : 0;
    BinaryStreamWriter_Write(writer, open);
    BinaryStreamWriter_Align(writer);
    BinaryStreamWriter_WriteInt32x3(writer, gate->center);
    BinaryStreamWriter_WriteInt32x3(writer, gate->size);
}

void GateBox_CheckedRead(GateBox* gate, CheckedFieldReader* reader) {
    CheckedFieldReader_ClassRoot(reader, kGateBoxTypeName, gate, [&] {
        EngineObject* owner = gate->owner;
        OwnerRef_CheckedRead(&owner, reader, GameEntity_Class());
        gate->owner = static_cast<GameEntity*>(owner);
        uint8_t open = gate->isOpen ? 1 : 0;
        ConversionRoutine conversion = nullptr;
        const int32_t status = Stream_BeginNamedField(reader, kIsOpenFieldName, schema_type::kBool, &conversion, 0);
        if (status != 0) {
            if (status > 0)
                CheckedFieldReader_ReadDirect1(&open, reader);
            else if (conversion != nullptr)
                conversion(&open, reader);
            Stream_AlignAfterField(reader);
        }
        gate->isOpen = open != 0;
        ReadStruct3(reader, kCenterFieldName, gate->center);
        ReadStruct3(reader, kSizeFieldName, gate->size);
    });
}

}  // namespace orrery
