// Untrusted byte streams through the replay walk: the input is the stream.
// The walk must stop at the first malformed record without reading past the
// input, and every record it hands out must lie inside the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "gfx/commands/command_stream_replay.h"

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
    return 0;
}
