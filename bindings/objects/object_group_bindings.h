// Script entry points on object groups (objects/object_group.h). Scripts
// name a group by an ObjectGroupHandle (one u32 id) passed by address; each
// entry point resolves it through the global manager's FindById. A missing
// group never raises in the plain getters, which answer their defaults
// (false, 0, -1, empty text, the none id, true for the option flag); the
// operations raise their argument errors after their temporaries are gone.
// Group descriptors cross as managed records of 40 bytes: "Orrery.
// ObjectGroupDescriptor" {string text, u64, u64, u64, u32} out, and
// {engine object, reference, u64, u64, u32} in. Main thread.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

inline constexpr char kObjectGroupDescriptorClassName[] = "ObjectGroupDescriptor";
inline constexpr uint32_t kObjectGroupDescriptorBytes = 40;

BindingTable ObjectGroupBindings();

}  // namespace orrery
