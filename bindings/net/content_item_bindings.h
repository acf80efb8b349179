// Content items and the module settings as scripts reach them: an item by
// the handle whose first word is its key (release, unload, value, state,
// asset id, objects, invoke, check), the owner lists and the load scale of
// the registry, and the module-wide settings bytes, number and texts.
#pragma once

#include <cstdint>

#include "scripting/binding_table.h"

namespace orrery {

// The script's item handle; only the key is read.
struct ContentItemHandle {
    uint64_t key;
};

BindingTable ContentItemBindings_Table();
void ContentItemBindings_Register();

}  // namespace orrery
