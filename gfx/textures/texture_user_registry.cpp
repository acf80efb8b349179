/*
 * Keeps a use count per texture address in one process-wide map; removing an address that has no
 * entry changes nothing.
 */
#include "gfx/textures/texture_user_registry.h"

namespace orrery {

TextureUserRegistry* TextureUserRegistry_Get() {
    static TextureUserRegistry registry;
    return &registry;
}

void TextureUserRegistry_Update(TextureUserRegistry* registry, const void* texture, bool add) {
    if (add) {
        ++registry->users[texture];
        return;
    }
    auto it = registry->users.find(texture);
    if (it == registry->users.end()) return;
    // Dropping the entry at zero keeps addresses of unused textures from piling up.
    if (--it->second <= 0) registry->users.erase(it);
}

int32_t TextureUserRegistry_Count(const TextureUserRegistry* registry, const void* texture) {
    auto it = registry->users.find(texture);
    return it == registry->users.end() ? 0 : it->second;
}

}  // namespace orrery
