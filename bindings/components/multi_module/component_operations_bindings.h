// Whole-component operations of MultiModuleComponent as scripts call them:
// run-state queries, the position with wrap-around, element records and
// their custom data, the snapshot, sub-index picks, hierarchy operations and
// module commands. They receive the native component itself (a null one
// raises the null-reference error); managed arrays are bound as engine
// arrays and written back on every normal exit, and before a raise.
#pragma once

#include <cstdint>

#include "components/multi_module_component.h"
#include "components/multi_module_pick.h"
#include "scripting/binding_array.h"
#include "scripting/binding_table.h"

namespace orrery {

// The snapshot of the component's derived state scripts read whole.
struct MultiModuleSnapshot {
    float time;
    float startTime;
    float position;
    int32_t positionTick;
    float extra[2];
    uint8_t state[16];
    uint8_t mainDerived[64];
    uint8_t block02Derived[64];
    float block02Values[6];
    int32_t block02Int;
    uint8_t block10Derived[64];
    uint8_t block03Derived[64];
    float block18Derived;
    uint8_t block19Derived[16];
    float block19Float;
    float block20Derived;
};
static_assert(sizeof(MultiModuleSnapshot) == 352);
static_assert(offsetof(MultiModuleSnapshot, position) == 8);
static_assert(offsetof(MultiModuleSnapshot, state) == 24);
static_assert(offsetof(MultiModuleSnapshot, mainDerived) == 40);
static_assert(offsetof(MultiModuleSnapshot, block02Values) == 168);
static_assert(offsetof(MultiModuleSnapshot, block02Int) == 192);
static_assert(offsetof(MultiModuleSnapshot, block10Derived) == 196);
static_assert(offsetof(MultiModuleSnapshot, block03Derived) == 260);
static_assert(offsetof(MultiModuleSnapshot, block18Derived) == 324);
static_assert(offsetof(MultiModuleSnapshot, block19Derived) == 328);
static_assert(offsetof(MultiModuleSnapshot, block19Float) == 344);
static_assert(offsetof(MultiModuleSnapshot, block20Derived) == 348);

// The five-list record a script passes (see ManagedFiveLists): 16-byte
// entries, three lists of 32-bit integers the store keeps as 64-bit entries,
// one of 32-bit values, two integers. Every list must be present (a null one
// raises the argument error); the lists are managed lists of those elements.
void MultiModuleOps_SetFiveLists(MultiModuleComponent* component, ManagedFiveLists* lists);
bool MultiModuleOps_IsAvailable(MultiModuleComponent* component);
bool MultiModuleOps_CanRun(MultiModuleComponent* component);
bool MultiModuleOps_IsLive(MultiModuleComponent* component);
bool MultiModuleOps_IsStateTwo(MultiModuleComponent* component);
int32_t MultiModuleOps_ElementCount(MultiModuleComponent* component);
float MultiModuleOps_GetPosition(MultiModuleComponent* component);
void MultiModuleOps_SetPosition(MultiModuleComponent* component, float t);
float MultiModuleOps_PositionQuery(MultiModuleComponent* component);
int32_t MultiModuleOps_GetComponentInt(MultiModuleComponent* component);
void MultiModuleOps_SetComponentInt(MultiModuleComponent* component, int32_t value);
uint8_t MultiModuleOps_GetComponentIntSet(MultiModuleComponent* component);
void MultiModuleOps_SetComponentIntSet(MultiModuleComponent* component, uint32_t value);
bool MultiModuleOps_IsRunningClean(MultiModuleComponent* component);
float MultiModuleOps_EvaluateFloat(MultiModuleComponent* component, const ModuleElementRecord* record);
void MultiModuleOps_EvaluateFloats(MultiModuleComponent* component, const ModuleElementRecord* record,
                                   float* result);
void MultiModuleOps_EvaluateInt(MultiModuleComponent* component, const ModuleElementRecord* record,
                                int32_t* result);
int32_t MultiModuleOps_PickSubIndex(MultiModuleComponent* component, const ModuleSubIndexRequest* request);
// Elements from the array written at start: a start outside 0..count raises
// the argument error; n negative or past the array is the array's length.
void MultiModuleOps_WriteElements(MultiModuleComponent* component, BindingArrayOut* elements, int32_t n,
                                  int32_t start);
void MultiModuleOps_WriteElementsNative(MultiModuleComponent* component, const ModuleElementRecord* data,
                                        int32_t length, int32_t n, int32_t start);
// Elements from start into the array; returns how many. A start outside the
// live elements raises; counts are clamped.
int32_t MultiModuleOps_ReadElements(MultiModuleComponent* component, BindingArrayOut* elements, int32_t n,
                                    int32_t start);
int32_t MultiModuleOps_ReadElementsNative(MultiModuleComponent* component, ModuleElementRecord* data,
                                          int32_t length, int32_t n, int32_t start);
// Custom data of channel 0 or 1: four 32-bit components per element.
void MultiModuleOps_SetCustomData(MultiModuleComponent* component, BindingArrayOut* values, int32_t channel);
void MultiModuleOps_GetCustomData(MultiModuleComponent* component, BindingArrayOut* values, int32_t channel);
void MultiModuleOps_GetSnapshot(MultiModuleComponent* component, MultiModuleSnapshot* result);
// The component's clock reading, forwarded unchanged.
float MultiModuleOps_GetClock(MultiModuleComponent* component);
// The record's lists as the store holds them while module 20 is enabled;
// otherwise the script's own lists come back as they were given. Managed
// lists whose items are too short get new items of the runtime.
void MultiModuleOps_GetFiveLists(MultiModuleComponent* component, ManagedFiveLists* lists);
// The element write with the five-list record: the start and count rules of
// WriteElements; the record goes into the store before the elements. The
// native form takes the elements as data and length.
void MultiModuleOps_WriteElementsWithLists(MultiModuleComponent* component, BindingArrayOut* elements,
                                           ManagedFiveLists* lists, int32_t n, int32_t start);
void MultiModuleOps_WriteElementsWithListsNative(MultiModuleComponent* component, const ModuleElementRecord* data,
                                                 int32_t length, ManagedFiveLists* lists, int32_t n, int32_t start);
// Hierarchy operations on the entity's transform.
void MultiModuleOps_HierarchyA(MultiModuleComponent* component, float value, uint32_t flag, uint32_t second,
                               uint32_t third);
void MultiModuleOps_HierarchyB(MultiModuleComponent* component, uint32_t flag);
void MultiModuleOps_HierarchyC(MultiModuleComponent* component, uint32_t flag);
void MultiModuleOps_HierarchyD(MultiModuleComponent* component, uint32_t flag, int32_t value);
void MultiModuleOps_HierarchyE(MultiModuleComponent* component, uint32_t flag);
bool MultiModuleOps_HierarchyF(MultiModuleComponent* component, uint32_t flag);
// Module commands: an integer and, for some, parameters.
void MultiModuleOps_CommandA(MultiModuleComponent* component, int32_t value, const float* parameters);
void MultiModuleOps_CommandB(MultiModuleComponent* component, int32_t value, const float* parameters);
void MultiModuleOps_CommandC(MultiModuleComponent* component, int32_t value, const float* parameters);
void MultiModuleOps_CommandD(MultiModuleComponent* component, int32_t value, const float* parameters);
void MultiModuleOps_CommandE(MultiModuleComponent* component, int32_t value, BindingArrayOut* parameters);
void MultiModuleOps_CommandF(MultiModuleComponent* component, int32_t value);
void MultiModuleOps_ResetGlobalValue();
void MultiModuleOps_SetGlobalPair(int32_t a, int32_t b);
void MultiModuleOps_PrepareStore(MultiModuleComponent* component);
// Opens the store in the mode, forwarded unchanged.
void MultiModuleOps_OpenStore(MultiModuleComponent* component, int32_t mode);
void MultiModuleOps_PrepareCustomData(MultiModuleComponent* component);
uint8_t MultiModuleOps_GetOptionA(MultiModuleComponent* component);
uint8_t MultiModuleOps_GetOptionB(MultiModuleComponent* component);
// The address of the component's 16-byte record, for the managed side to
// read in place; valid while the component lives. Writes go through
// SetRecord16, which runs the live check.
const uint8_t* MultiModuleOps_GetRecord16Address(MultiModuleComponent* component);
void MultiModuleOps_GetRecord16(MultiModuleComponent* component, uint8_t* result);
void MultiModuleOps_SetRecord16(MultiModuleComponent* component, const uint8_t* value);
// A command the engine side may refuse: its error is raised.
void MultiModuleOps_RunCheckedCommand(MultiModuleComponent* component, int32_t value);
uint8_t MultiModuleOps_GetGlobalFlag();
// The record goes to the engine side in a scratch copy and comes back when
// the pointer is set and the engine left the copy valid.
void MultiModuleOps_ProcessValueRecord(uint8_t* record);

BindingTable ComponentOperationsBindings_Table();
void ComponentOperationsBindings_Register();

}  // namespace orrery
