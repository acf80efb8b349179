#include "bindings/net/net_bindings.h"

#include "bindings/net/content_item_bindings.h"
#include "bindings/net/content_module_bindings.h"
#include "bindings/net/message_queue_bindings.h"
#include "bindings/net/secure_connection_bindings.h"
#include "bindings/net/transfer_bindings.h"

namespace orrery {
namespace {

void RegisterNetTables() {
    SecureConnectionBindings_Register();
    ContentItemBindings_Register();
    ContentModuleBindings_Register();
    MessageQueueBindings_Register();
    TransferBindings_RegisterBindings();
}

}  // namespace

BindingFolder NetBindings_Folder() { return {"net", &RegisterNetTables, nullptr, nullptr}; }

}  // namespace orrery
