// The global ordered map from device texture id to the texture object that
// owns the id: render textures enter their ids when their surfaces are made
// and leave the map when they are destroyed. Main thread.
#pragma once

#include <cstdint>

namespace orrery {

// Inserts {id, object} unless the id is present (then nothing changes).
void IdPointerMap_InsertUnique(uint32_t id, void* object);
// The object entered under the id, or null.
void* IdPointerMap_Find(uint32_t id);
// Removes the id when it is entered for this object.
void IdPointerMap_Remove(uint32_t id, const void* object);

}  // namespace orrery
