/*
 * Builds and tears down a script-held record together with the row and lists it owns. Creation
 * enters the record among the held objects last and destruction takes it out first, so it is held
 * only while its members are whole. A mode change clears one field and then resets the row's
 * table.
 */
#include "components/properties/property_row_record.h"

#include <new>

#include "core/memory/memory_label.h"

namespace orrery {

PropertyRowRecord* PropertyRowRecord_Create() {
    void* memory = MemoryLabel_Allocate(sizeof(PropertyRowRecord), 8, kCompactPropertyRowLabel, __FILE__, 41);
    if (memory == nullptr) return nullptr;
    auto* record = new (memory) PropertyRowRecord();
    record->flags = 0;  // bits 0-3 clear
    record->index = -1;
    record->fieldC = -1.0f;
    record->fieldD = 0.0f;
    record->word = 0;
    record->fieldE = 0;
    record->fieldF = 0.0f;
    record->fieldG = 0.0f;
    record->row = CompactPropertyRow_Create(nullptr, kCompactPropertyRowLabel);
    LabeledArray_Init(record->lists, kCompactPropertyRowLabel);
    LabeledArray_Init(record->plain, kCompactPropertyRowLabel);
    HeldObject_Enter(record);
    return record;
}

void PropertyRowRecord_Destroy(PropertyRowRecord* record) {
    if (record == nullptr) return;
    HeldObject_Leave(record);
    CompactPropertyRow_Destroy(record->row, kCompactPropertyRowLabel);
    LabeledArray_FreeAndReset(record->plain);
    // Each inner list's buffer goes while the outer array still holds the header that leads to it.
    for (LabeledArray<uint32_t>& list : record->lists) LabeledArray_FreeAndReset(list);
    LabeledArray_FreeAndReset(record->lists);
    record->~PropertyRowRecord();
    MemoryLabel_Release(record, kCompactPropertyRowLabel, __FILE__, 57);
}

void PropertyRowRecord_SetMode(PropertyRowRecord* record, int32_t mode) {
    // Higher bits are dropped: mode 5 means 1, so with flags 0x9 nothing changes, while mode 2
    // turns them into 0xA.
    const uint32_t wanted = static_cast<uint32_t>(mode) & kRowRecordModeMask;
    if ((record->flags & kRowRecordModeMask) == wanted) return;
    record->flags = (record->flags & ~kRowRecordModeMask) | wanted;
    record->fieldF = 0.0f;
    PropertyRowRecord_OnModeChanged(record);
}

void PropertyRowRecord_OnModeChanged(PropertyRowRecord* record) {
    // A table the row does not own keeps its values.
    if (record->row != nullptr && record->row->table != nullptr && record->row->ownsTable != 0)
        CompactPropertyTable_Reset(record->row->table);
}

}  // namespace orrery
