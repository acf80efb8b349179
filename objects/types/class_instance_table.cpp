/*
 * Publishes the array of per-class instance tables and answers queries about a class and its
 * descendants by visiting the tables in the record's index range. Insert and Erase take no lock
 * themselves, so their caller holds InstanceIdLock's write side; the range queries take the read
 * side.
 */
#include "objects/types/class_instance_table.h"

#include <atomic>

#include "core/threading/instance_id_lock.h"
#include "objects/identity/engine_object.h"

namespace orrery {
namespace {

std::atomic<ClassInstanceTable*> g_tables{nullptr};

// visit runs with the read side held, so it must not insert or erase objects. A record with
// classIndex 5 and descendantCount 3 visits tables 5, 6 and 7.
template <class Visit>
void ForEachInstance(const ClassRecord* record, Visit visit) {
    ClassInstanceTable* tables = ClassInstanceTables_Get();
    if (tables == nullptr || record == nullptr) return;
    InstanceIdLock_ReadEnter();
    const uint64_t first = record->classIndex;
    const uint64_t last = first + record->descendantCount;  // unassigned classes have count 0
    for (uint64_t i = first; i < last && i < kClassInstanceTableCount; ++i)
        for (auto& bucket : tables[i]) visit(bucket.key);
    InstanceIdLock_ReadLeave();
}

}  // namespace

// The acquire pairs with the release in Set: a thread that sees the pointer also sees the tables
// as set up before it was stored.
ClassInstanceTable* ClassInstanceTables_Get() { return g_tables.load(std::memory_order_acquire); }
void ClassInstanceTables_Set(ClassInstanceTable* tables) {
    g_tables.store(tables, std::memory_order_release);
}

void ClassInstanceTable_Insert(ClassInstanceTable* table, EngineObject* object) {
    table->FindOrInsert(object);
}
void ClassInstanceTable_Erase(ClassInstanceTable* table, EngineObject* object) { table->Erase(object); }

ClassInstanceTable* ClassInstanceTable_ForObject(EngineObject* object) {
    ClassInstanceTable* tables = ClassInstanceTables_Get();
    const uint32_t index = Object_ClassIndex(object);
    // 0x7FF is "no class yet": no table.
    if (tables == nullptr || index >= kClassInstanceTableCount) return nullptr;
    return tables + index;
}

bool ClassInstances_Contains(const ClassRecord* record, const void* address) {
    ClassInstanceTable* tables = ClassInstanceTables_Get();
    if (tables == nullptr || record == nullptr || address == nullptr) return false;
    auto* key = static_cast<EngineObject*>(const_cast<void*>(address));
    bool found = false;
    InstanceIdLock_ReadEnter();
    const uint64_t first = record->classIndex;
    const uint64_t last = first + record->descendantCount;
    for (uint64_t i = first; i < last && i < kClassInstanceTableCount && !found; ++i)
        found = tables[i].Find(key) != tables[i].End();
    InstanceIdLock_ReadLeave();
    return found;
}

// Appends to out without clearing it. The lock is released on return, so the pointers are usable
// only while something else keeps the objects alive.
void ClassInstances_CollectAll(const ClassRecord* record, LabeledArray<EngineObject*>& out) {
    ForEachInstance(record, [&](EngineObject* o) { LabeledArray_PushBack(out, o); });
}

// Reads each id under the read lock, while the object is still in its table.
void ClassInstances_CollectIds(const ClassRecord* record, LabeledArray<int32_t>& out) {
    ForEachInstance(record, [&](EngineObject* o) { LabeledArray_PushBack(out, o->instanceId); });
}

}  // namespace orrery
