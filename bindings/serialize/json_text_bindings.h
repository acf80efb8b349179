// Entry points that write a managed object as JSON text and fill one from
// JSON text. The walk of the object's fields and the fill rules are
// scripting/managed_object_json's; these entry points convert the script's
// arguments and results and raise what the fill reports.
#pragma once

#include "scripting/binding_table.h"
#include "scripting/script_runtime_api.h"

namespace orrery {

// The text result record: UTF-16 units and their count, the buffer the
// caller's to take.
using Utf16Out = ScriptStringView;

BindingTable JsonTextBindings_Table();
void JsonTextBindings_Register();

}  // namespace orrery
