// Entry points of long-running engine requests (result, success, code,
// start, names, option and status), the request settings record, the
// scheduler step, the request manager and two helpers of the group: the
// 8-byte word array resize and the checked call with an array.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

inline constexpr char kRequestStartedTwiceMessage[] = "The request has already been started";

BindingTable RequestBindings_Table();
void RequestBindings_Register();

}  // namespace orrery
