/*
 * Keeps one lazily created, append-only list of group and value pairs and looks values up by
 * scanning it from the front.
 */
#include "display/grouped_value_table.h"

#include <new>

#include "services/memory/lazy_global.h"

namespace orrery {
namespace {

void* g_groupedValueTable = nullptr;

}  // namespace

GroupedValueTable* GroupedValueTable_Get() {
    return static_cast<GroupedValueTable*>(
        LazyGlobal_Create(&g_groupedValueTable, sizeof(GroupedValueTable), [](void* p) {
            // The callback constructs the table in the raw storage it is handed.
            auto* table = new (p) GroupedValueTable{};
            LabeledArray_Init(table->records, 77);
        }));
}

void GroupedValueTable_Add(GroupedValueTable* table, int32_t group, int64_t value) {
    LabeledArray_PushBack(table->records, GroupedValueRecord{group, value});
}

// Earlier records win: after adding (5, 10) and (5, 20), group 5 gives 10. A stored -1 looks the
// same as a missing group.
int64_t GroupedValueTable_FindFirst(GroupedValueTable* table, int32_t group) {
    for (const GroupedValueRecord& record : table->records)
        if (record.group == group) return record.value;
    return -1;
}

}  // namespace orrery
