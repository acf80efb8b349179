#include "bindings/net/message_queue_bindings.h"

#include "net/message_queue.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/script_errors.h"

namespace orrery {
namespace script {
namespace {

// Lengths the queue refuses (negative, or bytes without storage) post
// nothing. A null sender is no inbox to post to: a message sent to it would
// be lost without a word, so it is the null-reference error.
void MessageQueue_Post(MessageSender* sender, uint64_t tag, const void* data, int32_t length) {
    if (sender == nullptr) Script_RaiseNullObject("sender");
    orrery::MessageQueue_Post(sender, tag, data, length);
}
inline constexpr auto& MessageInbox_Create = Forward<&orrery::MessageInbox_Create>;
inline constexpr auto& MessageInbox_Destroy = Forward<&orrery::MessageInbox_Destroy>;
inline constexpr auto& MessageInbox_Receive = Forward<&orrery::MessageInbox_Receive>;

}  // namespace
}  // namespace script

namespace {

const BindingEntry kBindings[] = {
    // The payload and the receive buffer are the script's arrays: a length
    // past the array is refused before anything is copied.
    ORRERY_SCRIPT_ENTRY_WITH(MessageQueue_Post, NullAddress<2>{}, ArrayCount<2, 3, 1>{}),
    ORRERY_SCRIPT_ENTRY(MessageInbox_Create),
    ORRERY_SCRIPT_ENTRY(MessageInbox_Destroy),
    ORRERY_SCRIPT_ENTRY_WITH(MessageInbox_Receive, NullAddress<2>{}, ArrayCount<2, 3, 1>{}),
};

}  // namespace

BindingTable MessageQueueBindings_Table() { return kBindings; }

void MessageQueueBindings_Register() { BindingTable_Register(kBindings); }

}  // namespace orrery
