// The script entry points of the multi-module component's simulation side:
// forwarders, byte lists, record exchanges and the object-pair queries.
#pragma once

#include <cstddef>
#include <cstdint>

#include "components/multi_module_component.h"
#include "scripting/binding_array.h"
#include "scripting/write_back_guards.h"

namespace orrery {

// The managed pair the pair queries answer into.
struct ManagedObjectPair {
    ScriptObject* first;
    ScriptObject* second;
};
static_assert(offsetof(ManagedObjectPair, second) == 8);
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
