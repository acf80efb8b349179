/*
 * Keeps a map from name to bare pointer, built on first use; it does not own the objects.
 */
#include "services/builtin_resources.h"

#include <map>
#include <string>

namespace orrery {

namespace {
std::map<std::string, void*>& Resources() {
    static std::map<std::string, void*> resources;
    return resources;
}
}  // namespace

// Registering a name again replaces its pointer.
void BuiltinResources_Register(const char* name, void* object) { Resources()[name] = object; }
void BuiltinResources_Unregister(const char* name) { Resources().erase(name); }

void* BuiltinResources_Load(const char* name, size_t length) {
    // The length bounds the name, so no terminator is needed.
    auto it = Resources().find(std::string(name, length));
    return it == Resources().end() ? nullptr : it->second;
}

}  // namespace orrery
