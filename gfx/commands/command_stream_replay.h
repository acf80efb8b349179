// Walking a recorded byte stream: each record's code, fixed payload and
// variable tail, with every length checked against the stream. Streams are
// treated as untrusted (they may come from a corrupted or forged list): a walk
// never reads outside the bytes given and stops at the first malformed record.
#pragma once

#include <cstdint>
#include <functional>

namespace orrery {

struct CommandStream;

struct CommandRecordView {
    uint32_t code;
    uint32_t offset;  // of the code item
    const uint8_t* payload;
    uint32_t payloadSize;
    const uint8_t* tail;  // variable bytes (codes 11, 16, 25, 29); null for none
    uint32_t tailSize;
};

enum class ReplayStatus : uint8_t { kComplete, kTruncated, kUnknownCode, kBadLength };

struct ReplayResult {
    ReplayStatus status;
    uint32_t replayed;   // records handed to the visitor
    uint32_t skipped;    // well-formed records the replay must not execute
    uint32_t stoppedAt;  // offset of the malformed record (status not complete)
};

// False for records that were kept in the stream although recording raised
// an error: a negative kernel index (code 18), a slot outside the limit
// (codes 34 and 35).
bool CommandRecord_IsExecutable(const CommandRecordView& record);

ReplayResult CommandStream_Walk(const uint8_t* data, uint32_t size,
                                const std::function<void(const CommandRecordView&)>& visit);
ReplayResult CommandStream_Replay(const CommandStream* list,
                                  const std::function<void(const CommandRecordView&)>& visit);

}  // namespace orrery
