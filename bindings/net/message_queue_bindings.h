// Tagged byte messages posted by scripts into a connection's incoming queue.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable MessageQueueBindings_Table();
void MessageQueueBindings_Register();

}  // namespace orrery
