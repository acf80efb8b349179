#include "components/properties/command_recorder.h"

#include <cstddef>
#include <cstring>

namespace orrery {

void CommandRecorder_RecordFloat(PropertySheetComponent* sheet, float value, int32_t id) {
    if (id == 0) return;
    if (sheet->assetLink == nullptr || sheet->systemIndex == -1) return;
    CommandStream* stream = PropertySheet_CurrentStream(sheet);
    if (stream == nullptr) return;
    // Field by field into the stream: a record built on the stack first and
    // copied out is read back in one 8-byte load over two 4-byte stores,
    // which the processor cannot forward and waits for.
    CommandStream_BeginRecord(stream);
    auto* at = static_cast<uint8_t*>(CommandStream_Append(stream, sizeof(FloatCommandRecord), 4));
    const uint32_t code = 0;
    std::memcpy(at + offsetof(FloatCommandRecord, code), &code, sizeof code);
    std::memcpy(at + offsetof(FloatCommandRecord, id), &id, sizeof id);
    std::memcpy(at + offsetof(FloatCommandRecord, value), &value, sizeof value);
    if (CommandStream_EndRecord(stream)) sheet->flags |= kSheetFlagFloatRecorded;
}

}  // namespace orrery
