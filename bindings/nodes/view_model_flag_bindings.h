// View-model flags as scripts reach them: set, clear and toggle on every
// node, one node, lists of nodes, rows and with a mode; the queries over the
// flags; and the saved-state blob written to and read from byte arrays.
#pragma once

#include <cstdint>

#include "scripting/binding_table.h"

namespace orrery {

// A script's span of row indices and of bytes.
struct RowIndexSpan {
    const int32_t* data;
    int32_t count;
};
struct ByteSpan {
    const uint8_t* data;
    int32_t length;
};

BindingTable ViewModelFlagBindings_Table();
void ViewModelFlagBindings_Register();

}  // namespace orrery
