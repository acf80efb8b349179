/*
 * Keeps the global gate system and a global list of gates in step with each gate's enabled state,
 * and moves the stored fields through the serializers. Enabling links the gate and pushes its
 * flag; disabling pushes open and unlinks it. Both pushes go through ReportOpen, which sends
 * nothing until the gate has a handle. The schema, binary, checked and JSON functions all run
 * GateBox_Transfer, so one field list defines each format.
 */
#include "components/gate_box.h"

#include <new>

#include "components/gate_system.h"
#include "objects/types/class_declaration.h"
#include "core/memory/memory_label.h"
#include "objects/entities/game_entity.h"
#include "serialize/transfer/base_component_transfer.h"
#include "serialize/transfer/object_ref_field.h"
#include "serialize/transfer/transfer.h"
#include "serialize/transfer/value_type_transfer.h"
#include "serialize/json/json_transfer.h"

namespace orrery {
namespace {

constexpr const char* kIsOpenFieldName = "isOpen";
constexpr const char* kCenterFieldName = "center";
constexpr const char* kSizeFieldName = "size";

bool OwnerActive(const GateBox* gate) {
    return gate->owner != nullptr && GameEntity_IsActiveCached(gate->owner);
}

void ReportOpen(const GateBox* gate, bool open) {
    if (gate->handle == -1) return;
    GateSystem_SetOpen(GateSystem_Get(), g_globalSceneRecord.firstWord, g_globalSceneRecord.secondWord,
                       gate->handle, open);
}

}  // namespace

GateBox::GateBox(uint16_t label) : EngineObject(label) {}

const ClassRecord* GateBox_StaticType() {
    static ClassRecord record =
        ClassRecord_Declare(kGateBoxTypeName, RootClassDescriptor_Get(), &GateBox_Create, 3083, kClassStored);
    return &record;
}
const ClassRecord* GateBox::ClassDescriptor() const { return GateBox_StaticType(); }

EngineObject* GateBox_Create(uint16_t label, int) {
    void* block = MemoryLabel_Allocate(sizeof(GateBox), 8, label, __FILE__, __LINE__);
    return new (block) GateBox(label);
}

GateListNode* GateBox_ListHead() {
    // The head points at itself from the start, so linking and unlinking need no case for an empty
    // list.
    static GateListNode head{&head, &head, nullptr};
    return &head;
}

void GateBox_OnEnable(GateBox* gate) {
    const bool active = OwnerActive(gate);
    // A null next means unlinked, so enabling twice does not insert the node twice. New gates go
    // right behind the head: after enabling A and then B the list runs head, B, A.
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
    // A gate enabled without an active owner was never linked; the report above still goes out,
    // but there is nothing to unlink.
    if (node.next == nullptr) return;
    node.next->previous = node.previous;
    node.previous->next = node.next;
    // Null links let a later GateBox_OnEnable link the node again.
    node.next = node.previous = nullptr;
}

// Not a base component: the owner, then the open flag in the enabled byte's
// place, padding, the box.
template <class T>
void GateBox_Transfer(GateBox& gate, T& t) {
    t.template With<OwnerRefCodec>("", gate.owner);
    t.Field(kIsOpenFieldName, gate.isOpen);
    // The flag takes one byte, so three bytes of padding follow and the box starts at a multiple
    // of four.
    t.Align();
    t.Field(kCenterFieldName, gate.center);
    t.Field(kSizeFieldName, gate.size);
}

void GateBox_SchemaTransfer(GateBox* gate, SchemaTreeWriter* writer) {
    SchemaTree_ClassRoot(writer, kGateBoxTypeName, gate, [&] {
        SchemaTransfer t{writer};
        GateBox_Transfer(*gate, t);
    });
}

void GateBox_BinaryRead(GateBox* gate, BinaryStreamReader* reader) {
    BinaryReadTransfer t{reader};
    GateBox_Transfer(*gate, t);
}
void GateBox_BinaryWrite(GateBox* gate, BinaryStreamWriter* writer) {
    BinaryWriteTransfer t{writer};
    GateBox_Transfer(*gate, t);
}

void GateBox_CheckedRead(GateBox* gate, CheckedFieldReader* reader) {
    CheckedFieldReader_ClassRoot(reader, kGateBoxTypeName, gate, [&] {
        CheckedReadTransfer t{reader};
        GateBox_Transfer(*gate, t);
    });
}

void GateBox_JsonWrite(GateBox& object, JsonWriteTransfer& t) { GateBox_Transfer(object, t); }

}  // namespace orrery
