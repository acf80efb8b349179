#include "components/properties/command_recorder.h"

#include <cstring>

namespace orrery {

void CommandRecorder_RecordFloat(PropertySheetComponent* sheet, float value, int32_t id) {
    if (id == 0) return;
    if (sheet->assetLink == nullptr || sheet->systemIndex == -1) return;
    CommandStream* stream = PropertySheet_CurrentStream(sheet);
    if (stream == nullptr) return;
    const FloatCommandRecord record{0, id, value};
    std::memcpy(CommandStream_Append(stream, sizeof record, 4), &record, sizeof record);
    sheet->flags |= kSheetFlagFloatRecorded;
}

}  // namespace orrery
