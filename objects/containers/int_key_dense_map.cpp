/*
 * Gives LazyGlobal_Create the holder's size and an initialiser, so a new global holder starts with
 * no object to release.
 */
#include "objects/containers/int_key_dense_map.h"

#include "services/memory/lazy_global.h"

namespace orrery {

void SharedRefHolder_Init(void* holder) { *static_cast<SharedRefHolder*>(holder) = {0, nullptr}; }

SharedRefHolder* SharedRefHolder_GetGlobal(void** slot) {
    return static_cast<SharedRefHolder*>(
        LazyGlobal_Create(slot, sizeof(SharedRefHolder), SharedRefHolder_Init));
}

}  // namespace orrery
