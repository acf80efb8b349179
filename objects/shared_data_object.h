// The data objects scripts create themselves: a plain engine object, and the
// SharedDataObject whose data lives in a shared copy-on-write block (three
// floats and three arrays) and whose listeners hear of every float change;
// beside them the flag object whose setters refuse a protected object.
//
//   SharedDataObject* o = SharedDataObject_Construct(memory, kDataObjectLabel);
//   SharedData_MakeUnique(o);          // before every write to o->block
//   o->block->values[0] = 2.0f;
//
// A block shared by several objects is copied for the one that writes.
// What the block operation and the id B update do for the engine: the
// operation answers the number of elements the block's three arrays hold,
// the update counts the changes of id B. Script thread only.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/containers/labeled_array.h"
#include "objects/identity/engine_object.h"

namespace orrery {

inline constexpr MemoryLabel kDataObjectLabel = 58;
// Header flag of an object scripts may not change.
inline constexpr uint32_t kObjectProtectedFlag = 1u << 16;

class PlainDataObject : public EngineObject {
public:
    explicit PlainDataObject(uint16_t label) : EngineObject(label) {}
    const ClassRecord* ClassDescriptor() const override;
};
ClassRecord* PlainDataObject_Class();

struct DataElement16 {
    float values[4];
};
static_assert(sizeof(DataElement16) == 16);

struct SharedDataObjectBlock {
    uint16_t label;
    std::atomic<uint32_t> count;
    float values[3];  // X, Y, Z
    LabeledArray<DataElement16> arrayA;
    LabeledArray<uint64_t> arrayB;
    LabeledArray<uint8_t> arrayC;
};

class SharedDataObject;
// Hears of the float changes of the objects it listens to.
class DataObjectListener {
public:
    virtual ~DataObjectListener() = default;
    virtual void OnChanged(SharedDataObject* object) = 0;
};
// A node of an object's listener ring, whose head lives in the object.
struct DataListenerNode {
    DataListenerNode* next;
    DataListenerNode* previous;
    DataObjectListener* listener;
};

class SharedDataObject : public EngineObject {
public:
    explicit SharedDataObject(uint16_t label);
    ~SharedDataObject() override;
    const ClassRecord* ClassDescriptor() const override;

    SharedDataObjectBlock* block;
    int32_t idA = 0;
    DataListenerNode listeners;  // the ring's head
    int32_t idB = 0;
    uint32_t idBChanges = 0;
};
ClassRecord* SharedDataObject_Class();

SharedDataObject* SharedDataObject_Construct(void* memory, MemoryLabel label);
// The object's block is its own afterwards (copied when shared).
void SharedData_MakeUnique(SharedDataObject* object);
// Shares the source's block with the target (the target's old one released).
void SharedData_Share(SharedDataObject* target, const SharedDataObject* source);
void SharedData_SetArrayA(SharedDataObject* object, const DataElement16* elements, uint64_t count);
void SharedData_SetArrayC(SharedDataObject* object, const uint8_t* bytes, uint64_t count);
uint64_t SharedData_Operation(SharedDataObject* object, SharedDataObjectBlock* block);
void SharedDataObject_OnIdB(SharedDataObject* object);
void SharedDataObject_AddListener(SharedDataObject* object, DataObjectListener* listener);
// Calls every listener from the first node round to the head.
void SharedDataObject_NotifyListeners(SharedDataObject* object);

class ProtectedFlagsObject : public EngineObject {
public:
    explicit ProtectedFlagsObject(uint16_t label) : EngineObject(label) {}
    const ClassRecord* ClassDescriptor() const override;
    uint8_t flagS = 0;
    uint8_t flagT = 0;
    uint8_t flagU = 0;
    uint8_t flagV = 0;
};
ClassRecord* ProtectedFlagsObject_Class();

inline bool Object_IsProtected(const EngineObject* object) { return (object->headerWord & kObjectProtectedFlag) != 0; }

// The object the engine answers scripts' query with (null for none).
EngineObject* EngineQuery_GetObject();
void EngineQuery_SetObject(EngineObject* object);

}  // namespace orrery
