// Module blocks 03 and 04 of MultiModuleComponent as scripts reach them:
// their properties and their lenient object lists. The list operations
// resolve no object when they store, ignore an index outside the list (or
// answer no object for it), and grow the list to reach an index past its
// end; count and get at raise for a null component like setters.
#pragma once

#include <cstdint>

#include "bindings/components/multi_module/module_binding_frame.h"
#include "scripting/binding_table.h"

namespace orrery {

// Block 03's module-value limit pairs: 0..H1 and 0..H5.
inline constexpr void (*kModule03PairH1)(ModuleValue32*) = &ModuleValue_Clamp0ToC;
inline constexpr void (*kModule03PairH5)(ModuleValue32*) = &ModuleValue_Clamp0ToD;

// A 32-bit integer as the 4-byte value struct scripts pass it in.
struct ModuleInt32Value {
    int32_t value;
};
static_assert(sizeof(ModuleInt32Value) == 4);

BindingTable Module03Bindings_Table();
BindingTable Module04Bindings_Table();
void Modules03To04Bindings_Register();

}  // namespace orrery
