// The global message dispatcher: posts a payload to the script objects that
// listen under a 128-bit message id. Payload bytes are copied by the
// dispatcher before Send returns.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orrery {

// Stored first word then second word; all 128 bits are compared.
struct MessageId128 {
    uint64_t first;
    uint64_t second;
};
static_assert(sizeof(MessageId128) == 16);

inline bool operator==(const MessageId128& a, const MessageId128& b) {
    return a.first == b.first && a.second == b.second;
}

class MessageDispatcher {
public:
    virtual ~MessageDispatcher() = default;
    virtual void Reserved1() {}
    virtual void Reserved2() {}
    // Posts the payload under the id (the dispatcher's fourth operation).
    virtual void Send(const MessageId128* id, const void* payload, size_t size) = 0;
};

// Null until the engine installs one; sends without a dispatcher are dropped.
extern MessageDispatcher* g_messageDispatcher;

void MessageDispatcher_Send(MessageDispatcher* dispatcher, const MessageId128* id, const void* payload,
                            size_t size);

}  // namespace orrery
