/*
 * Forwards a send to the dispatcher passed in, and does nothing when that pointer is null.
 */
#include "scripting/message_dispatcher.h"

namespace orrery {

MessageDispatcher* g_messageDispatcher = nullptr;

void MessageDispatcher_Send(MessageDispatcher* dispatcher, const MessageId128* id, const void* payload,
                            size_t size) {
    if (dispatcher != nullptr) dispatcher->Send(id, payload, size);
}

}  // namespace orrery
