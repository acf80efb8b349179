// Float-setting commands recorded into a property sheet's current command
// stream: {0, property id, value}, 12 bytes at alignment 4, only for a real
// id on a sheet whose asset made its systems; the sheet then carries the
// recorded-float flag. The engine reads the stream later.
#pragma once

#include <cstdint>

#include "components/properties/property_sheet_component.h"

namespace orrery {

struct FloatCommandRecord {
    uint32_t code;  // 0
    int32_t id;
    float value;
};
static_assert(sizeof(FloatCommandRecord) == 12);

void CommandRecorder_RecordFloat(PropertySheetComponent* sheet, float value, int32_t id);

}  // namespace orrery
