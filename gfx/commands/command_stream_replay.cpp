/*
 * Turns a flat byte stream into record views, one at a time, taking no length in it on faith.
 * CommandStream_Walk finds a code's layout in the code table, aligns and bounds its payload, and
 * works out the tail length from fields inside that payload. CommandRecord_IsExecutable then
 * decides whether the view goes to the visitor or is merely counted as skipped. The views point
 * into the caller's bytes, so those must outlive their use.
 */
#include "gfx/commands/command_stream_replay.h"

#include <cstring>

#include "gfx/commands/command_stream.h"

namespace orrery {

namespace {

// Needs a power-of-two alignment. Position 4 with alignment 8 gives 11 & ~7 = 8. The 64-bit sum
// cannot wrap for positions within a 32-bit stream.
uint64_t AlignUp(uint64_t position, uint32_t alignment) {
    return (position + alignment - 1) & ~uint64_t(alignment - 1);
}

// Copies because the address need not be aligned for T. The caller must have bounded the bytes
// first.
template <class T>
T Read(const uint8_t* at) {
    T value;
    std::memcpy(&value, at, sizeof(T));
    return value;
}

}  // namespace

// Reads the payload without a size check, so it may be called only once the payload is known to be
// whole.
bool CommandRecord_IsExecutable(const CommandRecordView& record) {
    switch (record.code) {
        case 18:
            return Read<int32_t>(record.payload + 4) >= 0;
        case 34:
        case 35: {
            const int32_t slot = Read<int32_t>(record.payload);
            return slot >= 0 && slot < kCommandStreamSlotLimit;
        }
        default:
            return true;
    }
}

ReplayResult CommandStream_Walk(const uint8_t* data, uint32_t size,
                                const std::function<void(const CommandRecordView&)>& visit) {
    ReplayResult result{ReplayStatus::kComplete, 0, 0, 0};
    uint64_t position = 0;
    auto stop = [&](ReplayStatus status, uint64_t at) {
        result.status = status;
        result.stoppedAt = static_cast<uint32_t>(at);
        return result;
    };
    while (true) {
        const uint64_t codeAt = AlignUp(position, 4);
        // Missing padding after the last record is a normal end: 38 bytes read of 38 align to 40,
        // which completes the walk.
        if (codeAt >= size) break;
        if (size - codeAt < 4) return stop(ReplayStatus::kTruncated, codeAt);
        CommandRecordView record{};
        record.code = Read<uint32_t>(data + codeAt);
        record.offset = static_cast<uint32_t>(codeAt);
        const CommandCodeInfo* info = CommandCode_Info(record.code);
        if (info == nullptr) return stop(ReplayStatus::kUnknownCode, codeAt);
        position = codeAt + 4;
        if (info->size != 0) {
            const uint64_t payloadAt = AlignUp(position, info->alignment);
            // The first test keeps the subtraction from wrapping when alignment moves the payload
            // past the end.
            if (payloadAt > size || size - payloadAt < info->size)
                return stop(ReplayStatus::kTruncated, codeAt);
            record.payload = data + payloadAt;
            record.payloadSize = info->size;
            position = payloadAt + info->size;
        }
        uint64_t tailBytes = 0;
        uint64_t tailAt = position;
        switch (info->tail) {
            case CommandTail::None:
                break;
            case CommandTail::ValueBytes:
                tailBytes = Read<uint32_t>(record.payload + 12);
                break;
            case CommandTail::ElementBytes:
                tailBytes =
                    uint64_t(Read<uint32_t>(record.payload + 12)) * Read<uint32_t>(record.payload + 16);
                break;
            case CommandTail::DataBytes:
                tailBytes = Read<uint64_t>(record.payload + 8);
                break;
            case CommandTail::Word64Arrays: {
                const uint64_t a = Read<uint64_t>(record.payload + 8);
                const uint64_t b = Read<uint64_t>(record.payload + 16);
                // Elements are 8-aligned items right after the 8-aligned header.
                const uint64_t room = (size - position) / 8;
                // The counts are compared one by one, since a + b could wrap and look small.
                if (a > room || b > room - a) return stop(ReplayStatus::kBadLength, codeAt);
                tailBytes = (a + b) * 8;
                break;
            }
        }
        if (tailBytes > size - tailAt) return stop(ReplayStatus::kBadLength, codeAt);
        if (info->tail != CommandTail::None) {
            record.tail = tailBytes != 0 ? data + tailAt : nullptr;
            record.tailSize = static_cast<uint32_t>(tailBytes);
            position = tailAt + tailBytes;
        }
        if (CommandRecord_IsExecutable(record)) {
            ++result.replayed;
            if (visit) visit(record);
        } else {
            ++result.skipped;
        }
    }
    return result;
}

ReplayResult CommandStream_Replay(const CommandStream* list,
                                  const std::function<void(const CommandRecordView&)>& visit) {
    return CommandStream_Walk(list->bytes.data, list->bytes.size, visit);
}

}  // namespace orrery
