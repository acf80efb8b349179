// Per-class tables of function pairs, by ClassIndex and slot: a class that
// sets no entry for a slot inherits its nearest ancestor's once the derived
// tables are built.
//
//   ClassFunctionTable_Set(table, record, {slot}, fn, nullptr);
//   RuntimeTypeRegistry_BuildDerivedTables(table);   // after every Set
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "objects/types/class_record.h"

namespace orrery {

inline constexpr uint16_t kClassFunctionLabel = 10;

struct ClassFunctionRecord {
    LabeledArray<void*> first;
    LabeledArray<void*> second;  // always as long as `first`
    uintptr_t defaultWord;
    uint64_t reserved;
};

struct ClassFunctionSlot {
    uint32_t slot;
};

struct ClassFunctionTable {
    const ClassRecord* covered;  // the class whose range the table covers
    LabeledArray<ClassFunctionRecord> classes;
};

void ClassFunctionTable_Init(ClassFunctionTable* table, const ClassRecord* covered);
void ClassFunctionTable_Set(ClassFunctionTable* table, const ClassRecord* record, ClassFunctionSlot slot,
                            void* first, void* second);
// The first function of a class and slot, or null.
void* ClassFunctionTable_Get(const ClassFunctionTable* table, uint32_t classIndex, uint32_t slot);
void ClassFunctionTable_Free(ClassFunctionTable* table);

// Lets every class inherit the entries (and default word) that its
// ancestors set and it does not; the nearest ancestor wins.
void RuntimeTypeRegistry_BuildDerivedTables(ClassFunctionTable* table);

}  // namespace orrery
