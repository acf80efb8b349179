// Module block 04B of MultiModuleComponent as scripts reach it: its flag and
// its checked list of object records. Unlike the lenient lists, indices are
// checked against the live count (a list whose only record names a vanished
// object counts as empty) and raise the index error; adding or removing by
// object needs an object that resolves, tested before the component; no list
// write runs the live check.
#pragma once

#include <cstdint>

#include "bindings/components/multi_module/module_binding_frame.h"
#include "scripting/binding_table.h"

namespace orrery {

inline constexpr int32_t kModuleRecordALimit = 4;

BindingTable Module04BBindings_Table();
void Module04BBindings_Register();

}  // namespace orrery
