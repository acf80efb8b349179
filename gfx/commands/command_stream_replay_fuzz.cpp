// Untrusted byte streams through the replay: the input is the stream. The
// walk must stop at the first malformed record without reading past the
// input, and every record it hands out must lie inside the input; then the
// same bytes, as a list's stream, are executed on a recording device, which
// runs a list whose check passes and nothing of one whose check fails.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "gfx/commands/command_stream.h"
#include "gfx/commands/command_stream_execute.h"
#include "gfx/commands/command_stream_replay.h"
#include "gfx/device/recording_device.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace orrery;
    // A copy of exactly the input size, so a read past it trips the sanitizer.
    std::vector<uint8_t> bytes(data, data + size);
    const uint8_t* begin = bytes.data();
    const uint8_t* end = begin + bytes.size();
    CommandStream_Walk(begin, static_cast<uint32_t>(bytes.size()), [&](const CommandRecordView& record) {
        if (record.payload != nullptr &&
            (record.payload < begin || record.payload + record.payloadSize > end))
            std::abort();
        if (record.tail != nullptr && (record.tail < begin || record.tail + record.tailSize > end))
            std::abort();
        uint8_t sum = 0;
        for (uint32_t i = 0; i < record.payloadSize; ++i) sum = static_cast<uint8_t>(sum ^ record.payload[i]);
        for (uint32_t i = 0; i < record.tailSize; ++i) sum = static_cast<uint8_t>(sum ^ record.tail[i]);
        volatile uint8_t sink = sum;  // keeps the reads
        (void)sink;
    });

    static RecordingGraphicsDevice* device = new RecordingGraphicsDevice();
    CommandStream* list = CommandStream_Create();
    if (list == nullptr) return 0;
    if (size != 0) {
        CommandStream_BeginRecord(list);
        if (void* at = CommandStream_Append(list, static_cast<uint32_t>(size), 1)) std::memcpy(at, data, size);
        CommandStream_EndRecord(list);
    }
    device->BeginFrame();
    const CommandStreamExecution run = CommandStream_Execute(list, device);
    if (run.walk.status != ReplayStatus::kComplete && run.executed != 0) std::abort();
    device->EndFrame();
    device->ClearRecords();
    CommandStream_Release(list);
    return 0;
}
