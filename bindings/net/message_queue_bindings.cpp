#include "bindings/net/message_queue_bindings.h"

#include "scripting/entry_point_shapes.h"
#include "net/message_queue.h"
#include "scripting/entry_point_shapes.h"

namespace orrery {
namespace script {
namespace {

// Lengths the queue refuses (negative, or bytes without storage) post nothing.
inline constexpr auto& MessageQueue_Post = Forward<&orrery::MessageQueue_Post>;
inline constexpr auto& MessageInbox_Create = Forward<&orrery::MessageInbox_Create>;
inline constexpr auto& MessageInbox_Destroy = Forward<&orrery::MessageInbox_Destroy>;
inline constexpr auto& MessageInbox_Receive = Forward<&orrery::MessageInbox_Receive>;

}  // namespace
}  // namespace script

namespace {

const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY_NULL_ADDRESS(MessageQueue_Post, 2),
    ORRERY_SCRIPT_ENTRY(MessageInbox_Create),
    ORRERY_SCRIPT_ENTRY(MessageInbox_Destroy),
    ORRERY_SCRIPT_ENTRY_NULL_ADDRESS(MessageInbox_Receive, 2),
};

}  // namespace

BindingTable MessageQueueBindings_Table() { return kBindings; }

void MessageQueueBindings_Register() { BindingTable_Register(kBindings); }

}  // namespace orrery
