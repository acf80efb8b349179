// ClassInstanceTable: the live objects of one ClassIndex, as a dense set of
// object pointers. 1024 tables, indexed by ClassIndex, changed under
// InstanceIdLock's write side together with the instance-id map.
//
//   ClassInstanceTable* t = ClassInstanceTables_Get() + Object_ClassIndex(o);
//   for (auto& bucket : *t) use(bucket.key);
#pragma once

#include <cstdint>

#include "core/containers/dense_hash.h"
#include "core/containers/labeled_array.h"

namespace orrery {

class EngineObject;
struct ClassRecord;

using ClassInstanceTable = DenseHashTable<DenseHashTraits<DenseSetBucket<EngineObject*>, 16, PointerKeyHash>>;
static_assert(sizeof(ClassInstanceTable::Bucket) == 16);

inline constexpr uint32_t kClassInstanceTableCount = 1024;

// The array of 1024 tables, null before IdentityTables_Init.
ClassInstanceTable* ClassInstanceTables_Get();
void ClassInstanceTables_Set(ClassInstanceTable* tables);

void ClassInstanceTable_Insert(ClassInstanceTable* table, EngineObject* object);
void ClassInstanceTable_Erase(ClassInstanceTable* table, EngineObject* object);
// The table of the object's ClassIndex, or null when there is none.
ClassInstanceTable* ClassInstanceTable_ForObject(EngineObject* object);

// Whether the address is a live object of the class or of a class derived
// from it; the address is only compared, never read (a record a script
// built may hold any word where an object's address belongs).
bool ClassInstances_Contains(const ClassRecord* record, const void* address);
// Live objects (or their ids) of a class and every class derived from it.
void ClassInstances_CollectAll(const ClassRecord* record, LabeledArray<EngineObject*>& out);
void ClassInstances_CollectIds(const ClassRecord* record, LabeledArray<int32_t>& out);

}  // namespace orrery
