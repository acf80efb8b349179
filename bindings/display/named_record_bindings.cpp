#include "bindings/display/named_record_bindings.h"

#include <cstring>

#include "core/containers/labeled_array_sizes.h"
#include "display/grouped_value_table.h"
#include "display/named_record_registry.h"
#include "scripting/binding_array.h"
#include "scripting/managed_arrays.h"
#include "scripting/utf16_text.h"

namespace orrery {
namespace script {
namespace {

void NamedRecords_GetTriple(int32_t argument, void* out) {
    uint8_t area[12];
    std::memcpy(out, NamedRecordRegistry_QueryTriple(NamedRecordRegistry_Get(), area, argument), 12);
}

void NamedRecords_GetQuad(int32_t argument, void* out) {
    uint8_t area[16];
    std::memcpy(out, NamedRecordRegistry_QueryQuad(NamedRecordRegistry_Get(), area, argument), 16);
}

void NamedRecords_GetText(uint64_t id, ScriptStringView* out) {
    NamedRecordRegistry* registry = NamedRecordRegistry_Get();
    NamedRecordRegistry_Refresh(registry);
    const NamedRecord* record = NamedRecordRegistry_FindById(registry, id);
    if (record == nullptr) {
        *out = {nullptr, 0};
        return;
    }
    ScriptStringView text;
    Utf16Buffer_FromUtf8(&text, record->text, NamedRecord_TextLength(*record));
    *out = text;
}

void NamedRecords_ListSummaries(ManagedListBuffer* list) {
    BindingArrayB<NamedRecordSummary> binding{list, {}, 0};
    BindingArray_BeginWrite96(&binding, list->data, list->length, list->size);
    list->status = 1;
    NamedRecordRegistry* registry = NamedRecordRegistry_Get();
    NamedRecordRegistry_Refresh(registry);
    const uint64_t n = registry->records.count;
    if (n > binding.array.Capacity()) LabeledArray_Realloc96(&binding.array, n);
    binding.array.count = n;
    for (uint64_t i = 0; i < n; ++i) NamedRecord_Summarise(registry->records.data[i], &binding.array.data[i]);
    BindingArray_FinishB(&binding);
}

bool NamedRecords_GetSwitch() {
    NamedRecordSwitch* switchObject = NamedRecordRegistry_Get()->switchObject;
    return switchObject != nullptr && switchObject->Query();
}

// The managed boolean arrives as a byte; any nonzero byte is passed as 1.
void NamedRecords_SetSwitch(uint8_t state) {
    NamedRecordSwitch* switchObject = NamedRecordRegistry_Get()->switchObject;
    if (switchObject != nullptr) switchObject->Set(state != 0);
}

int64_t GroupedValues_FindFirst(int32_t group) { return GroupedValueTable_FindFirst(GroupedValueTable_Get(), group); }

// What the script list held before is replaced by the group's values.
void GroupedValues_ListByGroup(int32_t group, ManagedListBuffer* list) {
    BindingArrayB<int64_t> binding{list, {}, 0};
    BindingArray_BeginWrite8(&binding, list->data, list->length, list->size);
    list->status = 1;
    GroupedValueTable* table = GroupedValueTable_Get();
    if (table->records.count > binding.array.Capacity())
        LabeledArray_Reserve8(&binding.array, table->records.count, true);
    binding.array.count = 0;
    for (const GroupedValueRecord& record : table->records) {
        if (record.group != group) continue;
        if (binding.array.count == binding.array.Capacity()) LabeledArray_Reserve8(&binding.array, binding.array.count + 1, false);
        binding.array.data[binding.array.count++] = record.value;
    }
    BindingArray_Finish8(&binding);
}

}  // namespace
}  // namespace script

namespace {

const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY(NamedRecords_GetTriple),
    ORRERY_SCRIPT_ENTRY(NamedRecords_GetQuad),
    ORRERY_SCRIPT_ENTRY(NamedRecords_GetText),
    ORRERY_SCRIPT_ENTRY(NamedRecords_ListSummaries),
    ORRERY_SCRIPT_ENTRY(NamedRecords_GetSwitch),
    ORRERY_SCRIPT_ENTRY(NamedRecords_SetSwitch),
    ORRERY_SCRIPT_ENTRY(GroupedValues_FindFirst),
    ORRERY_SCRIPT_ENTRY(GroupedValues_ListByGroup),
};

}  // namespace

BindingTable NamedRecordBindings_Table() { return kBindings; }

void NamedRecordBindings_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
