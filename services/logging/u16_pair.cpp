/*
 * Checks a 32-bit value, stores it in one half of a 16-bit pair and tells the caller whether that
 * half changed.
 */
#include "services/logging/u16_pair.h"

#include "services/logging/log_report.h"

namespace orrery {

bool U16Pair_SetValidated(uint16_t* pair, int32_t which, int32_t value) {
    uint16_t stored = kU16PairNone;
    if (value >= 0 && value <= 0xFFFF) {
        stored = static_cast<uint16_t>(value);
    } else if (value != -1) {
        LogRecord record;
        record.message = "The value must be -1 or lie between 0 and 65535.";
        record.file = __FILE__;
        record.line = 107;
        record.kind = kLogKindError;
        record.value = value;
        LogReport(record);
    }
    // Compares after conversion, so a rejected value over an existing 0xFFFF is logged yet returns
    // false.
    uint16_t& slot = pair[which != 0 ? 1 : 0];
    const bool changed = slot != stored;
    slot = stored;
    return changed;
}

}  // namespace orrery
