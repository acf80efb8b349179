/*
 * Wraps the registry's geometry release to report whether this call did it.
 */
#include "gfx/registry/geometry_refs.h"

namespace orrery {

bool GeometryRefs_Release(GeometryRefEntry* refs) {
    if (refs == nullptr || refs->released != 0) return false;
    GeometryRefEntry_ReleaseReferences(refs);
    return true;
}

}  // namespace orrery
