// Script entry points of the sorting fields of draw-order groups, the
// render-side objects that hold a slot in the one registry of live groups:
// a group by its slot (0xFFFFF and slots past the registry are none) and the
// registry's update; the group's order layer by name, by id and as the
// layer's id (0 outside the layers), its order within the layer, its
// sort-as-root flag and stored byte, its packed slot word (parent slot in
// bits 0-19, order number in bits 20-31) and its sort key, (layer value +
// 0x8000) << 16 | (order + 0x8000). Setters change nothing for an equal
// value; otherwise the group is queued for re-ordering and the change
// notified. A null group raises. Main thread.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable RendererSortingBindings();

}  // namespace orrery
