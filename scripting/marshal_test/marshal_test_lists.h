// Marshalling self-test entry points that receive a growable managed list:
// its backing storage, capacity, element count and a write-back request.
// Each binds the storage as a native array, checks the incoming elements,
// changes the contents and, when write-back is requested, hands the result
// back with a status and the new count, on an error exit too.
#pragma once

#include "scripting/managed_arrays.h"

namespace orrery {

extern const int32_t kMarshalTestListTable[3];

void MarshalTest_IntListIn(ScriptListRecord* record);
void MarshalTest_IntListSetElements(ScriptListRecord* record);
void MarshalTest_IntListAppend(ScriptListRecord* record);
void MarshalTest_IntListAppend_b(ScriptListRecord* record);
void MarshalTest_IntListReplace(ScriptListRecord* record);
void MarshalTest_IntListFromStatic(ScriptListRecord* record);
void MarshalTest_IntListClear(ScriptListRecord* record);
void MarshalTest_EmptyListIn(ScriptListRecord* record);
void MarshalTest_IntListRaise(ScriptListRecord* record);
void MarshalTest_BoolListRef(ScriptListRecord* record);
void MarshalTest_UShortListRef(ScriptListRecord* record);
void MarshalTest_IntTripleListRef(ScriptListRecord* record);
void MarshalTest_SmallStructListRef(ScriptListRecord* record);

}  // namespace orrery
