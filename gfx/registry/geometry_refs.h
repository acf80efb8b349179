// Release of a group of counted geometry references held for a draw.
#pragma once

#include "gfx/registry/handle_registry.h"

namespace orrery {

// Drops the group's references; true when it held them, false when it was
// already released (or is null), so a second release changes nothing.
bool GeometryRefs_Release(GeometryRefEntry* refs);

}  // namespace orrery
