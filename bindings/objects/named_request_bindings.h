// Script entry points of named requests and of the request manager: scripts
// make a request by name, poll it and release it; they submit pointers to
// the manager, read and set per-entry limits, call the manager's operations
// with engine objects and register channels of an entry by kind.
#pragma once

#include <cstdint>

#include "scripting/binding_table.h"

namespace orrery {

// The format code of a channel by kind (0, 1 and 2; other kinds log and use 0).
inline constexpr uint32_t kRequestChannelCodes[3] = {7, 0x380, 0x10};
// Where the report of an unknown channel kind says it comes from.
inline constexpr int32_t kRequestChannelKindLogLine = 915;

BindingTable NamedRequestBindings();

}  // namespace orrery
