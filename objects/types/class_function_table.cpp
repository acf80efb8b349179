/*
 * Stores pairs of pointers by class index and slot, and fills the gaps from ancestor classes. Set
 * sizes the table and writes a class's own pair, RuntimeTypeRegistry_BuildDerivedTables then
 * copies down what is missing, and Get is left with two bounds tests and an array read. Since
 * records are addressed by class index, indices must be assigned before the first Set and stay
 * unchanged while the table is in use.
 */
#include "objects/types/class_function_table.h"

#include "objects/types/class_registry.h"

namespace orrery {
namespace {

void InitRecord(ClassFunctionRecord* r) {
    LabeledArray_Init(r->first, kClassFunctionLabel);
    LabeledArray_Init(r->second, kClassFunctionLabel);
    r->defaultWord = 0;
    r->reserved = 0;
}

void FreeRecord(ClassFunctionRecord* r) {
    LabeledArray_FreeAndReset(r->second);
    LabeledArray_FreeAndReset(r->first);
}

void ResizeClasses(ClassFunctionTable* table, uint64_t n) {
    LabeledArray<ClassFunctionRecord>& classes = table->classes;
    for (uint64_t i = n; i < classes.count; ++i) FreeRecord(&classes[i]);
    if (n > classes.Capacity()) LabeledArray_SetCapacity(classes, n);
    for (uint64_t i = classes.count; i < n; ++i) InitRecord(&classes.data[i]);
    classes.count = n;
}

// Only grows, and keeps both arrays the same length; new slots are null, which the inheritance
// pass reads as not set.
void GrowSlots(ClassFunctionRecord* r, uint64_t n) {
    const uint64_t old = r->first.count;
    if (n <= old) return;
    LabeledArray_Resize(r->first, n);
    LabeledArray_Resize(r->second, n);
    for (uint64_t i = old; i < n; ++i) r->first[i] = r->second[i] = nullptr;
}

}  // namespace

void ClassFunctionTable_Init(ClassFunctionTable* table, const ClassRecord* covered) {
    table->covered = covered;
    LabeledArray_Init(table->classes, kClassFunctionLabel);
}

void ClassFunctionTable_Set(ClassFunctionTable* table, const ClassRecord* record, ClassFunctionSlot slot,
                            void* first, void* second) {
    if (record->classIndex >= kMaxClassIndices) return;  // a class without a range has no place in the table
    uint64_t last = record->classIndex;
    // Covers the whole range, so descendants that set nothing still have a record to inherit into:
    // a covered class at index 5 with 4 indices gives 5 + 4 - 1 = 8, hence 9 records.
    if (table->covered != nullptr && table->covered->descendantCount != 0) {
        const uint64_t coveredLast =
            uint64_t{table->covered->classIndex} + table->covered->descendantCount - 1;
        if (coveredLast > last && coveredLast < kMaxClassIndices) last = coveredLast;
    }
    ResizeClasses(table, last + 1);
    ClassFunctionRecord& r = table->classes[record->classIndex];
    GrowSlots(&r, uint64_t{slot.slot} + 1);
    r.first[slot.slot] = first;
    r.second[slot.slot] = second;
}

void* ClassFunctionTable_Get(const ClassFunctionTable* table, uint32_t classIndex, uint32_t slot) {
    if (classIndex >= table->classes.count) return nullptr;
    const ClassFunctionRecord& r = table->classes[classIndex];
    return slot < r.first.count ? r.first[slot] : nullptr;
}

void ClassFunctionTable_Free(ClassFunctionTable* table) {
    for (ClassFunctionRecord& r : table->classes) FreeRecord(&r);
    LabeledArray_FreeAndReset(table->classes);
}

void RuntimeTypeRegistry_BuildDerivedTables(ClassFunctionTable* table) {
    const RuntimeTypeRegistry* registry = RuntimeTypeRegistry_Get();
    if (registry == nullptr) return;
    for (uint64_t i = 0; i < table->classes.count && i < registry->table->classCount; ++i) {
        const ClassRecord* record = registry->table->records[i];
        if (record == nullptr) continue;
        // Walks from the parent upwards and fills only null slots, so the nearest ancestor wins:
        // if index 3 has parent 1 and root 0, and both set slot 2, it takes 1's pair.
        for (const ClassRecord* ancestor = record->parent; ancestor != nullptr; ancestor = ancestor->parent) {
            const uint32_t j = ancestor->classIndex;
            if (j >= table->classes.count) continue;
            ClassFunctionRecord& mine = table->classes[i];
            const ClassFunctionRecord& theirs = table->classes[j];
            GrowSlots(&mine, theirs.first.count);
            for (uint64_t s = 0; s < theirs.first.count; ++s) {
                // first alone decides whether a slot is set; a pair whose first is null is
                // replaced whole, second included.
                if (mine.first[s] == nullptr && theirs.first[s] != nullptr) {
                    mine.first[s] = theirs.first[s];
                    mine.second[s] = theirs.second[s];
                }
            }
            if (mine.defaultWord == 0) mine.defaultWord = theirs.defaultWord;
        }
    }
}

}  // namespace orrery
