/*
 * Exposes the transfer hub and channel functions to scripts. Each one is reached through a
 * ScriptForwarder alias in namespace script, and the static table collects those aliases for
 * registration. No function here needs a hand-written adapter, so argument handling is left
 * entirely to the forwarder.
 */
#include "bindings/script7/transfer_bindings.h"

#include "net/transfer_channel.h"
#include "net/transfer_hub.h"
#include "scripting/entry_point_shapes.h"

namespace orrery {
namespace script {
namespace {

template <auto Function>
inline constexpr auto& Forward = ScriptForwarder<Function>::Call;

// Qualified with orrery:: because the alias has the same name as its target and would otherwise
// refer to itself.
inline constexpr auto& TransferHub_Create = Forward<&orrery::TransferHub_Create>;
inline constexpr auto& TransferHub_Destroy = Forward<&orrery::TransferHub_Destroy>;
inline constexpr auto& TransferHub_Post = Forward<&orrery::TransferHub_Post>;
inline constexpr auto& TransferChannel_GetStatus = Forward<&orrery::TransferChannel_GetStatus>;
inline constexpr auto& TransferChannel_GetCounters = Forward<&orrery::TransferChannel_GetCounters>;
inline constexpr auto& TransferChannel_GetText = Forward<&orrery::TransferChannel_GetText>;
inline constexpr auto& TransferChannel_Receive = Forward<&orrery::TransferChannel_Receive>;
inline constexpr auto& TransferChannel_Send = Forward<&orrery::TransferChannel_Send>;
// Close and Destroy are bound as separate calls; nothing in this layer makes one imply the other
// or enforces an order.
inline constexpr auto& TransferChannel_Close = Forward<&orrery::TransferChannel_Close>;
inline constexpr auto& TransferChannel_Destroy = Forward<&orrery::TransferChannel_Destroy>;

}  // namespace
}  // namespace script

namespace {

// A function becomes visible to scripts only through an entry here, so a new alias needs its own
// line.
const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY(TransferHub_Create),
    ORRERY_SCRIPT_ENTRY(TransferHub_Destroy),
    ORRERY_SCRIPT_ENTRY(TransferHub_Post),
    ORRERY_SCRIPT_ENTRY(TransferChannel_GetStatus),
    ORRERY_SCRIPT_ENTRY(TransferChannel_GetCounters),
    ORRERY_SCRIPT_ENTRY(TransferChannel_GetText),
    ORRERY_SCRIPT_ENTRY(TransferChannel_Receive),
    ORRERY_SCRIPT_ENTRY(TransferChannel_Send),
    ORRERY_SCRIPT_ENTRY(TransferChannel_Close),
    ORRERY_SCRIPT_ENTRY(TransferChannel_Destroy),
};

}  // namespace

// Returns the table without registering it, whereas the function below hands the same entries to
// the binding system.
BindingTable TransferBindings_Table() { return kBindings; }

void TransferBindings_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
