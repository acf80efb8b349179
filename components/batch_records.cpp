/*
 * Applies batch records to their running totals and copies script texts into targets.
 */
#include "components/batch_records.h"

namespace orrery {

bool BatchRecordTarget_Add(BatchRecordTarget* target, const BatchRecord* record, int64_t value, int64_t extra,
                           int32_t index) {
    // Refused before anything is written, so the target stays unchanged.
    if (record->amount < 0) return false;
    // Amount 3, value 4 and extra 5 add 17.
    target->total += record->amount * value + extra;
    target->lastIndex = index;
    ++target->records;
    return true;
}

void TextTarget_Assign(uint64_t, TextTarget* target, const TextView* text) {
    // Null data stores an empty text, whatever its length says.
    ShortString_Assign(target->text, text->data != nullptr ? text->data : "", text->data != nullptr ? text->length : 0);
}

}  // namespace orrery
