/*
 * Answers whether the engine renders in its reduced mode and hashes a replacement tag's characters
 * into an id.
 */
#include "render/camera/engine_render_services.h"

namespace orrery {

uint8_t g_engineReducedRender = 0;

bool Engine_IsReducedRender() { return g_engineReducedRender != 0; }

uint32_t ReplacementTag_ToId(uint32_t* out, const char* characters, size_t length) {
    uint32_t hash = 0;
    if (characters != nullptr && length != 0) {
        hash = 2166136261u;
        for (size_t i = 0; i < length; ++i) {
            // The cast keeps characters above 127 from sign-extending into the upper bits of the
            // hash.
            hash ^= static_cast<uint8_t>(characters[i]);
            hash *= 16777619u;
        }
    }
    if (out != nullptr) *out = hash;
    return hash;
}

}  // namespace orrery
