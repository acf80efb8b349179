// The multi-module component as its bindings see it: a simulation state, a
// field of four values, two 53-entry byte lists and the shared settings
// block; and the engine routines behind its array and query entry points.
// Everything runs on the thread the runtime calls the entry points on.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/containers/labeled_array.h"
#include "objects/entities/component.h"
#include "scripting/write_back_guards.h"
#include "bindings/script1/shared_settings392.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

inline constexpr int32_t kByteListCapacity = 53;
inline constexpr uint8_t kByteListTerminator = 53;
inline constexpr uint32_t kByteListChangedFlag = 1u << 28;

// A 12-byte entry of a per-index list; the first word is the entry id.
struct SimulationListEntry {
    uint32_t id;
    uint32_t data[2];
};
static_assert(sizeof(SimulationListEntry) == 12);

struct MultiModuleSimulation {
    int32_t recordCapacity;
    int32_t mode;
    LabeledArray<LabeledArray<SimulationListEntry>> lists;  // by the caller's list index
    uint8_t prepared;
    uint8_t applyFlag;  // cleared while records are applied
};

class MultiModuleComponent : public Component {
public:
    const ClassRecord* ClassDescriptor() const override;
    explicit MultiModuleComponent(uint16_t label) : Component(label) {}

    MultiModuleSimulation* simulation = nullptr;
    int32_t quadValues[4] = {};
    uint32_t markWord = 0;
    uint32_t flagsWord = 0;
    uint8_t byteListA[kByteListCapacity + 1] = {};
    uint8_t byteListB[kByteListCapacity + 1] = {};
    SharedSettingsOwner shared{nullptr};
};

ClassRecord* MultiModuleComponent_Class();

// The simulation's routines (engine side). All optional: no simulation in
// the library runs multi-module components yet.
struct MultiModuleEngine {
    void (*prepare)(MultiModuleComponent* component);  // the preparatory call
    void (*prepareState)(MultiModuleSimulation* simulation);
    int32_t (*exchangeRecords40)(MultiModuleComponent* component, int32_t objectId, Record40* data,
                                 int32_t count);
    int32_t (*recordCount132)(MultiModuleComponent* component, int32_t selector);
    // Fills at most capacity records; returns how many there are.
    int32_t (*fillRecords132)(MultiModuleComponent* component, int32_t selector, Record132* data,
                              int32_t capacity, IdAndValueArraysGuard* lists);
    void (*applyRecord)(MultiModuleComponent* component, uint32_t entryId, const Record132* record);
    void (*pairCallA)(MultiModuleComponent* component, int32_t* a, int32_t* b);
    void (*pairCallB)(MultiModuleComponent* component, int32_t* a, int32_t* b);
    // The ids are in/out: the engine leaves the ids of its answer in them.
    int32_t (*query)(MultiModuleComponent* component, int32_t* a, int32_t* unused, int32_t* b, int32_t v);
    int32_t (*queryPairA)(MultiModuleComponent* component, int32_t* a, int32_t* b, int32_t* c, int32_t v);
    int32_t (*queryPairB)(MultiModuleComponent* component, int32_t* a, int32_t* b, int32_t* c, int32_t v);
    int32_t (*forward)(MultiModuleComponent* component, int32_t value);
};

// The managed pair the pair queries answer into.
struct ManagedObjectPair {
    ScriptObject* first;
    ScriptObject* second;
};
extern HookSlot<MultiModuleEngine> g_multiModuleEngine;
void MultiModuleEngine_InstallHooks(const MultiModuleEngine& hooks);
void MultiModuleEngine_UninstallHooks();

// Handed to the engine as they came (the component included, null or not);
// the result comes back unchanged, 0 when the routine is not installed.
int32_t MultiModule_Forward(MultiModuleComponent* component, int32_t value);
int32_t MultiModule_ForwardRecordCount(MultiModuleComponent* component, int32_t selector);
void MultiModule_SetQuadValues(MultiModuleComponent* component, const ScriptArraySpan* values, int32_t n);
void MultiModule_PairCallA(MultiModuleComponent* component, ScriptObject* a, ScriptObject* b);
void MultiModule_PairCallB(MultiModuleComponent* component, ScriptObject* a, ScriptObject* b);
// The object of the id the engine left in a (null for 0 or an unresolved id).
ScriptObject* MultiModule_QueryObject(MultiModuleComponent* component, ScriptObject* a, ScriptObject* b,
                                      int32_t v, int32_t* result);
void MultiModule_QueryObjectPairA(MultiModuleComponent* component, ScriptObject* a, ScriptObject* b,
                                  ScriptObject* c, int32_t v, int32_t* result, ManagedObjectPair* pair);
void MultiModule_QueryObjectPairB(MultiModuleComponent* component, ScriptObject* a, ScriptObject* b,
                                  ScriptObject* c, int32_t v, int32_t* result, ManagedObjectPair* pair);
int32_t ByteList_CountA(const MultiModuleComponent* component);
int32_t ByteList_CountB(const MultiModuleComponent* component);
void ByteList_SetA(MultiModuleComponent* component, BindingArrayOut* values);
void ByteList_SetB(MultiModuleComponent* component, BindingArrayOut* values);
void ByteList_GetA(const MultiModuleComponent* component, BindingArrayOut* values);
void ByteList_GetB(const MultiModuleComponent* component, BindingArrayOut* values);
int32_t MultiModule_GetRecordCapacity(const MultiModuleComponent* component);
int32_t MultiModule_ExchangeRecords40(MultiModuleComponent* component, ScriptObject* object,
                                      BindingArrayOut* records);
void MultiModule_GetRecords40(MultiModuleComponent* component, ScriptObject* object,
                              ScriptListRecord* records);
void MultiModule_GetRecords132(MultiModuleComponent* component, int32_t selector, ScriptListRecord* records);
// The managed record of three lists: object wrappers and two 4-byte lists,
// its reference fields from the object's first field.
void MultiModule_GetRecords132WithLists(MultiModuleComponent* component, int32_t selector,
                                        ScriptListRecord* records, ScriptObject* lists);
void MultiModule_SetRecordsFromList(MultiModuleComponent* component, int32_t listIndex,
                                    BindingArrayOut* records, int32_t start, int32_t count);

}  // namespace orrery
