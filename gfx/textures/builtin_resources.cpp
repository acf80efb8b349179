/*
 * Keeps one table from names to untyped object pointers, which all the calls reach through a
 * single accessor; it stores the pointers without deleting the objects, and registering a name
 * again replaces its pointer.
 */
#include "gfx/textures/builtin_resources.h"

#include <map>
#include <string>

namespace orrery {

namespace {
// The table is built on first use, so it exists however early a caller registers.
std::map<std::string, void*>& Resources() {
    static std::map<std::string, void*> resources;
    return resources;
}
}  // namespace

void BuiltinResources_Register(const char* name, void* object) { Resources()[name] = object; }
void BuiltinResources_Unregister(const char* name) { Resources().erase(name); }

void BuiltinResources_Register(const char* name, size_t length, void* object) {
    Resources()[std::string(name, length)] = object;
}

void* BuiltinResources_Find(const char* name, size_t length) {
    const auto it = Resources().find(std::string(name, length));
    return it == Resources().end() ? nullptr : it->second;
}

void* BuiltinResources_Load(const char* name, size_t length) { return BuiltinResources_Find(name, length); }

void BuiltinResources_Clear() { Resources().clear(); }

}  // namespace orrery
