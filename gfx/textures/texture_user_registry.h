// The registry of who uses which texture: components that show a texture
// enter it while they are enabled, so that texture changes (reloads, format
// changes) can reach the users. Counts per texture object. Main thread.
#pragma once

#include <cstdint>
#include <unordered_map>

namespace orrery {

struct TextureUserRegistry {
    std::unordered_map<const void*, int32_t> users;
};

TextureUserRegistry* TextureUserRegistry_Get();
// add: one more user of the texture; else one fewer (never below none).
void TextureUserRegistry_Update(TextureUserRegistry* registry, const void* texture, bool add);
int32_t TextureUserRegistry_Count(const TextureUserRegistry* registry, const void* texture);

}  // namespace orrery
