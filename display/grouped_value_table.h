// The grouped value table: 64-bit values filed under 32-bit group keys, in
// the order they were added. Created on first use; used on the calling
// thread without a lock.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"

namespace orrery {

struct GroupedValueRecord {
    int32_t group;
    int64_t value;
};

struct GroupedValueTable {
    LabeledArray<GroupedValueRecord> records;
};

GroupedValueTable* GroupedValueTable_Get();
void GroupedValueTable_Add(GroupedValueTable* table, int32_t group, int64_t value);
// The value of the first record of the group, -1 when it has none.
int64_t GroupedValueTable_FindFirst(GroupedValueTable* table, int32_t group);

}  // namespace orrery
