// Message payloads through an inbox: posts of any length, tag and bytes (a
// negative length among them), then receives into buffers of any capacity.
// Input: a sequence of commands, each one byte (bit 0: post or receive) and
// then, for a post, a length byte (0xFF: a length of -1) and that many
// payload bytes as far as the input holds them; for a receive, a capacity
// byte. Every receive answers the oldest message still queued, whole length
// and tag, and copies no more than the capacity; queued messages are freed
// with the inbox.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

#include "net/message_queue.h"

using namespace orrery;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MessageInbox* inbox = MessageInbox_Create();
    std::deque<std::vector<uint8_t>> posted;
    std::deque<uint64_t> tags;
    size_t at = 0;
    uint64_t nextTag = 1;
    while (at < size) {
        const uint8_t command = data[at++];
        if ((command & 1) == 0) {
            if (at >= size) break;
            const uint8_t lengthByte = data[at++];
            const int32_t length = lengthByte == 0xFF ? -1 : lengthByte;
            const size_t available = length < 0 ? 0 : std::min<size_t>(size - at, static_cast<size_t>(length));
            // An exact-size copy, so a read past the payload is caught.
            std::vector<uint8_t> bytes(data + at, data + at + available);
            at += available;
            const uint64_t tag = nextTag++ * 0x9E3779B97F4A7C15ull;
            MessageQueue_Post(&inbox->sender, tag, bytes.data(),
                              length < 0 ? length : static_cast<int32_t>(bytes.size()));
            if (length >= 0) {
                posted.push_back(bytes);
                tags.push_back(tag);
            }
        } else {
            const int32_t capacity = at < size ? data[at++] % 64 : 0;
            std::vector<uint8_t> buffer(static_cast<size_t>(capacity));
            uint64_t tag = 0;
            const int32_t length = MessageInbox_Receive(inbox, &tag, buffer.data(), capacity);
            if (posted.empty()) {
                if (length != -1) std::abort();
                continue;
            }
            const std::vector<uint8_t>& expected = posted.front();
            if (length != static_cast<int32_t>(expected.size()) || tag != tags.front()) std::abort();
            const size_t copied = std::min<size_t>(expected.size(), static_cast<size_t>(capacity));
            if (copied != 0 && std::memcmp(buffer.data(), expected.data(), copied) != 0) std::abort();
            posted.pop_front();
            tags.pop_front();
        }
    }
    MessageInbox_Destroy(inbox);
    return 0;
}
