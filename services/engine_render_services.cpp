/*
 * Holds the reduced-render flag, hashes replacement tags, and keeps a name map of bare pointers
 * that it does not own.
 */
#include "services/engine_render_services.h"

#include <map>
#include <string>

namespace orrery {

uint8_t engineReducedRender = 0;

namespace {
std::map<std::string, void*>& Resources() {
    static std::map<std::string, void*> resources;
    return resources;
}
}  // namespace

bool Engine_IsReducedRender() { return engineReducedRender != 0; }

uint32_t ReplacementTag_ToId(uint32_t* out, const char* characters, size_t length) {
    uint32_t hash = 0;
    // Null or empty input keeps the id 0; the hash's starting value is used only when there are
    // characters.
    if (characters != nullptr && length != 0) {
        hash = 2166136261u;
        for (size_t i = 0; i < length; ++i) {
            // The cast keeps characters above 0x7F from being sign-extended into the upper bits.
            hash ^= static_cast<uint8_t>(characters[i]);
            hash *= 16777619u;
        }
    }
    if (out != nullptr) *out = hash;
    return hash;
}

void BuiltinResources_Register(const char* name, size_t length, void* resource) {
    // A repeated name replaces the earlier pointer.
    Resources()[std::string(name, length)] = resource;
}

void* BuiltinResources_Find(const char* name, size_t length) {
    const auto it = Resources().find(std::string(name, length));
    return it != Resources().end() ? it->second : nullptr;
}

void BuiltinResources_Clear() { Resources().clear(); }

}  // namespace orrery
