// Scripts reach the global pass manager: its registered objects and their
// info records, its settings, its two kinds of pass and the attachments of
// its current target. With no manager registered, getters answer 0, null,
// an empty array or empty text, and everything else does nothing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "scripting/binding_table.h"

namespace orrery {

struct ScriptObject;

// A pass object's info record as scripts hold it: the object's managed
// reference in the first 8 bytes, the rest where the native record has it.
struct PassObjectInfoManaged {
    ScriptObject* object;
    int32_t values[6];
    uint64_t wide[2];
};
static_assert(sizeof(PassObjectInfoManaged) == 48 && offsetof(PassObjectInfoManaged, values) == 8);


BindingTable PassManagerBindings_Bindings();
void PassManagerBindings_RegisterBindings();

}  // namespace orrery
