// Built-in resources by name: the graphics start-up registers the textures
// and objects it creates, and code that needs one by name (overlay images)
// finds it here. Main thread.
#pragma once

#include <cstddef>

namespace orrery {

// The object is an engine object (services cannot name the type).
void BuiltinResources_Register(const char* name, void* object);
void BuiltinResources_Unregister(const char* name);
// Null when no resource of that name is registered.
void* BuiltinResources_Load(const char* name, size_t length);

}  // namespace orrery
