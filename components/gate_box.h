// GateBox: an axis-aligned box at its owner with an open flag that it pushes
// into the global gate system under its handle. A disabled gate, or one
// whose owner is inactive, is reported open. Main thread.
#pragma once

#include <cstdint>

#include "objects/identity/engine_object.h"
#include "serialize/streams/binary_stream_reader.h"
#include "serialize/streams/binary_stream_writer.h"
#include "serialize/streams/checked_field_reader.h"
#include "serialize/transfer/schema_tree_writer.h"

namespace orrery {

class GameEntity;
class GateBox;

struct GateListNode {
    GateListNode* next;
    GateListNode* previous;
    GateBox* gate;
};

class GateBox : public EngineObject {
public:
    explicit GateBox(uint16_t label);
    const ClassRecord* ClassDescriptor() const override;
    GameEntity* owner = nullptr;
    GateListNode gateListNode{nullptr, nullptr, this};
    float center[3] = {0, 0, 0};
    float size[3] = {1, 1, 1};
    int32_t handle = -1;  // not stored
    bool isOpen = true;
};
static_assert(sizeof(GateBox) == 96);

inline constexpr const char* kGateBoxTypeName = "GateBox";

const ClassRecord* GateBox_StaticType();
EngineObject* GateBox_Create(uint16_t label, int mode);
// The head of the global list of enabled gates with active owners.
GateListNode* GateBox_ListHead();

void GateBox_OnEnable(GateBox* gate);
void GateBox_OnDisable(GateBox* gate);

void GateBox_SchemaTransfer(GateBox* gate, SchemaTreeWriter* writer);
void GateBox_BinaryRead(GateBox* gate, BinaryStreamReader* reader);
void GateBox_BinaryWrite(GateBox* gate, BinaryStreamWriter* writer);
// The stored fields as members of a JSON value, over the one transfer.
struct JsonWriteTransfer;
void GateBox_JsonWrite(GateBox& object, JsonWriteTransfer& t);
void GateBox_CheckedRead(GateBox* gate, CheckedFieldReader* reader);

}  // namespace orrery
